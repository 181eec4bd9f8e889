/*
 * Answers whether device alerts can be shown and turns monitoring events into desktop
 * notifications. Permission is derived from whether a notification server responds, and an
 * authorization request is simply that same check with its answer mapped to a yes or no. Delivery
 * builds the whole request from the event, budget and rule, then hands it to the notification
 * center, whose result goes back through the caller's callback. The center is held weakly, so both
 * paths check that it still exists.
 */
#include "QuorvelDarireri/DeviceStatus/DeviceAlertService.h"

#include "QuorvelDarireri/Platform/UserNotificationCenter.h"

#include "ZazovoruVoda/Device/DeviceBudgetPeriod.h"

#include <QLocale>
#include <QUuid>
#include <cmath>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::DeviceBudgetPeriod;
using ZazovoruVoda::DeviceMonitoringEvent;
using ZazovoruVoda::DeviceTrafficScope;

QString alertScopeLabel(DeviceTrafficScope scope)
{
    switch (scope) {
    case DeviceTrafficScope::wifi:
        return QStringLiteral("Wi-Fi");
    case DeviceTrafficScope::ethernet:
        return QStringLiteral("有线网络");
    case DeviceTrafficScope::all:
        // Shares the fallback text after the switch, which a value outside the enum would also
        // get.
        break;
    }
    return QStringLiteral("全部网络");
}

QString alertPeriodLabel(DeviceBudgetPeriod period)
{
    // A period with an empty title is labelled as a custom date range. The size is passed along
    // because a string view need not end in a null character.
    const std::string_view name = ZazovoruVoda::title(period);
    return name.empty() ? QStringLiteral("自定义日期") : QString::fromUtf8(name.data(), qsizetype(name.size()));
}

} // namespace

DeviceAlertService::DeviceAlertService(UserNotificationCenter &center, bool hasProgramIdentifier)
    : m_center(&center), m_hasProgramIdentifier(hasProgramIdentifier)
{
}

void DeviceAlertService::permissionStatus(std::function<void(DeviceNotificationPermission)> done)
{
    // Here `done` runs before this function returns, so callers must be ready for an immediate
    // answer.
    if (!m_hasProgramIdentifier || !m_center) {
        done(DeviceNotificationPermission::unavailable);
        return;
    }
    // The lambda captures `done` but not the service, so a late answer does not touch a service
    // that is already gone.
    m_center->checkServerAvailable([done = std::move(done)](bool available) {
        done(available ? DeviceNotificationPermission::authorized : DeviceNotificationPermission::unavailable);
    });
}

void DeviceAlertService::requestAuthorization(std::function<void(bool granted, std::optional<QString> error)> done)
{
    // Nobody is asked on this desktop: a running server is the permission.
    permissionStatus([done = std::move(done)](DeviceNotificationPermission permission) {
        // The error stays empty even on refusal; a missing server shows up only as `granted` being
        // false.
        done(permission == DeviceNotificationPermission::authorized, std::nullopt);
    });
}

UserNotificationRequest DeviceAlertService::request(const DeviceMonitoringEvent &event,
                                                    const ZazovoruVoda::DeviceTrafficBudget &budget,
                                                    const ZazovoruVoda::DeviceTemperatureRule &rule)
{
    UserNotificationRequest request;
    // Only the UUID is upper-cased, the prefix stays lower case. Two calls for the same event give
    // different identifiers.
    request.identifier =
        QStringLiteral("quorvel-device-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Every device notification, budget or temperature, stands in one group on the desktop.
    request.threadIdentifier = QStringLiteral("quorvel-device");
    // Opens both budget texts and goes unused for temperature. Wi-Fi with an untitled period gives
    // "Wi-Fi的自定义日期".
    const QString budgetLead = alertScopeLabel(budget.scope) + QStringLiteral("的") + alertPeriodLabel(budget.period);
    switch (event.kind()) {
    case DeviceMonitoringEvent::Kind::budgetWarning:
        request.title = QStringLiteral("流量预算接近额度");
        request.body = budgetLead + QStringLiteral("已记录流量达到预算的 ") + QString::number(event.percent()) +
                       QStringLiteral("%。仅统计 Quorvel 运行期间采集到的流量。");
        request.userInfo = {{QStringLiteral("quorvelRoute"), QStringLiteral("network")},
                            {QStringLiteral("detail"), QStringLiteral("budget")}};
        break;
    case DeviceMonitoringEvent::Kind::budgetExceeded:
        request.title = QStringLiteral("流量预算已超出");
        // Shortest form prints only the digits the number needs, so 1.5 stays "1.5" and 50 has no
        // decimals. It follows the default locale, unlike the percentage above.
        request.body = budgetLead + QStringLiteral("已记录流量达到或超过 ") +
                       QLocale().toString(budget.limitGB, 'f', QLocale::FloatingPointShortest) +
                       QStringLiteral(" GB。此提醒不会限速或断网。");
        request.userInfo = {{QStringLiteral("quorvelRoute"), QStringLiteral("network")},
                            {QStringLiteral("detail"), QStringLiteral("budget")}};
        break;
    case DeviceMonitoringEvent::Kind::temperature:
        request.title = QString::fromStdString(event.sensor()) + QStringLiteral(" 持续高温");
        // Halves round away from zero, so 85.5 reads 86. The duration comes from `rule`, not from
        // the event, so pass the rule the event was raised under.
        request.body = QStringLiteral("当前 ") + QString::number(std::llround(event.value())) +
                       QStringLiteral("°C，连续采样达到阈值已持续至少 ") + QString::number(rule.sustainedSeconds) +
                       QStringLiteral(" 秒。可前往设备状态查看。");
        // Temperature alerts carry the device route, whereas both budget alerts carry the network
        // one.
        request.userInfo = {{QStringLiteral("quorvelRoute"), QStringLiteral("device")},
                            {QStringLiteral("detail"), QStringLiteral("thermal")}};
        break;
    }
    return request;
}

void DeviceAlertService::deliver(const DeviceMonitoringEvent &event, const ZazovoruVoda::DeviceTrafficBudget &budget,
                                 const ZazovoruVoda::DeviceTemperatureRule &rule,
                                 std::function<void(std::optional<QString> error)> done)
{
    // Only the center is checked; the program identifier matters to `permissionStatus` alone.
    if (!m_center) {
        done(QStringLiteral("通知服务不可用"));
        return;
    }
    // The request holds its own strings, so the event, budget and rule need not outlive this call
    // even if the answer comes later.
    m_center->add(request(event, budget, rule),
                  [done = std::move(done)](const std::optional<QString> &error) { done(error); });
}

} // namespace QuorvelDarireri
