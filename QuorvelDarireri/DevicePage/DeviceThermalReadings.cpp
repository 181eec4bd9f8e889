/*
 * Turns a device snapshot into short labels and draws them as temperature, fan and battery
 * readings. The code keeps no state: text helpers format optional or non-finite numbers with a
 * dash as placeholder, and the paint functions place those same strings in fixed pixel layouts
 * inside the given rectangle. Colours come from the palette, through the temperature rule for heat
 * and through the charge and plug state for the battery. The painter is neither saved nor restored
 * here, so a caller can find its font and pen changed afterwards.
 */
#include "QuorvelDarireri/DevicePage/DeviceThermalReadings.h"

#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/DeviceStatus/DeviceCardMeters.h"
#include "QuorvelDarireri/DeviceStatus/DeviceThermalStatusBadge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <limits>

namespace QuorvelDarireri {

// Rounding affects the text only: 84.6 prints as "85 °C", while the colour is chosen from the
// snapshot in `colors`.
QString DeviceTemperatureReadings::valueText(std::optional<double> celsius)
{
    if (!celsius)
        return QStringLiteral("— °C");
    return QString::number(*celsius, 'f', 0) + QStringLiteral(" °C");
}

std::pair<QColor, QColor> DeviceTemperatureReadings::colors(const ZazovoruVoda::DeviceSnapshot &snapshot,
                                                            const ZazovoruVoda::DeviceTemperatureRule &rule,
                                                            const ThemePalette &palette)
{
    const ZazovoruVoda::DeviceThermalPresentation presentation = deviceThermalPresentation(snapshot, rule);
    const auto color = [&](ZazovoruVoda::DeviceThermalLevel level) {
        // Normal is handled here, so `deviceThermalTone` is asked only for the other levels.
        return level == ZazovoruVoda::DeviceThermalLevel::normal ? palette.ink() : deviceThermalTone(level, palette);
    };
    // CPU first, then GPU; `paint` unpacks the pair in this order.
    return {color(presentation.cpuLevel), color(presentation.gpuLevel)};
}

void DeviceTemperatureReadings::paint(QPainter &painter, const QRectF &rect,
                                      const ZazovoruVoda::DeviceSnapshot &snapshot, double size, bool alignedColumns,
                                      const ZazovoruVoda::DeviceTemperatureRule &rule, const ThemePalette &palette)
{
    const auto [cpuColor, gpuColor] = colors(snapshot, rule, palette);
    // Two equal columns with a 16 px gap: a width of 300 gives 142 each, at offsets 0 and 158.
    // Below 16 px the width is held at zero instead of turning negative.
    const double columnWidth = std::max(0.0, (rect.width() - 16) / 2);
    const QRectF cpuColumn(rect.left(), rect.top(), columnWidth, rect.height());
    const QRectF gpuColumn(rect.right() - columnWidth, rect.top(), columnWidth, rect.height());
    // 16 px of label plus a 4 px gap; the 20 subtracted from the height on the next line is this
    // same sum, so change both together.
    const double readingTop = rect.top() + 16 + 4;
    // The reading takes 1.35 times its font size if there is room. With size 28 that is 37.8, but
    // a 50 px high rectangle leaves only 30.
    const double readingHeight = std::max(0.0, std::min(rect.height() - 20, size * 1.35));
    // Used for both the GPU label and its value, so the two stay on the same edge.
    const Qt::Alignment gpuAlignment = alignedColumns ? Qt::AlignLeft : Qt::AlignRight;

    painter.setFont(WorkbenchFonts::pixelFont(11));
    painter.setPen(palette.text());
    painter.drawText(QRectF(cpuColumn.left(), rect.top(), cpuColumn.width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("CPU 温度"));
    painter.drawText(QRectF(gpuColumn.left(), rect.top(), gpuColumn.width(), 16), gpuAlignment | Qt::AlignVCenter,
                     QStringLiteral("GPU 温度"));
    DeviceReading::paint(painter, QRectF(cpuColumn.left(), readingTop, cpuColumn.width(), readingHeight),
                         valueText(snapshot.cpuTemperature), size, cpuColor, palette, Qt::AlignLeft);
    DeviceReading::paint(painter, QRectF(gpuColumn.left(), readingTop, gpuColumn.width(), readingHeight),
                         valueText(snapshot.gpuTemperature), size, gpuColor, palette, gpuAlignment);
}

QString DeviceFanRows::speedText(std::optional<double> rpm, const QLocale &locale)
{
    // The sensor reader delivers 0 to 20,000 rpm; anything that cannot be a whole number is shown as unknown.
    if (!rpm || !std::isfinite(*rpm) || std::fabs(*rpm) > 1e15)
        return QStringLiteral("— RPM");
    // Works on a copy, so the caller's locale keeps its options. Clearing the omit flag brings
    // grouping back even where it was turned off: 1234.5 rounds to 1235 and reads "1,235 RPM" in a
    // locale that groups with commas.
    QLocale grouped = locale;
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(static_cast<qlonglong>(std::round(*rpm))) + QStringLiteral(" RPM");
}

std::vector<DeviceFanReading> DeviceFanRows::fans(const ZazovoruVoda::DeviceSnapshot &snapshot, const QLocale &locale)
{
    // An absent list and an empty one differ: absent becomes two unknown entries, each shown as "—
    // RPM", while empty stays empty and means a machine without fans.
    const std::vector<std::optional<double>> entries =
        snapshot.fanRPM.value_or(std::vector<std::optional<double>>{std::nullopt, std::nullopt});
    // Left and right names depend on the full entry count, not on how many are shown. With three
    // entries the first two are named "风扇 1" and "风扇 2" and the third is dropped.
    const bool pair = !snapshot.fanRPM || entries.size() == 2;
    std::vector<DeviceFanReading> result;
    for (std::size_t i = 0; i < entries.size() && i < 2; ++i) {
        const QString name = pair ? (i == 0 ? QStringLiteral("左风扇") : QStringLiteral("右风扇"))
                                  : QStringLiteral("风扇 %1").arg(static_cast<qlonglong>(i + 1));
        result.push_back({name, speedText(entries[i], locale)});
    }
    return result;
}

void DeviceFanRows::paint(QPainter &painter, const QRectF &rect, const ZazovoruVoda::DeviceSnapshot &snapshot,
                          bool paired, bool alignedColumns, const ThemePalette &palette)
{
    const std::vector<DeviceFanReading> shown = fans(snapshot);
    // True only for a known, empty list; an unknown list still draws two placeholder fans.
    const bool noFans = snapshot.fanRPM && snapshot.fanRPM->empty();
    if (paired && !noFans) {
        const double count = static_cast<double>(shown.size());
        // `shown` holds one or two fans here, so the divisor is never zero. With two fans, a width
        // of 212 gives columns of 100 px, the second starting at 112; a single fan gets the whole
        // width.
        const double columnWidth = std::max(0.0, (rect.width() - 12 * (count - 1)) / count);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const QRectF column(rect.left() + static_cast<double>(i) * (columnWidth + 12), rect.top(), columnWidth,
                                rect.height());
            // Without aligned columns the second fan sits against the right edge, as the GPU
            // reading does.
            const Qt::Alignment alignment = i == 0 || alignedColumns ? Qt::AlignLeft : Qt::AlignRight;
            painter.setFont(WorkbenchFonts::pixelFont(11));
            painter.setPen(palette.text());
            painter.drawText(QRectF(column.left(), column.top(), column.width(), 16), alignment | Qt::AlignVCenter,
                             shown[i].name);
            DeviceReading::paint(painter, QRectF(column.left(), column.top() + 18, column.width(), 22), shown[i].speed,
                                 17, palette.ink(), palette, alignment);
        }
        return;
    }
    if (noFans) {
        DeviceCompactFact::paint(painter, QRectF(rect.left(), rect.top(), rect.width(), 16), QStringLiteral("散热方式"),
                                 QStringLiteral("无风扇"), std::nullopt, palette);
        return;
    }
    // Rows are 26 px high with 6 px between them, so two fans take 58 px. The rectangle's height
    // is not consulted, so the caller has to provide that room.
    double y = rect.top();
    for (const DeviceFanReading &fan : shown) {
        const QRectF row(rect.left(), y, rect.width(), 26);
        WorkbenchSymbol::paint(painter, QRectF(row.left(), row.center().y() - 7, 14, 14), QStringLiteral("fan"),
                               palette.text());
        painter.setFont(WorkbenchFonts::pixelFont(12));
        painter.setPen(palette.text());
        // The 22 px offset is the 14 px symbol plus an 8 px gap.
        painter.drawText(QRectF(row.left() + 22, row.top(), row.width() / 2, row.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, fan.name);
        DeviceReading::paint(painter, row, fan.speed, 17, palette.ink(), palette, Qt::AlignRight);
        y += 26 + 6;
    }
}

QString DevicePowerLine::chargeText(double percent)
{
    // Tested before the cast, because converting NaN or infinity to an integer is undefined. The
    // value is not clamped to 0 to 100.
    if (!std::isfinite(percent))
        return QStringLiteral("—%");
    return QString::number(static_cast<qlonglong>(std::round(percent))) + QLatin1Char('%');
}

QString DevicePowerLine::statusText(const ZazovoruVoda::DeviceBatterySnapshot &battery)
{
    // Charging is tested first, since a battery that is charging while plugged in would otherwise
    // read "已接电源".
    if (battery.isCharging)
        return QStringLiteral("正在充电");
    if (battery.isPluggedIn)
        return QStringLiteral("已接电源");
    return QStringLiteral("电池供电");
}

// `paint` does not call this but draws its own pieces, so a change to the wording or order here
// has to be repeated there.
QString DevicePowerLine::text(const ZazovoruVoda::DeviceSnapshot &snapshot, bool compact)
{
    if (!snapshot.battery)
        return QStringLiteral("外部供电 无内置电池");
    const ZazovoruVoda::DeviceBatterySnapshot &battery = *snapshot.battery;
    QString line = chargeText(battery.percent) + QLatin1Char(' ') + statusText(battery);
    if (battery.isCharging && !compact)
        line += QStringLiteral(" 电源适配器");
    return line;
}

void DevicePowerLine::paint(QPainter &painter, const QRectF &rect, const ZazovoruVoda::DeviceSnapshot &snapshot,
                            bool compact, bool prominent, const ThemePalette &palette)
{
    // Only the rectangle's left, top and width are used; the line height is fixed by `prominent`.
    const double height = prominent ? 26 : 18;
    const QRectF line(rect.left(), rect.top(), rect.width(), height);
    if (!snapshot.battery) {
        WorkbenchSymbol::paint(painter, QRectF(line.left(), line.center().y() - 7, 14, 14), QStringLiteral("powerplug"),
                               palette.ink());
        painter.setFont(WorkbenchFonts::pixelFont(12));
        painter.setPen(palette.ink());
        painter.drawText(QRectF(line.left() + 22, line.top(), line.width() - 22, line.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("外部供电"));
        painter.setFont(WorkbenchFonts::pixelFont(11));
        painter.setPen(palette.secondaryText());
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("无内置电池"));
        return;
    }
    const ZazovoruVoda::DeviceBatterySnapshot &battery = *snapshot.battery;
    const QColor tone = deviceBatteryTone(battery.isPluggedIn, battery.percent, palette);
    // The glyph takes a fraction, so a charge of 81 is passed as 0.81.
    DeviceBatteryGlyph::paint(painter, QRectF(line.left(), line.center().y() - 6.5, 24, 13), battery.percent / 100,
                              tone, palette);
    const QFont chargeFont = prominent ? WorkbenchFonts::pixelFont(17, QFont::Medium) : WorkbenchFonts::pixelFont(12);
    painter.setFont(chargeFont);
    painter.setPen(tone);
    const QString charge = chargeText(battery.percent);
    // Starts after the 24 px glyph and an 8 px gap.
    painter.drawText(QRectF(line.left() + 32, line.top(), line.width() - 32, line.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, charge);

    // The right-hand texts are laid out from the right edge inwards, and `right` is where the next
    // one ends. The adapter label therefore has to be drawn before the status, though it reads
    // after it.
    double right = line.right();
    if (battery.isCharging && !compact) {
        painter.setFont(WorkbenchFonts::pixelFont(11));
        painter.setPen(palette.secondaryText());
        const QString adapter = QStringLiteral("电源适配器");
        painter.drawText(QRectF(line.left(), line.top(), right - line.left(), line.height()),
                         Qt::AlignRight | Qt::AlignVCenter, adapter);
        // Measures with the painter's current font, so this must come before the status font is
        // set. If the line ends at 300 and the label is 55 wide, the status ends at 237.
        right -= QFontMetricsF(painter.font()).horizontalAdvance(adapter) + 8;
    }
    const QFont statusFont = WorkbenchFonts::pixelFont(prominent ? 12 : 11);
    const QColor statusColor = battery.isCharging ? palette.success() : palette.text();
    const QString status = statusText(battery);
    painter.setFont(statusFont);
    painter.setPen(statusColor);
    painter.drawText(QRectF(line.left(), line.top(), right - line.left(), line.height()),
                     Qt::AlignRight | Qt::AlignVCenter, status);
    if (battery.isCharging) {
        const double statusWidth = QFontMetricsF(statusFont).horizontalAdvance(status);
        // Places the 10 px bolt 4 px before the status text. With `right` at 237 and a status 48
        // wide, the text starts at 189 and the bolt covers 175 to 185.
        WorkbenchSymbol::paint(painter, QRectF(right - statusWidth - 4 - 10, line.center().y() - 5, 10, 10),
                               QStringLiteral("bolt.fill"), statusColor);
    }
}

} // namespace QuorvelDarireri
