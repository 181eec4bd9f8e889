#pragma once

#include <filesystem>
#include <memory>

namespace QuorvelDarireri {

class DarireriController;

/// The launcher controller of an isolated check fixture: its data in `<root>/Darireri`, no legacy migration, no
/// application scan, none of the user's hot keys or the direct-launch prefix, background motion off and reduced
/// motion on; the edited configuration is saved before the fixture goes on. `checkSwitch` names the run in the
/// controller's arguments.
std::unique_ptr<DarireriController> makeIsolatedCheckLauncher(const std::filesystem::path &root, const char *checkSwitch);

} // namespace QuorvelDarireri
