#pragma once

#include "ZazovoruVoda/Storage/DataDirectory.h"

#include <filesystem>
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
/// The caller is not the one allowed extension, or the mailbox folder given is missing or relative (or none can be
/// found without one); nothing was read.
inline constexpr int kCallerRefused = 2;

/// The mailbox folder inside a data directory, where the application's bridge looks.
inline constexpr const char *kMailboxSubfolder = "Workbench/ProviderUsage/BrowserBridge";

/// The mailbox of the data directory the application would choose with this environment and program (the review
/// and test-profile settings beside the executable, `QUORVEL_DATA_DIRECTORY`, else the default); none when no data
/// directory can be found (no absolute home).
std::optional<std::filesystem::path> defaultMailbox(const std::vector<std::string> &arguments,
                                                    const ZazovoruVoda::DataDirectoryEnvironment &environment,
                                                    const std::filesystem::path &executable);

/// None at once when the switch is not among the arguments (any position). Otherwise serves the extension until
/// the exchange ends and answers the process's exit status: `kEndedNormally` when the browser closed the port,
/// else one of the refusals above, each described in one line on standard error; nothing but frames ever reaches
/// standard output. A caller other than the one allowed extension, or a directory switch without an absolute
/// folder after it, is refused before anything is read; without the switch the mailbox is `defaultMailbox`'s for
/// this process. Needs no application object and never ends the process itself.
std::optional<int> runIfRequested(const std::vector<std::string> &arguments);

} // namespace ProviderUsageBrowserHost
} // namespace QuorvelDarireri
