#!/usr/bin/env bash
# Runs a command inside a desktop session of its own: a private D-Bus session bus, and, when no display is set,
# a virtual X server with a small EWMH window manager (openbox). Both end with the command.
# QUORVEL_OPENBOX_CONFIG names another rc.xml for that window manager (the self-checks drop its key bindings).
# QUORVEL_SESSION_TMPDIR=1 also gives the command a temporary folder of its own (TMPDIR), removed at the end, so that
# tests that look for what they left behind in the temporary folder do not see what a neighbour run leaves there.
# QUORVEL_SESSION_HOME=1 also gives the command a home folder of its own (HOME, with XDG_DATA_HOME below it), removed
# at the end, so that a run that reaches the desktop's Trash or data folder never touches the runner's.
# QUORVEL_SESSION_HOME_PARENT names the folder that private home is made in (default /tmp), so that a run can put
# its data folder on another file system than its temporary folder.
# QUORVEL_SESSION_BUS_ISOLATED=1 gives the session bus no services to start on demand, so a test sees only the
# services it starts itself, never the desktop portal or another daemon this machine happens to have installed.
# QUORVEL_SESSION_WAYLAND=1 gives the command a Wayland session instead of an X server: weston with its headless
# backend (no X server, DISPLAY unset, WAYLAND_DISPLAY and XDG_SESSION_TYPE=wayland set); its log goes to
# $XDG_RUNTIME_DIR/weston.log. Weston's headless backend has no seat: no client gets the keyboard or the clipboard.
# QUORVEL_SESSION_WAYLAND=sway gives it a Wayland session with a seat instead: sway headless (run as an unprivileged
# user when the session's user is root, which sway refuses), with one virtual keyboard held for the whole session,
# so that windows get the keyboard focus and typed text (`wtype TEXT`); SWAYSOCK names its IPC socket (swaymsg) and
# XDG_CURRENT_DESKTOP=sway is set as on a sway desktop. Its log goes to $XDG_RUNTIME_DIR/sway.log.
# QUORVEL_SESSION_WAYLAND=mutter gives it GNOME's compositor with a seat instead: mutter headless with one virtual
# monitor of 1440x900 and no XWayland, on the command's own session bus, where its remote-desktop service
# (org.gnome.Mutter.RemoteDesktop) types and points on the seat; one remote-desktop session is held for the whole
# session, so that the seat's keyboard and pointer do not come and go with each test's own. XDG_CURRENT_DESKTOP=GNOME
# is set as on a GNOME desktop. Its log goes to $XDG_RUNTIME_DIR/mutter.log.
# QUORVEL_SESSION_COMPOSITOR=1 also starts a compositing manager (xcompmgr) on the virtual X server, so that window
# opacity and fades are real; the session fails when none takes the screen.
set -euo pipefail

cleanup_paths=()
xvfb_pid=
wm_pid=
compositor_pid=
weston_pid=
sway_pid=
keyboard_pid=
cleanup() {
    if [ -n "$keyboard_pid" ]; then
        kill "$keyboard_pid" 2>/dev/null || true
        wait "$keyboard_pid" 2>/dev/null || true
    fi
    if [ -n "$sway_pid" ]; then
        kill "$sway_pid" 2>/dev/null || true
        wait "$sway_pid" 2>/dev/null || true
    fi
    if [ -n "$weston_pid" ]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    if [ -n "$compositor_pid" ]; then
        kill "$compositor_pid" 2>/dev/null || true
        wait "$compositor_pid" 2>/dev/null || true
    fi
    # The window manager's keeper ends first, so that it does not take the server's end for a window manager to
    # restart.
    if [ -n "$wm_pid" ]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    fi
    kill ${xvfb_pid:+"$xvfb_pid"} 2>/dev/null || true
    rm -rf "${cleanup_paths[@]}"
}
trap cleanup EXIT

wayland_session=${QUORVEL_SESSION_WAYLAND:-}
unset QUORVEL_SESSION_WAYLAND
case "$wayland_session" in
'' | 1 | sway | mutter) ;;
*)
    echo "with-desktop-session: QUORVEL_SESSION_WAYLAND is 1 (weston), sway or mutter, not '$wayland_session'" >&2
    exit 1
    ;;
esac
if [ -n "$wayland_session" ]; then
    unset DISPLAY
fi

if [ -z "${DISPLAY:-}" ] && [ -z "$wayland_session" ]; then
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
    # The window manager is kept running: should it end while the command runs (it once did, in one of several
    # sessions started side by side), a new one takes the screen within a moment, and the exit is reported so that
    # its cause shows in the command's log.
    keep_window_manager() {
        local child= status restarts=0
        trap 'kill ${child:+"$child"} 2>/dev/null; exit 0' TERM
        while kill -0 "$xvfb_pid" 2>/dev/null && [ "$restarts" -lt 20 ]; do
            openbox ${QUORVEL_OPENBOX_CONFIG:+--config-file "$QUORVEL_OPENBOX_CONFIG"} >/dev/null 2>&1 &
            child=$!
            status=0
            wait "$child" || status=$?
            kill -0 "$xvfb_pid" 2>/dev/null || break
            echo "with-desktop-session: the window manager on $DISPLAY ended (status $status); starting it again" >&2
            restarts=$((restarts + 1))
            sleep 0.2
        done
    }
    keep_window_manager &
    wm_pid=$!
    # A command that starts before the window manager has taken the screen races it for focus and key grabs.
    for _ in $(seq 1 600); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        echo "with-desktop-session: no window manager took the screen $DISPLAY within 30 s" >&2
        exit 1
    fi
    if [ "${QUORVEL_SESSION_COMPOSITOR:-}" = 1 ]; then
        # A compositing manager owns the screen's _NET_WM_CM_S0 selection, which is what the program asks; the
        # command starts only once it does.
        composited() {
            python3 -c '
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XInternAtom.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XGetSelectionOwner.restype = ctypes.c_ulong
display = x.XOpenDisplay(None)
sys.exit(0 if display and x.XGetSelectionOwner(display, x.XInternAtom(display, b"_NET_WM_CM_S0", 0)) else 1)
' 2>/dev/null
        }
        if ! command -v xcompmgr >/dev/null; then
            echo "with-desktop-session: a compositor was asked for and xcompmgr is not installed" >&2
            exit 1
        fi
        xcompmgr >/dev/null 2>&1 &
        compositor_pid=$!
        for _ in $(seq 1 200); do
            composited && break
            sleep 0.05
        done
        if ! composited; then
            echo "with-desktop-session: no compositor took the screen $DISPLAY within 10 s" >&2
            exit 1
        fi
    fi
fi
unset QUORVEL_SESSION_COMPOSITOR

if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "${XDG_RUNTIME_DIR}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d /tmp/quorvel-runtime.XXXXXX)
    cleanup_paths+=("$XDG_RUNTIME_DIR")
    chmod 0700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
fi

if [ "$wayland_session" = 1 ]; then
    # A socket name of this session's own, in its own runtime folder: sessions started side by side never meet.
    socket="quorvel-wayland-$$"
    weston --backend=headless-backend.so --use-pixman --socket="$socket" --idle-time=0 \
        --log="$XDG_RUNTIME_DIR/weston.log" >/dev/null 2>&1 &
    weston_pid=$!
    for _ in $(seq 1 200); do
        [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
        sleep 0.05
    done
    if [ ! -S "$XDG_RUNTIME_DIR/$socket" ]; then
        echo "with-desktop-session: weston did not start (see $XDG_RUNTIME_DIR/weston.log)" >&2
        exit 1
    fi
    export WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland
fi

if [ "$wayland_session" = sway ]; then
    for tool in sway swaymsg wtype; do
        if ! command -v "$tool" >/dev/null; then
            echo "with-desktop-session: a sway session was asked for and $tool is not installed" \
                "(scripts/install-deps.sh installs it)" >&2
            exit 1
        fi
    done
    # Sway's own runtime folder, owned by the user it runs as; its socket is linked into the session's.
    sway_runtime=$(mktemp -d /tmp/quorvel-sway.XXXXXX)
    cleanup_paths+=("$sway_runtime")
    chmod 0700 "$sway_runtime"
    as_user=()
    if [ "$(id -u)" -eq 0 ]; then
        # nobody: sway 1.7 refuses to start as root. Root's clients still reach the sockets of that user.
        chown 65534:65534 "$sway_runtime"
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    # No bar, no wallpaper, no XWayland: one output of a common laptop's size.
    cat >"$sway_runtime/config" <<'CONFIG'
xwayland disable
output HEADLESS-1 resolution 1440x900 position 0 0
CONFIG
    chmod 0644 "$sway_runtime/config"
    env -i PATH="$PATH" HOME="$sway_runtime" XDG_RUNTIME_DIR="$sway_runtime" WLR_BACKENDS=headless \
        WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman "${as_user[@]}" sway -c "$sway_runtime/config" \
        >"$XDG_RUNTIME_DIR/sway.log" 2>&1 &
    sway_pid=$!
    sway_socket=
    sway_ipc=
    for _ in $(seq 1 200); do
        sway_socket=$(find "$sway_runtime" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' 2>/dev/null | head -n 1)
        sway_ipc=$(find "$sway_runtime" -maxdepth 1 -type s -name 'sway-ipc.*' 2>/dev/null | head -n 1)
        [ -n "$sway_socket" ] && [ -n "$sway_ipc" ] && break
        kill -0 "$sway_pid" 2>/dev/null || break
        sleep 0.05
    done
    if [ -z "$sway_socket" ] || [ -z "$sway_ipc" ]; then
        echo "with-desktop-session: sway did not start; its log:" >&2
        cat "$XDG_RUNTIME_DIR/sway.log" >&2
        exit 1
    fi
    socket="quorvel-wayland-$$"
    ln -s "$sway_runtime/$sway_socket" "$XDG_RUNTIME_DIR/$socket"
    export WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway SWAYSOCK="$sway_ipc"
    # The seat has a keyboard only while a keyboard device exists: one virtual keyboard is held for the session
    # (an hour's pause of wtype), so that the seat's keyboard does not come and go with each typed text.
    wtype -s 3600000 >/dev/null 2>&1 &
    keyboard_pid=$!
    for _ in $(seq 1 200); do
        swaymsg -t get_seats 2>/dev/null | grep -q '"type": "keyboard"' && break
        sleep 0.05
    done
    if ! swaymsg -t get_seats 2>/dev/null | grep -q '"type": "keyboard"'; then
        echo "with-desktop-session: sway's seat got no keyboard" >&2
        exit 1
    fi
fi

if [ "${QUORVEL_SESSION_TMPDIR:-}" = 1 ]; then
    TMPDIR=$(mktemp -d /tmp/quorvel-session-tmp.XXXXXX)
    cleanup_paths+=("$TMPDIR")
    # Like /tmp itself: every user may make their own entries (tests hand sockets to processes of another user).
    chmod 1777 "$TMPDIR"
    export TMPDIR
fi
unset QUORVEL_SESSION_TMPDIR

if [ "${QUORVEL_SESSION_HOME:-}" = 1 ]; then
    HOME=$(mktemp -d "${QUORVEL_SESSION_HOME_PARENT:-/tmp}/quorvel-session-home.XXXXXX")
    cleanup_paths+=("$HOME")
    chmod 0700 "$HOME"
    XDG_DATA_HOME="$HOME/.local/share"
    mkdir -p "$XDG_DATA_HOME"
    export HOME XDG_DATA_HOME
    unset XDG_CACHE_HOME XDG_CONFIG_HOME XDG_STATE_HOME
fi
unset QUORVEL_SESSION_HOME QUORVEL_SESSION_HOME_PARENT

bus_options=()
if [ "${QUORVEL_SESSION_BUS_ISOLATED:-}" = 1 ]; then
    bus_config=$(mktemp /tmp/quorvel-session-bus.XXXXXX)
    cleanup_paths+=("$bus_config")
    cat >"$bus_config" <<'CONFIG'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONFIG
    bus_options=("--config-file=$bus_config")
fi
unset QUORVEL_SESSION_BUS_ISOLATED

# Mutter serves the seat's input and its displays on the session bus, so it starts inside the command's own bus and
# ends before it.
run_in_mutter() {
    local socket="quorvel-wayland-$$" mutter_pid= holder_pid= status=0
    stop_mutter() {
        if [ -n "$holder_pid" ]; then
            kill "$holder_pid" 2>/dev/null || true
            wait "$holder_pid" 2>/dev/null || true
        fi
        if [ -n "$mutter_pid" ]; then
            kill "$mutter_pid" 2>/dev/null || true
            wait "$mutter_pid" 2>/dev/null || true
        fi
    }
    trap stop_mutter EXIT
    # Its settings in memory: it reads the desktop's defaults and writes nothing into the runner's home.
    GSETTINGS_BACKEND=memory mutter --headless --wayland --no-x11 --virtual-monitor 1440x900 \
        --wayland-display="$socket" >"$XDG_RUNTIME_DIR/mutter.log" 2>&1 &
    mutter_pid=$!
    # The seat's input is there once mutter's remote desktop answers; a session of it, held until the end, keeps a
    # keyboard and a pointer on the seat.
    holder_ready="$XDG_RUNTIME_DIR/quorvel-seat-held"
    /usr/bin/python3 - "$holder_ready" <<'HOLDER' &
import sys, time
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
name, root = "org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop"
deadline = time.monotonic() + 30
while True:
    try:
        session = bus.call_sync(name, root, name, "CreateSession", None, None, 0, 5000, None).unpack()[0]
        bus.call_sync(name, session, name + ".Session", "Start", None, None, 0, 5000, None)
        # Mutter makes a session's keyboard and pointer with its first key and motion: a Shift typed and a move by
        # nothing, before any client is there.
        for method, arguments in (("NotifyKeyboardKeycode", GLib.Variant("(ub)", (42, True))),
                                  ("NotifyKeyboardKeycode", GLib.Variant("(ub)", (42, False))),
                                  ("NotifyPointerMotionRelative", GLib.Variant("(dd)", (0.0, 0.0)))):
            bus.call_sync(name, session, name + ".Session", method, arguments, None, 0, 5000, None)
        break
    except GLib.Error:
        if time.monotonic() > deadline:
            sys.exit(1)
        time.sleep(0.05)
open(sys.argv[1], "w").close()
GLib.MainLoop().run()
HOLDER
    holder_pid=$!
    for _ in $(seq 1 600); do
        [ -S "$XDG_RUNTIME_DIR/$socket" ] && [ -e "$holder_ready" ] && break
        kill -0 "$mutter_pid" 2>/dev/null && kill -0 "$holder_pid" 2>/dev/null || break
        sleep 0.05
    done
    if [ ! -S "$XDG_RUNTIME_DIR/$socket" ] || [ ! -e "$holder_ready" ]; then
        echo "with-desktop-session: mutter did not start with a seat; its log:" >&2
        cat "$XDG_RUNTIME_DIR/mutter.log" >&2
        exit 1
    fi
    export WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
    "$@" || status=$?
    exit "$status"
}

status=0
if [ "$wayland_session" = mutter ]; then
    if ! command -v mutter >/dev/null; then
        echo "with-desktop-session: a mutter session was asked for and mutter is not installed" \
            "(scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
    dbus-run-session "${bus_options[@]}" -- bash -c "$(declare -f run_in_mutter); run_in_mutter \"\$@\"" \
        with-desktop-session "$@" || status=$?
else
    dbus-run-session "${bus_options[@]}" -- "$@" || status=$?
fi
exit "$status"
