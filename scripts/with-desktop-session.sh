#!/usr/bin/env bash
# Runs a command inside a desktop session of its own: a private D-Bus session bus, and, when no display is set,
# a virtual X server with a small EWMH window manager (openbox). Both end with the command.
# QUORVEL_OPENBOX_CONFIG names another rc.xml for that window manager (the self-checks drop its key bindings).
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
    display_number=90
    while [ -e "/tmp/.X11-unix/X${display_number}" ] || [ -e "/tmp/.X${display_number}-lock" ]; do
        display_number=$((display_number + 1))
    done
    Xvfb ":${display_number}" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill "${wm_pid:-}" "$xvfb_pid" 2>/dev/null || true' EXIT
    for _ in $(seq 1 100); do
        [ -e "/tmp/.X11-unix/X${display_number}" ] && break
        sleep 0.1
    done
    export DISPLAY=":${display_number}"
    openbox ${QUORVEL_OPENBOX_CONFIG:+--config-file "$QUORVEL_OPENBOX_CONFIG"} >/dev/null 2>&1 &
    wm_pid=$!
    # A command that starts before the window manager has taken the screen races it for focus and key grabs.
    if command -v xprop >/dev/null; then
        for _ in $(seq 1 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
            sleep 0.05
        done
    fi
fi

if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "${XDG_RUNTIME_DIR}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d /tmp/quorvel-runtime.XXXXXX)
    chmod 0700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
fi

dbus-run-session -- "$@"
