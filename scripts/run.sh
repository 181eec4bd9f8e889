#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts Quorvel. On a machine without a display
# it starts a virtual one (Xvfb with a small window manager and a session bus of its own) and runs there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)" --target quorvel

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/release/QuorvelDarireri/quorvel "$@"
fi
echo "No display found: starting Quorvel on a virtual display (Xvfb)."
exec bash scripts/with-desktop-session.sh build/release/QuorvelDarireri/quorvel "$@"
