#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QString>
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

} // namespace EntryPoint
} // namespace QuorvelDarireri
