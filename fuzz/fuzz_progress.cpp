// The progress loader on any file content: no crash and no sanitizer report; the
// position is never negative; a file that holds a whole number of at least 0 under
// "index" gives exactly that number, every other file 0; and loading never changes
// the file.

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

namespace {

std::string read_back() {
    std::ifstream in(data_manager::PROGRESS_FILE, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The position a file says, read by nlohmann; -1 when it says none.
long long expected_position(const nlohmann::ordered_json& value) {
    if (!value.is_object())
        return -1;
    const auto it = value.find("index");
    if (it == value.end())
        return 0;
    if (it->is_number_unsigned())
        return it->get<std::uint64_t>() <= INT64_MAX ? it->get<long long>() : -1;
    if (it->is_number_integer())
        return it->get<long long>() >= 0 ? it->get<long long>() : -1;
    if (it->is_number_float()) {
        const double d = it->get<double>();
        if (d >= 0 && d <= 9007199254740992.0 && std::floor(d) == d)
            return static_cast<long long>(d);
    }
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string dir = (std::filesystem::temp_directory_path() / "pelmora-fuzz-XXXXXX").string();
    if (!::mkdtemp(dir.data()) || ::chdir(dir.c_str()) != 0)
        std::abort();
    data_manager::ensure_data_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(data_manager::PROGRESS_FILE, std::ios::binary | std::ios::trunc) << text;
    const long long position = data_manager::load_progress();

    FUZZ_CHECK(position >= 0, "a negative position");
    FUZZ_CHECK(read_back() == text, "loading the position changed the progress file");
    std::vector<std::string> events;
    if (nlohmann_reads(text, 64, events)) {
        const long long expected = expected_position(nlohmann::ordered_json::parse(text));
        FUZZ_CHECK(position == (expected < 0 ? 0 : expected),
                   "the position differs from what the file says");
    }
    return 0;
}
