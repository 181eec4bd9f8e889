// What the Claude connection controls say and start for each login remedy, and the usage connection kinds.
#include "ZazovoruVoda/AIUsage/ClaudeConnectionPresentation.h"

#include "ZazovoruVoda/ServiceUsage/UsageConnectionKind.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace ClaudeConnectionPresentationTestCases {

// Status text, button title and action come from three separate functions, so each row checks that
// they agree for one remedy. Only signIn starts a sign-in; the other remedies and the empty one
// all run check.
TEST(ClaudeConnectionPresentationTest, EachRemedyHasItsTextTitleAndAction)
{
    const struct
    {
        // Empty when no remedy is given. That is a case of its own with its own title, not a
        // fallback to one of the remedies.
        std::optional<ClaudeLoginRemedy> remedy;
        const char *status, *title;
        ClaudeConnectionAction action;
    } cases[] = {
        {ClaudeLoginRemedy::signIn, "尚未登录 Claude 会员", "登录 Claude 会员", ClaudeConnectionAction::signIn},
        {ClaudeLoginRemedy::switchInTerminal, "当前是 API 账号登录，需要切换为会员登录", "重新检测",
         ClaudeConnectionAction::check},
        {ClaudeLoginRemedy::separateLogin, "当前登录方式不提供会员额度", "重新检测", ClaudeConnectionAction::check},
        {std::nullopt, "检查当前登录并读取会员额度", "连接本机订阅", ClaudeConnectionAction::check},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ClaudeConnectionPresentation::statusText(c.remedy), c.status);
        EXPECT_EQ(ClaudeConnectionPresentation::actionTitle(c.remedy), c.title);
        EXPECT_EQ(ClaudeConnectionPresentation::action(c.remedy), c.action);
    }
}

TEST(ClaudeConnectionPresentationTest, ConnectionKindsMatchTheirRawValuesExactly)
{
    // Vectors compare element by element, so the order of the cases is fixed here as well as their
    // number.
    EXPECT_EQ(allCases<UsageConnectionKind>(),
              (std::vector{UsageConnectionKind::subscription, UsageConnectionKind::traffic, UsageConnectionKind::api}));
    EXPECT_EQ(enumFromRawValue<UsageConnectionKind>("api"), UsageConnectionKind::api);
    // The lookup is case-sensitive and reports an unknown text as an empty optional instead of
    // throwing.
    EXPECT_EQ(enumFromRawValue<UsageConnectionKind>("Subscription"), std::nullopt);
    EXPECT_EQ(enumFromRawValue<UsageConnectionKind>(""), std::nullopt);
    EXPECT_EQ(rawValue(UsageConnectionKind::traffic), "traffic");
}

} // namespace ClaudeConnectionPresentationTestCases
