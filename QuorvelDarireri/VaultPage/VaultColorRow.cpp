#include "QuorvelDarireri/VaultPage/VaultColorRow.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QPainter>

namespace QuorvelDarireri {

namespace {

WBSelectableButtonStyle rowStyle()
{
    WBSelectableButtonStyle style;
    style.selected = false;
    style.cornerRadius = 7;
    style.drawsSelection = false;
    style.showsBorder = false;
    return style;
}

} // namespace

VaultColorRow::VaultColorRow(const QString &title, std::optional<QColor> swatch, bool checked, QWidget *parent)
    : WBButton(QString(), rowStyle(), parent), m_title(title), m_swatch(swatch), m_checked(checked)
{
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize VaultColorRow::sizeHint() const
{
    return {120, 28};
}

void VaultColorRow::paintEvent(QPaintEvent *event)
{
    WBButton::paintEvent(event);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF swatch(10, (height() - 10) / 2.0, 10, 10);
    if (m_swatch) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*m_swatch);
        painter.drawEllipse(swatch);
    } else {
        painter.setPen(QPen(palette.border(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(swatch.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.setFont(WorkbenchFonts::pixelFont(12));
    painter.setPen(palette.ink());
    const QRectF text(28, 0, width() - 28 - 10 - 19, height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_title);
    if (m_checked)
        WorkbenchSymbol::paint(painter, QRectF(width() - 10 - 11, (height() - 11) / 2.0, 11, 11),
                               QStringLiteral("checkmark"), palette.accent());
}

} // namespace QuorvelDarireri
