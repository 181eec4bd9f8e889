#pragma once

#include <QObject>
#include <chrono>

namespace QuorvelDarireri {

/// The system clock as the workbench context sees it: a periodic weather refresh that keeps counting while the
/// machine sleeps, and word that the system time zone changed. The context model reacts to both; a zone change
/// only recomputes texts and never starts a weather request.
class ContextSystemClock : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~ContextSystemClock() override = default;

    /// Starts (or restarts) the refresh: `refreshDue` every `interval` from now, time asleep included.
    virtual void startRefresh(std::chrono::seconds interval) = 0;
    /// Stops the refresh; no `refreshDue` follows.
    virtual void stopRefresh() = 0;
    virtual bool isRefreshing() const = 0;

Q_SIGNALS:
    /// The refresh interval has passed since the start or the last `refreshDue`. After a sleep longer than the
    /// interval it comes once, at wake.
    void refreshDue();
    /// The system time zone changed; the process's default zone (ICU's and the C library's) already follows it.
    void systemTimeZoneChanged();
};

} // namespace QuorvelDarireri
