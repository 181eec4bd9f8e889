#pragma once

#include "QuorvelDarireri/Updates/UpdateFinisher.h"

#include <QString>

namespace QuorvelDarireri {

class SingleInstanceChannel;

/// The finisher's process operations on Linux: an exit awaited on a pidfd, programs started in a session of their
/// own with the null device as standard streams, acceptance read from the single-instance channel, a silent
/// program ended with SIGTERM and then SIGKILL.
namespace PosixUpdateFinisherOperations {

/// Whether `pid` ended within `seconds` (a pid that is already gone counts as ended).
bool waitForExit(pid_t pid, double seconds);
std::optional<pid_t> start(const std::filesystem::path &program, const std::vector<std::string> &arguments);
void stop(pid_t pid);

/// The operations over `channel`, whose instance named `identifier` is the new program answering.
UpdateFinisher::Operations make(SingleInstanceChannel &channel, const QString &identifier);

} // namespace PosixUpdateFinisherOperations
} // namespace QuorvelDarireri
