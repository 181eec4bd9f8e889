// Quota alerts on a real notification server: python3-dbusmock's notification daemon on the test session's bus.
#include "QuorvelDarireri/AIUsage/AIQuotaNotificationService.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/Platform/Linux/FreedesktopNotificationCenter.h"
#include "QuorvelDarireri/Support/DesktopNotificationsTest.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AIQuotaAlertStore.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <cmath>
#include <cstdlib>

using namespace QuorvelDarireri;
namespace AIDocumentDate = ZazovoruVoda::AIDocumentDate;
using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIQuotaAlertConfiguration;
using ZazovoruVoda::AIQuotaAlertEvent;
using ZazovoruVoda::AIQuotaAlertLevel;
using ZazovoruVoda::AIQuotaAlertStore;
using ZazovoruVoda::AIQuotaNotificationPermission;
using ZazovoruVoda::AIQuotaSource;
namespace AIUsageDocuments = ZazovoruVoda::AIUsageDocuments;
using ZazovoruVoda::AIUsageSourceConfiguration;
using ZazovoruVoda::Date;
using ZazovoruVoda::QuorvelNotificationTarget;

namespace AIQuotaNotificationServiceTestCases {

namespace {

using QuorvelDarireri::TestSupport::processUntil;

// The threshold follows from the level: critical gives 90, the other levels 75, so a case never
// states it and the expected texts have to agree. The window's reset time is left unset, and that
// shows up in the alert's identifier.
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

// The base fixture supplies the notification center in `notifications` and the list of opened
// targets in `activations`. This class adds nothing to it except a suite name of its own.
class AIQuotaNotificationServiceTest : public TestSupport::DesktopNotificationsTest
{
};

} // namespace

// The cases run through one service and one daemon, so recorded calls and activations pile up from
// row to row. That is why the checks look at the newest entry and not at the first.
TEST_F(AIQuotaNotificationServiceTest, EachAlertIsWordedByWindowAndLevelAndItsClickOpensItsProvider)
{
    struct Case
    {
        const char *name;
        AIQuotaAlertEvent event;
        QString title;
        QString body;
    };
    // The rows pick the edges of the wording. 80.9 is cut to 80, not rounded to 81; 300 minutes
    // are 5 whole hours; 10080 minutes are 7 days and read as weekly; 90 minutes make no whole
    // hours and stay minutes; a NaN percentage becomes a dash.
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
        // The outer optional tells whether the callback has run, the inner one holds its error. A
        // single optional could not tell "delivered without error" from "not answered yet".
        std::optional<std::optional<QString>> answer;
        service.deliver(c.event, [&answer](std::optional<QString> error) { answer = error; });
        ASSERT_TRUE(processUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, std::nullopt);
        const auto calls = NotificationDaemonMock::notifyCalls();
        ASSERT_FALSE(calls.empty());
        // In the desktop's Notify call the arguments at index 3 and 4 are the summary and the
        // body.
        EXPECT_EQ(calls.back().at(3).toString(), c.title);
        EXPECT_EQ(calls.back().at(4).toString(), c.body);
        // One grouping key for every quota alert, so the desktop gathers them.
        EXPECT_EQ(TestSupport::notifyHints(calls.back()).value("category").toString(), "quorvel-ai-quota");
        EXPECT_EQ(TestSupport::notifyHints(calls.back()).value("x-quorvel-group").toString(), "quorvel-ai-quota");
        // The count is taken before the click, because earlier rows have already left their
        // activations in the list. Waiting for a non-empty list would pass at once from the second
        // row on.
        const std::size_t before = activations.size();
        // "default" is the action key for a click on the notification itself. The signal names a
        // notification by its id, and the number of calls so far serves as the id of the newest
        // one: 1 in the first row, 2 in the second. An extra notification closed or replaced in
        // between would break that match.
        NotificationDaemonMock::emitSignal("ActionInvoked", "us", {uint(calls.size()), QString("default")});
        ASSERT_TRUE(processUntil([&] { return activations.size() > before; }));
        EXPECT_EQ(activations.back(), QuorvelNotificationTarget::ai(c.event.window.provider));
    }
    // The event has no reset time, so the identifier carries "unknown-reset" in that place, next
    // to the provider and the window's 10080 minutes.
    EXPECT_EQ(AIQuotaNotificationService::request(cases[1].event).identifier,
              QStringLiteral("quorvel-ai:codex:10080:unknown-reset:2"));
    // Cut to a whole number, 0.4 would read as 0 and look like an unused quota, so a small share
    // gets its own text.
    EXPECT_EQ(AIQuotaNotificationService::percentText(0.4), QStringLiteral("<1"));
}

TEST_F(AIQuotaNotificationServiceTest, PermissionFollowsTheServerAndTheProgramIdentifier)
{
    // Turns the callback into a return value by running the event loop until it has answered.
    // EXPECT is used because ASSERT cannot return from a function with a result; without an answer
    // the value is `unknown`, which fails both comparisons below.
    const auto permission = [](AIQuotaNotificationService &service) {
        std::optional<AIQuotaNotificationPermission> answer;
        service.permissionStatus([&answer](AIQuotaNotificationPermission value) { answer = value; });
        EXPECT_TRUE(processUntil([&] { return answer.has_value(); }));
        return answer.value_or(AIQuotaNotificationPermission::unknown);
    };
    AIQuotaNotificationService named(*notifications, true);
    EXPECT_EQ(permission(named), AIQuotaNotificationPermission::authorized);
    // The same server is running as for `named`, so the different answer can come from the flag
    // alone.
    AIQuotaNotificationService bare(*notifications, false);
    EXPECT_EQ(permission(bare), AIQuotaNotificationPermission::unavailable);
    std::optional<bool> granted;
    bare.requestPermission([&granted](bool value, std::optional<QString>) { granted = value; });
    // Nothing runs the event loop between the request and this check, so the refusal has to arrive
    // during the call itself.
    EXPECT_EQ(granted, false);
    EXPECT_TRUE(NotificationDaemonMock::notifyCalls().empty());
}

// A login that starts the program before its notification server: the first refresh finds no server, so nothing is
// posted; once the server takes its name the due alert is posted at once, without another refresh or a restart.
TEST(AIQuotaNotificationLateServerTest, AlertsStartWhenTheServerAppearsAfterTheProgram)
{
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run through scripts/with-desktop-session.sh";
    // The bus name must still be free here. With a server already registered the first refresh
    // would post the alert, and the late start would prove nothing.
    ASSERT_FALSE(QDBusConnection::sessionBus()
                     .interface()
                     ->isServiceRegistered(QString::fromLatin1(NotificationDaemonMock::service))
                     .value());
    const Date now = *AIDocumentDate::parseISO8601("2026-12-16T00:00:00Z");
    ZazovoruVodaTests::TemporaryFolder folder;
    const auto data = folder / "AI/AIUsage";
    folder.write("home/.claude/projects/p/a.jsonl", "");
    // The reading is 30 seconds old and its window resets an hour after `now`. Its 80 percent lies
    // over the warning threshold of 75 and under the critical one of 90, so a single warning is
    // due.
    folder.write("AI/AIUsage/claude-quota.json",
                 R"({"observedAt":")" + *AIDocumentDate::formatISO8601(now.addingSeconds(-30)) +
                     R"(","rate_limits":{"five_hour":{"used_percentage":80,"resets_at":)" +
                     std::to_string(now.unixSeconds() + 3600) + "}}}");
    // This replaces the folder's mode instead of adding to it: group and others lose their access,
    // whatever the umask had granted.
    std::filesystem::permissions(data, std::filesystem::perms::owner_all);
    const AIUsageSourceConfiguration claude{AIProvider::claude,
                                            true,
                                            (folder / "home/.claude/projects").string(),
                                            (data / "claude-quota.json").string(),
                                            {},
                                            {},
                                            {}};
    folder.write("AI/AIUsage/sources.json", AIUsageDocuments::encodeConfigurations({claude}));
    AIQuotaAlertConfiguration alerts;
    alerts.rule.enabled = true;
    // The sources and the enabled rule go to disk before the model is made, since the model is
    // handed the folder and not these objects.
    AIQuotaAlertStore{data / "quota-alerts.json"}.save(alerts);

    // Constructing the daemon object does not start it; the server takes its name further down,
    // after the first refresh has ended.
    NotificationDaemonMock daemon;
    FreedesktopNotificationCenter center(QDBusConnection::sessionBus(), "Quorvel");
    AIQuotaNotificationService service(center, true);
    const ZazovoruVoda::FakeWallClock wallClock{now};
    ClaudeClientMissingSubscription missingClaude;
    AIUsageModel::Environment environment;
    environment.claudeSubscription = &missingClaude;
    // Without the automatic start, the explicit refresh below is the one this test asks for, and
    // its end can be waited for.
    environment.automaticStart = false;
    environment.notifications = &service;
    environment.clock = &wallClock;
    environment.homeDirectory = folder / "home";
    environment.claudeConfigVariable = std::string();
    environment.scanWorkers = 1;
    auto model = std::make_unique<AIUsageModel>(folder / "AI", std::move(environment));
    model->refresh();
    ASSERT_TRUE(processUntil([&] { return !model->isRefreshing(); }));
    EXPECT_EQ(model->quotas().notificationPermission(), AIQuotaNotificationPermission::unavailable);

    // A fatal failure inside start() would leave that function alone, and the test would go on to
    // wait for a server that never came.
    ASSERT_NO_FATAL_FAILURE(daemon.start());
    // No refresh is requested between the start of the server and this wait, so the alert has to
    // be set off by the server's appearance.
    ASSERT_TRUE(processUntil([&] { return !NotificationDaemonMock::notifyCalls().empty(); }));
    const auto calls = NotificationDaemonMock::notifyCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front().at(3).toString(), "Claude 额度接近关注阈值");
    EXPECT_EQ(model->quotas().notificationPermission(), AIQuotaNotificationPermission::authorized);
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    model.reset();
}

} // namespace AIQuotaNotificationServiceTestCases
