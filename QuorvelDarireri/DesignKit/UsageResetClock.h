#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace QuorvelDarireri {

/// The one clock of the usage views: a tick every second (reading ages) and one every minute (reset countdowns),
/// each on whole multiples of its interval counted from 2001-01-01 00:00:00 UTC, so that every card of a page
/// refreshes in one pass. `restart()` re-renders at once, between ticks: the root calls it when the program
/// becomes active, the machine wakes or the system clock is changed. Its timers run only while a view listens.
class UsageResetClock : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<ZazovoruVoda::Date()>;

    explicit UsageResetClock(Clock clock = {}, QObject *parent = nullptr);

    ZazovoruVoda::Date now() const;
    /// How many times the clock was restarted.
    int generation() const { return m_generation; }
    /// Ticks both signals at once with the current time and counts the next ticks from now on.
    void restart();
    /// Whether the timers run (only while a view listens to a tick).
    bool isTicking() const { return m_second.isActive() || m_minute.isActive(); }

    /// Milliseconds from `now` to the next whole multiple of `intervalSeconds` counted from 2001-01-01 UTC (a full
    /// interval when `now` lies exactly on one), at least 1.
    static int millisecondsUntilNextMultiple(ZazovoruVoda::Date now, double intervalSeconds);

Q_SIGNALS:
    void secondTicked(ZazovoruVoda::Date now);
    void minuteTicked(ZazovoruVoda::Date now);

protected:
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    void arm(QTimer &timer, double intervalSeconds);
    void updateTimers();

    Clock m_now;
    QTimer m_second;
    QTimer m_minute;
    int m_generation = 0;
};

} // namespace QuorvelDarireri
