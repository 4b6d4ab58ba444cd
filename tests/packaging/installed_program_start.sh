#!/usr/bin/env bash
# Installs into a temporary prefix and starts the installed program, offscreen, from
# another directory: it must find its word list below the prefix and keep its data
# folder in the directory it was started from. Then once more without the installed
# word list, which must be reported, to show that the check sees a failure.
set -euo pipefail
build="$1"
tmp="$(mktemp -d)"
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
for f in bin/pelmora share/pelmora/premium_words.json share/applications/pelmora.desktop \
    share/icons/hicolor/scalable/apps/pelmora.svg; do
    [ -f "$tmp/prefix/$f" ] || fail "not installed: $f"
done

# Starts the installed program by name, as a menu or a shell would, in directory $1.
start() {
    mkdir -p "$1"
    (cd "$1" && exec env PATH="$tmp/prefix/bin:$PATH" QT_QPA_PLATFORM=offscreen pelmora \
        2>stderr.txt) &
    pid=$!
}

# Waits until the data folder is in $1 and the program rests in its event loop (or
# in a message box's), waiting for input; anything it logs at start is out by then.
wait_until_idle() {
    local deadline=$((SECONDS + 60))
    until [ -d "$1/Pelmora_data" ] && grep -q poll "/proc/$pid/wchan" 2>/dev/null; do
        kill -0 "$pid" 2>/dev/null || fail "the program ended: $(cat "$1/stderr.txt")"
        [ $SECONDS -lt $deadline ] || fail "the program did not settle within 60 s"
        sleep 0.05
    done
}

stop() {
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
}

run="$tmp/somewhere/else"
start "$run"
wait_until_idle "$run"
stop
if grep -E '^(ERROR|WARNING|CRITICAL):' "$run/stderr.txt"; then
    fail "the installed program logged an error"
fi
[ ! -e "$tmp/prefix/bin/Pelmora_data" ] || fail "data folder beside the program"

rm "$tmp/prefix/share/pelmora/premium_words.json"
run="$tmp/without/word/list"
start "$run"
wait_until_idle "$run"
stop
grep -q '^ERROR:root:' "$run/stderr.txt" || fail "a missing word list went unreported"
echo "installed program starts from another directory"
