#!/usr/bin/env bash
# Runs the system Trash switch, then looks at the Trash as the desktop's own tools see it: trash-list must show
# nothing of the suite, and no info file of an owned item may remain in the home Trash or the fixture volume's Trash.
set -uo pipefail
"$@"
status=$?
leftovers=0
if command -v trash-list >/dev/null 2>&1; then
    if trash-list 2>/dev/null | grep -q "Quorvel-owned-check-"; then
        echo "trash-list still shows an owned check item:"
        trash-list 2>/dev/null | grep "Quorvel-owned-check-"
        leftovers=1
    fi
fi
volume=$(df --output=target "${TMPDIR:-/tmp}" | tail -n 1)
for info in "${XDG_DATA_HOME:-$HOME/.local/share}/Trash/info" "${volume%/}/.Trash-$(id -u)/info"; do
    if [ -d "$info" ] && find "$info" -name 'Quorvel-owned-check-*.trashinfo' | grep -q .; then
        echo "an owned .trashinfo is left in $info"
        leftovers=1
    fi
done
if [ "$leftovers" = 1 ]; then
    exit 3
fi
exit "$status"
