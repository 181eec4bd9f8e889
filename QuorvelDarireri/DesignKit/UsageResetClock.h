#pragma once

#include "ZazovoruVoda/Foundation/WallClock.h"

#include <QObject>
#include <QTimer>

namespace QuorvelDarireri {

/// The one clock of the usage views: a tick every second (reading ages) and one every minute (reset countdowns),
/// each on whole multiples of its interval counted from 2001-01-01 00:00:00 UTC, so that every card of a page
/// refreshes in one pass. `restart()` re-renders at once, between ticks: the root calls it when the program
/// becomes active, the machine wakes or the system clock is changed. Its timers run only while a view listens. It
/// reads the root's wall clock and is one itself, so a view handed it reads the time its ticks carry.
class UsageResetClock : public QObject, public ZazovoruVoda::WallClock
{
    Q_OBJECT

public:
    /// Reads the time on `clock` (the root's; the system's when none), which must outlive it.
    explicit UsageResetClock(const ZazovoruVoda::WallClock *clock = nullptr, QObject *parent = nullptr);

    ZazovoruVoda::Date now() const override;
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

    const ZazovoruVoda::WallClock *m_clock = nullptr;
    QTimer m_second;
    QTimer m_minute;
    int m_generation = 0;
};

} // namespace QuorvelDarireri
