#include "QuorvelDarireri/AIUsage/ClaudeQuotaStatusLineHost.h"

#include <cstdio>

namespace QuorvelDarireri::ClaudeQuotaStatusLineHost {

bool runIfRequested(const std::vector<std::string> &arguments)
{
    if (arguments.size() < 2 || arguments[1] != kSwitch)
        return false;
    // The client waits for its pipe to be drained; the quota file this input feeds is written by the AI usage
    // model once it reads status lines.
    char buffer[4096];
    while (std::fread(buffer, 1, sizeof buffer, stdin) == sizeof buffer) {
    }
    std::fputs("\n", stdout);
    return true;
}

} // namespace QuorvelDarireri::ClaudeQuotaStatusLineHost
