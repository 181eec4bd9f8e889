/*
 * Paints the readings of the device cards straight onto a painter the caller passes in: number and
 * unit, label and value rows, usage bar and ring, segmented storage bar and battery. Nothing is
 * remembered between calls; every result follows from the arguments, with colours taken from the
 * given palette. The usage bar and the ring share one route from an optional percentage to
 * geometry and one to text, so shape and words agree. The storage bar saves and restores the
 * painter, while the other meters leave their pen, brush or font set, so later drawing must choose
 * its own. The meters set no render hints.
 */
#include "QuorvelDarireri/DeviceStatus/DeviceCardMeters.h"

#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchReadingText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include "ZazovoruVoda/Foundation/UsagePercentage.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

// Scales the alpha the colour already has instead of replacing it: a colour at alpha 0.5 with
// opacity 0.2 ends at 0.1.
QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

// The radius follows the shorter side, so a fill 2 wide in a bar 5 high is rounded by 1 and not by
// 2.5.
QPainterPath capsule(const QRectF &rect)
{
    return WorkbenchShapes::continuousRoundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

} // namespace

void paintDeviceCardSurface(QPainter &painter, const QRectF &rect, const ThemePalette &palette)
{
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 15).paint(painter, rect, palette);
}

QColor deviceUsageLevelColor(std::optional<double> percent, const ThemePalette &palette)
{
    return palette.usageLevelColor(percent);
}

QColor deviceBatteryTone(bool pluggedIn, double percent, const ThemePalette &palette)
{
    return palette.batteryLevelColor(pluggedIn, percent);
}

QColor deviceMemoryPressureTone(std::optional<ZazovoruVoda::DevicePressure> pressure, const ThemePalette &palette)
{
    // The pressure is dereferenced only when present; an absent one takes the secondary text
    // colour here.
    return pressure ? palette.pressureColor(*pressure) : palette.secondaryText();
}

QColor deviceStorageTone(const ThemePalette &palette, double opacity)
{
    return withOpacity(palette.accent(), opacity);
}

QColor deviceStorageFreeTone(const ThemePalette &palette)
{
    return deviceStorageTone(palette, 0.2);
}

QColor deviceStorageReclaimableTone(const ThemePalette &palette)
{
    return deviceStorageTone(palette, 0.34);
}

double deviceGlyphHeight(const QString &text, double size)
{
    return std::ceil(QFontMetricsF(WorkbenchFonts::pixelFont(size)).size(Qt::TextSingleLine, text).height());
}

DeviceReading::Parts DeviceReading::parts(const QString &value)
{
    // The percent sign is tested before the space, so "1 234%" gives "1 234" and "%".
    if (value.endsWith(QLatin1Char('%')))
        return {value.left(value.size() - 1), QStringLiteral("%")};
    // Cutting at the last space keeps grouped digits together: "1 234 MB" gives "1 234" and "MB".
    // The space itself is dropped, and the drawing puts a gap of 4 in its place.
    const qsizetype space = value.lastIndexOf(QLatin1Char(' '));
    if (space >= 0)
        return {value.left(space), value.mid(space + 1)};
    return {value, QString()};
}

QFont DeviceReading::numberFont(double size)
{
    // Both measuring and painting take the number's font from here; a second choice of weight
    // elsewhere would make the measured width differ from the drawn one.
    return WorkbenchFonts::pixelFont(size, size < 20 ? QFont::Medium : QFont::Normal);
}

double DeviceReading::width(const QString &value, double size)
{
    const Parts split = parts(value);
    // The gap of 4 and the unit font at 11 must match those in paint(), which aligns by this
    // result. A number 30 wide with a unit 12 wide gives 46; without a unit it gives 30.
    double result = QFontMetricsF(numberFont(size)).horizontalAdvance(split.number);
    if (!split.unit.isEmpty())
        result += 4 + QFontMetricsF(WorkbenchFonts::pixelFont(11)).horizontalAdvance(split.unit);
    return result;
}

double DeviceReading::paint(QPainter &painter, const QRectF &rect, const QString &value, double size,
                            const QColor &color, const ThemePalette &palette, Qt::Alignment horizontal)
{
    const Parts split = parts(value);
    const QFont number = numberFont(size);
    const QFontMetricsF metrics(number);
    const double total = width(value, size);
    // Leading is the fallback for other alignments, and right wins over centre if both flags are
    // set. A reading wider than the rectangle is not cut: 50 wide, aligned right in 0 to 40, it
    // starts at -10.
    double x = rect.left();
    if (horizontal & Qt::AlignRight)
        x = rect.right() - total;
    else if (horizontal & Qt::AlignHCenter)
        x = rect.center().x() - total / 2;
    // Centres the number's line box, then goes down by the ascent: in a rectangle 30 high, a font
    // of height 20 and ascent 16 puts the baseline 5 + 16 = 21 below the top. The smaller unit
    // uses the same baseline.
    const double baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    painter.setFont(number);
    painter.setPen(color);
    painter.drawText(QPointF(x, baseline), split.number);
    if (!split.unit.isEmpty()) {
        painter.setFont(WorkbenchFonts::pixelFont(11));
        painter.setPen(palette.text());
        painter.drawText(QPointF(x + metrics.horizontalAdvance(split.number) + 4, baseline), split.unit);
    }
    return total;
}

void DeviceCompactFact::paint(QPainter &painter, const QRectF &rect, const QString &label, const QString &value,
                              std::optional<QColor> dot, const ThemePalette &palette)
{
    const QFont font = WorkbenchFonts::pixelFont(11);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    double x = rect.left();
    if (dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*dot);
        painter.drawEllipse(QRectF(x, rect.center().y() - 3, 6, 6));
        // Clearing the brush keeps the dot's colour from filling shapes drawn later with this
        // painter.
        painter.setBrush(Qt::NoBrush);
        x += 6 + 5;
    }
    // The label is served first and the value gets the rest. In a row 200 wide with a dot, the
    // label starts at 11; if it is 60 wide, the value has 200 - (11 + 60 + 8) = 121. Both widths
    // stop at zero in a narrow row.
    const double labelWidth = std::min(metrics.horizontalAdvance(label), std::max(0.0, rect.right() - x));
    painter.setPen(palette.secondaryText());
    painter.drawText(QRectF(x, rect.top(), labelWidth, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(label, Qt::ElideRight, labelWidth));
    const double room = std::max(0.0, rect.right() - (x + labelWidth + 8));
    painter.setPen(palette.text());
    painter.drawText(QRectF(rect.right() - room, rect.top(), room, rect.height()), Qt::AlignRight | Qt::AlignVCenter,
                     metrics.elidedText(value, Qt::ElideMiddle, room));
}

QString deviceMeterPercentText(std::optional<double> value)
{
    return QString::fromStdString(ZazovoruVoda::UsagePercentage::percentText(value));
}

double deviceMeterFraction(std::optional<double> value)
{
    if (!value)
        return 0;
    const double fraction = *value / 100;
    // Written as a negated comparison because NaN fails every comparison and so lands on 0 here.
    // 42 gives 0.42, -5 gives 0, and 150 or infinity gives 1.
    if (!(fraction > 0))
        return 0;
    return std::min(fraction, 1.0);
}

void DeviceUsageBar::paint(QPainter &painter, const QRectF &rect, std::optional<double> value,
                           std::optional<QColor> tone, const ThemePalette &palette)
{
    const QRectF bar(rect.left(), rect.center().y() - 2.5, rect.width(), 5);
    painter.setPen(Qt::NoPen);
    // The track is painted before the value is looked at, so an absent reading still shows an
    // empty bar.
    painter.fillPath(capsule(bar), palette.selectedFill());
    if (!value)
        return;
    const double width = deviceMeterFraction(value) * bar.width();
    if (width <= 0)
        return;
    // The opacity applies to a tone given by the caller as well as to the level colour.
    const QColor fill = withOpacity(tone.value_or(deviceUsageLevelColor(value, palette)), 0.85);
    painter.fillPath(capsule(QRectF(bar.left(), bar.top(), width, bar.height())), fill);
}

QString DeviceUsageBar::accessibleText(std::optional<double> value)
{
    if (!value)
        return QStringLiteral("暂无读数");
    return QStringLiteral("已用 ") + deviceMeterPercentText(value);
}

void DeviceUsageRing::paint(QPainter &painter, const QRectF &rect, std::optional<double> value,
                            std::optional<QColor> tone, const QColor &centreColor, const ThemePalette &palette)
{
    const double side = std::min(rect.width(), rect.height());
    // The largest centred square keeps the ring round in an oblong rectangle. A side of 48 leaves
    // a circle 37 across after the insets of 5.5.
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    // The stroke is centred on the circle, so the circle sits half a line width inside the 3-point inset.
    const QRectF circle = square.adjusted(3 + 2.5, 3 + 2.5, -3 - 2.5, -3 - 2.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette.selectedFill(), 5, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(circle);
    if (value) {
        const double fraction = deviceMeterFraction(value);
        // Zero, negative and NaN readings draw no arc and leave the bare track.
        if (fraction > 0) {
            painter.setPen(QPen(tone.value_or(deviceUsageLevelColor(value, palette)), 5, Qt::SolidLine, Qt::RoundCap));
            // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock, so 90
            // * 16 is the top and a negative span runs clockwise. At 25 % the span is -1440, a
            // quarter turn.
            painter.drawArc(circle, 90 * 16, -static_cast<int>(std::lround(fraction * 360 * 16)));
        }
    }
    painter.setFont(WorkbenchFonts::pixelFont(11));
    painter.setPen(centreColor);
    painter.drawText(square, Qt::AlignCenter, deviceMeterPercentText(value));
}

void DeviceStorageBar::paint(QPainter &painter, const QRectF &rect,
                             const std::optional<ZazovoruVoda::DeviceDiskSnapshot> &disk, const ThemePalette &palette)
{
    const QRectF bar(rect.left(), rect.center().y() - 2.5, rect.width(), 5);
    const QPainterPath clip = capsule(bar);
    painter.save();
    // Intersecting keeps a clip the caller has already set; the restore at the end removes this
    // one.
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.fillPath(clip, palette.selectedFill());
    // The bar is the user's share of the volume (used + available), the base of the percentage beside it: the
    // blocks kept back for root are neither, and drawing them as free would contradict the figure.
    const auto space = disk ? disk->space() : std::nullopt;
    // A sum of zero would make the divisions below meaningless, so such a volume, like an unknown
    // one, shows the bare track.
    if (space && space->used + space->available > 0) {
        const double whole = static_cast<double>(space->used) + static_cast<double>(space->available);
        const double width = bar.width();
        double x = bar.left();
        // On a bar 200 wide with 300 used and 100 available, used takes 150 and the next segment
        // starts at 151. A reclaimable estimate of 40 takes 20, and free fills 172 to 200: the
        // gaps come out of the last segment.
        const double used = width * std::min(static_cast<double>(space->used) / whole, 1.0);
        painter.fillRect(QRectF(x, bar.top(), used, bar.height()), deviceUsageLevelColor(disk->usedPercent(), palette));
        x += used + 1;
        if (disk->reclaimableEstimate && *disk->reclaimableEstimate > 0) {
            // The estimate is limited to the whole bar, not to the room after the used part; the
            // clip cuts what runs past the end.
            const double reclaimable = width * std::min(static_cast<double>(*disk->reclaimableEstimate) / whole, 1.0);
            painter.fillRect(QRectF(x, bar.top(), reclaimable, bar.height()), deviceStorageReclaimableTone(palette));
            x += reclaimable + 1;
        }
        if (x < bar.right())
            painter.fillRect(QRectF(x, bar.top(), bar.right() - x, bar.height()), deviceStorageFreeTone(palette));
    }
    painter.restore();
}

QString DeviceStorageBar::accessibleText(const std::optional<ZazovoruVoda::DeviceDiskSnapshot> &disk)
{
    if (!disk)
        return QStringLiteral("暂无读数");
    return QStringLiteral("已用 ") + deviceMeterPercentText(disk->usedPercent()) +
           QStringLiteral("，系统可回收（估算）") + WorkbenchReadingText::decimalBytes(disk->reclaimableEstimate) +
           QStringLiteral("，立即空闲 ") + WorkbenchReadingText::decimalBytes(disk->immediatelyFree);
}

void DeviceBatteryGlyph::paint(QPainter &painter, const QRectF &box, double fraction, std::optional<QColor> tone,
                               const ThemePalette &palette)
{
    // The 3 taken off the width hold a gap of 1.5 and the terminal's 1.5. A box 25 wide gives a
    // body of 22 and a charge of at most 18, inset by 2 on each side.
    const double W = box.width() - 3;
    const double H = box.height();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette.text(), 1));
    painter.drawPath(WorkbenchShapes::continuousRoundedRect(QRectF(box.left(), box.top(), W, H), 2.5));
    // A NaN fraction fails the comparison and draws an empty battery.
    const double limited = fraction > 0 ? std::min(fraction, 1.0) : 0;
    const double chargeWidth = limited * std::max(W - 4, 0.0);
    if (chargeWidth > 0) {
        painter.fillPath(WorkbenchShapes::continuousRoundedRect(
                             QRectF(box.left() + 2, box.top() + 2, chargeWidth, std::max(H - 4, 0.0)), 1),
                         tone.value_or(palette.ink()));
    }
    // 0.31 above, 0.38 of terminal and 0.31 below make up the full height, which centres the
    // terminal.
    painter.fillPath(capsule(QRectF(box.left() + W + 1.5, box.top() + H * 0.31, 1.5, H * 0.38)), palette.text());
}

} // namespace QuorvelDarireri
