#!/usr/bin/env bash
# Installs what Pelmora needs to build, run and test on Debian 12 (as root, or
# through sudo). Packages already present are left alone.
set -euo pipefail
packages=(
    g++ cmake make clang-format
    clang libclang-rt-14-dev
    qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
    nlohmann-json3-dev libsimdjson-dev zlib1g-dev
    libceres-dev libeigen3-dev
    fonts-liberation fonts-noto-cjk fonts-noto-color-emoji
    xvfb xauth imagemagick python3 xdotool
    libqt6svg6 dpkg-dev desktop-file-utils
    flite1-dev libpulse-dev pkg-config pulseaudio pulseaudio-utils
    wordnet-base wordnet-dev
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
