#!/usr/bin/env bash
# Runs the Mini activation switch and clicks for it: each "READY <x> <y> <width> <height> <ratio> <what>" line the
# program writes names a card frame in the toolkit's global coordinates, and gets one real left click at its centre,
# in device pixels, with xdotool. "DETAIL" lines pass through untouched. The program's own status is the result.
set -uo pipefail
"$@" | while IFS= read -r line; do
    printf '%s\n' "$line"
    case "$line" in
    READY\ *)
        read -r _ x y width height ratio _ <<<"$line"
        ratio=${ratio:-1}
        click_x=$(awk -v a="$x" -v w="$width" -v r="$ratio" 'BEGIN { printf "%d", (a + w / 2) * r }')
        click_y=$(awk -v a="$y" -v h="$height" -v r="$ratio" 'BEGIN { printf "%d", (a + h / 2) * r }')
        # No --sync: a move waited for never ends when the pointer is there already, and the server takes the move
        # and the click in their order anyway.
        xdotool mousemove "$click_x" "$click_y" click 1 || echo "mini-click-driver: xdotool failed" >&2
        ;;
    esac
done
exit "${PIPESTATUS[0]}"
