/*
 * Draws a checkbox row itself while QCheckBox keeps the state and the clicks. The geometry methods
 * split the row into a box at the left edge and a label in the remaining width, and painting reads
 * both. Measuring, eliding and drawing share labelFont(), so a label given its hinted width fits.
 */
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"

#include "QuorvelDarireri/DesignKit/ClickableCursorView.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchCheckboxToggleStyle.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

WBCheckbox::WBCheckbox(const QString &label, QWidget *parent) : QCheckBox(label, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(static_cast<int>(WBCheckboxToggleStyle::kMinimumHeight));
    applyClickableCursor(this);
}

QFont WBCheckbox::labelFont() const
{
    QFont result = font();
    result.setPixelSize(12);
    result.setWeight(QFont::Normal);
    return result;
}

QRectF WBCheckbox::boxRect() const
{
    const double size = WBCheckboxToggleStyle::kBoxSize;
    return QRectF(0, (height() - size) / 2, size, size);
}

QRectF WBCheckbox::labelRect() const
{
    // A row narrower than the box and its spacing gets an empty label rectangle, not a negative
    // width.
    const double x = WBCheckboxToggleStyle::kBoxSize + WBCheckboxToggleStyle::kSpacing;
    return QRectF(x, 0, std::max(0.0, width() - x), height());
}

QSize WBCheckbox::sizeHint() const
{
    const double width = WBCheckboxToggleStyle::kBoxSize + WBCheckboxToggleStyle::kSpacing +
                         QFontMetricsF(labelFont()).horizontalAdvance(text());
    // Rounded up, since a width cut to whole pixels could fall just short of the text and elide
    // it.
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(WBCheckboxToggleStyle::kMinimumHeight));
}

QSize WBCheckbox::minimumSizeHint() const
{
    // Leaves the label out, so a layout may squeeze the row down to the bare box while the text
    // elides.
    return QSize(static_cast<int>(WBCheckboxToggleStyle::kBoxSize),
                 static_cast<int>(WBCheckboxToggleStyle::kMinimumHeight));
}

bool WBCheckbox::hitButton(const QPoint &position) const
{
    return rect().contains(position);
}

void WBCheckbox::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so the box and the label fade together.
    painter.setOpacity(isEnabled() ? 1.0 : WBCheckboxToggleStyle::kDisabledOpacity);
    WBCheckboxToggleStyle::paintBox(painter, boxRect(), palette, isChecked());
    painter.setFont(labelFont());
    painter.setPen(palette.ink());
    const QRectF label = labelRect();
    m_labelLine.draw(painter, label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownLabel(label.width()));
}

const QString &WBCheckbox::shownLabel(qreal width)
{
    const QFont font = labelFont();
    // The kept width starts at -1, which labelRect() never gives, so the first paint always
    // elides. The returned reference is to the kept string, which the next change of width, text
    // or font overwrites.
    if (width != m_shownWidth || text() != m_shownFor || font != m_shownFont) {
        m_shownWidth = width;
        m_shownFor = text();
        m_shownFont = font;
        m_shownLabel = QFontMetricsF(font).elidedText(m_shownFor, Qt::ElideRight, width);
    }
    return m_shownLabel;
}

} // namespace QuorvelDarireri
