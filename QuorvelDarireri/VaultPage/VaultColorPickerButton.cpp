#include "QuorvelDarireri/VaultPage/VaultColorPickerButton.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

namespace {

WBSelectableButtonStyle pickerStyle()
{
    WBSelectableButtonStyle style;
    style.selected = false;
    style.cornerRadius = 7;
    style.drawsSelection = false;
    style.showsBorder = false;
    return style;
}

} // namespace

VaultColorPickerButton::VaultColorPickerButton(Glyph glyph, const QString &title, QWidget *parent)
    : WBButton(QString(), pickerStyle(), parent), m_glyph(glyph)
{
    setToolTip(title);
    setAccessibleName(title);
}

void VaultColorPickerButton::setBarColor(std::optional<QColor> color)
{
    if (m_barColor == color)
        return;
    m_barColor = color;
    update();
}

QSize VaultColorPickerButton::sizeHint() const
{
    // 6 + glyph column 18 + 3 + chevron 9 + 6.
    return {42, 28};
}

void VaultColorPickerButton::paintEvent(QPaintEvent *event)
{
    WBButton::paintEvent(event);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);
    const QColor ink = palette.text();
    // The glyph column: 16 high glyph, 1 point, 3 point bar, centred in the 28 point height.
    const double top = (height() - 20) / 2.0;
    const QRectF glyphRect(6, top, 18, 16);
    if (m_glyph == Glyph::letter) {
        painter.setFont(WorkbenchFonts::pixelFont(14, QFont::Medium));
        painter.setPen(ink);
        painter.drawText(glyphRect, Qt::AlignCenter, QStringLiteral("A"));
    } else {
        WorkbenchSymbol::paint(painter, glyphRect.adjusted(2, 1, -2, -1), QStringLiteral("highlighter"), ink);
    }
    const QRectF bar(7, top + 17, 16, 3);
    QPainterPath shape;
    shape.addRoundedRect(bar, 1.5, 1.5);
    if (m_barColor) {
        painter.fillPath(shape, *m_barColor);
    } else {
        painter.setPen(QPen(palette.border(), 1));
        painter.setBrush(Qt::NoBrush);
        QPainterPath inner;
        inner.addRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), 1, 1);
        painter.drawPath(inner);
    }
    WorkbenchSymbol::paint(painter, QRectF(27, (height() - 9) / 2.0, 9, 9), QStringLiteral("chevron.down"), ink);
}

} // namespace QuorvelDarireri
