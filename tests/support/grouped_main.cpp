// The main() of a program that holds several tests: the first argument names the
// test to run, the rest go to Qt Test as they would to the test's own program.

#include <cstdio>
#include <map>
#include <string>

#include "grouped_test.h"

namespace pelmora::grouped_test {

namespace {

// Filled while the program starts, before main(): a function's own, so that it
// exists before the first test file adds to it.
std::map<std::string, Run>& runs() {
    static std::map<std::string, Run> all;
    return all;
}

} // namespace

bool add(const char* name, Run run) {
    runs().emplace(name, run);
    return true;
}

} // namespace pelmora::grouped_test

int main(int argc, char* argv[]) {
    const auto& runs = pelmora::grouped_test::runs();
    const auto found = argc >= 2 ? runs.find(argv[1]) : runs.end();
    if (found == runs.end()) {
        std::fprintf(stderr, "usage: %s TEST [Qt Test options]\nTEST is one of:\n", argv[0]);
        for (const auto& [name, run] : runs)
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    // The test sees the program's name where its own program had it.
    argv[1] = argv[0];
    return found->second(argc - 1, argv + 1);
}
