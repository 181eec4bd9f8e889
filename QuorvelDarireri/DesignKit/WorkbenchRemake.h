#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace QuorvelDarireri {

/// The kit's one way for a view to make a part of itself again (live data arriving, a draft changed) without taking
/// from the person what they hold: the control with the keyboard and any pop-up open from it.
///
/// A view that can update its controls in place does so; a view that builds a part anew notes what is held in it
/// first (`WorkbenchRemake::Held`), builds, and hands the keyboard to the same control of the new part. A view whose
/// remakes come unasked (samples, other windows' edits) runs them through `WorkbenchRemake::Scheduler`, which holds
/// a remake back while a pop-up opened inside the view shows, and runs it once the pop-up has closed.
namespace WorkbenchRemake {

/// The control of `part` that holds the keyboard: the focused one; while a pop-up has the keys, the control it was
/// opened from; while its window waits for the keyboard to come back (a list just closed), the control the window
/// will give it to. None when the keyboard is on nothing inside `part`.
QWidget *heldControl(const QWidget *part);

/// Whether a pop-up (a choice list, a popover) opened from a control inside `part` shows.
bool holdsOpenPopup(const QWidget *part);

/// The object name of the control `standIn` holds the keyboard for: a remake that found the person's control
/// disabled by the step it took (a switch while its request runs) gave the keyboard to the nearest one instead, until
/// the person acts on it. Empty for any other control.
QString awaitedName(const QWidget *standIn);

/// Takes a part out of sight for the one made in its place, and deletes it once the event loop turns (a control of
/// it may be sending the change that asked for the remake). The keyboard it holds is let go of first: Qt would
/// otherwise hand it on to the next control, and a screen reader would announce that control, before the new part
/// takes it back.
void retire(QWidget *part);

/// What the person holds in a part about to be made again: the control with the keyboard, by its kind, accessible
/// role, object name, accessible name, its place among the controls alike, and where it stood in its window.
class Held
{
public:
    /// Nothing held.
    Held() = default;
    /// Notes the control of `part` that holds the keyboard (`heldControl`), if any.
    explicit Held(const QWidget *part);

    bool holds() const { return m_holds; }
    /// The control noted while it lives (the old one, until it is deleted).
    QWidget *control() const { return m_control.data(); }

    /// Hands the keyboard to the same control among `parts`, made again: the one alike in kind, role and names at
    /// the same place among its likes, else the first alike; when none is left that takes the keyboard (a button
    /// disabled by the step it took, a row gone), the control nearest to where the old one stood. The focus comes
    /// back the way it was given: with the keyboard's ring when the keyboard moved it last. Answers the control that
    /// took it; none when nothing was held or nothing in `parts` takes the keyboard.
    QWidget *restore(const QList<QWidget *> &parts) const;
    QWidget *restore(QWidget *part) const { return restore(QList<QWidget *>{part}); }

private:
    /// A control as the person knows it: by its kind, role and names, at a place among its likes.
    struct Identity
    {
        QByteArray className;
        int role = 0;
        QString objectName;
        QString accessibleName;
        /// Among the controls alike in the part, in the order of the part's children.
        int ordinal = 0;
    };
    QWidget *alike(const QList<QWidget *> &controls, const Identity &identity) const;

    bool m_holds = false;
    QPointer<QWidget> m_control;
    QByteArray m_className;
    int m_role = 0;
    QString m_objectName;
    QString m_accessibleName;
    /// Among the controls alike in the part, in the order of the part's children.
    int m_ordinal = 0;
    /// The control the held one stands in for while the person's own was disabled by their step.
    std::optional<Identity> m_awaited;
    /// The centre of the control in its window.
    QPoint m_centre;
    bool m_hadWindow = false;
};

/// Puts the controls of `parts` that Tab reaches into the Tab order in the order they stand (the order they were
/// made in, top to bottom), between `before` and `after`: controls made anew would otherwise come last, after the
/// buttons below them. `before` or `after` may be none.
void chainTabOrder(QWidget *before, const QList<QWidget *> &parts, QWidget *after);

/// Puts each compound control inside `parts` (a select whose button takes its focus) right before its part in the
/// Tab order, wherever the part was moved to: `chainTabOrder` does so for the parts it orders.
void placeCompoundsBeforeTheirParts(const QList<QWidget *> &parts);

/// Runs a view's remake once the event loop turns, once for any number of requests made meanwhile, and never while
/// a pop-up opened inside the view shows: a request made then waits until the pop-up has closed, so that the list
/// the person has open stays open however often the data beneath it changes.
class Scheduler final : public QObject
{
    Q_OBJECT

public:
    Scheduler(QWidget *view, std::function<void()> remake);

    /// Asks for a remake.
    void request();
    /// A remake was asked for and has not run yet.
    bool isPending() const { return m_pending; }
    /// The pending remake waits for a pop-up to close.
    bool isHeldBack() const { return m_heldBack; }
    /// Runs a pending remake now unless a pop-up holds it back (a view that must be up to date at once).
    void flush();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Runs a pending remake once the event loop turns (a pop-up that held it back closed).
    void resume();
    void run();
    void watchPopups();

    QPointer<QWidget> m_view;
    std::function<void()> m_remake;
    bool m_pending = false;
    bool m_posted = false;
    bool m_heldBack = false;
};

/// Runs now the pending remakes of every view inside `part` (a pop-up holds back those it holds back): a page about
/// to show a part and give it the keyboard gives it to the part's new controls, not to the old ones first, which a
/// screen reader would announce.
void flushWithin(QWidget *part);

} // namespace WorkbenchRemake

} // namespace QuorvelDarireri
