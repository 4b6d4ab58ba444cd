#!/usr/bin/env bash
# Builds Release and runs the benchmarks: the study record files at 1k, 10k, 100k
# and 500k entries against a Python reference and the cost of copying the bytes,
# memory of one save, start-up, one grade at 1k, 100k and 1M entries against the
# floor of an append, today's due words at 100k and 1M entries, the three whole reads
# against the read floor at 100k, the fit of the memory model's parameters at 10k,
# 100k and 300k answers, and the program itself on a 1M-entry history (10,000 days):
# its count, its due review, its statistics window and the fit after the count.
# Prints Markdown tables on standard output (the build talks on standard error).
# Takes about eight minutes and 2 GB of disk in build-bench/. Extra arguments go to pelmora_bench (for example --sizes 1000,10000).
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
"$src/tools/install-deps.sh" >&2
build="$src/build-bench"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPELMORA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target pelmora_bench pelmora_grade_cost pelmora_due_words pelmora_read_cost pelmora_count_probe pelmora_fit_cost pelmora_rewrite_memory \
    pelmora_startup_probe pelmora_bare_window >&2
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
echo
echo "### Review selection, the per-day tally and today's due words against the read floor"
echo
"$build/bin/pelmora_read_cost" --words "$src/data/premium_words.json" \
    --reference "$src/bench/reference.py" --work "$build/bench-work"
echo
echo "### The rewrite of a log in another layout: peak memory"
echo
"$build/bin/pelmora_rewrite_memory" --words "$src/data/premium_words.json" --work "$build/bench-work"
echo
echo "### Fitting the memory model's parameters to the log (one core)"
echo
"$build/bin/pelmora_fit_cost"
echo
echo "### The program on a 1M-entry history (offscreen)"
echo
history="$build/bench-work/history-1000000"
if [ ! -f "$history/Pelmora_data/quiz_results.json" ]; then
    "$build/bin/pelmora_count_probe" make 1000000 "$history" "$src/data/premium_words.json"
fi
echo "| run | file MiB | longest event-loop block ms (goal ≤ 100) | count (or due window) ms | Space → answer ms | peak MiB | peak ÷ file (goal ≤ 1.5) | reads at once |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
for run in count count count count count due due due; do
    QT_QPA_PLATFORM=offscreen "$build/bin/pelmora_count_probe" "$run" "$history" 2>/dev/null |
        awk -v run="$run" '{ printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n", run, $1, $2, $3, ($4 < 0 ? "-" : $4), $5, $6, $7 }'
done
echo
echo "### The first grade after the start (offscreen)"
echo
history_100k="$build/bench-work/history-100000"
if [ ! -f "$history_100k/Pelmora_data/quiz_results.json" ]; then
    "$build/bin/pelmora_count_probe" make 100000 "$history_100k" "$src/data/premium_words.json"
fi
echo "| run | layout | entries | file MiB | longest event-loop block from the grade until 0.5 s after it is logged, ms (goal ≤ 100) | grade → logged ms | peak MiB | peak ÷ file (goal ≤ 1.5) |"
echo "|---|---|---:|---:|---:|---:|---:|---:|"
for run in grade grade grade grade-early grade-early grade-early; do
    for h in "$history_100k" "$history"; do
        entries=$(basename "$h" | sed 's/history-//')
        QT_QPA_PLATFORM=offscreen "$build/bin/pelmora_count_probe" "$run" "$h" 2>/dev/null |
            awk -v run="$run" -v n="$entries" '{ printf "| %s | own | %s | %s | %s | %s | %s | %s |\n", run, n, $1, $2, $3, $4, $5 }'
    done
done
# A log in another layout is rewritten whole by its first grade: made anew each run.
for run in grade grade-early; do
    for entries in 100000 1000000; do
        h="$build/bench-work/layout-$entries"
        rm -rf "$h"
        "$build/bin/pelmora_count_probe" make "$entries" "$h" "$src/data/premium_words.json"
        "$build/bin/pelmora_count_probe" relayout "$h"
        QT_QPA_PLATFORM=offscreen "$build/bin/pelmora_count_probe" "$run" "$h" 2>/dev/null |
            awk -v run="$run" -v n="$entries" '{ printf "| %s | another | %s | %s | %s | %s | %s | %s |\n", run, n, $1, $2, $3, $4, $5 }'
    done
done
rm -rf "$build/bench-work/layout-100000" "$build/bench-work/layout-1000000"
echo
echo "### The statistics window on the same history (10,000 days), offscreen"
echo
echo "| run | file MiB | longest block, 📊 until the chart has shown 0.5 s, ms (goal ≤ 100) | longest block on a change of view ms (goal ≤ 100) | longest block on a scroll step ms (goal ≤ 100) | 📊 → chart shown ms | peak MiB | peak ÷ file (goal ≤ 1.5) |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
for run in stats stats stats; do
    QT_QPA_PLATFORM=offscreen "$build/bin/pelmora_count_probe" "$run" "$history" 2>/dev/null |
        awk -v run="$run" '{ printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n", run, $1, $2, $3, $4, $5, $6, $7 }'
done
echo
echo "### The fit of the learner's own parameters after the count, same history, offscreen"
echo
echo "| run | longest event-loop block from the first card until the fit is kept, ms (goal ≤ 100) | count ms | fit kept ms | keys pressed meanwhile | peak MiB |"
echo "|---|---:|---:|---:|---:|---:|"
for run in fit fit fit; do
    QT_QPA_PLATFORM=offscreen "$build/bin/pelmora_count_probe" "$run" "$history" 2>/dev/null |
        awk -v run="$run" '{ printf "| %s | %s | %s | %s | %s | %s |\n", run, $1, $2, $3, $4, $5 }'
done
