#include "QuorvelDarireri/AIUsage/ClaudeQuotaStatusLineHost.h"

#include "ZazovoruVoda/AIUsage/ClaudeQuotaStatusLine.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/WriteAll.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>

namespace QuorvelDarireri::ClaudeQuotaStatusLineHost {
namespace {

/// Standard input up to one byte past the limit; none when a read fails.
std::optional<std::string> readInput()
{
    std::string bytes;
    char chunk[kReadChunkBytes];
    while (bytes.size() <= kInputLimitBytes) {
        const std::size_t wanted = std::min(sizeof chunk, kInputLimitBytes + 1 - bytes.size());
        const std::size_t count = std::fread(chunk, 1, wanted, stdin);
        bytes.append(chunk, count);
        if (count < wanted) {
            if (std::ferror(stdin))
                return std::nullopt;
            break;
        }
    }
    return bytes;
}

std::string statusText(const std::vector<std::string> &arguments)
{
    std::string text(ZazovoruVoda::ClaudeQuotaStatusLine::kUnavailableText);
    if (arguments.size() != 4 || arguments[2] != kOutputOption || arguments[3].empty() || arguments[3].front() != '/')
        return text;
    const auto input = readInput();
    if (!input)
        return text;
    // Every refusal and failure reads the same to Claude Code, which shows the line and never a failed command.
    try {
        text = ZazovoruVoda::ClaudeQuotaStatusLine::process(*input, arguments[3], ZazovoruVoda::Date::now());
    } catch (const std::exception &) {
    }
    return text;
}

} // namespace

bool runIfRequested(const std::vector<std::string> &arguments)
{
    if (arguments.size() < 2 || arguments[1] != kSwitch)
        return false;
    const std::string line = statusText(arguments) + "\n";
    // A reader that went away gets nothing more, and its closed pipe must not end the process by a signal: the
    // process ends right after this line, so the signal is ignored for good.
    std::signal(SIGPIPE, SIG_IGN);
    (void)ZazovoruVoda::writeAll(fileno(stdout), line);
    return true;
}

} // namespace QuorvelDarireri::ClaudeQuotaStatusLineHost
