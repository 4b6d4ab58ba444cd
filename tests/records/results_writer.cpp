// Appends answers to the results file in a loop, as a running program does, and
// acknowledges each one on standard output once save_result has returned. Tests
// kill it at random moments or run two at once.
//
// usage: results_writer <working directory> <word prefix> <first number> <count>
//
// With PELMORA_STOP_STEP and PELMORA_STOP_ANSWER set, it kills itself at that step
// of an append (or of putting back an interrupted one at start, answer "start"),
// while logging that answer.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "records.h"
#include "writer_record.h"

using namespace pelmora;
using namespace pelmora::records;

namespace {

const char* stop_step = nullptr;
std::string stop_answer;
std::string current_answer = "start";

void stop_here(const char* step) {
    if (stop_step && std::strcmp(step, stop_step) == 0 && current_answer == stop_answer)
        ::kill(::getpid(), SIGKILL);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s DIR PREFIX FIRST COUNT\n", argv[0]);
        return 2;
    }
    if (::chdir(argv[1]) != 0) {
        std::perror(argv[1]);
        return 2;
    }
    const std::string prefix = argv[2];
    const long long first = std::atoll(argv[3]);
    const long long count = std::atoll(argv[4]);
    stop_step = std::getenv("PELMORA_STOP_STEP");
    if (const char* a = std::getenv("PELMORA_STOP_ANSWER"))
        stop_answer = a;
    records::Records records({}, {.step_hook = stop_step ? stop_here : nullptr});
    // As the program does at start.
    records.settle_results_file();
    for (long long k = first; k < first + count; ++k) {
        current_answer = std::to_string(k);
        try {
            records.save_result(writer_record::record(prefix, k), writer_record::correct(k));
        } catch (const records::RecordError& e) {
            std::fprintf(stderr, "entry %lld not logged: %s\n", k, e.what());
            return 1;
        }
        // One write per acknowledgement, unbuffered, so that what the reader sees
        // is exactly what has been logged.
        const std::string ack = std::to_string(k) + "\n";
        if (::write(STDOUT_FILENO, ack.data(), ack.size()) != static_cast<ssize_t>(ack.size()))
            return 1;
    }
    return 0;
}
