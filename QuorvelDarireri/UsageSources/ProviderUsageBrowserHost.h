#pragma once

#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The executable's native-messaging host mode: the browser extension starts the program with
/// "--provider-usage-browser-host" and talks to it over standard input and output.
namespace ProviderUsageBrowserHost {

inline constexpr const char *kSwitch = "--provider-usage-browser-host";
inline constexpr const char *kDirectorySwitch = "--provider-usage-browser-directory";

/// Exit statuses of the host mode: the browser logs a host that ends with another status than 0.
inline constexpr int kEndedNormally = 0;
/// The connection ended on a refused or failed frame (a message the host does not take, a mailbox it cannot use,
/// a truncated frame, a broken pipe); the extension reconnects.
inline constexpr int kConnectionRefused = 1;
/// The caller is not the one allowed extension, or no absolute mailbox folder was given; nothing was read.
inline constexpr int kCallerRefused = 2;

/// None at once when the switch is not among the arguments (any position). Otherwise serves the extension until
/// the exchange ends and answers the process's exit status: `kEndedNormally` when the browser closed the port,
/// else one of the refusals above, each described in one line on standard error. A caller other than the one
/// allowed extension, or a missing or relative mailbox directory, is refused before anything is read. Needs no
/// application object and never ends the process itself.
std::optional<int> runIfRequested(const std::vector<std::string> &arguments);

} // namespace ProviderUsageBrowserHost
} // namespace QuorvelDarireri
