#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The executable's status-line mode: Claude Code runs the program as its status-line command, pipes its status
/// JSON to standard input and shows the one line the program prints.
namespace ClaudeQuotaStatusLineHost {

inline constexpr const char *kSwitch = "--claude-quota-statusline";
inline constexpr const char *kOutputOption = "--claude-quota-output";
/// Input beyond this is refused; reading stops one byte past it, so an endless input costs no more memory.
inline constexpr std::size_t kInputLimitBytes = 262144;
/// Bytes asked for by one read of standard input.
inline constexpr std::size_t kReadChunkBytes = 8192;

/// False at once, touching nothing, unless the second argument is exactly the switch. Otherwise the invocation is
/// this mode's: with exactly the program path, the switch, the output option and an absolute path of the quota
/// sync file it reads standard input and hands it to `ZazovoruVoda::ClaudeQuotaStatusLine::process`; in every case
/// it prints one line (the status text, or "额度暂不可用" after any failure or for another shape of arguments) on
/// standard output and, when it is "额度暂不可用", one line on standard error saying why; it answers true, for the
/// caller to exit with status 0. Needs no application object and initialises neither Qt nor ICU.
bool runIfRequested(const std::vector<std::string> &arguments);

} // namespace ClaudeQuotaStatusLineHost
} // namespace QuorvelDarireri
