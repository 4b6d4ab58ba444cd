// The cost of today's due words (every word's answers replayed through the memory
// model, then the most overdue chosen) at 100k and 1M entries, against the per-day
// tally of the same file in the same run and against a Python reference doing the
// same replay. Prints a Markdown table; asserts nothing.
//
// usage: pelmora_due_words --words premium_words.json --reference reference.py
//        --work DIR [--python python3] [--sizes 100000,...]
// (tools/bench.sh runs it after the other benchmarks)

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "daily_tally.h"
#include "data_manager.h"
#include "file_io.h"
#include "memory_model.h"
#include "results_fixture.h"
#include "timing.h"

namespace fs = std::filesystem;

namespace {

std::string fmt(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

std::string ms(double v) {
    return fmt(v < 10 ? "%.2f" : v < 100 ? "%.1f" : "%.0f", v);
}

} // namespace

int main(int argc, char** argv) {
    std::string words_file, reference, work, python = "python3";
    std::vector<std::size_t> sizes = {100000, 1000000};
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--words")
            words_file = fs::absolute(v).string();
        else if (k == "--reference")
            reference = fs::absolute(v).string();
        else if (k == "--work")
            work = fs::absolute(v).string();
        else if (k == "--python")
            python = v;
        else if (k == "--sizes") {
            sizes.clear();
            std::istringstream in(v);
            std::string item;
            while (std::getline(in, item, ','))
                sizes.push_back(std::stoul(item));
        }
    }
    if (words_file.empty() || reference.empty() || work.empty()) {
        std::cerr << "usage: pelmora_due_words --words FILE --reference reference.py --work DIR "
                     "[--python python3] [--sizes 100000,...]\n";
        return 2;
    }
    const auto words = bench::load_word_records(words_file);

    std::cout << "| entries | file MB | due words ms | tally ms | due ÷ tally | Python ms | "
                 "Python ÷ due | due words | same words as Python |\n"
              << "|---:|---:|---:|---:|---:|---:|---:|---:|---|\n";
    const fs::path old_cwd = fs::current_path();
    std::vector<std::string> goals;
    for (std::size_t n : sizes) {
        const fs::path dir = fs::path(work) / ("due-" + std::to_string(n));
        fs::remove_all(dir);
        fs::create_directories(dir / data_manager::DATA_FOLDER);
        const fs::path file = dir / data_manager::RESULTS_FILE;
        double mb = 0;
        {
            const std::string text = bench::make_results_text(words, n);
            file_io::replace(file, text);
            mb = static_cast<double>(text.size()) / (1024.0 * 1024.0);
        }
        fs::current_path(dir);
        // The day after the last answer, as a learner coming back the next day would
        // see it; the fixture's dates run into the future at 1M entries.
        memory_model::Day last = 0;
        for (const auto& m : memory_model::load_word_memory())
            last = std::max(last, m.last_day);
        const std::string today = memory_model::date_text(last + 1);
        auto old_clock = data_manager::set_clock([&] { return today + "T12:00:00"; });
        const int runs = n >= 1000000 ? 5 : 15;
        data_manager::WordList due;
        // Interleaved, so that a disturbance of the shared machine hits both alike.
        std::vector<double> due_ms, tally_ms;
        for (int i = 0; i < runs; ++i) {
            due_ms.push_back(bench::time_runs(1, [&] { due = memory_model::load_due_words(); })[0]);
            tally_ms.push_back(bench::time_runs(1, [&] { (void)load_daily_tally(); })[0]);
        }
        data_manager::set_clock(std::move(old_clock));
        fs::current_path(old_cwd);

        const fs::path abs = fs::absolute(file);
        const int py_runs = n >= 1000000 ? 1 : 3;
        const auto py = bench::run_child(
            {python, reference, "due", abs.string(), std::to_string(py_runs), today});
        const double py_ms = py.exit_code == 0 ? bench::median(bench::parse_times(py.out)) : 0;
        // The Python replay must choose the same words, or the comparison means nothing.
        std::string ours;
        for (const auto& w : due)
            ours += w["word"].get<std::string>() + "\n";
        const auto listed =
            bench::run_child({python, reference, "duelist", abs.string(), "1", today});
        const bool same = listed.exit_code == 0 && listed.out == ours;

        const double d = bench::median(due_ms), t = bench::median(tally_ms);
        std::cout << "| " << n << " | " << fmt("%.1f", mb) << " | " << ms(d) << " | " << ms(t)
                  << " | " << fmt("%.2f", d / t) << " | " << ms(py_ms) << " | "
                  << fmt("%.1f", d > 0 ? py_ms / d : 0) << " | " << due.size() << " | "
                  << (same ? "yes" : "NO") << " |\n";
        if (n == 100000) {
            goals.push_back("due words ≤ 1.5× the tally at 100k: " + fmt("%.2f", d / t) + "× (" +
                            (d <= 1.5 * t ? "met" : "not met") + ")");
            goals.push_back(
                "due words ≥ 25× faster than Python at 100k: " + fmt("%.1f", py_ms / d) + "× (" +
                (py_ms >= 25 * d ? "met" : "not met") + ")");
        }
        fs::remove_all(dir);
    }
    std::cout << "\n";
    for (const auto& g : goals)
        std::cout << "Goal: " << g << ".\n";
    return 0;
}
