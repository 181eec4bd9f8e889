/*
 * Paints one day as a button: the date on top, a track with a bar filled from its bottom, and the
 * amount below. The constructor fixes the texts, the total and the scale, and painting only reads
 * them. trackRect, sizeHint and paintEvent share one vertical layout of text line, gap, track,
 * gap, text line, so a change to one must be made in the others.
 */
#include "QuorvelDarireri/NetworkPage/NetworkWeekDayColumn.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

constexpr double kSpacing = 5;
constexpr double kCornerRadius = 2;

QFont columnFont()
{
    return WorkbenchFonts::pixelFont(10);
}

} // namespace

NetworkWeekDayColumn::NetworkWeekDayColumn(const QString &date, std::optional<std::uint64_t> total, double largest,
                                           QWidget *parent)
    : ClickableButton(parent), m_date(date),
      m_amount(total ? NetworkTrafficText::bytes(*total) : QStringLiteral("未采集")), m_total(total),
      m_largest(std::max(largest, 1.0))
{
    // Only a missing total disables the button; a recorded total of 0 stays enabled and shows an
    // empty track.
    setEnabled(total.has_value());
    setFocusPolicy(Qt::TabFocus);
    // It draws its own keyboard ring, fitted to its column; the workbench's would stand a second one inside it.
    setProperty(WorkbenchFocusRing::ownRingProperty, true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Carries both texts in full, since the painted ones may be elided.
    setAccessibleName(m_date + QLatin1Char(' ') + m_amount);
}

double NetworkWeekDayColumn::barHeight() const
{
    if (!m_total)
        return 0;
    // A share of the track: total 50 with largest 200 fills a quarter of it. The cap keeps a total
    // above the largest inside the track.
    return std::min(static_cast<double>(*m_total) / m_largest, 1.0) * trackHeight;
}

QRectF NetworkWeekDayColumn::trackRect() const
{
    // Rounded up exactly as in sizeHint and paintEvent; a different rounding would shift the track
    // against the texts.
    const double line = std::ceil(QFontMetricsF(columnFont()).height());
    return QRectF((width() - barWidth) / 2, line + kSpacing, barWidth, trackHeight);
}

QSize NetworkWeekDayColumn::sizeHint() const
{
    const QFontMetricsF metrics(columnFont());
    const double line = std::ceil(metrics.height());
    const double widest = std::max({metrics.horizontalAdvance(m_date), metrics.horizontalAdvance(m_amount), barWidth});
    return QSize(static_cast<int>(std::ceil(widest)), static_cast<int>(2 * line + 2 * kSpacing + trackHeight));
}

QSize NetworkWeekDayColumn::minimumSizeHint() const
{
    // The width may shrink to the bar alone, ignoring the texts, so a narrow row of columns still
    // fits; paintEvent then elides both texts.
    return QSize(static_cast<int>(barWidth), sizeHint().height());
}

void NetworkWeekDayColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const QFont font = columnFont();
    const QFontMetricsF metrics(font);
    const double line = std::ceil(metrics.height());
    // A day that cannot be opened reads dimmed, as a disabled button's label does.
    const QColor textColor = isEnabled() ? palette.text() : palette.secondaryText();
    painter.setFont(font);
    painter.setPen(textColor);
    const QRectF top(0, 0, width(), line);
    painter.drawText(top, Qt::AlignHCenter | Qt::AlignVCenter,
                     metrics.elidedText(m_date, Qt::ElideRight, std::max(0.0, top.width())));
    const QRectF track = trackRect();
    painter.fillPath(WorkbenchShapes::continuousRoundedRect(track, kCornerRadius), palette.separator());
    if (const double height = barHeight(); height > 0) {
        const QRectF bar(track.left(), track.bottom() - height, track.width(), height);
        // The radius is held to half the height so that a low bar keeps a valid shape: a bar 2
        // high gets radius 1 instead of 2.
        painter.fillPath(WorkbenchShapes::continuousRoundedRect(bar, std::min(kCornerRadius, height / 2)),
                         palette.accent());
    }
    const QRectF bottom(0, track.bottom() + kSpacing, width(), line);
    painter.setPen(textColor);
    painter.drawText(bottom, Qt::AlignHCenter | Qt::AlignVCenter,
                     metrics.elidedText(m_amount, Qt::ElideRight, std::max(0.0, bottom.width())));
    if (hasFocus()) {
        painter.setPen(QPen(palette.accent(), 1.5));
        painter.setBrush(Qt::NoBrush);
        // Drawn last, over the rest. The inset of 1 leaves room for the outer half of the 1.5 wide
        // stroke, which the widget's edge would otherwise clip.
        painter.drawPath(WorkbenchShapes::continuousRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6));
    }
}

} // namespace QuorvelDarireri
