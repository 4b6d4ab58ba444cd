#!/usr/bin/env bash
# Builds Release and runs the benchmarks: the study record files at 1k, 10k, 100k
# and 500k entries against a Python reference and the cost of copying the bytes,
# memory of one save, start-up, one grade at 1k, 100k and 1M entries against the
# floor of an append, and today's due words at 100k and 1M entries. Prints Markdown
# tables on standard output (the build talks on standard error). Takes about six
# minutes and 1.5 GB of disk in build-bench/. Extra arguments go to pelmora_bench (for example --sizes 1000,10000).
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
"$src/tools/install-deps.sh" >&2
build="$src/build-bench"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPELMORA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target pelmora_bench pelmora_grade_cost pelmora_due_words pelmora_startup_probe pelmora_bare_window >&2
"$build/bin/pelmora_bench" \
    --words "$src/data/premium_words.json" \
    --reference "$src/bench/reference.py" \
    --probe "$build/bin/pelmora_startup_probe" \
    --bare "$build/bin/pelmora_bare_window" \
    --work "$build/bench-work" \
    "$@"
echo
echo "### One grade after the first, against appending the same bytes and flushing them"
echo
"$build/bin/pelmora_grade_cost" --words "$src/data/premium_words.json" --work "$build/bench-work"
echo
echo "### Today's due words (memory model) against the per-day tally and Python"
echo
"$build/bin/pelmora_due_words" --words "$src/data/premium_words.json" \
    --reference "$src/bench/reference.py" --work "$build/bench-work"
