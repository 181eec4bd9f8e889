#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleContext.h"
#include "QuorvelDarireri/DesignKit/WBIconButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBQuietButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBSelectableButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBTextActionButtonStyle.h"

#include <QVariantAnimation>
#include <variant>

namespace QuorvelDarireri {

using WBAnyButtonStyle = std::variant<WBButtonStyle, WBIconButtonStyle, WBQuietButtonStyle, WBTextActionButtonStyle,
                                      WBSelectableButtonStyle>;

/// A workbench button drawn by one of the five button styles. Tracks the pointer (hovering), the press and keyboard
/// focus, animates the feedback (hover 0.18 s, press 0.12 s, ease-out; none under the system's Reduce Motion),
/// takes clicks only inside the style's hit shape and follows the hover-cursor policy. Set `objectName` and the
/// accessible name to the control's identifier where it has one.
class WBButton : public ClickableButton
{
    Q_OBJECT

public:
    explicit WBButton(const QString &text, WBAnyButtonStyle style = WBButtonStyle(), QWidget *parent = nullptr,
                      ButtonCursorPolicy *policy = nullptr);
    /// An icon button around a symbol name.
    static WBButton *icon(const QString &symbol, WBIconButtonStyle style = WBIconButtonStyle(),
                          QWidget *parent = nullptr, ButtonCursorPolicy *policy = nullptr);

    const WBAnyButtonStyle &buttonStyle() const { return m_style; }
    void setButtonStyle(const WBAnyButtonStyle &style);
    const WBButtonLabel &label() const { return m_label; }
    void setLabel(const WBButtonLabel &label);
    /// Convenience for the selectable style: changes its `selected` flag.
    void setSelected(bool selected);

    bool hovering() const { return m_hovering; }
    /// The context the style draws with now (environment of the widget, flags and animation progress).
    WBButtonStyleContext styleContext() const;
    double hoverAmount() const { return m_hoverAmount; }
    double pressAmount() const { return m_pressAmount; }
    bool isAnimating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;
    bool event(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setHovering(bool hovering);
    void animateTo(QVariantAnimation &animation, double &amount, double target, int durationMs);
    void pressedChanged();
    bool reducesMotion() const;

    WBAnyButtonStyle m_style;
    WBButtonLabel m_label;
    bool m_hovering = false;
    double m_hoverAmount = 0;
    double m_pressAmount = 0;
    double m_pressTarget = 0;
    QVariantAnimation m_hoverAnimation;
    QVariantAnimation m_pressAnimation;
};

} // namespace QuorvelDarireri
