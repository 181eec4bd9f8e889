#!/usr/bin/env bash
# Builds the libFuzzer targets (one per document decoder) with clang and runs each for a bounded time; all of
# them together take at most FUZZ_TOTAL_SECONDS (default 300).
set -euo pipefail
cd "$(dirname "$0")/.."

total_seconds=${FUZZ_TOTAL_SECONDS:-300}
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)"

mapfile -t targets < <(find build/fuzz/fuzz -maxdepth 1 -type f -name 'fuzz_*' -executable | sort)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets"
    exit 0
fi
per_target=$(( total_seconds / ${#targets[@]} ))
[ "$per_target" -gt 60 ] && per_target=60
[ "$per_target" -lt 5 ] && per_target=5

failed=0
for target in "${targets[@]}"; do
    name=$(basename "$target")
    corpus="build/fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds="fuzz/seeds/${name#fuzz_}"
    seed_dirs=()
    [ -d "$seeds" ] && seed_dirs+=("$seeds")
    echo "fuzzing $name for ${per_target}s"
    if ! "$target" -max_total_time="$per_target" -max_len=65536 -print_final_stats=0 \
            -artifact_prefix="build/fuzz/$name-" "$corpus" "${seed_dirs[@]}" >"build/fuzz/$name.log" 2>&1; then
        echo "FAILED: $name (see build/fuzz/$name.log)"
        tail -n 40 "build/fuzz/$name.log"
        failed=1
    fi
done
exit $failed
