#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (a few minutes).
# The slower fuzzing and sanitizer runs are tools/deep-checks.sh.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
"$src/tools/install-deps.sh"
build="$src/build-test"
# Without debug information and with less optimisation than a release: the build,
# which is most of the run, takes half the time, and a failing test still says what
# failed. Speed is measured by the benchmarks (tools/bench.sh), in a release build.
cmake -S "$src" -B "$build" -DPELMORA_BUILD_TESTS=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG"
cmake --build "$build" -j"$(nproc)"
# Beside a PulseAudio daemon with a null sink, so that the pronunciation tests play
# and record real audio.
# One test more than there are processors: the longest ones spend most of their time
# waiting for sound or for the programs they start.
"$src/tools/with-null-sink.sh" ctest --test-dir "$build" --output-on-failure -j"$(($(nproc) + 1))"
