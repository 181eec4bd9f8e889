#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace QuorvelDarireri {

/// The keyboard focus ring of the workbench. The ring shows where the keyboard is while the person is using the
/// keyboard: the focused control draws it from the first key pressed (Tab, Shift+Tab, a shortcut, an arrow, Return
/// on an opener) until the next press of the pointer or a touch, and again from the next key. A focus the program
/// places after a key (a grid's arrows, a dialog's first field, the way back to an opener) shows it; one it places
/// after a click (the first control of a page a pill opened) does not, though that control has the keyboard. The
/// kit's ring (the look's accent, 2 points inside the edge) is drawn over the face of each control inside whichever
/// widget `cover` names; a control that draws its own ring asks `showsRing`, so every control follows the one rule.
/// One filter for the whole application.
class WorkbenchFocusRing final : public QObject
{
public:
    /// A control that draws its own keyboard ring sets this property to true: it draws it when `showsRing` says so,
    /// and the filter draws none over it.
    static constexpr const char *ownRingProperty = "quorvelDrawsOwnFocusRing";
    /// The ring's corner radius for a control (a number; at most half the control's shorter side, so a large one
    /// makes a capsule or a circle). Without it the ring's corners are 8.
    static constexpr const char *radiusProperty = "quorvelFocusRingRadius";
    /// A control that stands straight on the window's artwork (the bar's round buttons, the welcome's date and
    /// weather) sets this to true: its ring is drawn in the chrome's ink, white on the deep pictures and dark on the
    /// pale ones, where the accent would not stand out.
    static constexpr const char *onArtworkProperty = "quorvelFocusRingOnArtwork";
    /// A control whose face is filled with the look's accent (a segmented choice's selected half) sets this to true:
    /// its ring is drawn in the colour of the text on the accent, where an accent ring would not show.
    static constexpr const char *onAccentProperty = "quorvelFocusRingOnAccent";

    /// Rings the controls inside `area` (a window, or the part of one the workbench fills) from now on.
    static void cover(QWidget *area);
    /// The control that draws the ring now, if any.
    static QWidget *ringed();
    /// Whether the keyboard is in use: a key was pressed or the focus moved by Tab or a shortcut, and no press of the
    /// pointer came since.
    static bool keyboardMoved();
    /// Whether `widget` shows the keyboard's ring now: it has the focus while the keyboard is in use.
    static bool showsRing(const QWidget *widget);
    /// Whether the last focus that came with the Tab reason was Qt handing it on from a control that hid, after a
    /// click (a page left by a click): no keyboard move, though Qt gives it Tab's reason.
    static bool handedOnAfterClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WorkbenchFocusRing(QObject *parent);
    static WorkbenchFocusRing &instance();
    static bool takesRing(const QWidget *widget);
    void setRinged(QWidget *widget);
    /// Records whether the keyboard is in use; a change repaints the focused control, which then shows or drops its
    /// ring.
    void setKeyboard(bool keyboard);
    void paintRing(QWidget *widget) const;

    QPointer<QWidget> m_ringed;
    /// Whether the keyboard is in use.
    bool m_keyboard = false;
    /// Whether the last input was a click or a touch rather than a key.
    bool m_pointerLast = false;
    /// The control the focus last left, and whether the last Tab-reason focus was handed on from it hidden.
    QPointer<QWidget> m_left;
    bool m_handedOn = false;
};

} // namespace QuorvelDarireri
