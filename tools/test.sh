#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (a few minutes).
# The slower fuzzing and sanitizer runs are tools/deep-checks.sh.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
"$src/tools/install-deps.sh"
build="$src/build-test"
cmake -S "$src" -B "$build" -DPELMORA_BUILD_TESTS=ON
cmake --build "$build" -j"$(nproc)"
# Beside a PulseAudio daemon with a null sink, so that the pronunciation tests play
# and record real audio.
"$src/tools/with-null-sink.sh" ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
