// Device alerts on a real notification server: python3-dbusmock's notification daemon on the test session's bus.
#include "QuorvelDarireri/DeviceStatus/DeviceAlertService.h"

#include "QuorvelDarireri/Platform/Linux/FreedesktopNotificationCenter.h"
#include "QuorvelDarireri/Support/DesktopNotificationsTest.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QLocale>

using namespace QuorvelDarireri;
using ZazovoruVoda::DeviceBudgetPeriod;
using ZazovoruVoda::DeviceMonitoringEvent;
using ZazovoruVoda::DeviceTemperatureRule;
using ZazovoruVoda::DeviceTrafficBudget;
using ZazovoruVoda::DeviceTrafficScope;
using ZazovoruVoda::QuorvelNotificationTarget;

namespace DeviceAlertServiceTestCases {

namespace {

using QuorvelDarireri::TestSupport::processUntil;

/// The title and body of every Notify call the server received, oldest first.
std::vector<std::pair<QString, QString>> notifiedTexts()
{
    // Notify carries its arguments in the order application name, replaced id, icon, summary,
    // body, actions, hints, timeout, so index 3 is the title and index 4 the body.
    std::vector<std::pair<QString, QString>> texts;
    for (const QVariantList &arguments : NotificationDaemonMock::notifyCalls())
        texts.emplace_back(arguments.at(3).toString(), arguments.at(4).toString());
    return texts;
}

// A switched-on budget with its notifications on. The warning percentage keeps its default,
// because a warning event brings its own figure, such as the 80 in budgetWarning(80).
DeviceTrafficBudget budget(DeviceTrafficScope scope, DeviceBudgetPeriod period, double limitGB)
{
    DeviceTrafficBudget value;
    value.enabled = true;
    value.scope = scope;
    value.period = period;
    value.limitGB = limitGB;
    value.notificationsEnabled = true;
    return value;
}

class DeviceAlertServiceTest : public TestSupport::DesktopNotificationsTest
{
protected:
    // Turns the callback of deliver into a return value: nullopt means delivered, a string is the
    // error. If the wait runs out, the result is the text "no answer", so a missing callback can't
    // pass for a delivery.
    std::optional<QString> deliver(DeviceAlertService &service, const DeviceMonitoringEvent &event,
                                   const DeviceTrafficBudget &budgetInForce, const DeviceTemperatureRule &rule = {})
    {
        // The outer optional records whether the callback ran, the inner one its error. A success
        // sets the outer to an engaged value holding an empty inner, which a single optional could
        // not tell from no answer yet.
        std::optional<std::optional<QString>> answer;
        service.deliver(event, budgetInForce, rule, [&answer](std::optional<QString> error) { answer = error; });
        EXPECT_TRUE(processUntil([&] { return answer.has_value(); }));
        return answer.value_or(QString("no answer"));
    }

    // Waits for the status callback in the same way; without an answer the check fails and the
    // result is unknown, which none of the tests expect.
    DeviceNotificationPermission permission(DeviceAlertService &service)
    {
        std::optional<DeviceNotificationPermission> answer;
        service.permissionStatus([&answer](DeviceNotificationPermission value) { answer = value; });
        EXPECT_TRUE(processUntil([&] { return answer.has_value(); }));
        return answer.value_or(DeviceNotificationPermission::unknown);
    }
};

TEST_F(DeviceAlertServiceTest, EachEventIsWordedFromTheBudgetAndRuleInForceAndItsClickRoutes)
{
    DeviceTemperatureRule rule;
    // The 45 has to come back in the temperature bodies ("至少 45 秒"), which shows that the wording
    // uses the rule passed to deliver.
    rule.sustainedSeconds = 45;
    // Formatted with the default locale, since grouping and decimal signs differ between machines:
    // 1500.5 may read 1,500.5 or 1.500,5. The shortest form adds no padding zeros.
    const QString limit = QLocale().toString(1500.5, 'f', QLocale::FloatingPointShortest);
    struct Case
    {
        const char *name;
        DeviceMonitoringEvent event;
        DeviceTrafficBudget budget;
        QString title;
        QString body;
        QuorvelNotificationTarget route;
    };
    // The budget rows vary scope and period to cover their names in the text. The temperature rows
    // sit on both sides of the rounding step: 84.5 reads 85 and 91.4 reads 91.
    const Case cases[] = {
        {"warning names scope and period", DeviceMonitoringEvent::budgetWarning(80),
         budget(DeviceTrafficScope::wifi, DeviceBudgetPeriod::week, 10), "流量预算接近额度",
         "Wi-Fi的每周已记录流量达到预算的 80%。仅统计 Quorvel 运行期间采集到的流量。",
         QuorvelNotificationTarget::networkBudget()},
        {"exceeded names the limit in the user's format", DeviceMonitoringEvent::budgetExceeded(),
         budget(DeviceTrafficScope::ethernet, DeviceBudgetPeriod::custom, 1500.5), "流量预算已超出",
         "有线网络的自定义日期已记录流量达到或超过 " + limit + " GB。此提醒不会限速或断网。",
         QuorvelNotificationTarget::networkBudget()},
        {"half a degree rounds up", DeviceMonitoringEvent::temperature("CPU", 84.5),
         budget(DeviceTrafficScope::all, DeviceBudgetPeriod::month, 100), "CPU 持续高温",
         "当前 85°C，连续采样达到阈值已持续至少 45 秒。可前往设备状态查看。", QuorvelNotificationTarget::thermal()},
        {"below the half rounds down", DeviceMonitoringEvent::temperature("GPU", 91.4),
         budget(DeviceTrafficScope::all, DeviceBudgetPeriod::quarter, 100), "GPU 持续高温",
         "当前 91°C，连续采样达到阈值已持续至少 45 秒。可前往设备状态查看。", QuorvelNotificationTarget::thermal()},
    };
    // One service handles the whole table, so the server's call list grows by one per row and the
    // newest entry belongs to the current row.
    DeviceAlertService service(*notifications, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(deliver(service, c.event, c.budget, rule), std::nullopt);
        const auto texts = notifiedTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back().first, c.title);
        EXPECT_EQ(texts.back().second, c.body);
        // Budget and temperature alerts alike stand in the device group on the desktop.
        const QVariantMap hints = TestSupport::notifyHints(NotificationDaemonMock::notifyCalls().back());
        EXPECT_EQ(hints.value("category").toString(), "quorvel-device");
        EXPECT_EQ(hints.value("x-quorvel-group").toString(), "quorvel-device");
        // Clicks from earlier rows stay in the list, so the wait below looks for growth beyond
        // this count and not for a non-empty list.
        const std::size_t before = activations.size();
        // Plays the user's click: the signal carries a notification id and an action key,
        // "default" being the click on the notification itself. The id is taken to equal the
        // number of Notify calls so far, 1 for the first row and 4 for the last.
        NotificationDaemonMock::emitSignal("ActionInvoked", "us", {uint(texts.size()), QString("default")});
        ASSERT_TRUE(processUntil([&] { return activations.size() > before; }));
        EXPECT_EQ(activations.back(), c.route);
    }
}

TEST_F(DeviceAlertServiceTest, TwoDeliveriesOfOneEventGetDistinctDeviceIdentifiers)
{
    // The event and the budget figures are the same for both requests, so the identifiers can
    // differ only by the part generated for each request.
    const auto event = DeviceMonitoringEvent::budgetExceeded();
    const auto first =
        DeviceAlertService::request(event, budget(DeviceTrafficScope::all, DeviceBudgetPeriod::day, 1), {});
    const auto second =
        DeviceAlertService::request(event, budget(DeviceTrafficScope::all, DeviceBudgetPeriod::day, 1), {});
    EXPECT_NE(first.identifier, second.identifier);
    for (const auto &request : {first, second}) {
        EXPECT_TRUE(request.identifier.startsWith("quorvel-device-"));
        const QString uuid = request.identifier.mid(QStringLiteral("quorvel-device-").size());
        EXPECT_EQ(uuid, uuid.toUpper());
        // 32 hex digits and 4 hyphens make 36 characters; a UUID written with braces would have
        // 38.
        EXPECT_EQ(uuid.size(), 36);
        EXPECT_EQ(request.userInfo.size(), 2);
    }
}

TEST_F(DeviceAlertServiceTest, AnsweringServerMeansAuthorizedAndAGoneServerUnavailable)
{
    DeviceAlertService service(*notifications, true);
    EXPECT_EQ(permission(service), DeviceNotificationPermission::authorized);
    std::optional<bool> granted;
    service.requestAuthorization([&granted](bool value, std::optional<QString> error) {
        EXPECT_EQ(error, std::nullopt);
        granted = value;
    });
    ASSERT_TRUE(processUntil([&] { return granted.has_value(); }));
    EXPECT_TRUE(*granted);

    // The same service is used on purpose: it reported authorized a moment ago, so the status must
    // be asked anew and not remembered.
    daemon.stop();
    EXPECT_EQ(permission(service), DeviceNotificationPermission::unavailable);
    // With the server gone, deliver must still call back, and with an error. The fallback text
    // would satisfy this comparison too, so it is the wait inside the helper that catches a
    // missing callback.
    EXPECT_NE(deliver(service, DeviceMonitoringEvent::budgetExceeded(),
                      budget(DeviceTrafficScope::all, DeviceBudgetPeriod::day, 1)),
              std::nullopt);
}

TEST_F(DeviceAlertServiceTest, WithoutAProgramIdentifierNothingIsAsked)
{
    // Only the flag differs from the other tests; the notification center is the same one.
    DeviceAlertService service(*notifications, false);
    EXPECT_EQ(permission(service), DeviceNotificationPermission::unavailable);
    std::optional<bool> granted;
    // The request is still answered, with a refusal, so a caller waiting for the callback does not
    // hang.
    service.requestAuthorization([&granted](bool value, std::optional<QString>) { granted = value; });
    ASSERT_TRUE(processUntil([&] { return granted.has_value(); }));
    EXPECT_FALSE(*granted);
    EXPECT_TRUE(notifiedTexts().empty());
}

} // namespace

} // namespace DeviceAlertServiceTestCases
