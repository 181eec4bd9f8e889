#!/usr/bin/env bash
# Runs a command inside a desktop session of its own: a private D-Bus session bus, and, when no display is set,
# a virtual X server with a small EWMH window manager (openbox). Both end with the command.
# QUORVEL_OPENBOX_CONFIG names another rc.xml for that window manager (the self-checks drop its key bindings).
# QUORVEL_SESSION_TMPDIR=1 also gives the command a temporary folder of its own (TMPDIR), removed at the end, so that
# tests that look for what they left behind in the temporary folder do not see what a neighbour run leaves there.
set -euo pipefail

cleanup_paths=()
xvfb_pid=
wm_pid=
cleanup() {
    kill ${wm_pid:+"$wm_pid"} ${xvfb_pid:+"$xvfb_pid"} 2>/dev/null || true
    rm -rf "${cleanup_paths[@]}"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    # Xvfb picks a free display number itself (-displayfd) and writes it once it listens, so sessions started at
    # the same moment (parallel test shards) never share a server.
    display_file=$(mktemp /tmp/quorvel-display.XXXXXX)
    cleanup_paths+=("$display_file")
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 200); do
        [ -s "$display_file" ] && break
        sleep 0.05
    done
    display_number=$(head -n 1 "$display_file")
    if [ -z "$display_number" ]; then
        echo "with-desktop-session: Xvfb did not start" >&2
        exit 1
    fi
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
    cleanup_paths+=("$XDG_RUNTIME_DIR")
    chmod 0700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
fi

if [ "${QUORVEL_SESSION_TMPDIR:-}" = 1 ]; then
    TMPDIR=$(mktemp -d /tmp/quorvel-session-tmp.XXXXXX)
    cleanup_paths+=("$TMPDIR")
    # Like /tmp itself: every user may make their own entries (tests hand sockets to processes of another user).
    chmod 1777 "$TMPDIR"
    export TMPDIR
fi
unset QUORVEL_SESSION_TMPDIR

status=0
dbus-run-session -- "$@" || status=$?
exit "$status"
