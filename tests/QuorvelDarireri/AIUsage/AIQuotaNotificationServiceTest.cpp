// Quota alerts on a real notification server: python3-dbusmock's notification daemon on the test session's bus.
#include "QuorvelDarireri/AIUsage/AIQuotaNotificationService.h"

#include "QuorvelDarireri/Platform/Linux/FreedesktopNotificationCenter.h"
#include "QuorvelDarireri/Support/DesktopNotificationsTest.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace QuorvelDarireri;
using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIQuotaAlertEvent;
using ZazovoruVoda::AIQuotaAlertLevel;
using ZazovoruVoda::AIQuotaNotificationPermission;
using ZazovoruVoda::AIQuotaSource;
using ZazovoruVoda::QuorvelNotificationTarget;

namespace AIQuotaNotificationServiceTestCases {

namespace {

using QuorvelDarireri::TestSupport::processUntil;

AIQuotaAlertEvent event(AIProvider provider, std::int64_t minutes, AIQuotaAlertLevel level, double percent,
                        AIQuotaSource source)
{
    AIQuotaAlertEvent made;
    made.window.provider = provider;
    made.window.durationMinutes = minutes;
    made.level = level;
    made.threshold = level == AIQuotaAlertLevel::critical ? 90 : 75;
    made.usedPercent = percent;
    made.source = source;
    return made;
}

class AIQuotaNotificationServiceTest : public TestSupport::DesktopNotificationsTest
{
};

} // namespace

TEST_F(AIQuotaNotificationServiceTest, EachAlertIsWordedByWindowAndLevelAndItsClickOpensItsProvider)
{
    struct Case
    {
        const char *name;
        AIQuotaAlertEvent event;
        QString title;
        QString body;
    };
    const Case cases[] = {
        {"five-hour warning",
         event(AIProvider::claude, 300, AIQuotaAlertLevel::warning, 80.9, AIQuotaSource::claudeStatusLine),
         "Claude 额度接近关注阈值", "5 小时额度已用 80%，达到 75% 提醒阈值。来源：Claude 官方状态栏读数。"},
        {"weekly critical",
         event(AIProvider::codex, 10080, AIQuotaAlertLevel::critical, 92, AIQuotaSource::localSession),
         "Codex 额度紧张", "每周额度已用 92%，达到 90% 提醒阈值。来源：Codex 本地会话额度。"},
        {"odd minutes and an unknown percentage",
         event(AIProvider::codex, 90, AIQuotaAlertLevel::critical, std::nan(""), AIQuotaSource::manual),
         "Codex 额度紧张", "90 分钟额度已用 —，达到 90% 提醒阈值。来源：用户手动记录。"},
    };
    AIQuotaNotificationService service(*notifications, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::optional<QString>> answer;
        service.deliver(c.event, [&answer](std::optional<QString> error) { answer = error; });
        ASSERT_TRUE(processUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, std::nullopt);
        const auto calls = NotificationDaemonMock::notifyCalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().at(3).toString(), c.title);
        EXPECT_EQ(calls.back().at(4).toString(), c.body);
        const std::size_t before = activations.size();
        NotificationDaemonMock::emitSignal("ActionInvoked", "us", {uint(calls.size()), QString("default")});
        ASSERT_TRUE(processUntil([&] { return activations.size() > before; }));
        EXPECT_EQ(activations.back(), QuorvelNotificationTarget::ai(c.event.window.provider));
    }
    EXPECT_EQ(AIQuotaNotificationService::request(cases[1].event).identifier,
              QStringLiteral("quorvel-ai:codex:10080:unknown-reset:2"));
    EXPECT_EQ(AIQuotaNotificationService::percentText(0.4), QStringLiteral("<1"));
}

TEST_F(AIQuotaNotificationServiceTest, PermissionFollowsTheServerAndTheProgramIdentifier)
{
    const auto permission = [](AIQuotaNotificationService &service) {
        std::optional<AIQuotaNotificationPermission> answer;
        service.permissionStatus([&answer](AIQuotaNotificationPermission value) { answer = value; });
        EXPECT_TRUE(processUntil([&] { return answer.has_value(); }));
        return answer.value_or(AIQuotaNotificationPermission::unknown);
    };
    AIQuotaNotificationService named(*notifications, true);
    EXPECT_EQ(permission(named), AIQuotaNotificationPermission::authorized);
    AIQuotaNotificationService bare(*notifications, false);
    EXPECT_EQ(permission(bare), AIQuotaNotificationPermission::unavailable);
    std::optional<bool> granted;
    bare.requestPermission([&granted](bool value, std::optional<QString>) { granted = value; });
    EXPECT_EQ(granted, false);
    EXPECT_TRUE(NotificationDaemonMock::notifyCalls().empty());
}

} // namespace AIQuotaNotificationServiceTestCases
