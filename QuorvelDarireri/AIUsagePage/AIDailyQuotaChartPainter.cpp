/*
 * Paints the whole chart in one pass from top to bottom: header, quota lines and points, token
 * legend, bars with date labels, and the focused day's text. Plots, readings and texts come from
 * the chart's const accessors, and nothing is kept between calls. Quota points and token bars use
 * one slot width, taken from the quota plot, so a day sits at the same offset in both plots. Font
 * and pen set for one section carry into the next, so moving a section can change how later ones
 * look.
 */
#include "QuorvelDarireri/AIUsagePage/AIDailyQuotaChartPainter.h"

#include "QuorvelDarireri/AIUsagePage/AIDailyQuotaChart.h"
#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

// Works on its own copy, so the chart's font stays as it is; the pixel size replaces whatever size
// the font came with.
QFont sized(QFont font, int pixels, bool medium = false)
{
    font.setPixelSize(pixels);
    font.setWeight(medium ? QFont::Medium : QFont::Normal);
    return font;
}

} // namespace

// The render hint, font, pen and brush stay changed on return; only the translation into the quota
// plot is undone.
void AIDailyQuotaChartPainter::paint(const AIDailyQuotaChart &chart, QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(&chart);
    const QRectF quota = chart.quotaPlot();
    const QRectF tokens = chart.tokenPlot();
    const double slot = chart.slotWidth(quota.width());
    // A hovered day wins over the selected one, and the result may be empty, so each use below
    // tests it before comparing dates.
    const auto focus = chart.focusDate();
    const auto seriesColor = [&](std::size_t s) { return s == 0 ? palette.accent() : palette.info(); };
    const QFont small = sized(chart.font(), 11);

    // Header: a legend item per window, or the empty text; the scale at the trailing edge.
    double x = 0;
    if (chart.inputs().series.empty()) {
        painter.setFont(sized(chart.font(), 13, true));
        painter.setPen(palette.ink());
        painter.drawText(QRectF(0, 0, chart.width(), AIDailyQuotaChart::kHeaderHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, chart.headerText());
    } else {
        painter.setFont(small);
        for (std::size_t s = 0; s < chart.inputs().series.size(); ++s) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(seriesColor(s));
            painter.drawRoundedRect(QRectF(x, AIDailyQuotaChart::kHeaderHeight / 2 - 1, 12, 2), 1, 1);
            const QString text = utf8(chart.inputs().series[s].title()) + QStringLiteral(" · 当天最后观测");
            painter.setPen(palette.text());
            // The metrics follow the painter's current font, so the small font has to be set
            // before anything is measured.
            const double textWidth = painter.fontMetrics().horizontalAdvance(text);
            painter.drawText(QRectF(x + 18, 0, textWidth + 2, AIDailyQuotaChart::kHeaderHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, text);
            // The next item starts after 12 of line sample, 6 of space, the text and 14 of room: a
            // text 100 wide at x = 0 puts it at 132.
            x += 18 + textWidth + 14;
        }
    }
    // Needed again because the empty-series branch leaves the 13 pixel medium font set; all later
    // text is measured and drawn in this one.
    painter.setFont(small);
    painter.setPen(palette.secondaryText());
    painter.drawText(QRectF(0, 0, chart.width(), AIDailyQuotaChart::kHeaderHeight), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("0–100%"));

    // Quota axis and plot.
    painter.drawText(QRectF(0, quota.top(), AIDailyQuotaChart::kAxisWidth, 16), Qt::AlignRight | Qt::AlignTop,
                     QStringLiteral("100%"));
    painter.drawText(QRectF(0, quota.bottom() - 16, AIDailyQuotaChart::kAxisWidth, 16),
                     Qt::AlignRight | Qt::AlignBottom, QStringLiteral("0%"));
    // The bottom of a QRectF is its top plus its height, so this line of height 1 is the last
    // strip inside the plot.
    painter.fillRect(QRectF(quota.left(), quota.bottom() - 1, quota.width(), 1), palette.separator());
    painter.save();
    // The line path and the level heights are relative to the plot's corner, hence the shift.
    painter.translate(quota.topLeft());
    for (std::size_t s = 0; s < chart.inputs().series.size(); ++s) {
        QPen line(seriesColor(s), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(line);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(chart.linePath(s));
        for (int v = 0; v < chart.visibleCount(); ++v) {
            const auto day = chart.reading(s, v);
            if (!day)
                continue;
            const double diameter = focus && *focus == chart.visibleDate(v) ? 7 : 5;
            // The gap follows its column, so the centre is that of the column and not of the slot.
            // With a plot width of 345, a gap of 5 and 7 days the slot is 50 and the column 45,
            // which puts day 2 at 100 + 22.5 = 122.5.
            const QPointF centre(v * slot + (slot - chart.gap()) / 2,
                                 AIDailyQuotaChart::levelHeight(day->usedPercent, chart.quotaHeight()));
            painter.setPen(QPen(seriesColor(s), 1));
            painter.setBrush(palette.usageLevelColor(day->usedPercent));
            // The border lies inside the circle's edge.
            const double inner = diameter - 1;
            // The pen is 1 wide and straddles the outline: for diameter 7 the radius is 3 and the
            // stroke adds 0.5, giving 3.5 in all.
            painter.drawEllipse(centre, inner / 2, inner / 2);
        }
    }
    // Back to chart coordinates, which everything below uses.
    painter.restore();

    // Token legend.
    const double legendTop = quota.bottom() + AIDailyQuotaChart::kRowSpacing + AIDailyQuotaChart::kLegendPadding;
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.info());
    painter.drawRoundedRect(QRectF(0, legendTop + 4, 8, 8), 2, 2);
    painter.setPen(palette.text());
    painter.drawText(QRectF(14, legendTop, chart.width() - 14, AIDailyQuotaChart::kLegendHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Token · 本机记录"));
    painter.setPen(palette.secondaryText());
    painter.drawText(QRectF(0, legendTop, chart.width(), AIDailyQuotaChart::kLegendHeight),
                     Qt::AlignRight | Qt::AlignVCenter, chart.tokenLegendText());

    // Token axis, bars and date labels.
    painter.drawText(QRectF(0, tokens.top(), AIDailyQuotaChart::kAxisWidth, 16), Qt::AlignRight | Qt::AlignTop,
                     chart.tokenAxisTop());
    painter.drawText(QRectF(0, tokens.bottom() - 16, AIDailyQuotaChart::kAxisWidth, 16),
                     Qt::AlignRight | Qt::AlignBottom, QStringLiteral("0"));
    QColor bar = palette.info();
    for (int v = 0; v < chart.visibleCount(); ++v) {
        // Many days in a narrow plot can make the slot smaller than the gap: width 100, gap 5 and
        // 30 days give 3.5 - 5 = -1.5, held at 0.
        const QRectF column(tokens.left() + v * slot, tokens.top(), std::max(0.0, slot - chart.gap()), tokens.height());
        // No height means a day without tokens, which gets a dash at the baseline instead of a
        // bar.
        if (const auto height = chart.barHeight(v)) {
            bar.setAlphaF(focus && *focus == chart.visibleDate(v) ? 1.0 : 0.72);
            painter.setPen(Qt::NoPen);
            painter.setBrush(bar);
            painter.drawRoundedRect(QRectF(column.left(), column.bottom() - *height, column.width(), *height), 2, 2);
        } else {
            painter.setPen(palette.secondaryText());
            painter.drawText(QRectF(column.left(), column.bottom() - 14, column.width(), 14), Qt::AlignCenter,
                             QStringLiteral("—"));
        }
    }
    // Drawn after the bars so that the baseline stays visible across their feet.
    painter.fillRect(QRectF(tokens.left(), tokens.bottom() - 1, tokens.width(), 1), palette.separator());
    painter.setPen(palette.secondaryText());
    const double labelTop = tokens.bottom() + AIDailyQuotaChart::kLabelGap;
    // Only the days that keep a label are listed; the centres are relative to the plot, so its
    // left edge is added.
    for (const auto &[index, centre] : chart.dateLabelCentres()) {
        const QString &label = chart.dateLabel(index);
        const double labelWidth = painter.fontMetrics().horizontalAdvance(label) + 2;
        painter.drawText(
            QRectF(tokens.left() + centre - labelWidth / 2, labelTop, labelWidth, AIDailyQuotaChart::kLabelHeight),
            Qt::AlignCenter, label);
    }

    // Detail of the focused day.
    const double detailTop = labelTop + AIDailyQuotaChart::kLabelHeight + AIDailyQuotaChart::kRowSpacing;
    if (!chart.detailSummary().isEmpty()) {
        painter.setPen(palette.ink());
        const QString summary = chart.detailSummary();
        const double summaryWidth = painter.fontMetrics().horizontalAdvance(summary);
        painter.drawText(QRectF(0, detailTop, chart.width(), 15), Qt::AlignLeft | Qt::AlignVCenter, summary);
        // Follows the summary on the same row after 12 of room; a summary wider than the chart
        // leaves a width of 0, not a negative one.
        painter.drawText(QRectF(summaryWidth + 12, detailTop, std::max(0.0, chart.width() - summaryWidth - 12), 15),
                         Qt::AlignLeft | Qt::AlignVCenter, chart.detailTokens());
        painter.setPen(palette.secondaryText());
        // The second row ends at 19 + 15 = 34, the chart's detail height; a longer note is
        // shortened to the chart's width.
        painter.drawText(QRectF(0, detailTop + 19, chart.width(), 15), Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(chart.detailNote(), Qt::ElideRight, chart.width()));
    }
}

} // namespace QuorvelDarireri
