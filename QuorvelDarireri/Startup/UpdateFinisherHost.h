#pragma once

#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The `--finish-update <prefix> <pid>` mode of the old program tree, started detached by the quitting program:
/// it finishes the staged update of the per-user install at `prefix` once process `pid` has ended. Runs before any
/// application object is made and exits with 0 for an installed update, 1 when the old tree stayed or came back,
/// 2 for wrong arguments or an old program that did not end (one line on standard error).
namespace UpdateFinisherHost {

std::optional<int> runIfRequested(int argc, char **argv, const std::vector<std::string> &arguments);

} // namespace UpdateFinisherHost
} // namespace QuorvelDarireri
