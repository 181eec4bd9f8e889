/*
 * Turns quota alerts into desktop notifications and tells whether they can be shown at all. The
 * permission is worked out from one availability check of the notification centre, so requesting
 * it runs the same path as reading it. A delivery does not ask for the permission first: it builds
 * a request from the event with the static text helpers and hands it to the centre. The centre is
 * held by a guarded pointer that turns null when it goes, which is why the public operations test
 * it before use.
 */
#include "QuorvelDarireri/AIUsage/AIQuotaNotificationService.h"

#include "QuorvelDarireri/Platform/UserNotificationCenter.h"

#include "ZazovoruVoda/AIUsage/AIQuotaSource.h"

#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::AIQuotaAlertEvent;
using ZazovoruVoda::AIQuotaAlertLevel;
using ZazovoruVoda::AIQuotaNotificationPermission;

AIQuotaNotificationService::AIQuotaNotificationService(UserNotificationCenter &center, bool hasProgramIdentifier)
    : m_center(&center), m_hasProgramIdentifier(hasProgramIdentifier)
{
}

AIQuotaNotificationService::~AIQuotaNotificationService()
{
    // The centre is the connection's context, so the connection would otherwise outlive this
    // object and go on calling `changed`.
    QObject::disconnect(m_watch);
}

void AIQuotaNotificationService::watchPermission(std::function<void()> changed)
{
    // Runs before the checks below, so an empty `changed` ends the earlier watch without starting
    // a new one.
    QObject::disconnect(m_watch);
    if (!changed || !m_center || !m_hasProgramIdentifier)
        return;
    // The new availability is dropped; a watcher learns the state by calling permissionStatus
    // again.
    m_watch = QObject::connect(m_center, &UserNotificationCenter::serverAvailabilityChanged, m_center,
                               [changed = std::move(changed)](bool) { changed(); });
}

void AIQuotaNotificationService::permissionStatus(std::function<void(AIQuotaNotificationPermission)> done)
{
    if (!m_hasProgramIdentifier || !m_center) {
        done(AIQuotaNotificationPermission::unavailable);
        return;
    }
    m_center->checkServerAvailable([done = std::move(done)](bool available) {
        done(available ? AIQuotaNotificationPermission::authorized : AIQuotaNotificationPermission::unavailable);
    });
}

void AIQuotaNotificationService::requestPermission(std::function<void(bool, std::optional<QString>)> done)
{
    // Nobody is asked on this desktop: a running server is the permission.
    permissionStatus([done = std::move(done)](AIQuotaNotificationPermission permission) {
        done(permission == AIQuotaNotificationPermission::authorized, std::nullopt);
    });
}

QString AIQuotaNotificationService::windowLabel(std::int64_t durationMinutes)
{
    // 7 × 24 × 60 minutes. Tested first, because 10080 also divides by 60 and would read as 168
    // hours.
    if (durationMinutes == 10080)
        return QStringLiteral("每周额度");
    if (durationMinutes % 60 == 0)
        return QString::number(durationMinutes / 60) + QStringLiteral(" 小时额度");
    return QString::number(durationMinutes) + QStringLiteral(" 分钟额度");
}

QString AIQuotaNotificationService::percentText(double usedPercent)
{
    // Must precede the cast below: converting NaN or an infinity to an integer is undefined.
    if (!std::isfinite(usedPercent) || usedPercent < 0)
        return QStringLiteral("—");
    if (usedPercent > 0 && usedPercent < 1)
        return QStringLiteral("<1");
    // Exactly 0 gets here and shows "0"; 79.9 shows "79", so a value just under a threshold is not
    // rounded up to it.
    return QString::number(static_cast<long long>(std::floor(usedPercent)));
}

UserNotificationRequest AIQuotaNotificationService::request(const AIQuotaAlertEvent &event)
{
    const bool claude = event.window.provider == ZazovoruVoda::AIProvider::claude;
    const QString provider = claude ? QStringLiteral("Claude") : QStringLiteral("Codex");
    UserNotificationRequest request;
    request.identifier = QString::fromStdString(event.id());
    request.title = provider + (event.level == AIQuotaAlertLevel::critical ? QStringLiteral(" 额度紧张")
                                                                           : QStringLiteral(" 额度接近关注阈值"));
    const QString percent = percentText(event.usedPercent);
    const std::string_view source = ZazovoruVoda::displayName(event.source);
    // The dash stands without a percent sign, while "<1" keeps it and reads "<1%".
    request.body = windowLabel(event.window.durationMinutes) + QStringLiteral("已用 ") + percent +
                   (percent == QStringLiteral("—") ? QString() : QStringLiteral("%")) + QStringLiteral("，达到 ") +
                   QString::number(event.threshold) + QStringLiteral("% 提醒阈值。来源：") +
                   QString::fromUtf8(source.data(), qsizetype(source.size())) + QStringLiteral("。");
    request.threadIdentifier = QString::fromLatin1(kThreadIdentifier);
    request.userInfo = {{QStringLiteral("quorvelRoute"), QStringLiteral("ai")},
                        {QStringLiteral("provider"), claude ? QStringLiteral("claude") : QStringLiteral("codex")}};
    return request;
}

void AIQuotaNotificationService::deliver(const AIQuotaAlertEvent &event,
                                         std::function<void(std::optional<QString>)> done)
{
    if (!m_center) {
        done(QStringLiteral("通知服务不可用"));
        return;
    }
    m_center->add(request(event), [done = std::move(done)](const std::optional<QString> &error) { done(error); });
}

} // namespace QuorvelDarireri
