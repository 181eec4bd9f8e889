#include "QuorvelDarireri/DesignKit/MinuteTicker.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

MinuteTicker::MinuteTicker(QWidget *view, std::function<double()> nowSeconds, std::function<void()> tick)
    : QObject(view), m_view(view), m_now(std::move(nowSeconds)), m_tick(std::move(tick))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_tick();
        aim();
    });
    view->installEventFilter(this);
    if (view->isVisible())
        aim();
}

int MinuteTicker::waitAfter(double unixSeconds)
{
    if (!std::isfinite(unixSeconds))
        return kLongestWaitMilliseconds;
    const double intoMinute = unixSeconds - std::floor(unixSeconds / 60) * 60;
    const int untilTurn = int(std::ceil((60 - intoMinute) * 1000)) + kPastTheTurnMilliseconds;
    return std::clamp(untilTurn, kPastTheTurnMilliseconds, kLongestWaitMilliseconds);
}

void MinuteTicker::aim()
{
    if (m_view->isVisible())
        m_timer.start(waitAfter(m_now()));
    else
        m_timer.stop();
}

bool MinuteTicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Show) {
            m_tick();
            aim();
        } else if (event->type() == QEvent::Hide) {
            m_timer.stop();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace QuorvelDarireri
