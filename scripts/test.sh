#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   - the unit tests of the core and the application, under AddressSanitizer and UndefinedBehaviorSanitizer;
#   - the self-check switches of the executable (same build);
#   - in the optimized build: the tests that race processes and threads, repeated, and each benchmark once;
#   - the fuzz targets, built with clang, each for a bounded time.
# It ends on the count of test cases: `tests: N passed, N failed`. Each phase prints its wall time
# (`phase NAME: N s`), which scripts/ci-timing.sh reads.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
phase_started=$(date +%s)
phase() {
    local now
    now=$(date +%s)
    echo "phase $1: $((now - phase_started)) s"
    phase_started=$now
}

bash scripts/install-deps.sh
phase install

cmake --preset asan >/dev/null
cmake --preset release >/dev/null
phase configure

cmake --build --preset asan -j "$jobs"
cmake --build --preset release -j "$jobs"
phase build

status=0
rm -rf build/asan/test-results build/asan/tests/rendered
# The application's tests need a display and a session bus of their own; the wrapper provides both.
bash scripts/with-desktop-session.sh ctest --preset asan -L unit -j "$jobs" || status=1
phase unit-tests

if [ -n "$(ctest --preset asan -L selfcheck -N | grep -E '^ +Test +#')" ]; then
    bash scripts/with-desktop-session.sh ctest --preset asan -L selfcheck -j "$jobs" || status=1
fi
phase self-checks

bash scripts/with-desktop-session.sh ctest --preset release -L 'race|bench' -j "$jobs" || status=1
phase races-and-benchmarks

bash scripts/fuzz.sh || status=1
phase fuzzing

# The run ends on the count of test cases, not of CTest's shards.
python3 scripts/test-report.py build/asan || status=1
exit $status
