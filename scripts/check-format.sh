#!/usr/bin/env bash
# Fails when a C++ source of the checkout differs from what the committed .clang-format makes of it, and names the
# files. Mend with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find ZazovoruVoda QuorvelDarireri tests bench fuzz tools -name '*.cpp' -o -name '*.h')
fi

unformatted=$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 50 clang-format --dry-run 2>&1 |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
    echo "FAILED: these files differ from .clang-format (mend: clang-format -i FILE):"
    printf '    %s\n' $unformatted
    exit 1
fi
echo "format: ${#files[@]} files follow .clang-format"
