// Measures the study record files at 1k to 500k result entries against a Python
// reference and against the cost of only copying the bytes, peak memory of one
// save, and start-up to the first card. Prints Markdown tables; asserts nothing.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "daily_tally.h"
#include "data_manager.h"
#include "file_io.h"
#include "results_fixture.h"
#include "timing.h"

using namespace pelmora;
using namespace pelmora::records;

namespace fs = std::filesystem;

namespace {

using bench::fmt;
using bench::ms;

// Filled by main from name and value pairs. The word list, the reference script, the two start-up
// programs and the work folder must be given; the rest have defaults. Those five paths are made
// absolute, because measure_size changes the working directory and child processes run in other
// folders, while python stays as typed so that a plain command name still works.
struct Options {
    std::string words; // the shipped word list
    std::string python = "python3";
    std::string reference; // bench/reference.py
    std::string probe;     // pelmora_startup_probe
    std::string bare;      // pelmora_bare_window
    std::string work;      // scratch folder for the generated files
    std::vector<std::size_t> sizes = {1000, 10000, 100000, 500000};
    int startup_runs = 15;
};

// One row of both tables. Times are median milliseconds; floor is the yardstick for the two ways
// of saving and read_floor the one for reading.
struct SizeResult {
    std::size_t entries = 0;
    double file_mb = 0;
    double save = 0, rewrite = 0, floor = 0, py_save = 0;
    double review = 0, py_review = 0, read_floor = 0;
    double tally = 0, py_tally = 0;
};

// Fewer runs where one run takes seconds.
int runs_for(std::size_t entries) {
    // Both limits are inclusive: 10000 entries give 15 runs, 100000 give 9 and 100001 give 3. The
    // text main prints about medians repeats these counts, so the two must change together.
    return entries <= 10000 ? 15 : entries <= 100000 ? 9 : 3;
}

// Two decimals below ten and one from there on: 30 over 4 gives 7.50, 30 over 2 gives 15.0. A
// divisor that is zero or negative gives a dash instead of a number.
std::string ratio(double a, double b) {
    return b > 0 ? fmt(a / b < 10 ? "%.2f" : "%.1f", a / b) : "-";
}

// Milliseconds times 1000 are microseconds, so 50 ms over 100000 entries gives 0.50. The count
// must not be zero.
std::string per_entry_us(double total_ms, std::size_t entries) {
    return fmt("%.2f", total_ms * 1000.0 / static_cast<double>(entries));
}

// One child process does all the runs of an operation and reports their times on its output,
// instead of one child per run. A failed child gives an empty list, and the benchmark goes on.
std::vector<double> python_times(const Options& o, const char* op, const fs::path& file, int runs) {
    std::vector<std::string> argv = {o.python, o.reference, op, file.string(),
                                     std::to_string(runs)};
    // Only the save operation gets the word list, as a further argument after the run count.
    if (std::strcmp(op, "save") == 0)
        argv.push_back(o.words);
    const bench::ChildResult r = bench::run_child(argv);
    if (r.exit_code != 0) {
        // Goes to the error stream, so that the Markdown on standard output stays whole.
        std::cerr << "the Python reference failed: " << op << " " << file << "\n";
        return {};
    }
    return bench::parse_times(r.out);
}

// Runs in a child process so that the peak tells this one save's memory alone.
int peak_save(const std::string& words_file) {
    // The words are loaded before the first reading, so their memory belongs to the baseline and
    // not to the save. The list must hold at least one word. A peak never falls, so the difference
    // tells how far the save rose above everything before it.
    const auto words = bench::load_word_records(words_file);
    const long before = bench::peak_rss_kib();
    records::Records().save_result(words.front(), true);
    // main reads these two numbers back in this order, before and then after, both in KiB.
    std::printf("%ld %ld\n", before, bench::peak_rss_kib());
    return 0;
}

// Builds a results file of the wanted size in a folder of its own, times our operations on it in
// this process and then hands the same file to Python. The timed saves add entries, so the count
// and the megabytes in the row are those of the file as generated, slightly less than what the
// later steps read.
SizeResult measure_size(const Options& o, const std::vector<nlohmann::ordered_json>& words,
                        std::size_t entries) {
    SizeResult r;
    r.entries = entries;
    const fs::path dir = fs::path(o.work) / std::to_string(entries);
    // Clears what an earlier run left, entries added by its saves included, so that the
    // measurement starts from the generated file.
    fs::remove_all(dir);
    fs::create_directories(dir / messages::data_manager::DATA_FOLDER);
    const fs::path file = dir / messages::data_manager::RESULTS_FILE;
    {
        // The inner block frees this text, as large as the file, before any timing starts.
        const std::string text = bench::make_results_text(words, entries);
        platform::replace(file, text);
        r.file_mb = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    }
    const int runs = runs_for(entries);
    // The results path used below is relative, so the process moves into the size's folder for the
    // timed part and goes back afterwards.
    const fs::path old_cwd = fs::current_path();
    fs::current_path(dir);

    // A program's first grade, which checks the file whole before it appends; the
    // later grades of a program cost the same at any size (see pelmora_grade_cost).
    std::optional<records::Records> program;
    // emplace discards the Records of the run before and makes a new one, so that every run pays
    // for a first grade. Making the object is part of the time. The last one stays in program for
    // the review and the tally below.
    r.save = bench::median(bench::time_runs(runs, [&] {
        program.emplace();
        program->save_result(words.front(), true);
    }));
    // The whole-file rewrite: what a log in another layout costs, and every grade
    // cost before appends in place.
    records::Records whole_writes({}, {.whole_file_writes = true});
    // One object serves all these runs and is made outside the timed part, since here the cost
    // comes with every save and not just the first.
    r.rewrite = bench::median(
        bench::time_runs(runs, [&] { whole_writes.save_result(words.front(), true); }));
    r.floor = bench::median(bench::time_runs(runs, [&] {
        // The cheapest way to have the bytes and put them back: the same reading
        // and atomic replace that save_result uses, without any JSON work.
        const auto bytes = platform::read_text_if_exists(messages::data_manager::RESULTS_FILE, 64);
        // Puts back exactly what was read, so these runs leave the content as it was. The view
        // points into bytes, which must live until the replace is done.
        platform::replace(messages::data_manager::RESULTS_FILE, bytes->view());
    }));
    // What any reader pays: having the bytes and looking at each once.
    r.read_floor = bench::median(bench::time_runs(runs, [&] {
        const auto bytes = platform::read_text_if_exists(messages::data_manager::RESULTS_FILE, 64);
        const std::string_view v = bytes->view();
        // volatile keeps the compiler from dropping a count whose result nobody uses, which would
        // leave only the reading to be timed.
        volatile auto quotes = std::count(v.begin(), v.end(), '"');
        (void)quotes;
    }));
    // Needs the Records left in program by the first-grade runs, so it cannot move above them.
    r.review = bench::median(
        bench::time_runs(runs, [&] { (void)program->load_recent_incorrect_words(20); }));
    r.tally = bench::median(bench::time_runs(runs, [&] { (void)load_daily_tally(*program); }));
    fs::current_path(old_cwd);

    const fs::path abs = fs::absolute(file);
    // Python comes last, so that nothing its save does to the file can reach our own figures.
    r.py_save = bench::median(python_times(o, "save", abs, runs));
    r.py_review = bench::median(python_times(o, "review", abs, runs));
    r.py_tally = bench::median(python_times(o, "tally", abs, runs));
    return r;
}

// The cells of a row must keep the order of the header. The ratios point two ways: over the floor,
// smaller is better for us; with Python on top, larger is better.
void print_tables(const std::vector<SizeResult>& results) {
    std::cout << "\n### save_result: a program's first grade (the file checked whole, then the "
                 "append) and the whole-file rewrite\n\n"
              << "| entries | file MB | first grade ms | rewrite ms | floor ms | Python ms | first "
                 "grade ÷ floor | rewrite ÷ floor | Python ÷ first grade | Python ÷ rewrite |\n"
              << "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const auto& r : results)
        std::cout << "| " << r.entries << " | " << fmt("%.1f", r.file_mb) << " | " << ms(r.save)
                  << " | " << ms(r.rewrite) << " | " << ms(r.floor) << " | " << ms(r.py_save)
                  << " | " << ratio(r.save, r.floor) << " | " << ratio(r.rewrite, r.floor) << " | "
                  << ratio(r.py_save, r.save) << " | " << ratio(r.py_save, r.rewrite) << " |\n";

    std::cout << "\n### Review selection and per-day tally (read only)\n\n"
              << "| entries | read floor ms | review ours ms | review Python ms | Python ÷ ours | "
                 "review µs/entry | tally ours ms | tally Python ms | Python ÷ ours | tally "
                 "µs/entry |\n"
              << "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const auto& r : results)
        std::cout << "| " << r.entries << " | " << ms(r.read_floor) << " | " << ms(r.review)
                  << " | " << ms(r.py_review) << " | " << ratio(r.py_review, r.review) << " | "
                  << per_entry_us(r.review, r.entries) << " | " << ms(r.tally) << " | "
                  << ms(r.py_tally) << " | " << ratio(r.py_tally, r.tally) << " | "
                  << per_entry_us(r.tally, r.entries) << " |\n";
}

// met is decided from the unrounded figures and measured is only text, so a ratio of 2.004 shows
// as 2.00× and still misses a limit of 2×.
struct Goal {
    std::string what, measured;
    bool met;
};

void print_goals(const std::vector<Goal>& goals) {
    std::cout << "\n### Goals\n\n| goal | measured | met |\n|---|---|---|\n";
    for (const auto& g : goals)
        std::cout << "| " << g.what << " | " << g.measured << " | " << (g.met ? "yes" : "no")
                  << " |\n";
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    // Takes the arguments in pairs. A last name without a value is not looked at: with three
    // arguments after the program's name, the third is passed over.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        // The child that main starts for the memory figure ends here, before the check for
        // required options, which it is not given.
        if (k == "--peak-save")
            return peak_save(v);
        if (k == "--words")
            o.words = fs::absolute(v).string();
        else if (k == "--python")
            o.python = v;
        else if (k == "--reference")
            o.reference = fs::absolute(v).string();
        else if (k == "--probe")
            o.probe = fs::absolute(v).string();
        else if (k == "--bare")
            o.bare = fs::absolute(v).string();
        else if (k == "--work")
            o.work = fs::absolute(v).string();
        else if (k == "--sizes")
            o.sizes = bench::parse_sizes(v);
        else if (k == "--startup-runs")
            o.startup_runs = std::stoi(v);
        else {
            std::cerr << "unknown option " << k << "\n";
            return 2;
        }
    }
    if (o.words.empty() || o.reference.empty() || o.probe.empty() || o.bare.empty() ||
        o.work.empty()) {
        std::cerr << "usage: pelmora_bench --words FILE --reference reference.py --probe "
                     "pelmora_startup_probe --bare pelmora_bare_window --work DIR [--python "
                     "python3] [--sizes 1000,...] "
                     "[--startup-runs N]\n";
        return 2;
    }
    const auto words = bench::load_word_records(o.words);
    // Read before any measuring and printed at the end beside a second reading, so that a reader
    // can see whether the machine was busy.
    const std::string load_before = bench::load_average();
    std::cout << "Word list: " << words.size() << " records. Medians of 15 runs up to 10k "
              << "entries, 9 at 100k, 3 at 500k; times in milliseconds of wall-clock time.\n";

    std::vector<SizeResult> results;
    for (std::size_t n : o.sizes) {
        std::cerr << "measuring " << n << " entries...\n";
        results.push_back(measure_size(o, words, n));
    }

    // Python's own indented dump must be our text form, or the comparison is unfair.
    {
        // The sample has a folder of its own, apart from the measured files. A form that differs
        // is reported as NO but stops nothing.
        const fs::path sample = fs::path(o.work) / "form" / "quiz_results.json";
        fs::create_directories(sample.parent_path());
        platform::replace(sample, bench::make_results_text(words, 200));
        const auto r = bench::run_child({o.python, o.reference, "check", sample.string(), "1"});
        std::cout << "Python's json.dump(indent=2, ensure_ascii=False) gives our text form: "
                  << (r.out.starts_with("same") ? "yes" : "NO") << "\n";
    }
    print_tables(results);

    std::vector<Goal> goals;
    // Points into results, which must not grow after this. When 100000 is not among the sizes it
    // stays null, and the memory section and the goals for saving, review and tally are left out.
    const SizeResult* at100k = nullptr;
    for (const auto& r : results)
        if (r.entries == 100000)
            at100k = &r;
    if (at100k) {
        const SizeResult& r = *at100k;
        goals.push_back({"first grade within 2× of the floor", ratio(r.save, r.floor) + "×",
                         r.save <= 2 * r.floor});
        goals.push_back({"whole-file rewrite within 2× of the floor",
                         ratio(r.rewrite, r.floor) + "×", r.rewrite <= 2 * r.floor});
        goals.push_back({"first grade ≥ 10× faster than Python", ratio(r.py_save, r.save) + "×",
                         r.py_save >= 10 * r.save});
        goals.push_back({"whole-file rewrite ≥ 10× faster than Python",
                         ratio(r.py_save, r.rewrite) + "×", r.py_save >= 10 * r.rewrite});
        goals.push_back({"review ≥ 25× faster than Python", ratio(r.py_review, r.review) + "×",
                         r.py_review >= 25 * r.review});
        goals.push_back({"tally ≥ 25× faster than Python", ratio(r.py_tally, r.tally) + "×",
                         r.py_tally >= 25 * r.tally});

        // Must be the folder name that measure_size makes from the entry count.
        const fs::path dir = fs::path(o.work) / "100000";
        // Taken from the disk just before the measured save, so it includes the entries that the
        // timed runs added. It is in KiB to match the peak figures.
        const double file_kib =
            static_cast<double>(fs::file_size(dir / messages::data_manager::RESULTS_FILE)) / 1024.0;
        // On Linux this path is the running program itself, so the child is the same build. It
        // runs in the size's folder, where its save finds the large file.
        const bench::ChildResult peak =
            bench::run_child({"/proc/self/exe", "--peak-save", o.words}, dir.string());
        long before = 0, after = 0;
        std::istringstream(peak.out) >> before >> after;
        // With 40000 KiB before, 100000 after and a file of 30000, the extra is 60000, shown as
        // 2.00× and within the goal of 3×.
        const double extra = static_cast<double>(after - before);
        std::cout << "\n### Memory\n\nOne save_result at 100k entries: file "
                  << fmt("%.1f", file_kib / 1024) << " MB, peak resident set "
                  << fmt("%.1f", static_cast<double>(after) / 1024) << " MB, of which "
                  << fmt("%.1f", extra / 1024) << " MB for the save (" << ratio(extra, file_kib)
                  << "× the file).\n";
        goals.push_back({"peak extra memory of one save ≤ 3× the file",
                         ratio(extra, file_kib) + "×", extra <= 3 * file_kib});
    }

    {
        const fs::path dir = fs::path(o.work) / "startup";
        // Emptied once before the loop, not between the runs, and shared by the four kinds of
        // process.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Qt's offscreen platform draws without a display, so the windows need no screen.
        const std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen"};
        std::vector<double> quiz, bare, text, copy;
        // Interleaved, so that a disturbance hits all alike.
        for (int i = 0; i < o.startup_runs; ++i) {
            // The figure is the wall-clock time of the whole child, loading and ending included,
            // so a process measured here has to end by itself once its window has been shown.
            quiz.push_back(bench::run_child({o.probe}, dir.string(), env).wall_ms);
            bare.push_back(bench::run_child({o.bare}, dir.string(), env).wall_ms);
            text.push_back(bench::run_child({o.bare, "text"}, dir.string(), env).wall_ms);
            copy.push_back(bench::run_child({o.bare, "copy"}, dir.string(), env).wall_ms);
        }
        const double q = bench::median(quiz), b = bench::median(bare), t = bench::median(text),
                     c = bench::median(copy);
        std::cout << "\n### Start-up (offscreen, median of " << o.startup_runs << ")\n\n"
                  << "| process | ms | ÷ bare window |\n|---|---:|---:|\n"
                  << "| bare Qt window | " << ms(b) << " | 1.00 |\n"
                  << "| Qt label with Japanese text and an emoji | " << ms(t) << " | "
                  << ratio(t, b) << " |\n"
                  << "| plain Qt copy of the normal window (same texts, fonts, style sheets) | "
                  << ms(c) << " | " << ratio(c, b) << " |\n"
                  << "| normal window with the first card | " << ms(q) << " | " << ratio(q, b)
                  << " |\n";
        // Held against the copy and not the bare window, because the copy also pays for the fonts,
        // texts and style sheets: a copy at 100 ms allows 120 ms.
        goals.push_back({"start-up to the first card ≤ 1.2× the plain Qt copy of its window",
                         ratio(q, c) + "×", q <= 1.2 * c});
    }
    print_goals(goals);
    // The processor count may be 0, which is how the standard library says that it cannot tell.
    std::cout << "\nMachine: " << std::thread::hardware_concurrency()
              << " processors; load average (1, 5, 15 min) " << load_before << " before, "
              << bench::load_average() << " after.\n";
    // A missed goal shows only in the table; the exit code stays 0.
    return 0;
}
