#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include <QColor>
#include <QFont>

class QPainter;

namespace QuorvelDarireri {

class ThemePalette;

/// The look of the home page's whole-card buttons and the device card's shortcuts: the label as drawn, with a
/// rounded tint in front that answers to the pointer and the press.
struct WorkbenchHomeCardButtonStyle
{
    qreal radius = 15;
    QColor highlight;

    /// Pressed: the accent at 0.075; hovered: the highlight (at 0.3 of itself in a dark look); otherwise clear.
    QColor tint(const ThemePalette &palette, bool pressed, bool hovering) const;
    void paintTint(QPainter &painter, const QRectF &rect, const ThemePalette &palette, bool pressed,
                   bool hovering) const;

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
    const WorkbenchHomeCardButtonStyle &style() const { return m_style; }

protected:
    /// Draws the label inside `rect` (the whole button).
    virtual void paintFace(QPainter &painter, const QRectF &rect, const ThemePalette &palette) = 0;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    WorkbenchHomeCardButtonStyle m_style;
    bool m_drawsSurface = true;
    bool m_hovering = false;
};

} // namespace QuorvelDarireri
