#!/usr/bin/env bash
# Builds the libFuzzer targets (one per decoder of outside input) with clang and runs each for a bounded time. Every
# target gets the same share of FUZZ_TOTAL_SECONDS (default 300) of one core; as many run at once as there are cores.
set -euo pipefail
cd "$(dirname "$0")/.."

total_seconds=${FUZZ_TOTAL_SECONDS:-300}
jobs=$(nproc)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

mapfile -t targets < <(find build/fuzz/fuzz -maxdepth 1 -type f -name 'fuzz_*' -executable | sort)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets"
    exit 0
fi
per_target=$(( total_seconds / ${#targets[@]} ))
[ "$per_target" -gt 60 ] && per_target=60
[ "$per_target" -lt 5 ] && per_target=5

run_target() {
    local target=$1 per_target=$2
    local name corpus seeds
    name=$(basename "$target")
    corpus="build/fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds="fuzz/seeds/${name#fuzz_}"
    local seed_dirs=()
    [ -d "$seeds" ] && seed_dirs+=("$seeds")
    if "$target" -max_total_time="$per_target" -max_len=65536 -print_final_stats=0 \
            -artifact_prefix="build/fuzz/$name-" "$corpus" "${seed_dirs[@]}" >"build/fuzz/$name.log" 2>&1; then
        echo "fuzzed $name for ${per_target}s: no finding"
    else
        echo "FAILED: $name (see build/fuzz/$name.log)"
        tail -n 40 "build/fuzz/$name.log"
        return 1
    fi
}
export -f run_target

# xargs runs up to $jobs targets at once and exits non-zero when any of them failed.
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target "$1" "$2"' _ {} "$per_target"
