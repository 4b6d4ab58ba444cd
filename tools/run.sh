#!/usr/bin/env bash
# Installs what is missing, builds Pelmora and starts it. The study records are
# kept in Pelmora_data below the directory this is started from.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
"$src/tools/install-deps.sh"
cmake -S "$src" -B "$src/build" -DPELMORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$src/build" -j"$(nproc)" --target pelmora
exec "$src/build/bin/pelmora"
