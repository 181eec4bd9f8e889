#pragma once

#include <QMetaType>
#include <QObject>
#include <QPoint>
#include <QWindow>
#include <cstdint>
#include <optional>

namespace QuorvelDarireri {

/// A top-level window of some application as the window manager names it, with the process that says it owns the
/// window. The process is absent when the window does not say (or says something that is no process identifier).
struct ActiveWindow
{
    std::uint32_t window = 0;
    std::optional<std::int32_t> pid;

    friend bool operator==(const ActiveWindow &, const ActiveWindow &) = default;
};

/// Which application's window is frontmost, and the means to hand the focus to a window: the launcher panel
/// remembers the window the user came from, gives it the focus back when the panel hides, takes the keyboard focus
/// itself after a global hot key, and shows itself on every desktop. Used from the main thread only.
class WindowActivation : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~WindowActivation() override = default;

    /// True when the windowing system can be asked at all; every other call answers none or false otherwise.
    virtual bool isAvailable() const = 0;

    /// The window the window manager reports as active; none when it reports none or cannot be asked.
    virtual std::optional<ActiveWindow> activeWindow() const = 0;

    /// Asks the window manager to activate `window` as a user's request would (raise, switch to its desktop, give
    /// it the focus). `timestamp` is the X server time of the user action that caused it, 0 when there is none.
    /// False when the window is gone, or when its id now belongs to a window of another process than
    /// `window.pid` says. The window manager acts later; true says the request was sent.
    virtual bool activate(const ActiveWindow &window, std::uint32_t timestamp) = 0;

    /// Shows `window` on every desktop, now if the window manager already manages it, and otherwise from the
    /// moment it is mapped. False when the window is gone.
    virtual bool makeSticky(std::uint32_t window) = 0;

    /// Gives the keyboard focus to one of this program's own managed windows right after a user action (a global
    /// hot key) at `timestamp`, overriding the window manager's focus-stealing prevention. A window that was just
    /// shown gets the focus as soon as the window manager has taken it in. False when the window is gone.
    virtual bool takeFocus(std::uint32_t window, std::uint32_t timestamp) = 0;

    /// Starts noting whether `window`, one of this program's own, has the keyboard focus, now or at any moment
    /// from now on. The windowing system itself is asked, so a focus that came and went before the program handled
    /// its own focus events still counts. One window is watched at a time: a later call replaces the watch.
    virtual void watchFocus([[maybe_unused]] std::uint32_t window) {}

    /// True when `window` is the watched window and it has had the keyboard focus at some moment since the watch
    /// began, even if another window has it by now.
    virtual bool wasFocusedSinceWatch([[maybe_unused]] std::uint32_t window) { return false; }

    /// Ends the watch; nothing when none runs.
    virtual void stopWatchingFocus() {}

    /// Hands a drag of `window`, one of this program's own top-level windows, to the window manager while the
    /// left button stays down: the window moves with the pointer and stops with the release. `pressed` is where
    /// the button went down (global, in the toolkit's coordinates); the spot of the window under it stays under
    /// the pointer, however far the pointer went before this call. False when the window manager moves no windows
    /// for clients, or the button is already up; the caller may then move the window itself.
    virtual bool startMove(QWindow &window, QPoint pressed);
    /// True when a compositing manager runs, so that transparent pixels of a top-level window show what lies
    /// behind it. Asked once at start; without one the launcher's glass paints opaque and square.
    virtual bool compositesWindows() const { return false; }

Q_SIGNALS:
    /// Another window became active. Reported once per change: the same window is not reported twice in a row,
    /// and a moment with no active window is not reported at all.
    void windowActivated(const QuorvelDarireri::ActiveWindow &window);
    /// The user switched to another virtual desktop.
    void currentDesktopChanged();
};

inline bool WindowActivation::startMove(QWindow &window, [[maybe_unused]] QPoint pressed)
{
    return window.startSystemMove();
}

} // namespace QuorvelDarireri

Q_DECLARE_METATYPE(QuorvelDarireri::ActiveWindow)
