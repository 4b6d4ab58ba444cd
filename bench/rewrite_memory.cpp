// The peak memory of the grade that rewrites a log in another layout whole (compact
// one-line JSON, or indented by four spaces) at 100k and 1M entries, each grade in a
// process of its own, against the size of the file, with the grade's time. Prints a
// Markdown table; asserts nothing.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "file_io.h"
#include "records.h"
#include "results_fixture.h"
#include "timing.h"

using namespace pelmora;

namespace fs = std::filesystem;

namespace {

// The log in the program's own form laid out another way: its line breaks and
// indents left out (no text of the log holds a raw line break), or each indent
// doubled.
std::string relaid(const std::string& own, bool compact) {
    std::string out;
    out.reserve(compact ? own.size() : own.size() * 3 / 2);
    std::size_t i = 0;
    while (i < own.size()) {
        const std::size_t end = own.find('\n', i);
        const std::size_t stop = end == std::string::npos ? own.size() : end;
        std::size_t spaces = i;
        while (spaces < stop && own[spaces] == ' ')
            ++spaces;
        if (!compact)
            out.append(2 * (spaces - i), ' ');
        out.append(own, spaces, stop - spaces);
        if (!compact && end != std::string::npos)
            out += '\n';
        i = stop + 1;
    }
    return out;
}

// In the child: one grade, the peak resident set before and after it, and whether
// the log came out in the own form with one entry more.
int grade(const std::string& words_file, std::size_t entries) {
    const auto words = bench::load_word_records(words_file);
    const long before = bench::peak_rss_kib();
    const double ms =
        bench::time_runs(1, [&] { records::Records().save_result(words.front(), true); }).front();
    const long after = bench::peak_rss_kib();
    records::ResultsLog log;
    const auto verdict = log.read_answers(fs::path(records::RESULTS_FILE));
    records::ResultsLog form;
    form.check_form(log.text());
    const bool ok = verdict == records::ResultsLog::Verdict::Read &&
                    log.answers().size() == entries + 1 && form.in_indented_form();
    std::printf("%ld %ld %d %.1f\n", before, after, ok ? 1 : 0, ms);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string words, work;
    std::vector<std::size_t> sizes = {100000, 1000000};
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--grade" && i + 2 < argc)
            return grade(v, std::stoul(argv[i + 2]));
        if (k == "--words")
            words = fs::absolute(v).string();
        else if (k == "--work")
            work = fs::absolute(v).string();
        else if (k == "--sizes")
            sizes = bench::parse_sizes(v);
    }
    if (words.empty() || work.empty()) {
        std::cerr << "usage: pelmora_rewrite_memory --words FILE --work DIR [--sizes N,...]\n";
        return 2;
    }
    const auto records = bench::load_word_records(words);
    std::cout << "| entries | layout | file MiB | peak MiB | of it before the grade MiB | peak ÷ "
                 "file (goal ≤ 1.5) | rewritten in the own form | grade ms |\n"
                 "|---:|---|---:|---:|---:|---:|---|---:|\n";
    for (const std::size_t n : sizes) {
        for (const bool compact : {true, false}) {
            const fs::path dir = fs::path(work) / ("rewrite-" + std::to_string(n));
            fs::remove_all(dir);
            fs::create_directories(dir / records::DATA_FOLDER);
            double file_kib = 0;
            {
                const std::string text = relaid(bench::make_results_text(records, n), compact);
                platform::replace(dir / records::RESULTS_FILE, text);
                file_kib = static_cast<double>(text.size()) / 1024.0;
            }
            const bench::ChildResult r = bench::run_child(
                {"/proc/self/exe", "--grade", words, std::to_string(n)}, dir.string());
            long before = 0, after = 0;
            int ok = 0;
            double ms = 0;
            std::istringstream(r.out) >> before >> after >> ok >> ms;
            std::cout << "| " << n << " | " << (compact ? "compact, one line" : "indented by four")
                      << " | " << bench::fmt("%.1f", file_kib / 1024) << " | "
                      << bench::fmt("%.1f", static_cast<double>(after) / 1024) << " | "
                      << bench::fmt("%.1f", static_cast<double>(before) / 1024) << " | "
                      << bench::fmt("%.2f", static_cast<double>(after) / file_kib) << " | "
                      << (ok ? "yes" : "NO") << " | " << bench::ms(ms) << " |\n";
            fs::remove_all(dir);
        }
    }
    return 0;
}
