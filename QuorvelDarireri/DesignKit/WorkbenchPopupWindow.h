#pragma once

#include <QPointer>
#include <QWindow>
#include <Qt>

class QEvent;
class QMouseEvent;
class QObject;
class QWidget;

namespace QuorvelDarireri {

/// What kind of window the kit's pop-ups (the choice list, the content popup, the launcher's editor cards) are.
/// Where the compositor places every top-level itself (a Wayland session), a pop-up must be the platform's own
/// pop-up, a `Qt::Popup` of its anchor's window: the compositor then shows it relative to that window (an
/// xdg_popup), where a parented top-level would be placed anywhere (a tiling compositor puts it beside the
/// workbench). A pop-up takes every key and press while it is open. Elsewhere the kit places its frameless tool
/// windows itself and watches outside presses on its own.
namespace WorkbenchPopupWindow {

/// True where the kit's pop-ups are the platform's pop-ups (a Wayland session).
bool usesPlatformPopups();

/// The window flags of a kit pop-up: a frameless pop-up where `usesPlatformPopups()`, else a frameless tool window.
Qt::WindowFlags flags();

/// Once the program's last pop-up is gone, makes `window`'s window the active one again when the compositor has
/// already given it the keyboard back. Qt sets aside the changes of the window with the keyboard that come while a
/// pop-up is open; when the keyboard came back to `window` just then (a list closed and another opened at once, on
/// a busy machine), no later change comes, the program has no active window, and nothing takes the keys until the
/// user clicks. Nothing changes while a pop-up is still open or when the keyboard is elsewhere.
void restoreActiveWindow(QWidget *window);

/// Whether the keyboard has just gone from a pop-up to `anchor`'s window while the pointer lies over `anchor`: how a
/// press on the anchor of an open pop-up begins under a window manager that gives the keyboard to the window
/// clicked (openbox and most X11 desktops). The window manager moves the keyboard first and lets the press through
/// after it, so a pop-up that closed on losing the keyboard would see its anchor's press open it again. Such a
/// pop-up stays open and waits: the press then reaches it as any click on its open anchor does, and whatever comes
/// instead (a key, another press, the keyboard going elsewhere) closes it.
bool keyboardWentToAnchor(const QWidget *anchor);

/// While a pop-up is open, Qt hands it every press, also those on the other windows of the program. This follows,
/// from an application-wide event filter, which window a press was given to, so that the pop-up can tell a press
/// outside it from one of its own and, once it closed, hand that press on to the window it was meant for.
class OutsidePress
{
public:
    /// Feeds the events an application-wide filter sees; only a press given to a window is noted.
    void note(QObject *watched, const QEvent *event);
    /// Whether `event`, given to `widget` of the open pop-up `popup`, is a press on a point outside the pop-up.
    static bool isOutside(const QWidget &popup, const QWidget &widget, const QEvent &event);
    /// The window the last press was given to, when it is another than `popup`'s own; else none (the compositor
    /// did not say where the press went).
    QWindow *target(const QWidget &popup) const;
    /// Gives the press `event` again to `target`, at the same point of the screen, after the current event.
    static void handOn(QWindow *target, const QMouseEvent &event);

private:
    QPointer<QWindow> m_window;
};

} // namespace WorkbenchPopupWindow

} // namespace QuorvelDarireri
