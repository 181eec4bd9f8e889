/*
 * Answers the help and version switches and turns away starts with an unknown long switch, all
 * from the plain argument list, so no Qt object is needed. The entry point calls it before it
 * makes the application: a returned status ends the process, none lets the start go on. The help
 * request has to be answered before the refusal, because the refusal's table does not hold the
 * help and version switches.
 */
#include "QuorvelDarireri/Startup/CommandLineHelp.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string_view>

namespace QuorvelDarireri::CommandLineHelp {

std::string usage()
{
    // Ends with its own line break, so both callers print it without adding one.
    return "用法：quorvel [选项]\n"
           "\n"
           "不带选项时启动 Quorvel；已在运行时，把这次启动交给正在运行的 Quorvel。\n"
           "\n"
           "选项：\n"
           "  --launcher                  打开启动面板\n"
           "  --background                在后台启动，不显示窗口（登录时启动使用）\n"
           "  --self-check                运行内置自检，结束时给出结果摘要\n"
           "  --version                   显示版本并退出\n"
           "  -h, --help                  显示本说明并退出\n"
           "\n"
           "工具模式：\n"
           "  --claude-quota-statusline   作为 Claude Code 状态栏命令，从标准输入读取额度并写入额度文件\n"
           "  --provider-usage-browser-host\n"
           "                              作为浏览器连接器的本机消息主机运行\n"
           "\n"
           "其他自检开关（如 --device-check、--usage-ui-check）见 README。\n";
}

std::string versionLine()
{
    // The same macro sets Qt's application version at start-up, so the two agree.
    return std::string("Quorvel ") + QUORVEL_VERSION + "\n";
}

std::optional<int> runIfRequested(const std::vector<std::string> &arguments)
{
    // Only the switches themselves, anywhere after the program: a value that happens to read "-h" belongs to the
    // tool mode before it, which the tool modes check first.
    const auto asks = [&arguments](std::initializer_list<const char *> names) {
        // The minimum keeps the start within bounds for an empty list, where skipping the program
        // name would step past the end.
        return std::any_of(arguments.begin() + std::min<std::ptrdiff_t>(1, std::ptrdiff_t(arguments.size())),
                           arguments.end(), [&names](const std::string &argument) {
                               return std::any_of(names.begin(), names.end(),
                                                  [&argument](const char *name) { return argument == name; });
                           });
    };
    // Tested first, so help wins when both switches are given.
    if (asks({"--help", "-h"})) {
        std::fputs(usage().c_str(), stdout);
        std::fflush(stdout);
        return 0;
    }
    if (asks({"--version"})) {
        std::fputs(versionLine().c_str(), stdout);
        std::fflush(stdout);
        return 0;
    }
    return std::nullopt;
}

std::optional<std::string> unknownSwitch(const std::vector<std::string> &arguments)
{
    // A long switch missing here ends an interactive start with status 2.
    static const std::set<std::string_view> known = {
        // The program's own.
        "--launcher", "--darireri", "--background", "--material-preview", "--update-failed",
        // Qt's, which it also takes with two dashes.
        "--platform", "--platformpluginpath", "--platformtheme", "--plugin", "--qwindowgeometry", "--qwindowicon",
        "--qwindowtitle", "--reverse", "--session", "--display", "--geometry", "--style", "--stylesheet",
        "--widgetcount", "--nograb", "--dograb", "--sync"};
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string &argument = arguments[index];
        // Single-dash options and plain values pass unchecked, as "fusion" does after "--style".
        if (!argument.starts_with("--"))
            continue;
        // "--style=fusion" is looked up as "--style"; without an equals sign the whole argument is
        // the name.
        const std::string name = argument.substr(0, argument.find('='));
        if (!known.contains(name))
            return argument;
    }
    return std::nullopt;
}

std::optional<int> refuseUnknownSwitch(const std::vector<std::string> &arguments)
{
    const auto unknown = unknownSwitch(arguments);
    if (!unknown)
        return std::nullopt;
    std::fprintf(stderr, "quorvel：未知选项 %s\n\n%s", unknown->c_str(), usage().c_str());
    return 2;
}

} // namespace QuorvelDarireri::CommandLineHelp
