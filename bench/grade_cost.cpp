// The cost of one graded answer at 1k, 100k and 1M entries: the append in place,
// the first grade of a program (which checks the file whole once), the whole-file
// rewrite that every grade used to cost, and the floor for the job: appending the
// entry's bytes to a file and flushing it. Prints a Markdown table; asserts nothing.
//
// usage: pelmora_grade_cost --words premium_words.json --work DIR [--sizes 1000,...]
// (tools/bench.sh runs it after the other benchmarks)

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "data_manager.h"
#include "file_io.h"
#include "json_text.h"
#include "results_fixture.h"
#include "timing.h"

using namespace pelmora;
using namespace pelmora::records;

namespace fs = std::filesystem;

namespace {

using bench::ms;

// The floor: the entry's bytes appended to a file of their own and flushed.
void append_floor(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0)
        std::perror(path.c_str());
    ::close(fd);
}

} // namespace

int main(int argc, char** argv) {
    std::string words_file, work;
    std::vector<std::size_t> sizes = {1000, 100000, 1000000};
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--words")
            words_file = fs::absolute(v).string();
        else if (k == "--work")
            work = fs::absolute(v).string();
        else if (k == "--sizes")
            sizes = bench::parse_sizes(v);
    }
    if (words_file.empty() || work.empty()) {
        std::cerr << "usage: pelmora_grade_cost --words FILE --work DIR [--sizes 1000,...]\n";
        return 2;
    }
    const auto words = bench::load_word_records(words_file);
    const nlohmann::ordered_json& word = words.front();
    // The bytes one grade adds, for the floor.
    std::string entry_bytes = ",\n  ";
    {
        nlohmann::ordered_json e = nlohmann::ordered_json::object();
        e["word_data"] = word;
        e["correct"] = true;
        e["timestamp"] = "2025-04-01T09:30:15.250000";
        records::json_text::render(e, 1, entry_bytes);
        entry_bytes += "\n]";
    }

    std::cout << "| entries | file MB | grade ms | floor ms | grade ÷ floor | first grade of a "
                 "program ms | whole-file rewrite ms |\n"
              << "|---:|---:|---:|---:|---:|---:|---:|\n";
    const fs::path old_cwd = fs::current_path();
    double worst = 0;
    for (std::size_t n : sizes) {
        const fs::path dir = fs::path(work) / ("grade-" + std::to_string(n));
        fs::remove_all(dir);
        fs::create_directories(dir / messages::data_manager::DATA_FOLDER);
        double mb = 0;
        {
            const std::string text = bench::make_results_text(words, n);
            platform::replace(dir / messages::data_manager::RESULTS_FILE, text);
            mb = static_cast<double>(text.size()) / (1024.0 * 1024.0);
        }
        fs::current_path(dir);
        const std::string floor_file = (dir / "floor.bin").string();
        // The first grade checks the file whole; the next ones only append.
        records::Records records;
        const double first = bench::time_runs(1, [&] { records.save_result(word, true); })[0];
        // Interleaved, so that a disturbance of the shared machine hits both alike.
        std::vector<double> grade, floor;
        for (int i = 0; i < 41; ++i) {
            grade.push_back(bench::time_runs(1, [&] { records.save_result(word, true); })[0]);
            floor.push_back(bench::time_runs(1, [&] { append_floor(floor_file, entry_bytes); })[0]);
        }
        records::Records whole_writes({}, {.whole_file_writes = true});
        const int whole_runs = n >= 1000000 ? 3 : n >= 100000 ? 5 : 15;
        const double whole = bench::median(
            bench::time_runs(whole_runs, [&] { whole_writes.save_result(word, true); }));
        fs::current_path(old_cwd);
        const double g = bench::median(grade), f = bench::median(floor);
        worst = std::max(worst, g / f);
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.2f", g / f);
        std::cout << "| " << n << " | " << ms(mb) << " | " << ms(g) << " | " << ms(f) << " | "
                  << ratio << " | " << ms(first) << " | " << ms(whole) << " |\n";
        fs::remove_all(dir);
    }
    char line[160];
    std::snprintf(line, sizeof line,
                  "\nGoal: a grade within 2× of the floor at every size: worst %.2f× (%s).\n",
                  worst, worst <= 2 ? "met" : "not met");
    std::cout << line;
    return 0;
}
