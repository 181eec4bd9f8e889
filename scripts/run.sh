#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the program. Until the desktop
# application exists, this starts `quorvel-core`, which reports on the launcher configuration in the data
# directory ($QUORVEL_DATA_DIRECTORY, else $XDG_DATA_HOME/Quorvel/Darireri).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)" --target quorvel-core
exec build/release/tools/quorvel-core "$@"
