#pragma once

#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The executable's native-messaging host mode: the browser extension starts the program with
/// "--provider-usage-browser-host" and talks to it over standard input and output.
namespace ProviderUsageBrowserHost {

inline constexpr const char *kSwitch = "--provider-usage-browser-host";
inline constexpr const char *kDirectorySwitch = "--provider-usage-browser-directory";

/// False at once when the switch is not among the arguments (any position). Otherwise serves the extension
/// until the exchange ends and answers true. A caller other than the one allowed extension, or a missing or
/// relative mailbox directory, is refused before anything is read. Needs no application object and never ends
/// the process itself.
bool runIfRequested(const std::vector<std::string> &arguments);

} // namespace ProviderUsageBrowserHost
} // namespace QuorvelDarireri
