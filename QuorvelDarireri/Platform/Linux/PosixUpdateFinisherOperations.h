#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The update finisher's process operations on Linux: an exit awaited on a pidfd, programs started in a session of
/// their own with the null device as standard streams, a silent program ended with SIGTERM and then SIGKILL.
namespace PosixUpdateFinisherOperations {

/// Whether `pid` ended within `seconds` (a pid that is already gone counts as ended).
bool waitForExit(pid_t pid, double seconds);
/// Whether `pid`, a program this process started, has ended; an ended one is reaped, so it lingers as no zombie.
bool hasEnded(pid_t pid);
std::optional<pid_t> start(const std::filesystem::path &program, const std::vector<std::string> &arguments);
void stop(pid_t pid);

} // namespace PosixUpdateFinisherOperations
} // namespace QuorvelDarireri
