#pragma once

#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrash.h"

#include <filesystem>

namespace QuorvelDarireri {

/// The freedesktop Trash of a fixture's home folder ("<home>/.local/share/Trash"), for the production mover of a
/// cleaning module a check or a test mounts. No volume is known, so an item outside that home's file system is
/// refused rather than moved anywhere else.
ZazovoruVoda::FreedesktopTrash fixtureHomeTrash(const std::filesystem::path &home);

} // namespace QuorvelDarireri
