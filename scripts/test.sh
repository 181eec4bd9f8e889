#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   - the unit tests of the core and the application, under AddressSanitizer and UndefinedBehaviorSanitizer;
#   - in the optimized build: the self-check switches of the executable, the tests that race processes and
#     threads, repeated, and each benchmark once;
#   - the packages made from the optimized build (.deb and .tar.gz), unpacked, validated and started;
#   - the fuzz targets, built with clang beside the tests and run beside the race tests, benchmarks and packages,
#     at the lowest priority, each for a bounded time.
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

# Sources follow the committed .clang-format, pages include no other page's files and the folders of each tree include
# one another without cycles; a file that does not fails the run (after every test has run). The two checks read
# every source once, at the lowest priority beside the unit tests, which leave part of the machine idle.
checks_log=$(mktemp)
(nice -n 19 bash -c 'status=0
bash scripts/check-format.sh || status=1
python3 scripts/check-structure.py || status=1
exit "$status"' >"$checks_log" 2>&1) &
source_checks=$!

# The fuzz targets build (with clang) beside the tests, at the lowest priority: the tests leave part of the machine
# idle (tests that wait on timers and windows, benchmarks that run one at a time), and the build takes
# up that slack without slowing a test down. The fuzz phase waits for it.
mkdir -p build
fuzz_build_log=build/fuzz-build.log
(nice -n 19 bash -c 'cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$1"' _ "$jobs" \
    >"$fuzz_build_log" 2>&1) &
fuzz_build=$!

status=0
rm -rf build/asan/test-results build/asan/tests/rendered
# The application's test shards each start a desktop session of their own (display, session bus); the wrapper
# gives the rest of the run one too. Two more run than there are cores: with one more, a quarter of two cores' time
# still went idle while tests waited on timers, windows, daemons and child processes, and the second takes up most
# of it (the source checks and the fuzz build take up the rest). With three, the phase ended sooner, but the tests
# that time a window's answer against an animation failed now and then.
QUORVEL_SESSION_BUS_ISOLATED=1 bash scripts/with-desktop-session.sh ctest --preset asan -L unit \
    -j "$((jobs + 2))" || status=1
phase unit-tests

# The fuzz targets run for a fixed time each, at the lowest priority, beside the race tests (which spend most of
# their time waiting on their child processes and threads), the benchmarks and the packages: the fuzzers take up the
# cores those leave idle, and each still runs its full time.
fuzz_log=build/fuzz-run.log
fuzz_run=
if wait "$fuzz_build"; then
    (nice -n 19 bash scripts/fuzz.sh >"$fuzz_log" 2>&1) &
    fuzz_run=$!
else
    echo "FAILED: building the fuzz targets (see $fuzz_build_log)"
    tail -n 40 "$fuzz_build_log"
    status=1
fi

# The .deb and the .tar.gz from the optimized build just made (nothing is built again), each unpacked, validated
# and started. They are made and checked beside the switches: the checks spend most of their minute waiting on the
# programs they start (the update round trip waits out the new program's answer and the old program's restart), and
# run after the switches they added that minute to the run.
packaging_log=build/packaging.log
(if bash scripts/package.sh; then
    bash scripts/check-packages.sh
else
    echo "FAILED: making the packages (scripts/package.sh)"
    exit 1
fi) >"$packaging_log" 2>&1 &
packaging=$!

# The self-check switches run against the optimized executable, each in a desktop session of its own, beside the
# race tests, which spend most of their time waiting on their child processes and threads: six more run than there
# are cores. With two more, a third of two cores' time went idle while the switches waited on their windows and
# settling timers; with four, about a seventh did, and the phase ended about a fifth sooner; with six, it ends in
# 414 s instead of 446 on two cores, and the tests' processes peak at about 2.5 GB. The fuzzers beside it run for a
# fixed time whatever share of the cores they get.
rm -rf build/release/test-results
QUORVEL_SESSION_BUS_ISOLATED=1 bash scripts/with-desktop-session.sh ctest --preset release -L 'selfcheck|race|bench' \
    -j "$((jobs + 6))" || status=1
phase self-checks-races-and-benchmarks

wait "$packaging" || status=1
cat "$packaging_log"
phase packaging

if [ -n "$fuzz_run" ]; then
    wait "$fuzz_run" || status=1
    cat "$fuzz_log"
fi
phase fuzzing

wait "$source_checks" || status=1
cat "$checks_log"
rm -f "$checks_log"

# The run ends on the count of test cases, not of CTest's shards: the unit tests' and the races'.
python3 scripts/test-report.py build/asan build/release || status=1
exit $status
