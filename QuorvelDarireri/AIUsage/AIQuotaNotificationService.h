#pragma once

#include "QuorvelDarireri/AIUsage/AIQuotaNotificationProviding.h"

#include <QPointer>

namespace QuorvelDarireri {

class UserNotificationCenter;
struct UserNotificationRequest;

/// The quota alerts on the desktop's notification service. The desktop has no per-application permission, so the
/// alerts count as allowed exactly when a notification server answers; without a program identifier they are
/// unavailable, the service is not asked and a request prompts nothing.
class AIQuotaNotificationService final : public AIQuotaNotificationProviding
{
public:
    /// `center` must outlive the service or be a QObject that may go away first (the service then answers
    /// `unavailable` and fails deliveries).
    AIQuotaNotificationService(UserNotificationCenter &center, bool hasProgramIdentifier);
    ~AIQuotaNotificationService() override;
    AIQuotaNotificationService(const AIQuotaNotificationService &) = delete;
    AIQuotaNotificationService &operator=(const AIQuotaNotificationService &) = delete;

    void permissionStatus(std::function<void(ZazovoruVoda::AIQuotaNotificationPermission)> done) override;
    void requestPermission(std::function<void(bool granted, std::optional<QString> error)> done) override;
    void deliver(const ZazovoruVoda::AIQuotaAlertEvent &event,
                 std::function<void(std::optional<QString> error)> done) override;
    /// Follows the desktop's notification server: one that starts after the program makes alerts possible.
    void watchPermission(std::function<void()> changed) override;

    /// Groups every quota alert on the desktop.
    static constexpr const char *kThreadIdentifier = "quorvel-ai-quota";
    /// The notification for `event`: "quorvel-ai:<window key>:<level>", so a repeat replaces the one shown.
    static UserNotificationRequest request(const ZazovoruVoda::AIQuotaAlertEvent &event);
    /// "每周额度", "5 小时额度" or "90 分钟额度".
    static QString windowLabel(std::int64_t durationMinutes);
    /// The used percentage rounded down, "<1" between 0 and 1, "—" when it is not a finite non-negative number.
    static QString percentText(double usedPercent);

private:
    QPointer<UserNotificationCenter> m_center;
    bool m_hasProgramIdentifier;
    QMetaObject::Connection m_watch;
};

} // namespace QuorvelDarireri
