#pragma once

#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/XdoTool.h"

#include <QCursor>
#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWindow>

namespace QuorvelDarireri::TestSupport {

/// Counts the presses and releases the window system hands to one window of the program (a press given to the
/// widget below the pointer passes its window first), so that a test can wait until a real click has arrived.
class PointerDeliveries final : public QObject
{
public:
    explicit PointerDeliveries(QWindow *window) : m_window(window)
    {
        if (window != nullptr)
            window->installEventFilter(this);
    }
    ~PointerDeliveries() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }

    int presses() const { return m_presses; }
    int releases() const { return m_releases; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            ++m_presses;
        else if (event->type() == QEvent::MouseButtonRelease)
            ++m_releases;
        return false;
    }

private:
    QPointer<QWindow> m_window;
    int m_presses = 0;
    int m_releases = 0;
};

/// Moves the X server's pointer to `global` (the screen runs at one device pixel a point) as a mouse would, and
/// waits until the server has it there. (xdotool's own wait never ends for a pointer already in place.)
inline bool movePointer(QPoint global)
{
    if (QCursor::pos() == global)
        return true;
    if (!xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())}))
        return false;
    return processUntil([&] { return QCursor::pos() == global; });
}

/// How a real click is made: at once, or held until the program has taken the press (a person's slower click,
/// where the release comes only after the program has seen the press).
enum class ClickSpeed {
    quick,
    held,
};

/// Clicks the first button at `global` through XTest and waits until the release has reached `window`, the
/// window below the pointer (or the one a grab hands the click to); false when the click never arrived there.
inline bool realClick(QPoint global, QWindow *window, ClickSpeed speed = ClickSpeed::quick)
{
    PointerDeliveries deliveries(window);
    if (!movePointer(global))
        return false;
    if (speed == ClickSpeed::quick) {
        if (!xdotool({QStringLiteral("click"), QStringLiteral("1")}))
            return false;
    } else {
        if (!xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}))
            return false;
        const bool pressed = processUntil([&] { return deliveries.presses() > 0; });
        if (!xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}) || !pressed)
            return false;
    }
    return processUntil([&] { return deliveries.releases() > 0; });
}

} // namespace QuorvelDarireri::TestSupport
