#pragma once

#include "ZazovoruVoda/Launcher/QuorvelNotificationTarget.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace QuorvelDarireri {

class DesktopWindowFacts;
class NotificationCenter;
class NotificationDetailRequests;
class NotificationRouteOwner;
class RetryTimer;

/// Opens the workbench page a clicked notification belongs to, without ever discarding the user's work: while an
/// editor, a form with unsaved changes, a dialog or a sheet is open, the latest target waits and is tried again on
/// every tick of the retry timer (0.25 s) while the application is active. Main thread only.
class WorkbenchNotificationRouter : public QObject
{
    Q_OBJECT

public:
    /// Answers the launcher controller, or null once it is gone.
    using OwnerLookup = std::function<NotificationRouteOwner *()>;

    static inline const QString blockedMessage = QStringLiteral("请先完成当前编辑；之后会打开通知对应内容。");
    static inline const QString reminderStorageMessage =
        QStringLiteral("提醒数据暂不可用，原文件已保留；已打开日历与提醒。");
    static inline const QString reminderMissingMessage =
        QStringLiteral("这条本机提醒已删除或不可用，已打开日历与提醒。");
    static inline const QString aiProviderMissingMessage = QStringLiteral("通知中的 AI 账户已不可用，已打开 AI 用量。");
    static inline const QString networkBudgetMessage =
        QStringLiteral("已打开网络监控，可从流量预算查看当前额度与提醒。");
    static inline const QString deviceMessage = QStringLiteral("已打开设备状态；这条历史提醒没有保存具体读数位置。");

    /// How often a clicked notification whose page is held (a dialog, the launcher's edit) is tried again.
    static constexpr std::chrono::milliseconds kRetryInterval{250};

    /// Observes "local.quorvel.notification.activated" on `center` until stopped. `retryTimer` ticks the retries
    /// every `kRetryInterval`; without one a held notification is routed only when it is clicked. A retry routes
    /// only while a window of the program is active, as `windowFacts` tell (Qt's application state without them).
    WorkbenchNotificationRouter(OwnerLookup owner, NotificationCenter &center, NotificationDetailRequests &details,
                                const DesktopWindowFacts *windowFacts, std::unique_ptr<RetryTimer> retryTimer,
                                QObject *parent = nullptr);
    ~WorkbenchNotificationRouter() override;

    /// A first attempt for a clicked notification's target; it replaces any target still waiting.
    void handle(const ZazovoruVoda::QuorvelNotificationTarget &target);
    /// The routing decision: true when the target is settled (opened, or dropped because the program quits),
    /// false when it must wait. With `announce`, a blocked target brings the blocking editor forward and says so.
    static bool route(const ZazovoruVoda::QuorvelNotificationTarget &target, NotificationRouteOwner &owner,
                      NotificationDetailRequests &details, bool announce);
    /// Stops observing, forgets the waiting target and ends the retries; stopping twice is harmless.
    void stop();

    const std::optional<ZazovoruVoda::QuorvelNotificationTarget> &pending() const { return m_pending; }
    bool isRetrying() const;
    bool isObserving() const { return static_cast<bool>(m_observer); }

private:
    void startRetry();
    void endRetry();
    void retryTick();

    OwnerLookup m_owner;
    NotificationCenter &m_center;
    NotificationDetailRequests &m_details;
    const DesktopWindowFacts *m_windowFacts;
    std::unique_ptr<RetryTimer> m_retry;
    QMetaObject::Connection m_observer;
    std::optional<ZazovoruVoda::QuorvelNotificationTarget> m_pending;
};

} // namespace QuorvelDarireri
