#pragma once

#include <QComboBox>
#include <QPointer>

namespace QuorvelDarireri {

class ButtonCursorPolicy;

/// The base of the program's own pop-up buttons (a choice among items): the cursor follows the hover-cursor policy
/// exactly as for `ClickableButton`. Subclasses may replace the pop-up (`showPopup`) and the painting.
class ClickablePopUpButton : public QComboBox
{
    Q_OBJECT

public:
    explicit ClickablePopUpButton(QWidget *parent = nullptr, ButtonCursorPolicy *policy = nullptr);

    ButtonCursorPolicy &cursorPolicy() const;
    /// Rebuilds the cursor from the policy (the "cursor rectangle"): the rectangle cut to `visibleRect`, none
    /// while disabled or fully clipped.
    void refreshCursor();
    /// The part of the control its ancestors leave visible, in its own coordinates, shown or not.
    virtual QRect visibleRect() const;

protected:
    /// Installs the cursor over `rect` (the control's own cursor; the rebuild passes its visible rectangle).
    virtual void addCursorRect(const QRect &rect, Qt::CursorShape shape);
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    QPointer<ButtonCursorPolicy> m_policy;
};

} // namespace QuorvelDarireri
