#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs it; any sanitizer report fails the run.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="$src/build-asan"
cmake -S "$src" -B "$build" -DPELMORA_BUILD_TESTS=ON -DPELMORA_BUILD_BENCH=ON -DPELMORA_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:suppressions=$src/tools/asan-suppressions.txt"
export LSAN_OPTIONS="suppressions=$src/tools/lsan-suppressions.txt"
# A sanitized writer takes far longer to start, so the kill test spreads its kills wider.
export PELMORA_KILL_MAX_DELAY_US=300000
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
