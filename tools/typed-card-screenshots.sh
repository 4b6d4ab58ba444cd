#!/usr/bin/env bash
# Takes the README's screenshots of typed cards (日→英) in today's review:
# docs/typed-retry.png (a form of the word typed, the card waiting for another try,
# light theme) and docs/typed-retry-dark.png (the same in the dark theme), from a
# made-up history in which the list's first words were answered right on the two
# days before today, so that their typed cards are due. On a virtual display of
# its own. Needs a built program: build/bin/pelmora, or the path given as the first
# argument. Set PELMORA_SHOT_DISPLAY to pick another display number when 98 is taken.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath "${1:-$src/build/bin/pelmora}")"
display=":${PELMORA_SHOT_DISPLAY:-98}"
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

# The list's first ten words answered right (英→日) the day before yesterday and
# yesterday: today's review holds their new typed cards, in the list's order.
history() {
    python3 - "$src/data/premium_words.json" <<'PY'
import datetime, json, sys

with open(sys.argv[1], encoding="utf-8") as f:
    words = json.load(f)
today = datetime.date.today()
entries = []
for back in (2, 1):
    day = (today - datetime.timedelta(days=back)).isoformat()
    for i, word in enumerate(words[:10]):
        entries.append({"word_data": word, "correct": True,
                        "timestamp": f"{day}T12:00:{i:02d}.000001"})
json.dump(entries, sys.stdout, ensure_ascii=False, indent=4)
PY
}

shoot() { # image, dark (0 or 1)
    mkdir -p "$work/$1/Pelmora_data"
    history >"$work/$1/Pelmora_data/quiz_results.json"
    (cd "$work/$1" && exec "$program") >/dev/null 2>&1 &
    pelmora=$!
    normal="$(xdotool search --sync --name '^Pelmora$' | head -1)"
    sleep 1
    # 「📅 今日の復習 (10)」 in the window's top-left corner.
    xdotool mousemove --window "$normal" 30 14 click 1
    due="$(xdotool search --sync --name '^Pelmora（今日の復習）$' | head -1)"
    xdotool windowfocus --sync "$due"
    sleep 0.5
    # The first card (include) answered right, then on to the second (support).
    xdotool type --delay 30 include
    xdotool key Return
    sleep 0.3
    xdotool key Return
    sleep 0.3
    # The form the example shows: the card waits for the dictionary form.
    xdotool type --delay 30 supported
    xdotool key Return
    sleep 0.5
    if [ "$2" = 1 ]; then
        # The theme button, at the bottom of the middle column.
        xdotool mousemove --window "$due" 242 457 click 1
        sleep 0.5
    fi
    import -window "$due" "$src/docs/$1"
    kill "$pelmora"
    wait "$pelmora" 2>/dev/null || true
    pelmora=""
}

shoot typed-retry.png 0
shoot typed-retry-dark.png 1
