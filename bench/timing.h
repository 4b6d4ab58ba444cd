#pragma once
// Clocks, medians and child processes for the benchmarks.

#include <chrono>
#include <string>
#include <vector>

namespace pelmora::bench {

double median(std::vector<double> values);

// The load average over 1, 5 and 15 minutes, as "1.02 0.90 0.81": other work on the
// machine shows in the timings, and a table says how much there was.
std::string load_average();

// The peak resident set of this process image in KiB. Unlike ru_maxrss, which a child
// keeps from the parent it was forked from, this starts afresh at exec.
long peak_rss_kib();

// Milliseconds that each of `runs` calls of `f` took.
template <class F> std::vector<double> time_runs(int runs, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const auto stop = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }
    return ms;
}

struct ChildResult {
    int exit_code = -1; // -1 when the child did not exit normally
    std::string out;    // what it wrote on its standard output
    double wall_ms = 0; // from just before the start to its end
};

// Runs `argv` in `cwd` with `extra_env` (NAME=value) added to this environment;
// its standard error goes nowhere.
ChildResult run_child(const std::vector<std::string>& argv, const std::string& cwd = {},
                      const std::vector<std::string>& extra_env = {});

// `v` printed with the printf format `f`.
std::string fmt(const char* f, double v);
// Milliseconds with two, one or no decimals, as their size asks.
std::string ms(double v);

// Milliseconds of each number on a line like "1.5 2.25 3".
std::vector<double> parse_times(const std::string& line);

} // namespace pelmora::bench
