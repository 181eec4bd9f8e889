#pragma once

#include "QuorvelDarireri/DesignKit/WorkbenchFocusReturn.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <vector>

class QMenu;
class QWidget;

namespace QuorvelDarireri {

/// The one owner of where the keyboard goes after an action in a window. It hears every change of the focus inside
/// its root and keeps the controls the person held last. When the control with the keyboard goes away (hidden with
/// its page, deleted with its row, let go of by a remake) or a view opened or closed, it looks once the event loop
/// turns, so a view's own placement made meanwhile wins; if the keyboard then stands on nothing, on the root, on the
/// window's bar, on a control out of sight or on a plain container, it goes where the person expects it:
///   - a view closed (a sub-page left by its back or by Escape): back to the control that opened it, or the control
///     made again in its place (the same name), else the nearest control where it stood;
///   - a view opened (a sub-page reached by Return on its opener): the view's first control;
///   - otherwise: the control held last that is still shown, else the nearest control of its part of the page.
/// It never moves the keyboard of a window that is not active, or while a pop-up holds the keys, and never moves a
/// control the person or a view put there themselves, the bar's included. A control the keyboard reaches (by Tab, a
/// wrap, a shortcut, or given back here to a person on the keyboard) is scrolled into view in every scroller around it.
/// A menu opened from a control of the root without a name of its own takes its title, else its trigger's name.
class WorkbenchFocusKeeper final : public QObject
{
    Q_OBJECT

public:
    /// Keeps the keyboard of everything inside `root`; `chrome` is the window's bar, where a keyboard that was not
    /// put there never stays. One keeper per root: asked again, it answers the one made first.
    static WorkbenchFocusKeeper *keep(QWidget *root, QWidget *chrome);
    /// The keeper of the root holding `widget`, none outside every kept root.
    static WorkbenchFocusKeeper *of(const QWidget *widget);

    /// Notes that `view` opened from the control holding the keyboard before it (the last one held outside `view`):
    /// when `view` hides or goes, the keyboard goes back there. Views of the kit (a page header with a back button)
    /// say so themselves; anything may.
    static void opened(QWidget *view);
    /// Notes that `view` opened from `opener`.
    static void opened(QWidget *view, QWidget *opener);
    /// Notes that `view` closed: the keyboard goes back to its opener unless someone placed it meanwhile.
    static void closed(QWidget *view);
    /// Gives the keyboard to `control`, where a view puts it on purpose (back on the control that opened a view it
    /// just closed, on the first control of a part it shows in place of another). The keeper takes it as the place
    /// held now, and as the opener of a view closing meanwhile, and leaves it there on the looks it takes after a
    /// view closed or a control went, until the keyboard moves on or the control goes out of reach: a placement by
    /// the page itself is never taken for the toolkit's guess. Nothing when `control` takes no keyboard.
    static void placed(QWidget *control);

    /// Whether the keyboard on `widget` stands nowhere a person would work from: none, the root or the window, the
    /// bar, a control hidden, disabled or one Tab never reaches.
    bool astray(const QWidget *widget) const;
    /// Where the keyboard goes now by the rules above; none when the keyboard stays where it is.
    QWidget *placeForKeyboard() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WorkbenchFocusKeeper(QWidget *root, QWidget *chrome);

    /// A control the person held, as found again after it was made anew.
    struct Held
    {
        QPointer<QWidget> control;
        WorkbenchFocusReturn place;
        QByteArray className;
        QString objectName;
        QString accessibleName;
    };
    struct View
    {
        QPointer<QWidget> view;
        Held opener;
        bool closed = false;
        bool fresh = true;
    };

    Held heldFor(QWidget *control) const;
    /// The control `held` names now: itself, the one standing in its place, or one alike elsewhere in the root.
    QWidget *found(const Held &held) const;
    QWidget *firstControlIn(QWidget *view) const;
    void nameMenu(QMenu &menu) const;
    bool inRoot(const QWidget *widget) const;
    bool inChrome(const QWidget *widget) const;
    void focusChanged(QWidget *old, QWidget *now);
    /// Keeps `control` as the one held last.
    void hold(QWidget *control);
    void note(QWidget *view, const Held &opener);
    void markClosed(QWidget *view);
    /// Scrolls each scroller around `control` to show it once the event loop turns, if it still has the keyboard.
    void reveal(QWidget *control);
    void schedule();
    bool misplaced() const;
    bool closing() const;
    bool awaitsOpener() const;
    void settle();

    QPointer<QWidget> m_root;
    QPointer<QWidget> m_chrome;
    std::deque<Held> m_held;
    std::vector<View> m_views;
    /// Where Qt passed the keyboard on by itself as its control went: a view's own placement moves it from there.
    QPointer<QWidget> m_passedTo;
    bool m_passed = false;
    /// Where the keyboard stood as a view closed, while it stays there.
    QPointer<QWidget> m_closedOn;
    /// Where a view placed the keyboard on purpose, while it stays there.
    QPointer<QWidget> m_placed;
    /// A view closed with the keyboard inside: where the toolkit puts it next is its guess.
    bool m_guessing = false;
    bool m_scheduled = false;
    bool m_placing = false;
    int m_attempts = 0;
};

} // namespace QuorvelDarireri
