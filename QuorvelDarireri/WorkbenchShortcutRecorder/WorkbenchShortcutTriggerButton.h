#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include <functional>

namespace QuorvelDarireri {

/// The small button of a shortcut row: the shortcut's text (or "设置快捷键") in an 11-point label on a rounded
/// control fill (radius 8), the accent wash while the pointer is over it, the accent at 0.18 while pressed, all at
/// 40 % when disabled. Its width is the title's plus 16 points, its height 28. Return, keypad Enter and Space
/// press it once (a held key does not repeat the press).
class WorkbenchShortcutTriggerButton final : public ClickableButton
{
    Q_OBJECT

public:
    static constexpr int kHeight = 28;
    static constexpr int kTitlePixelSize = 11;
    static constexpr double kCornerRadius = 8;

    explicit WorkbenchShortcutTriggerButton(QWidget *parent = nullptr);

    /// Run when the button is pressed while enabled.
    void setActivate(std::function<void()> activate) { m_activate = std::move(activate); }
    void setTitle(const QString &title);
    bool hovering() const { return m_hovering; }

    /// The size for a title: its width in the 11-point font, rounded up, plus 16; 28 high.
    static QSize sizeForTitle(const QString &title);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void invoke();

    std::function<void()> m_activate;
    bool m_hovering = false;
};

} // namespace QuorvelDarireri
