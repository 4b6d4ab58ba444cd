// The progress loader on any file content: no crash and no sanitizer report; the
// position is never negative; a file that holds a whole number of at least 0 under
// "index" gives that number, every other file 0; and loading never changes the
// file. Where exactness ends is pinned by fixed examples.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "data_manager.h"
#include "fuzz_check.h"
#include "json_events.h"

using namespace pelmora;

namespace {

std::string read_back() {
    std::ifstream in(messages::data_manager::PROGRESS_FILE, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Below this, every whole number is exact whichever way it is written, far from
// any limit of the reader: the position must be the number.
constexpr double SURELY_EXACT = 1e15;

// What the position must be for what nlohmann reads: the number itself, or -1
// where only 0 or the number itself will do (large whole numbers, whose edges the
// fixed examples below pin down).
long long expected_position(const nlohmann::ordered_json& value) {
    if (!value.is_object())
        return 0;
    const auto it = value.find("index");
    if (it == value.end() || !it->is_number())
        return 0;
    const double d = it->get<double>();
    if (!(d >= 0) || std::floor(d) != d)
        return 0; // negative, a fraction, or not a finite number
    if (d < SURELY_EXACT)
        return static_cast<long long>(d);
    return -1;
}

// Fixed examples, the edges included: 2^53, above which a number written with a
// fraction part or an exponent need not be exact, and the largest 64-bit position.
const struct {
    const char* text;
    long long position;
} EXAMPLES[] = {
    {R"({"index": 12})", 12},
    {R"({"index": 0})", 0},
    {R"({})", 0},
    {R"({"index": -1})", 0},
    {R"({"index": -0.0})", 0},
    {R"({"index": 12.0})", 12},
    {R"({"index": 1e2})", 100},
    {R"({"index": 1.5})", 0},
    {R"({"index": "12"})", 0},
    {R"([12])", 0},
    {R"({"index": 9007199254740992})", 9007199254740992},       // 2^53
    {R"({"index": 9007199254740992.0})", 9007199254740992},     // 2^53
    {R"({"index": 9007199254740993})", 9007199254740993},       // 2^53 + 1
    {R"({"index": 9007199254740994.0})", 0},                    // 2^53 + 2
    {R"({"index": 9223372036854775807})", 9223372036854775807}, // INT64_MAX
    {R"({"index": 9223372036854775808})", 0},                   // INT64_MAX + 1
    {R"({"index": 18446744073709551616})", 0},                  // 2^64
    {R"({"index": 1e300})", 0},
    {R"({"index": 1e400})", 0},
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string dir = (std::filesystem::temp_directory_path() / "pelmora-fuzz-XXXXXX").string();
    if (!::mkdtemp(dir.data()) || ::chdir(dir.c_str()) != 0)
        std::abort();
    records::Records().ensure_data_folder();
    for (const auto& example : EXAMPLES) {
        std::ofstream(messages::data_manager::PROGRESS_FILE, std::ios::binary | std::ios::trunc)
            << example.text;
        if (messages::data_manager::load_progress(records::Records()) != example.position) {
            std::printf("fixed example: %s\n", example.text);
            FUZZ_CHECK(false, "the position differs from the fixed example's");
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(messages::data_manager::PROGRESS_FILE, std::ios::binary | std::ios::trunc)
        << text;
    const long long position = messages::data_manager::load_progress(records::Records());

    FUZZ_CHECK(position >= 0, "a negative position");
    FUZZ_CHECK(read_back() == text, "loading the position changed the progress file");
    std::vector<std::string> events;
    if (nlohmann_reads(text, 64, events)) {
        const auto value = nlohmann::ordered_json::parse(text);
        const long long expected = expected_position(value);
        if (expected >= 0)
            FUZZ_CHECK(position == expected, "the position differs from what the file says");
        else
            FUZZ_CHECK(position == 0 ||
                           static_cast<double>(position) == value["index"].get<double>(),
                       "a large position differs from what the file says");
    }
    return 0;
}
