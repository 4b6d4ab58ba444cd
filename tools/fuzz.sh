#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for FUZZ_SECONDS seconds (60 unless
# set), starting from the seed corpus in fuzz/corpus. A crash, a sanitizer report
# or a broken invariant fails the run and leaves the input in build-fuzz/artifacts.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="$src/build-fuzz"
seconds="${FUZZ_SECONDS:-60}"
targets=(results word_list progress)
cmake -S "$src" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DPELMORA_BUILD_TESTS=OFF \
    -DPELMORA_BUILD_FUZZERS=ON -DPELMORA_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"
total=0
for name in "${targets[@]}"; do
    work="$build/corpus/$name"
    artifacts="$build/artifacts/$name/"
    log="$build/fuzz_$name.log"
    scratch="$(mktemp -d)"
    mkdir -p "$work" "$artifacts"
    # Standard error is closed for the target itself, whose loaders log every
    # damaged input; libFuzzer and the sanitizers still report to the log.
    if ! TMPDIR="$scratch" "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len=16384 \
        -timeout=10 -rss_limit_mb=2048 -close_fd_mask=2 -dict="$src/fuzz/json.dict" \
        -artifact_prefix="$artifacts" "$work" "$src/fuzz/corpus/$name" >"$log" 2>&1; then
        rm -rf "$scratch"
        echo "fuzz_$name FAILED; the input is in $artifacts"
        tail -n 60 "$log"
        exit 1
    fi
    rm -rf "$scratch"
    runs="$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log")"
    total=$((total + ${runs:-0}))
    echo "fuzz_$name: ${runs:-0} inputs in ${seconds} s, no crash, no sanitizer report"
done
echo "fuzzing: $total inputs in all"
