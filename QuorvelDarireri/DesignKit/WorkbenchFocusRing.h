#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace QuorvelDarireri {

/// The keyboard focus ring of the workbench: the control that Tab, Shift+Tab or a shortcut moved the focus to draws
/// the kit's ring (the look's accent, 2 points inside its edge) over its own face, inside whichever widget `cover`
/// names, until the focus leaves it or a click moves it. A focus that the program moves on after a keyboard move (a
/// grid's arrows, a dialog's first field) keeps the ring; one that a click gives never shows it. One filter for the
/// whole application, so a control shows the ring without drawing it itself.
class WorkbenchFocusRing final : public QObject
{
public:
    /// A control that draws its own keyboard ring sets this property to true; it is then left alone.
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
    /// Whether the last move of the focus came from the keyboard (and no click came since).
    static bool keyboardMoved();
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
    void paintRing(QWidget *widget) const;

    QPointer<QWidget> m_ringed;
    /// Whether the last move of the focus came from the keyboard.
    bool m_keyboard = false;
    /// Whether the last input was a click or a touch rather than a key.
    bool m_pointerLast = false;
    /// The control the focus last left, and whether the last Tab-reason focus was handed on from it hidden.
    QPointer<QWidget> m_left;
    bool m_handedOn = false;
};

} // namespace QuorvelDarireri
