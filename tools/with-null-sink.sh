#!/usr/bin/env bash
# Runs a command beside a PulseAudio daemon of its own whose default output is a
# null sink, so that pronunciation really plays, and can be recorded from the
# sink's monitor, on a machine without a sound card (CI). The daemon stops when the
# command ends.
#   tools/with-null-sink.sh ctest --test-dir build-test
set -euo pipefail
dir="$(mktemp -d)"
cat >"$dir/null.pa" <<PA
load-module module-native-protocol-unix socket=$dir/native auth-anonymous=1
load-module module-null-sink sink_name=null
set-default-sink null
PA
# No shared memory between the daemon and its clients: run as root, its memfd
# blocks have been seen to fail and leave recordings silent.
pulseaudio -n -F "$dir/null.pa" --daemonize=no --use-pid-file=no --exit-idle-time=-1 \
    --disallow-exit --enable-memfd=no --disable-shm=yes \
    --log-target=file:"$dir/daemon.log" >/dev/null 2>&1 &
pid=$!
cleanup() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT
export PULSE_SERVER="unix:$dir/native"
for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
done
if ! pactl info >/dev/null 2>&1; then
    echo "PulseAudio did not start:" >&2
    cat "$dir/daemon.log" >&2 || true
    exit 1
fi
"$@"
