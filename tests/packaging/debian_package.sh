#!/usr/bin/env bash
# Builds the Debian package and checks what it holds and declares: the files in
# their standard places, a valid desktop entry, and dependencies that apt can meet
# on this system.
set -euo pipefail
build="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$tmp" >/dev/null
debs=("$tmp"/pelmora_*.deb)
deb="${debs[0]}"
[ -f "$deb" ] || fail "no package built"

contents="$(dpkg-deb -c "$deb" | awk '{print $6}')"
for f in ./usr/bin/pelmora ./usr/share/pelmora/premium_words.json \
    ./usr/share/applications/pelmora.desktop ./usr/share/icons/hicolor/scalable/apps/pelmora.svg; do
    grep -qx -- "$f" <<<"$contents" || fail "not in the package: $f"
done

depends="$(dpkg-deb -f "$deb" Depends)"
for d in libqt6widgets6 libqt6gui6 qt6-qpa-plugins libqt6svg6 fonts-noto-cjk libflite1 libpulse0 \
    wordnet wordnet-base; do
    grep -qE "(^|, )$d( |,|$)" <<<"$depends" || fail "$d missing from Depends: $depends"
done

recommends="$(dpkg-deb -f "$deb" Recommends)"
grep -qF 'pulseaudio | pipewire-pulse' <<<"$recommends" ||
    fail "no sound server recommended: $recommends"

dpkg-deb -x "$deb" "$tmp/root"
desktop="$tmp/root/usr/share/applications/pelmora.desktop"
desktop-file-validate "$desktop"
grep -qx 'Exec=pelmora' "$desktop" || fail "the desktop entry does not start pelmora"
grep -qx 'Icon=pelmora' "$desktop" || fail "the desktop entry does not name the icon"

# What apt would do with it here, without doing it.
apt-get install --simulate --no-install-recommends "$deb" >"$tmp/apt.txt" 2>&1 ||
    fail "apt cannot install the package: $(cat "$tmp/apt.txt")"
grep -q '^Inst pelmora ' "$tmp/apt.txt" || fail "apt would not install it: $(cat "$tmp/apt.txt")"
echo "package $(basename "$deb") is complete"
