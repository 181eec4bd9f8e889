#!/usr/bin/env bash
# Runs CI's command (.ci/run) on a fresh clone of the committed tree, confined to two cores as the smallest CI
# machine is, and prints the wall time of each phase and of the whole run.
#   scripts/ci-timing.sh          warm: the machine's compiler cache, as CI has it right after a session
#   scripts/ci-timing.sh --cold   cold: an empty compiler cache of its own
# CORES=0-7 (a taskset list) measures another machine size.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=warm
[ "${1:-}" = "--cold" ] && mode=cold
cores=${CORES:-0,1}

scratch=$(mktemp -d /tmp/quorvel-ci-timing.XXXXXX)
git clone -q . "$scratch/main"
if [ "$mode" = cold ]; then
    export CCACHE_DIR="$scratch/ccache"
fi

log="$scratch/run.log"
started=$(date +%s)
status=0
(cd "$scratch/main" && CI=true taskset -c "$cores" bash .ci/run </dev/null >"$log" 2>&1) || status=$?
finished=$(date +%s)

echo "ci-timing ($mode, cores $cores, $(taskset -c "$cores" nproc) visible to the run), log: $log"
grep -E '^phase ' "$log" | sed 's/^/  /'
echo "  total: $((finished - started)) s ($(( (finished - started + 59) / 60 )) min), exit status $status"
tail -n 1 "$log" | sed 's/^/  last line: /'
if [ "$mode" = cold ]; then
    rm -rf "$CCACHE_DIR"
fi
exit $status
