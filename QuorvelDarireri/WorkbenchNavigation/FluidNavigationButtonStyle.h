#pragma once

#include "QuorvelDarireri/WorkbenchNavigation/FluidNavigationTransition.h"

#include <QAbstractButton>

namespace QuorvelDarireri {

/// How every button of the two navigation bars reacts: dimmed to 0.82 while pressed (ease-out over 0.16 s, at once
/// when motion is reduced) and, with `managesCursor`, the hover cursor of the cursor policy over the button.
struct FluidNavigationButtonStyle
{
    /// The application's own reduce-motion switch.
    bool suppressMotion = false;
    /// The route pills leave the cursor to the input layer above them.
    bool managesCursor = true;

    friend bool operator==(const FluidNavigationButtonStyle &, const FluidNavigationButtonStyle &) = default;
};

/// The base of the bars' buttons: applies a `FluidNavigationButtonStyle`, tracks hover and keyboard focus, and keeps
/// the accessibility "selected" state in the button's checked flag, which only the owner changes (a click never
/// toggles it). Draws no focus ring: the bars show focus by expanding or highlighting the control. Subclasses paint.
class FluidNavigationButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit FluidNavigationButton(FluidNavigationButtonStyle style = {}, QWidget *parent = nullptr);

    const FluidNavigationButtonStyle &buttonStyle() const { return m_style; }
    void setButtonStyle(FluidNavigationButtonStyle style);

    bool hovered() const { return m_hovered; }
    /// Keyboard focus (the focus-state binding of the design).
    bool focused() const { return m_focused; }
    /// The accessibility selected trait.
    bool isSelectedTrait() const { return isChecked(); }
    void setSelectedTrait(bool selected);
    /// The value assistive technology reads ("当前页面" on the page shown).
    QString accessibleValue() const;
    void setAccessibleValue(const QString &value);

    /// 1 while pressed, 0 at rest, in between while the dimming moves.
    double pressAmount() const { return m_press.value(); }
    /// The opacity the press gives the label: 0.82 pressed, 1 at rest.
    double pressOpacity() const;
    /// Either motion switch: the style's own (the application's switch) or the environment's (the system's).
    bool reducesMotion() const;
    bool isPressAnimating() const { return m_press.isRunning(); }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    /// Return and Enter press the focused item as Space does (`ButtonKeys`).
    void keyPressEvent(QKeyEvent *event) override;
    void nextCheckState() override {}
    /// Hover, focus or the environment changed; the default repaints.
    virtual void interactionChanged();

private:
    void followPress();

    FluidNavigationButtonStyle m_style;
    bool m_hovered = false;
    bool m_focused = false;
    double m_pressTarget = 0;
    FluidNavigationTransition m_press;
};

} // namespace QuorvelDarireri
