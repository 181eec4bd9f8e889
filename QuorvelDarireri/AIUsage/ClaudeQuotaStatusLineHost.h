#pragma once

#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The executable's status-line mode: the Claude Code client runs the program with "--claude-quota-statusline"
/// as its first argument and pipes its status JSON to standard input.
namespace ClaudeQuotaStatusLineHost {

inline constexpr const char *kSwitch = "--claude-quota-statusline";

/// False at once unless the first argument after the program path is exactly the switch. Otherwise takes the
/// status JSON from standard input and answers true. Needs no application object and never ends the process.
bool runIfRequested(const std::vector<std::string> &arguments);

} // namespace ClaudeQuotaStatusLineHost
} // namespace QuorvelDarireri
