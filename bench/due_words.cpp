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

#include <time.h>

#include "daily_tally.h"
#include "data_manager.h"
#include "file_io.h"
#include "memory_model.h"
#include "results_fixture.h"
#include "study_session.h"
#include "timing.h"
#include "typed_answer.h"
#include "wordnet.h"

using namespace pelmora;
using namespace pelmora::records;

namespace fs = std::filesystem;

namespace {

using bench::fmt;
using bench::ms;

struct Times {
    double wall = 0; // ms of wall-clock time
    double cpu = 0;  // ms of this process's processor time
};

double cpu_now_ms() {
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

template <class F> Times measure(F&& f) {
    const double cpu = cpu_now_ms();
    const double wall = bench::time_runs(1, f)[0];
    return {wall, cpu_now_ms() - cpu};
}

Times medians(const std::vector<Times>& times) {
    std::vector<double> wall, cpu;
    for (const Times& t : times) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    return {bench::median(wall), bench::median(cpu)};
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
        else if (k == "--sizes")
            sizes = bench::parse_sizes(v);
    }
    if (words_file.empty() || reference.empty() || work.empty()) {
        std::cerr << "usage: pelmora_due_words --words FILE --reference reference.py --work DIR "
                     "[--python python3] [--sizes 100000,...]\n";
        return 2;
    }
    const auto words = bench::load_word_records(words_file);

    std::cout << "Wall-clock ms, and in brackets processor ms of the measuring process "
                 "(what a busy machine disturbs least); medians.\n\n"
              << "| entries | file MB | due words ms | tally ms | due ÷ tally | Python ms | "
                 "Python ÷ due | due words | same words as Python | due cards, both directions "
                 "ms | cards ÷ tally |\n"
              << "|---:|---:|---:|---:|---:|---:|---:|---:|---|---:|---:|\n";
    const fs::path old_cwd = fs::current_path();
    std::vector<std::string> goals;
    for (std::size_t n : sizes) {
        const fs::path dir = fs::path(work) / ("due-" + std::to_string(n));
        fs::remove_all(dir);
        fs::create_directories(dir / messages::data_manager::DATA_FOLDER);
        const fs::path file = dir / messages::data_manager::RESULTS_FILE;
        double mb = 0;
        {
            const std::string text = bench::make_results_text(words, n);
            platform::replace(file, text);
            mb = static_cast<double>(text.size()) / (1024.0 * 1024.0);
        }
        const std::string abs = fs::absolute(file).string();
        fs::current_path(dir);
        // The day after the last answer, as a learner coming back the next day would
        // see it; the fixture's dates run into the future at 1M entries.
        records::Day last = 0;
        records::Records reader;
        for (const auto& m : records::memory_model::load_word_memory(reader))
            last = std::max(last, m.last_day);
        const std::string today = records::date_text(last + 1);
        records::Records records({}, {.clock = [&] {
                                     return today + "T12:00:00";
                                 }});
        const int runs = n >= 1000000 ? 3 : 21;
        const int py_every = 3; // one Python run of each kind per 3 of ours
        messages::data_manager::WordList due;
        // Interleaved, Python too, so that a disturbance of the shared machine hits all
        // alike.
        std::vector<Times> due_t, tally_t, cards_t;
        std::vector<double> py_wall, py_cpu;
        for (int i = 0; i < runs; ++i) {
            due_t.push_back(measure([&] { due = records::memory_model::load_due_words(records); }));
            tally_t.push_back(measure([&] { (void)load_daily_tally(records); }));
            // Today's review as the window opens it: both directions, each card's
            // record from the current word list.
            cards_t.push_back(
                measure([&] { (void)study::DueReview::for_today(records, words).words().size(); }));
            if (i % py_every == 0) {
                for (const char* op : {"due", "due-cpu"}) {
                    const auto py = bench::run_child({python, reference, op, abs, "1", today});
                    const auto t = bench::parse_times(py.out);
                    if (py.exit_code == 0 && !t.empty())
                        (op[3] ? py_cpu : py_wall).push_back(t.front());
                }
            }
        }
        fs::current_path(old_cwd);

        // The Python replay must choose the same words, or the comparison means nothing.
        std::string ours;
        for (const auto& w : due)
            ours += w["word"].get<std::string>() + "\n";
        const auto listed = bench::run_child({python, reference, "duelist", abs, "1", today});
        const bool same = listed.exit_code == 0 && listed.out == ours;

        const Times d = medians(due_t), t = medians(tally_t), c = medians(cards_t);
        const Times py{bench::median(py_wall), bench::median(py_cpu)};
        const auto both = [](double wall, double cpu, const char* f) {
            return fmt(f, wall) + " (" + fmt(f, cpu) + ")";
        };
        std::cout << "| " << n << " | " << fmt("%.1f", mb) << " | " << ms(d.wall) << " ("
                  << ms(d.cpu) << ") | " << ms(t.wall) << " (" << ms(t.cpu) << ") | "
                  << both(d.wall / t.wall, d.cpu / t.cpu, "%.2f") << " | " << ms(py.wall) << " ("
                  << ms(py.cpu) << ") | " << both(py.wall / d.wall, py.cpu / d.cpu, "%.1f") << " | "
                  << due.size() << " | " << (same ? "yes" : "NO") << " | " << ms(c.wall) << " ("
                  << ms(c.cpu) << ") | " << both(c.wall / t.wall, c.cpu / t.cpu, "%.2f") << " |\n";
        if (n == 100000) {
            goals.push_back("due words ≤ 1.5× the tally at 100k: " +
                            both(d.wall / t.wall, d.cpu / t.cpu, "%.2f") + "× (" +
                            (d.wall <= 1.5 * t.wall ? "met" : "not met") + ")");
            goals.push_back("due cards of both directions ≤ 1.5× the tally at 100k: " +
                            both(c.wall / t.wall, c.cpu / t.cpu, "%.2f") + "× (" +
                            (c.wall <= 1.5 * t.wall ? "met" : "not met") + ")");
            goals.push_back("due words ≥ 25× faster than Python at 100k: " +
                            both(py.wall / d.wall, py.cpu / d.cpu, "%.1f") + "× (" +
                            (py.wall >= 25 * d.wall ? "met" : "not met") + ")");
        }
        fs::remove_all(dir);
    }
    // The check of a typed answer: every headword typed with its last letter doubled.
    {
        std::vector<std::string> heads;
        for (const auto& w : words)
            if (w.contains("word") && w["word"].is_string())
                heads.push_back(w["word"].get<std::string>());
        std::size_t named = 0;
        const Times t = measure([&] {
            for (const std::string& h : heads)
                named += study::check_typed(h + h.back(), h).mistake != study::Mistake::None;
        });
        // t.wall is in milliseconds.
        const double per = t.wall / static_cast<double>(std::max<std::size_t>(heads.size(), 1));
        goals.push_back("the check of a typed answer under 1 ms: " + fmt("%.4f", per) +
                        " ms a word over " + std::to_string(heads.size()) + " words (" +
                        (per < 1.0 ? "met" : "not met") + ")");
        if (named == 0)
            std::cerr << "no mistake named\n";
    }
    // The same with WordNet: its lazy load, then every headword typed with its last
    // letter doubled (every form, irregular form and synonym looked up before the
    // mistake is named), in its -ing form and as a synonym of one of its senses.
    {
        std::vector<std::pair<std::string, std::string>> cards;
        for (const auto& w : words)
            if (w.contains("word") && w["word"].is_string() && w.contains("meaning") &&
                w["meaning"].is_string())
                cards.emplace_back(w["word"].get<std::string>(), w["meaning"].get<std::string>());
        lexicon::WordNet wordnet;
        bool usable = false;
        const Times load = measure([&] { usable = wordnet.load(); });
        goals.push_back("WordNet's lazy load: " + fmt("%.1f", load.wall) + " ms (" +
                        (usable ? "usable" : "NOT USABLE") + ")");
        std::size_t retried = 0;
        std::vector<double> each;
        for (const auto& [h, meaning] : cards) {
            for (const std::string& typed : {h + h.back(), h + "ing", std::string("get")}) {
                const double took = bench::time_runs(1, [&] {
                    retried += study::retried(
                        study::check_typed(typed, {h, meaning, {}}, &wordnet).verdict);
                })[0];
                each.push_back(took);
            }
        }
        double total = 0;
        for (double v : each)
            total += v;
        const double per = total / static_cast<double>(std::max<std::size_t>(each.size(), 1));
        const double slowest = each.empty() ? 0 : *std::max_element(each.begin(), each.end());
        goals.push_back("the check of a typed answer with WordNet under 1 ms: " + fmt("%.4f", per) +
                        " ms an answer on average, the slowest " + fmt("%.3f", slowest) +
                        " ms, over " + std::to_string(each.size()) + " answers, " +
                        std::to_string(retried) + " retried (" +
                        (slowest < 1.0 ? "met" : "not met") + ")");
    }
    std::cout << "\nGoals judged on wall-clock time.\n";
    for (const auto& g : goals)
        std::cout << "Goal: " << g << ".\n";
    std::cout << "Load average (1, 5, 15 min) at the end: " << bench::load_average() << ".\n";
    return 0;
}
