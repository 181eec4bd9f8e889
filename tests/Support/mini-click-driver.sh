#!/usr/bin/env bash
# Runs the Mini activation switch and clicks for it: each "READY Mini <label>: click <identifier> once; ownWindow=<id>
# screenFrame=(<x>, <y>, <width>, <height>) x11Click=<x>,<y>" line the program writes gets one real left click, with
# xdotool, at the point its x11Click field gives (the frame's centre in device pixels of the root window). Every
# line passes through untouched. The program's own status is the result.
set -uo pipefail
"$@" | while IFS= read -r line; do
    printf '%s\n' "$line"
    case "$line" in
    "READY Mini "*)
        if [[ $line =~ \ x11Click=([0-9]+),([0-9]+)$ ]]; then
            # No --sync: a move waited for never ends when the pointer is there already, and the server takes the
            # move and the click in their order anyway.
            xdotool mousemove "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" click 1 ||
                echo "mini-click-driver: xdotool failed" >&2
        else
            echo "mini-click-driver: no click point in: $line" >&2
        fi
        ;;
    esac
done
exit "${PIPESTATUS[0]}"
