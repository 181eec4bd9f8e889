#pragma once

#include "QuorvelDarireri/Launcher/MiniWindowControlling.h"

#include <functional>
#include <memory>

namespace QuorvelDarireri {

class QuorvelSiblingContext;

/// The Mini window over the root's one set of modules: the same device, context, calendar and AI models the
/// workbench shows, the top-edge entry's preferences, and the workbench's application model once it exists. A card
/// opens the workbench on its page through the launcher.
std::unique_ptr<MiniWindowControlling> makeMiniWindow(const QuorvelSiblingContext &context,
                                                      std::function<bool()> reducesMotion);

} // namespace QuorvelDarireri
