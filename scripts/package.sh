#!/usr/bin/env bash
# Makes the two packages from the optimized build into build/packages/:
#   quorvel_<version>_<arch>.deb              installs into /usr (install kind "package")
#   quorvel-<version>-linux-<arch>.tar.gz     unpacks into a prefix such as ~/.local (install kind "prefix"); also
#                                             the update archive
# It packages what build/release holds (the test command has built it); only a missing or stale program or icon
# file is built first. BUILD=folder packages another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build/release}
packages=build/packages
if [ ! -f "$build/CPackConfig.cmake" ]; then
    cmake --preset release >/dev/null
fi
cmake --build "$build" --target quorvel >/dev/null

rm -rf "$packages"
mkdir -p "$packages"
cpack --config "$build/CPackConfig.cmake" -G "DEB;TGZ" -B "$PWD/$packages" >"$packages/cpack.log" 2>&1 || {
    cat "$packages/cpack.log"
    exit 1
}
rm -rf "$packages/_CPack_Packages"
ls -1 "$packages"/*.deb "$packages"/*.tar.gz
