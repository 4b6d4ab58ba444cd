// The three whole reads of the history (review selection, the per-day tally, today's
// due words) against the read floor of the same file, interleaved in one run, with
// the Python reference of each beside them as an anchor. Prints a Markdown table;
// asserts nothing.
//
// usage: pelmora_read_cost --words premium_words.json --reference reference.py
//        --work DIR [--python python3] [--sizes 100000,...] [--runs N]
//        [--only floor|review|tally|due --repeat N]   (one read N times, for a profiler)

#include <algorithm>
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

using namespace pelmora;
using namespace pelmora::records;

namespace fs = std::filesystem;

namespace {

using bench::fmt;
using bench::ms;

// What any reader pays: having the bytes and looking at each once.
void read_floor() {
    const auto bytes = platform::read_text_if_exists(messages::data_manager::RESULTS_FILE, 64);
    const std::string_view v = bytes->view();
    volatile auto quotes = std::count(v.begin(), v.end(), '"');
    (void)quotes;
}

std::string ratio(double a, double b) {
    return b > 0 ? fmt(a / b < 10 ? "%.2f" : "%.1f", a / b) : "-";
}

} // namespace

int main(int argc, char** argv) {
    std::string words_file, reference, work, python = "python3", only;
    std::vector<std::size_t> sizes = {100000};
    int runs = 15, repeat = 1;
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
        else if (k == "--runs")
            runs = std::stoi(v);
        else if (k == "--only")
            only = v;
        else if (k == "--repeat")
            repeat = std::stoi(v);
        else if (k == "--sizes")
            sizes = bench::parse_sizes(v);
    }
    if (words_file.empty() || work.empty() || (reference.empty() && only.empty())) {
        std::cerr << "usage: pelmora_read_cost --words FILE --reference reference.py --work DIR "
                     "[--python python3] [--sizes 100000,...] [--runs N] [--only "
                     "floor|review|tally|due --repeat N]\n";
        return 2;
    }
    const auto words = bench::load_word_records(words_file);
    if (only.empty())
        std::cout << "Wall-clock ms, medians of " << runs
                  << " interleaved runs (Python: one run in three); ÷ floor is each read's "
                     "median over the floor's.\n\n"
                  << "| entries | file MB | read floor ms | review ms | ÷ floor | Python ÷ ours | "
                     "tally ms | ÷ floor | Python ÷ ours | due words ms | ÷ floor | Python ÷ "
                     "ours |\n"
                  << "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    const fs::path old_cwd = fs::current_path();
    for (std::size_t n : sizes) {
        const fs::path dir = fs::path(work) / ("reads-" + std::to_string(n));
        const fs::path file = dir / messages::data_manager::RESULTS_FILE;
        double mb = 0;
        {
            const std::string text = bench::make_results_text(words, n);
            mb = static_cast<double>(text.size()) / (1024.0 * 1024.0);
            // Made once and kept: a profiler's runs read the same file.
            if (!fs::exists(file) || fs::file_size(file) != text.size()) {
                fs::create_directories(dir / messages::data_manager::DATA_FOLDER);
                platform::replace(file, text);
            }
        }
        const std::string abs = fs::absolute(file).string();
        fs::current_path(dir);
        // The day after the last answer, as a learner coming back the next day sees it.
        records::Day last = 0;
        {
            records::Records reader;
            for (const auto& m : records::memory_model::load_word_memory(reader))
                last = std::max(last, m.last_day);
        }
        const std::string today = records::date_text(last + 1);
        records::Records records({}, {.clock = [&] {
                                     return today + "T12:00:00";
                                 }});
        const auto review = [&] {
            (void)records.load_recent_incorrect_words(20);
        };
        const auto tally = [&] {
            (void)load_daily_tally(records);
        };
        const auto due = [&] {
            (void)records::memory_model::load_due_words(records);
        };
        if (!only.empty()) {
            for (int i = 0; i < repeat; ++i) {
                if (only == "floor")
                    read_floor();
                else if (only == "review")
                    review();
                else if (only == "tally")
                    tally();
                else if (only == "due")
                    due();
                else if (only == "answers") {
                    records::ResultsLog log;
                    long n = 0;
                    records.read_answers(log, [&n](const records::Answer&) { ++n; });
                }
            }
            fs::current_path(old_cwd);
            continue;
        }
        std::vector<double> floor_t, review_t, tally_t, due_t;
        std::vector<double> py_review, py_tally, py_due;
        const auto python_run = [&](std::vector<double>& into, const std::vector<std::string>& a) {
            const auto r = bench::run_child(a);
            const auto t = bench::parse_times(r.out);
            if (r.exit_code == 0 && !t.empty())
                into.push_back(t.front());
        };
        // Interleaved, so that a disturbance of the shared machine hits all alike.
        for (int i = 0; i < runs; ++i) {
            floor_t.push_back(bench::time_runs(1, read_floor)[0]);
            review_t.push_back(bench::time_runs(1, review)[0]);
            tally_t.push_back(bench::time_runs(1, tally)[0]);
            due_t.push_back(bench::time_runs(1, due)[0]);
            if (i % 3 == 0) {
                python_run(py_review, {python, reference, "review", abs, "1"});
                python_run(py_tally, {python, reference, "tally", abs, "1"});
                python_run(py_due, {python, reference, "due", abs, "1", today});
            }
        }
        fs::current_path(old_cwd);
        const double f = bench::median(floor_t), r = bench::median(review_t),
                     t = bench::median(tally_t), d = bench::median(due_t);
        const double pr = bench::median(py_review), pt = bench::median(py_tally),
                     pd = bench::median(py_due);
        std::cout << "| " << n << " | " << fmt("%.1f", mb) << " | " << ms(f) << " | " << ms(r)
                  << " | " << ratio(r, f) << " | " << ratio(pr, r) << " | " << ms(t) << " | "
                  << ratio(t, f) << " | " << ratio(pt, t) << " | " << ms(d) << " | " << ratio(d, f)
                  << " | " << ratio(pd, d) << " |\n";
        if (n == 100000) {
            const bool met = r <= 1.4 * f && t <= 1.4 * f && d <= 1.4 * f;
            std::cout << "\nGoal: each read ≤ 1.4× the read floor at 100k: review " << ratio(r, f)
                      << "×, tally " << ratio(t, f) << "×, due words " << ratio(d, f) << "× ("
                      << (met ? "met" : "not met") << ").\n";
        }
    }
    if (only.empty())
        std::cout << "Load average (1, 5, 15 min) at the end: " << bench::load_average() << ".\n";
    return 0;
}
