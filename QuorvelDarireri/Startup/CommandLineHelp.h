#pragma once

#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// `quorvel --help` (or `-h`) and `quorvel --version`: answered on standard output before anything else starts
/// (no window, no single-instance socket, no folder), so that asking the program what it is never starts it.
namespace CommandLineHelp {

/// The usage text: the program's own switches and its tool modes.
std::string usage();
/// "Quorvel 0.1.0".
std::string versionLine();
/// Prints the usage or the version and gives the exit status (0) when `arguments` (argv, program first) ask
/// for either; none otherwise.
std::optional<int> runIfRequested(const std::vector<std::string> &arguments);
/// The first "--" switch of an interactive start that the program does not know (a check run's switches are the
/// check's own); none when every switch is known. Qt's own options pass.
std::optional<std::string> unknownSwitch(const std::vector<std::string> &arguments);
/// Prints which switch is unknown and the usage on standard error and gives the exit status 2 when there is one.
std::optional<int> refuseUnknownSwitch(const std::vector<std::string> &arguments);

} // namespace CommandLineHelp

} // namespace QuorvelDarireri
