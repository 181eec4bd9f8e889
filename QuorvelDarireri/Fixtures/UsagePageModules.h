#pragma once

#include <filesystem>

namespace QuorvelDarireri {

struct WorkbenchModules;

/// Completes `modules` with what the service usage page needs besides its models, as the program makes it: the
/// card displays in `appearanceFolder`, the one reset clock, the connections over the AI, balance, traffic and card
/// models (no browser connector, no file chooser) and the page's state, which opens the connection manager through
/// them. `modules.ai`, `modules.providerUsage` and `modules.apiBalance` must be set.
void mountUsagePageModules(WorkbenchModules &modules, const std::filesystem::path &appearanceFolder);

} // namespace QuorvelDarireri
