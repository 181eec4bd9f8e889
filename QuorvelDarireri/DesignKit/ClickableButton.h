#pragma once

#include "QuorvelDarireri/DesignKit/ButtonKeys.h"

#include <QPointer>
#include <QPushButton>

namespace QuorvelDarireri {

class ButtonCursorPolicy;

/// The base of the program's own push buttons: over an enabled, visible button the pointer shows the hover-cursor
/// policy's cursor; a disabled or fully clipped button shows none of its own. Registers with the policy when first
/// shown. Subclasses paint themselves (override `paintEvent`).
class ClickableButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ClickableButton(QWidget *parent = nullptr, ButtonCursorPolicy *policy = nullptr);
    explicit ClickableButton(const QString &text, QWidget *parent = nullptr, ButtonCursorPolicy *policy = nullptr);

    ButtonCursorPolicy &cursorPolicy() const;
    /// Rebuilds the cursor from the policy and the current enabled state and clipping.
    /// Rebuilds the cursor from the policy (the "cursor rectangle"): the rectangle cut to `visibleRect`, none
    /// while disabled or fully clipped.
    void refreshCursor();
    /// The part of the control its ancestors leave visible, in its own coordinates, shown or not.
    virtual QRect visibleRect() const;

protected:
    /// Installs the cursor over `rect` (the control's own cursor; the rebuild passes its visible rectangle).
    virtual void addCursorRect(const QRect &rect, Qt::CursorShape shape);
    void showEvent(QShowEvent *event) override;
    /// Return and Enter on the focused button press it, as Space does; on a switch or a check box
    /// (`setKeyKind(toggle)`) they go on to the dialog's default action (`ButtonKeys`).
    void keyPressEvent(QKeyEvent *event) override;
    void setKeyKind(ButtonKeys::Kind kind) { m_keyKind = kind; }
    /// A press that comes from neither the pointer nor the keyboard (a screen reader's press action) gives the
    /// button the keyboard focus before it acts, as a click does.
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    QPointer<ButtonCursorPolicy> m_policy;
    ButtonKeys::Kind m_keyKind = ButtonKeys::Kind::pushButton;
};

} // namespace QuorvelDarireri
