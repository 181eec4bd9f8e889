#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and UndefinedBehaviorSanitizer, runs every
# test through CTest, then builds the fuzz targets with clang and runs each for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest_log=$(mktemp)
trap 'rm -f "$ctest_log"' EXIT
# The application's tests need a display and a session bus of their own; the wrapper provides both.
bash scripts/with-desktop-session.sh ctest --preset asan -j "$jobs" | tee "$ctest_log"

bash scripts/fuzz.sh

# Repeat the test summary last, so the run ends on the count of tests it ran.
grep -E '^[0-9]+% tests passed' "$ctest_log" | tail -n 1
