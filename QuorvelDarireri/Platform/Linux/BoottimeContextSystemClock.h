#pragma once

#include "QuorvelDarireri/Platform/ContextSystemClock.h"
#include "QuorvelDarireri/Platform/Linux/BoottimeRetryTimer.h"

#include <QDBusConnection>
#include <QString>
#include <memory>

class QSocketNotifier;

namespace QuorvelDarireri {

/// The context clock on Linux. The refresh is a `BoottimeRetryTimer`, so time asleep counts towards it. A
/// zone change is noticed two ways: inotify on the folder of `/etc/localtime` (the link is replaced, not written)
/// and `PropertiesChanged` of `org.freedesktop.timedate1` on the system bus. Either one re-detects the default zone
/// (the C library's and ICU's) and emits `systemTimeZoneChanged` once the zone really differs.
class BoottimeContextSystemClock final : public ContextSystemClock
{
    Q_OBJECT

public:
    static inline const QString timedateService = QStringLiteral("org.freedesktop.timedate1");
    static inline const QString timedatePath = QStringLiteral("/org/freedesktop/timedate1");

    /// Watches `localtimePath` (the system's `/etc/localtime` unless a test gives another) and `systemBus`
    /// (which may be disconnected: the file watch still works).
    explicit BoottimeContextSystemClock(const QDBusConnection &systemBus,
                                        QString localtimePath = QStringLiteral("/etc/localtime"),
                                        QObject *parent = nullptr);
    ~BoottimeContextSystemClock() override;

    void startRefresh(std::chrono::seconds interval) override;
    void stopRefresh() override;
    bool isRefreshing() const override { return m_refreshing; }

    /// True when the file watch is in place.
    bool isWatchingZoneFile() const { return m_watchDescriptor >= 0; }
    /// The zone identifier the process last detected ("Asia/Shanghai"); empty when unknown.
    QString detectedZone() const { return m_zone; }

public Q_SLOTS:
    /// Re-detects the default zone and emits `systemTimeZoneChanged` when it differs from the last one.
    void redetectZone();

private Q_SLOTS:
    void onZoneFileEvent();
    void onTimedatePropertiesChanged(const QString &interfaceName, const QVariantMap &changed,
                                     const QStringList &invalidated);

private:
    void watchZoneFile();

    QDBusConnection m_systemBus;
    QString m_localtimePath;
    BoottimeRetryTimer m_refresh{std::chrono::seconds(1)};
    int m_inotifyDescriptor = -1;
    int m_watchDescriptor = -1;
    std::unique_ptr<QSocketNotifier> m_inotifyNotifier;
    bool m_refreshing = false;
    QString m_zone;
};

} // namespace QuorvelDarireri
