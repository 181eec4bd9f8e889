#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class SingleInstanceChannel;

/// The executable's entry: one program, four roles, chosen from the command line before any window exists.
namespace EntryPoint {

/// The process's exit status. A check switch runs the suites of `checks`.
int run(int argc, char **argv, CheckSuiteProviding &checks);

/// The notification name a second launch sends to the running instance: "local.quorvel.darireri.show" when
/// the launch asks for the launcher panel, else "local.quorvel.workbench.show".
QString forwardingNotificationName(const std::vector<std::string> &arguments);

/// The single-instance test: true when another instance with the program's identifier took this launch's
/// request (the process then ends with status 0). No identifier, no test.
bool forwardToRunningInstance(const std::vector<std::string> &arguments, const std::optional<std::string> &identifier,
                              SingleInstanceChannel &channel);

/// The exit status of a launch that can neither hand its request on nor be the only instance.
inline constexpr int kSingleInstanceUnavailable = 3;

/// Makes this process the instance that later launches find, after `forwardToRunningInstance` found none to take
/// this launch's request. None when it now is (the start goes on); 0 when an instance that was busy or still
/// starting took the request after all, within `patienceMilliseconds`; `kSingleInstanceUnavailable` (with a message
/// on standard error) when the channel cannot be set up safely or the running instance never answers. The process
/// never goes on as a second instance.
std::optional<int> claimSingleInstance(const std::vector<std::string> &arguments, const std::string &identifier,
                                       SingleInstanceChannel &channel, int patienceMilliseconds = 10000);

} // namespace EntryPoint
} // namespace QuorvelDarireri
