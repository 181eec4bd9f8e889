#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <cstddef>
#include <vector>

namespace QuorvelDarireri::WBDayGridKeys {

/// A grid of days is one Tab stop: the day that holds it takes the keyboard focus, the others none.
template <class Day> void holdTabStop(const std::vector<Day *> &days, std::size_t index)
{
    for (std::size_t day = 0; day < days.size(); ++day)
        days[day]->setFocusPolicy(day == index ? Qt::StrongFocus : Qt::NoFocus);
}

/// A press of the pointer on a day puts the keyboard there too. Only the day that holds the grid's Tab stop takes a
/// click's focus itself; without this a click on another day leaves the focus on the page around the grid, and Tab
/// starts again from the window's first control instead of going on from the day clicked.
template <class Day> void focusPressedDay(const std::vector<Day *> &days, QObject *watched, const QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress ||
        static_cast<const QMouseEvent *>(event)->button() != Qt::LeftButton)
        return;
    for (Day *day : days)
        if (day == watched && day->isEnabled() && !day->hasFocus())
            day->setFocus(Qt::MouseFocusReason);
}

/// How far an arrow key moves in a week-wide grid (a day across, a week up or down); 0 for any other event.
inline int arrowStep(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return 0;
    switch (static_cast<const QKeyEvent *>(event)->key()) {
    case Qt::Key_Left:
        return -1;
    case Qt::Key_Right:
        return 1;
    case Qt::Key_Up:
        return -7;
    case Qt::Key_Down:
        return 7;
    default:
        return 0;
    }
}

} // namespace QuorvelDarireri::WBDayGridKeys
