#include "QuorvelDarireri/AIUsage/ClaudeQuotaStatusLineHost.h"

#include "ZazovoruVoda/AIUsage/ClaudeQuotaStatusLine.h"
#include "ZazovoruVoda/Foundation/CodingError.h"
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

/// The line to print, and why it is the unavailable one (none when a reading was written).
struct Outcome
{
    std::string text;
    std::string reason;
};

Outcome outcome(const std::vector<std::string> &arguments)
{
    Outcome made{std::string(ZazovoruVoda::ClaudeQuotaStatusLine::kUnavailableText), {}};
    if (arguments.size() != 4 || arguments[2] != kOutputOption) {
        made.reason = std::string("需要恰好两个参数：") + kOutputOption + " 和额度同步文件的绝对路径。";
        return made;
    }
    // Both arguments are there: what is wrong is the path alone, and saying it lets the person fix that one.
    if (arguments[3].empty() || arguments[3].front() != '/') {
        made.reason = "额度同步文件的路径需要是绝对路径（以 / 开头）：" + arguments[3] + "。";
        return made;
    }
    const auto input = readInput();
    if (!input) {
        made.reason = "无法读取标准输入。";
        return made;
    }
    // Every refusal and failure reads the same to Claude Code, which shows the line and never a failed command;
    // the reason goes to standard error, for the person who runs the command by hand to see what is wrong.
    try {
        made.text = ZazovoruVoda::ClaudeQuotaStatusLine::process(*input, arguments[3], ZazovoruVoda::Date::now());
        if (made.text == ZazovoruVoda::ClaudeQuotaStatusLine::kUnavailableText)
            made.reason = "状态栏数据没有可用的额度窗口（rate_limits 的 five_hour 或 seven_day），未写入额度文件。";
    } catch (const ZazovoruVoda::DecodingError &failure) {
        // The JSON reader's error names a file's content; here the input is the status line's, said once.
        made.text = std::string(ZazovoruVoda::ClaudeQuotaStatusLine::kUnavailableText);
        made.reason = failure.kind() == ZazovoruVoda::DecodingError::Kind::dataCorrupted
                          ? std::string("状态栏数据不是有效的 JSON。")
                          : std::string(failure.what());
    } catch (const std::exception &failure) {
        made.text = std::string(ZazovoruVoda::ClaudeQuotaStatusLine::kUnavailableText);
        made.reason = failure.what();
        if (made.reason.empty())
            made.reason = "额度读数未能写入。";
    }
    return made;
}

} // namespace

bool runIfRequested(const std::vector<std::string> &arguments)
{
    if (arguments.size() < 2 || arguments[1] != kSwitch)
        return false;
    const Outcome made = outcome(arguments);
    // A reader that went away gets nothing more, and its closed pipe must not end the process by a signal: the
    // process ends right after this line, so the signal is ignored for good.
    std::signal(SIGPIPE, SIG_IGN);
    (void)ZazovoruVoda::writeAll(fileno(stdout), made.text + "\n");
    if (!made.reason.empty())
        (void)ZazovoruVoda::writeAll(fileno(stderr), std::string(kSwitch) + "：" + made.reason + "\n");
    return true;
}

} // namespace QuorvelDarireri::ClaudeQuotaStatusLineHost
