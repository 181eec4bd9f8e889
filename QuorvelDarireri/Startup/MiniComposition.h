#pragma once

#include "QuorvelDarireri/Launcher/MiniWindowControlling.h"

#include <functional>
#include <memory>

namespace QuorvelDarireri {

class DesktopAppearance;
class QuorvelSiblingContext;
class WorkbenchTopEntryController;

/// The Mini window over the root's one set of modules: the same device, context, calendar and AI models the
/// workbench shows, the top-edge entry's preferences, and the workbench's application model once it exists. A card
/// opens the workbench on its page through the launcher. `topEntry` is the top-edge entry the root made (none before
/// it is made); `desktopAppearance` tells the desktop's Reduce Motion setting (none: motion on).
std::unique_ptr<MiniWindowControlling> makeMiniWindow(const QuorvelSiblingContext &context,
                                                      std::function<WorkbenchTopEntryController *()> topEntry,
                                                      const DesktopAppearance *desktopAppearance);

} // namespace QuorvelDarireri
