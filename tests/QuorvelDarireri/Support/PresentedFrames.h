#pragma once

#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace QuorvelDarireri::TestSupport {

/// Waits until the last frame `window` committed has been presented, so that hiding or destroying it next cannot
/// meet the compositor's answer to that frame. Qt's Wayland platform (6.4) handles that answer on a thread of its
/// own and lets go of it outside the lock that hiding the window takes: the two letting go of the same answer
/// abort the program in libwayland ("wl_proxy_unref: Assertion `proxy->refcount > 0' failed"). A test that closes
/// a pop-up and at once tears its window down meets it on a busy machine.
///
/// An update request reaches a window only once its pending frame is answered. The window's own handling of it
/// would repaint the whole window and commit one more frame, so the request is taken here and goes no further: the
/// widgets' own repaints come on requests of their own. A repaint of theirs that commits a frame meanwhile is waited
/// for by a second request. Answers whether both came; on other platforms, where the requests come at once, it
/// costs two turns of the event loop and draws nothing.
inline bool waitForPresentedFrames(QWindow *window, int milliseconds = 10000)
{
    if (window == nullptr || !window->isVisible())
        return true;
    class UpdateWatch : public QObject
    {
    public:
        bool seen = false;

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() != QEvent::UpdateRequest)
                return false;
            seen = true;
            return true;
        }
    };
    UpdateWatch watch;
    QPointer<QWindow> guarded(window);
    window->installEventFilter(&watch);
    const QDeadlineTimer deadline(milliseconds);
    bool presented = true;
    for (int round = 0; round < 2 && presented; ++round) {
        watch.seen = false;
        window->requestUpdate();
        while (!watch.seen && guarded && !deadline.hasExpired())
            serveEvents();
        presented = watch.seen || !guarded;
    }
    if (guarded)
        window->removeEventFilter(&watch);
    return presented;
}

/// The same for a shown widget's window.
inline bool waitForPresentedFrames(QWidget &widget, int milliseconds = 10000)
{
    return waitForPresentedFrames(widget.windowHandle(), milliseconds);
}

/// The same for every shown window of the program, as before a user's next key or press: the user acts on what
/// the screen shows, and a key or press that closes a pop-up or a dialog hides its window at once.
inline bool waitForEveryPresentedFrame(int milliseconds = 10000)
{
    // Followed by pointer: a window may go while another's frame is awaited.
    QList<QPointer<QWindow>> shown;
    for (QWindow *window : QGuiApplication::topLevelWindows())
        shown.append(window);
    bool presented = true;
    for (const QPointer<QWindow> &window : shown) {
        if (window)
            presented = waitForPresentedFrames(window, milliseconds) && presented;
    }
    return presented;
}

} // namespace QuorvelDarireri::TestSupport
