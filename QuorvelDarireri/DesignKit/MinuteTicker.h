#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace QuorvelDarireri {

/// Calls `tick` when the minute of a clock turns, for a view that shows the time in minutes, only while the view is
/// shown: hidden (its window closed, its page left) it wakes nothing, and shown again it ticks at once, so it never
/// shows a minute it slept through. One single-shot coarse timer is aimed at the next turn of the minute, at most
/// `kLongestWaitMilliseconds` ahead, because the timer's clock stops while the machine sleeps and the wall clock
/// can be set: after either, the shown minute is right again within that wait.
class MinuteTicker final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kLongestWaitMilliseconds = 10'000;
    /// After the turn, so that the clock read then already shows the new minute.
    static constexpr int kPastTheTurnMilliseconds = 50;

    /// `nowSeconds`: the clock the view shows (seconds since 1970); `tick`: reads the texts again.
    MinuteTicker(QWidget *view, std::function<double()> nowSeconds, std::function<void()> tick);

    bool isRunning() const { return m_timer.isActive(); }
    /// The wait the ticker last aimed at: a coarse timer may fire up to 5 % of it later, as Qt allows.
    int aimedMilliseconds() const { return m_timer.interval(); }

    /// How long after `unixSeconds` the next minute turns (plus `kPastTheTurnMilliseconds`), at most
    /// `kLongestWaitMilliseconds`.
    static int waitAfter(double unixSeconds);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void aim();

    QWidget *m_view;
    std::function<double()> m_now;
    std::function<void()> m_tick;
    QTimer m_timer{this};
};

} // namespace QuorvelDarireri
