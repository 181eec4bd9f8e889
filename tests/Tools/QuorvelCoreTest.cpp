// The report tool as a person runs it: the real `quorvel-core` on a configuration saved in a temporary data
// folder, its standard output read as the bytes a terminal would receive.

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Launcher/ConfigurationStore.h"
#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"

#include "Support/ChildProcess.h"
#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::ChildProcess;

namespace QuorvelCoreTestCases {

namespace {

KeyBinding application(const std::string &name, const std::string &location, std::string_view alias = {})
{
    LaunchTarget target;
    target.kind = TargetKind::app;
    target.name = name;
    target.location = location;
    return KeyBinding(target, alias);
}

/// The first control a terminal would act on (C0 other than the line feed, DEL, or C1 in UTF-8), as its
/// offset; none when the output holds nothing of the kind.
std::optional<std::size_t> firstTerminalControl(const std::string &output)
{
    for (std::size_t i = 0; i < output.size(); ++i) {
        const auto byte = static_cast<unsigned char>(output[i]);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F)
            return i;
        if (byte == 0xC2 && i + 1 < output.size() && static_cast<unsigned char>(output[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(output[i + 1]) <= 0x9F)
            return i;
    }
    return std::nullopt;
}

} // namespace

TEST(QuorvelCoreTest, NamesWithTerminalControlsArePrintedEscaped)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    DarireriConfiguration configuration;
    configuration.bindings["A"] = application("\x1b]0;已接管\x07终端", "/opt/apps/title.desktop");
    configuration.bindings["S"] = application("\x1b[2J\x1b[H清屏", "/opt/apps/\x1b[31mred.desktop");
    configuration.bindings["D"] = application("Plain", "/opt/apps/plain.desktop", "别名\r\n  F  伪造的行");
    configuration.bindings["F"] = application("\xC2\x9B"
                                              "31m微信",
                                              "/opt/apps/wechat.desktop");
    ASSERT_NO_THROW(ConfigurationStore(folder / "configuration.json").save(configuration));

    ChildProcess tool({ZazovoruVodaTests::TestPaths::coreTool(), folder.path().string()});
    const std::string output = tool.readToEnd();
    const auto exit = tool.wait();
    ASSERT_TRUE(exit.exited && exit.code == 0) << tool.standardError() << output;

    const auto control = firstTerminalControl(output);
    EXPECT_FALSE(control) << "raw control at byte " << control.value_or(0) << " of:\n" << output;
    EXPECT_TRUE(Text::isValidUtf8(output));
    for (const char *printed : {"  A  \\x1b]0;已接管\\x07终端  (/opt/apps/title.desktop)\n",
                                "  S  \\x1b[2J\\x1b[H清屏  (/opt/apps/\\x1b[31mred.desktop)\n",
                                "  D  别名\\x0d\\x0a  F  伪造的行  (/opt/apps/plain.desktop)\n",
                                "  F  \\u009b31m微信  (/opt/apps/wechat.desktop)\n"})
        EXPECT_NE(output.find(printed), std::string::npos) << printed << "\nnot in:\n" << output;
    // Four bindings, four lines: no name adds one of its own.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 8) << output;
}

TEST(QuorvelCoreTest, ADataFolderNamedWithControlsIsPrintedEscaped)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const auto data = folder / "data\x1b[2J\xff";
    std::filesystem::create_directories(data);

    ChildProcess tool({ZazovoruVodaTests::TestPaths::coreTool(), data.string()});
    const std::string output = tool.readToEnd();
    const auto exit = tool.wait();
    ASSERT_TRUE(exit.exited && exit.code == 0) << tool.standardError() << output;
    EXPECT_FALSE(firstTerminalControl(output)) << output;
    EXPECT_NE(output.find("data\\x1b[2J\\xff\n"), std::string::npos) << output;
}

} // namespace QuorvelCoreTestCases
