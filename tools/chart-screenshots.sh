#!/usr/bin/env bash
# Takes the README's screenshots of the statistics chart: docs/chart.png (14 days),
# docs/chart-400-days.png (400 days, by week), docs/chart-ten-years.png (ten
# years, by month) and docs/chart-own-model.png (a learner who forgets fast, with
# the own parameters in use), each from a made-up history that ends today, on a virtual
# display of its own. Needs a built program: build/bin/pelmora, or the
# path given as the first argument. Set PELMORA_SHOT_DISPLAY to pick another
# display number when 97 is taken.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath "${1:-$src/build/bin/pelmora}")"
display=":${PELMORA_SHOT_DISPLAY:-97}"
work="$(mktemp -d)"
xvfb=""
pelmora=""
cleanup() {
    [ -z "$pelmora" ] || kill "$pelmora" 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

# Writes a results file of `days` study days to stdout.
history() {
    python3 - "$1" "$src/data/premium_words.json" <<'PY'
import datetime, json, random, sys

days = int(sys.argv[1])
with open(sys.argv[2], encoding="utf-8") as f:
    words = json.load(f)
if days == 200:
    # A learner who forgets faster than the standard parameters assume: 450 words,
    # each brought back when its true memory (a first one of a day, growing 2.2 times
    # at each right answer, halved at each wrong one) has fallen to about 87%; 3,000
    # answers ending today, so that the learner's own parameters are fitted and used.
    import heapq, math
    rng = random.Random(200)
    start = datetime.date.today() - datetime.timedelta(days=days)
    due = [(rng.randint(0, 100), w) for w in range(450)]
    heapq.heapify(due)
    answers, last, stability = [], {}, {}
    while due and len(answers) < 3000:
        day, w = heapq.heappop(due)
        if w in last:
            right = rng.random() < 0.9 ** ((day - last[w]) / stability[w])
            stability[w] = max(0.3, stability[w] * (2.2 if right else 0.5))
        else:
            right, stability[w] = rng.random() < 0.7, 1.0
        last[w] = day
        answers.append((day, w, right))
        heapq.heappush(due, (day + max(1, round(stability[w] * 1.3 + rng.random())), w))
    shift = datetime.date.today() - (start + datetime.timedelta(days=answers[-1][0]))
    entries = []
    for i, (day, w, right) in enumerate(answers):
        date = start + datetime.timedelta(days=day) + shift
        entries.append({"word_data": words[w], "correct": right,
                        "timestamp": f"{date.isoformat()}T12:{i // 60 % 60:02d}:{i % 60:02d}.000001"})
    json.dump(entries, sys.stdout, ensure_ascii=False, indent=4)
    sys.exit(0)
if days == 14:
    # Two weeks with a few days off; the share right climbs.
    dates = ["2025-04-07", "2025-04-08", "2025-04-09", "2025-04-11", "2025-04-12",
             "2025-04-13", "2025-04-15", "2025-04-16", "2025-04-17", "2025-04-19",
             "2025-04-20", "2025-04-21", "2025-04-22", "2025-04-23"]
    totals = [30, 42, 25, 50, 38, 20, 45, 60, 33, 48, 55, 28, 40, 52]
    rights = [16, 24, 15, 31, 25, 14, 31, 43, 22, 36, 43, 23, 34, 46]
elif days == 3650:
    # Ten years up to today, thirty answers on most days: the share right climbs over
    # the first years and then holds.
    rng = random.Random(3650)
    day = datetime.date.today() - datetime.timedelta(days=days - 1)
    dates, totals, rights = [], [], []
    for i in range(days):
        if rng.random() > 0.1 or i == days - 1:
            total = rng.randint(20, 40)
            share = min(0.95, 0.5 + 0.4 * min(1, i / 1500) + rng.uniform(-0.08, 0.08))
            dates.append(day.isoformat())
            totals.append(total)
            rights.append(round(total * share))
        day += datetime.timedelta(days=1)
else:
    # Most days of a year and more, with days off now and then; the share right
    # climbs slowly with ups and downs.
    rng = random.Random(400)
    day = datetime.date(2024, 3, 4)
    dates, totals, rights = [], [], []
    while len(dates) < days:
        if rng.random() > 0.15:
            total = rng.randint(12, 60)
            share = min(0.97, 0.45 + 0.45 * len(dates) / days + rng.uniform(-0.12, 0.12))
            dates.append(day.isoformat())
            totals.append(total)
            rights.append(round(total * share))
        day += datetime.timedelta(days=1)
# Every history ends today, so that the days ahead and what was kept show as they
# would for a learner studying now.
shift = datetime.date.today() - datetime.date.fromisoformat(dates[-1])
dates = [(datetime.date.fromisoformat(d) + shift).isoformat() for d in dates]
entries = []
for date, total, right in zip(dates, totals, rights):
    for i in range(total):
        # The list walked in order, as normal mode does.
        entries.append({"word_data": words[len(entries) % len(words)], "correct": i < right,
                        "timestamp": f"{date}T12:00:{i % 60:02d}.000001"})
json.dump(entries, sys.stdout, ensure_ascii=False, indent=4)
PY
}

shoot() { # days, image
    mkdir -p "$work/$1/Pelmora_data"
    history "$1" >"$work/$1/Pelmora_data/quiz_results.json"
    (cd "$work/$1" && exec "$program") >/dev/null 2>&1 &
    pelmora=$!
    xdotool search --sync --name '^Pelmora$' >/dev/null
    sleep 1
    # The normal window opens at the display's corner; this is its statistics button.
    xdotool mousemove 241 302 click 1
    chart="$(xdotool search --sync --name '^統計 - Pelmora$' | head -1)"
    sleep 1
    import -window "$chart" "$src/docs/$2"
    kill "$pelmora"
    wait "$pelmora" 2>/dev/null || true
    pelmora=""
}

shoot 14 chart.png
shoot 400 chart-400-days.png
shoot 3650 chart-ten-years.png
shoot 200 chart-own-model.png
