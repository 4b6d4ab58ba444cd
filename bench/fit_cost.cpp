// The cost of fitting the memory model's parameters to a learner's log at 10k, 100k
// and 300k answers (goal at 100k: at most 10 s on one core), and the memory the fit
// takes beyond the answers it is given, against the answers held compactly (the
// fit's own eight bytes per answer and per card; goal: at most twice that). The log
// is made up: a learner who forgets faster than the defaults assume, 1,000 words
// asked both ways. Prints a Markdown table; asserts nothing.
//
// usage: pelmora_fit_cost [--sizes 10000,100000,...]
// (tools/bench.sh runs it after the other benchmarks)

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <malloc.h>
#include <time.h>

#include "fit.h"
#include "memory_model.h"
#include "timing.h"

using namespace pelmora;
using namespace pelmora::records;

namespace {

// The heap in use and its peak, counted by this program's operator new.
std::atomic<std::size_t> heap_now{0}, heap_peak{0};

void counted(std::size_t bytes) {
    const std::size_t now = heap_now.fetch_add(bytes) + bytes;
    std::size_t peak = heap_peak.load();
    while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
    }
}

} // namespace

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    counted(malloc_usable_size(p));
    return p;
}
void operator delete(void* p) noexcept {
    if (p)
        heap_now.fetch_sub(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    if (p)
        heap_now.fetch_sub(malloc_usable_size(p));
    std::free(p);
}

namespace {

using bench::fmt;
using bench::ms;

double cpu_now_ms() {
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// A made-up log of `n` answers, with the texts its answers point into.
struct Log {
    std::deque<std::string> texts;
    std::vector<records::Answer> answers;
};

// Words come in ten a day, each asked the other way from the day after its first
// right answer; a card comes back after its default interval times a random factor;
// it is remembered with the default model's recall squared (a faster forgetter).
void make_log(Log& log, std::size_t n) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    struct Card {
        std::string word;
        records::Direction direction;
        std::optional<records::memory_model::State> state;
        long last = 0;
        long due = 0;
    };
    std::vector<Card> cards;
    const long start = 19723; // 2024-01-01
    for (long day = 0; log.answers.size() < n; ++day) {
        if (cards.size() < 2000)
            for (int i = 0; i < 10; ++i) {
                const std::string word = "word" + std::to_string(cards.size() / 2);
                cards.push_back({word, records::Direction::EnglishToJapanese, {}, day, day});
                cards.push_back({word, records::Direction::JapaneseToEnglish, {}, day, day + 1});
            }
        long second = 0;
        for (Card& c : cards) {
            if (c.due > day || log.answers.size() >= n)
                continue;
            const long days = c.state ? day - c.last : 0;
            const double recall = c.state ? records::memory_model::recall(*c.state, days) : 0.5;
            const bool right = u(rng) < recall * recall;
            c.state = records::memory_model::next_state(c.state, days, !right);
            c.last = day;
            c.due = day + std::max(1L, std::lround(c.state->stability * (0.5 + u(rng))));
            char time[16];
            std::snprintf(time, sizeof time, "T%02ld:%02ld:%02ld", second / 3600 % 24,
                          second / 60 % 60, second % 60);
            ++second;
            log.texts.push_back(records::date_text(start + day) + time);
            records::Answer a;
            a.graded = a.has_timestamp = a.has_word = true;
            a.correct = right;
            a.timestamp = log.texts.back();
            a.day = start + day;
            log.texts.push_back(c.word);
            a.word = log.texts.back();
            a.direction = c.direction;
            a.position = log.answers.size();
            log.answers.push_back(a);
        }
    }
}

std::vector<std::size_t> parse_sizes(const std::string& text) {
    std::vector<std::size_t> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        out.push_back(std::stoul(part));
    return out;
}

const char* part_name(fit::Fitted f) {
    return f == fit::Fitted::All ? "all" : f == fit::Fitted::InitialStability ? "w[0..3]" : "none";
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes = {10000, 100000, 300000};
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--sizes")
            sizes = parse_sizes(argv[++i]);
    std::printf("load average %s\n\n", bench::load_average().c_str());
    std::printf("| answers | items | cards | fit ms (median of 3, wall; goal at 100k ≤ 10000) | "
                "fit CPU ms | of it the items ms | "
                "fitted | kept | log loss defaults → personal | RMSE(bins) defaults → personal | "
                "peak heap KiB | compact KiB | peak ÷ compact (goal ≤ 2) |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---|---|---|---|---:|---:|---:|\n");
    for (const std::size_t n : sizes) {
        Log log;
        make_log(log, n);
        std::vector<double> wall, cpu, items_ms;
        std::optional<fit::Result> result;
        std::size_t peak = 0, cards = 0, items = 0;
        for (int run = 0; run < 3; ++run) {
            const std::size_t base = heap_now.load();
            heap_peak.store(base);
            items_ms.push_back(bench::time_runs(1, [&] {
                const fit::History h = fit::history_of(log.answers);
                cards = h.cards.size();
                items = h.items;
            })[0]);
            heap_peak.store(base);
            const double c0 = cpu_now_ms();
            wall.push_back(bench::time_runs(1, [&] { result = fit::fit(log.answers); })[0]);
            cpu.push_back(cpu_now_ms() - c0);
            peak = std::max(peak, heap_peak.load() - base);
        }
        const double compact = 8.0 * static_cast<double>(log.answers.size() + cards);
        std::printf(
            "| %zu | %zu | %zu | %s | %s | %s | %s | %s | %s → %s | %s → %s | %s | %s | %s |\n", n,
            items, cards, ms(bench::median(wall)).c_str(), ms(bench::median(cpu)).c_str(),
            ms(bench::median(items_ms)).c_str(), part_name(result->fitted),
            result->personal_kept ? "personal" : "defaults",
            fmt("%.4f", result->defaults_evaluation.log_loss).c_str(),
            fmt("%.4f", result->personal_evaluation.log_loss).c_str(),
            fmt("%.4f", result->defaults_evaluation.rmse_bins).c_str(),
            fmt("%.4f", result->personal_evaluation.rmse_bins).c_str(),
            fmt("%.0f", static_cast<double>(peak) / 1024).c_str(),
            fmt("%.0f", compact / 1024).c_str(),
            fmt("%.2f", static_cast<double>(peak) / compact).c_str());
    }
    std::printf("\npeak resident set %ld KiB\n", bench::peak_rss_kib());
}
