#!/usr/bin/env bash
# The slow checks: the fuzzers for a minute each (FUZZ_SECONDS), then the whole
# test suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
"$src/tools/install-deps.sh"
"$src/tools/fuzz.sh"
"$src/tools/test-sanitizers.sh"
