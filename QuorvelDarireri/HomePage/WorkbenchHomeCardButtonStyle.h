#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include <QColor>
#include <QFont>
#include <QVariantAnimation>

class QPainter;

namespace QuorvelDarireri {

class ThemePalette;

/// The look of the home page's whole-card buttons and the device card's shortcuts: the label as drawn, with a
/// rounded tint in front that answers to the pointer and the press.
struct WorkbenchHomeCardButtonStyle
{
    qreal radius = 15;
    QColor highlight;

    /// The hover tint's fade in and out; none while the desktop asks for reduced motion. The press tint never fades.
    static constexpr int hoverFadeMilliseconds = 140;

    /// Pressed: the accent at 0.075; hovered: the highlight (at 0.3 of itself in a dark look) at `hoverAmount` of
    /// itself (0 to 1, the fade's progress); otherwise clear.
    QColor tint(const ThemePalette &palette, bool pressed, qreal hoverAmount) const;
    void paintTint(QPainter &painter, const QRectF &rect, const ThemePalette &palette, bool pressed,
                   qreal hoverAmount) const;

    static WorkbenchHomeCardButtonStyle card() { return {15, QColor(255, 255, 255, 56)}; }
};

/// The system font of the home views at a point size and weight.
QFont homeFont(qreal size, QFont::Weight weight = QFont::Normal);

/// A push button drawn by `paintFace` under `WorkbenchHomeCardButtonStyle`: the face fills the button, the tint lies
/// in front, and the whole rounded area takes clicks and hover.
class WorkbenchHomeCardButton : public ClickableButton
{
    Q_OBJECT

public:
    explicit WorkbenchHomeCardButton(WorkbenchHomeCardButtonStyle style, bool drawsSurface, QWidget *parent = nullptr);

    bool isHovering() const { return m_hovering; }
    /// How far the hover tint has faded in: 0 without it, 1 at full strength.
    qreal hoverAmount() const { return m_hoverAmount; }
    /// The tint drawn now, over the face.
    QColor currentTint() const;
    const WorkbenchHomeCardButtonStyle &style() const { return m_style; }

protected:
    /// Draws the label inside `rect` (the whole button).
    virtual void paintFace(QPainter &painter, const QRectF &rect, const ThemePalette &palette) = 0;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool hitButton(const QPoint &position) const override;
    /// A tooltip of a reading the face draws (`HomeAccessibleRegion`) under the pointer, else the button's own.
    bool event(QEvent *event) override;

private:
    void setHovering(bool hovering);

    WorkbenchHomeCardButtonStyle m_style;
    bool m_drawsSurface = true;
    bool m_hovering = false;
    /// A pointer press began on the card and has not been let go.
    bool m_pressing = false;
    qreal m_hoverAmount = 0;
    QVariantAnimation m_hoverFade;
};

} // namespace QuorvelDarireri
