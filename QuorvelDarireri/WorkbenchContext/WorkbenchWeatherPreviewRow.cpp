/*
 * Paints one weather reading as a single row out of texts it is given ready-made. setContent
 * stores the texts, renews the accessible name and asks for a new layout and repaint. sizeHint and
 * paintEvent work out fonts, gaps and scale separately, so the numbers used in both must be
 * changed together or the drawing no longer fits the row.
 */
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherPreviewRow.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleLabel.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

namespace {

constexpr double kPreviewRowPadding = 8;
constexpr double kPreviewRowSpacing = 14;
constexpr double kPreviewRowSymbol = 30;

} // namespace

WorkbenchWeatherPreviewRow::WorkbenchWeatherPreviewRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("context-weather-preview"));
    // The height is fixed to what sizeHint returns, so whatever alters that result has to be
    // followed by updateGeometry.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Painted text: a screen reader reads the row as the text it shows, not as an empty panel with a name.
    DarireriAccessibility::setRole(this, QAccessible::StaticText);
}

void WorkbenchWeatherPreviewRow::setContent(const Content &content)
{
    // Equal content stops here, so a repeated reading costs neither a layout pass nor a repaint.
    if (content == m_content)
        return;
    m_content = content;
    // The row is painted, so its name carries every text a sighted user reads in it (the symbol is decoration):
    // without the update line a screen reader would never learn that a reading is out of date.
    QString name = content.temperature + QLatin1Char(' ') + content.condition;
    // An empty detail is skipped together with its separator, so the name never ends in a dangling
    // comma.
    for (const QString &detail : {content.highLow, content.updated})
        if (!detail.isEmpty())
            name += QStringLiteral("，") + detail;
    setAccessibleName(name);
    updateGeometry();
    update();
}

QSize WorkbenchWeatherPreviewRow::sizeHint() const
{
    const double s = WorkbenchEnvironment::of(this).scale;
    const QFontMetricsF big(WBButtonStyleLabel::font(font(), 27 * s, QFont::Normal));
    const QFontMetricsF small(WBButtonStyleLabel::font(font(), 11 * s, QFont::Normal));
    const double reading = big.height() + 4 * s + small.height();
    // The taller of the text block and the symbol sets the height. At scale 1 with a text block of
    // 50, that is max(50, 30) + 2 * 8 = 66. Rounding up keeps a fractional height from clipping
    // the text. The width of 300 does not follow the scale.
    return QSize(300,
                 static_cast<int>(std::ceil(std::max(reading, kPreviewRowSymbol * s) + 2 * kPreviewRowPadding * s)));
}

bool WorkbenchWeatherPreviewRow::event(QEvent *event)
{
    // Palette and scale are read afresh on each paint and measurement and never cached, so a new
    // layout and a repaint are enough to take up a changed environment.
    if (event->type() == WorkbenchEnvironment::changeEventType()) {
        updateGeometry();
        update();
    }
    return QWidget::event(event);
}

void WorkbenchWeatherPreviewRow::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const double s = WorkbenchEnvironment::of(this).scale;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Only top and bottom are padded: the symbol starts at the left edge and the details end at
    // the right one.
    const QRectF bounds = QRectF(rect()).adjusted(0, kPreviewRowPadding * s, 0, -kPreviewRowPadding * s);

    const double symbol = kPreviewRowSymbol * s;
    WorkbenchSymbol::paint(painter, QRectF(0, bounds.center().y() - symbol / 2, symbol, symbol), m_content.symbol,
                           palette.text());
    double x = symbol + kPreviewRowSpacing * s;

    const QFont bigFont = WBButtonStyleLabel::font(font(), 27 * s, QFont::Normal);
    const QFont smallFont = WBButtonStyleLabel::font(font(), 11 * s, QFont::Normal);
    const QFontMetricsF big(bigFont);
    const QFontMetricsF small(smallFont);
    const double readingHeight = big.height() + 4 * s + small.height();
    // Here y is the top of the two-line block centred in the row. drawText with a point expects
    // the baseline, which is why each call adds the font's ascent.
    double y = bounds.center().y() - readingHeight / 2;
    painter.setPen(palette.ink());
    painter.setFont(bigFont);
    painter.drawText(QPointF(x, y + big.ascent()), m_content.temperature);
    y += big.height() + 4 * s;
    painter.setPen(palette.text());
    painter.setFont(smallFont);
    painter.drawText(QPointF(x, y + small.ascent()), m_content.condition);

    const QFont detailFont = WBButtonStyleLabel::font(font(), 10 * s, QFont::Normal);
    const QFontMetricsF detail(detailFont);
    painter.setFont(detailFont);
    painter.setPen(palette.secondaryText());
    // The update line is always counted. Without a high and low it is centred alone; with both, a
    // detail height of 12 at scale 1 gives 2 * 12 + 5 = 29, so the first line starts 14.5 above
    // the centre.
    const int lines = m_content.highLow.isEmpty() ? 1 : 2;
    const double detailsHeight = lines * detail.height() + (lines - 1) * 5 * s;
    double detailY = bounds.center().y() - detailsHeight / 2;
    const double right = bounds.right();
    if (!m_content.highLow.isEmpty()) {
        // Subtracting the text's own width from the right edge aligns both detail lines at their
        // ends.
        painter.drawText(QPointF(right - detail.horizontalAdvance(m_content.highLow), detailY + detail.ascent()),
                         m_content.highLow);
        detailY += detail.height() + 5 * s;
    }
    painter.drawText(QPointF(right - detail.horizontalAdvance(m_content.updated), detailY + detail.ascent()),
                     m_content.updated);
}

} // namespace QuorvelDarireri
