// Runs a fuzz target once on every seed input of the corpus folders it is given, as
// libFuzzer first does, but without libFuzzer: the regular tests link it with a
// target's source, so that each seed still passes the target's checks on every
// build. A broken check aborts; a folder with no input fails too.
//
// usage: replay_corpus DIR...

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Only some targets have one.
extern "C" [[gnu::weak]] int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR...\n", argv[0]);
        return 2;
    }
    // The targets that write files make their folder under TMPDIR: one of this run's
    // own, removed at the end.
    std::string scratch = (fs::temp_directory_path() / "pelmora-replay-XXXXXX").string();
    if (!::mkdtemp(scratch.data()))
        return 2;
    ::setenv("TMPDIR", scratch.c_str(), 1);
    const fs::path home = fs::current_path();
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<fs::path> inputs;
        for (const fs::directory_entry& e : fs::directory_iterator(argv[i]))
            if (e.is_regular_file())
                inputs.push_back(e.path());
        std::sort(inputs.begin(), inputs.end());
        if (inputs.empty()) {
            std::printf("%s: no seed input\n", argv[i]);
            status = 1;
        }
        for (const fs::path& input : inputs) {
            std::ifstream in(input, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            std::printf("%s\n", input.filename().c_str());
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   bytes.size());
        }
        std::printf("%s: %zu seed inputs passed\n", argv[i], inputs.size());
    }
    fs::current_path(home);
    fs::remove_all(scratch);
    return status;
}
