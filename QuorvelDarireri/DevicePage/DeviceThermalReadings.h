#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include "ZazovoruVoda/Device/DeviceSnapshot.h"
#include "ZazovoruVoda/Device/DeviceTemperatureRule.h"

#include <QColor>
#include <QLocale>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

class QPainter;

namespace QuorvelDarireri {

/// One fan as the fan rows show it.
struct DeviceFanReading
{
    QString name;
    QString speed;
    friend bool operator==(const DeviceFanReading &, const DeviceFanReading &) = default;
};

/// The processor and graphics temperatures coloured against the user's rule: ink when normal, the level's tone
/// otherwise (the level compares the unrounded value).
class DeviceTemperatureReadings
{
public:
    /// "— °C" when absent, else whole degrees with " °C".
    static QString valueText(std::optional<double> celsius);
    /// The colours of the CPU and GPU readings.
    static std::pair<QColor, QColor> colors(const ZazovoruVoda::DeviceSnapshot &snapshot,
                                            const ZazovoruVoda::DeviceTemperatureRule &rule,
                                            const ThemePalette &palette);
    static void paint(QPainter &painter, const QRectF &rect, const ZazovoruVoda::DeviceSnapshot &snapshot, double size,
                      bool alignedColumns, const ZazovoruVoda::DeviceTemperatureRule &rule,
                      const ThemePalette &palette);
};

/// The first two fans: "左风扇"/"右风扇" for exactly two, else "风扇 N"; speeds grouped in the locale.
class DeviceFanRows
{
public:
    /// Empty for a machine without fans; two unknown fans when the count is unknown.
    static std::vector<DeviceFanReading> fans(const ZazovoruVoda::DeviceSnapshot &snapshot,
                                              const QLocale &locale = QLocale());
    /// "— RPM" when unknown (or not printable as a whole number), else the rounded speed grouped, " RPM".
    static QString speedText(std::optional<double> rpm, const QLocale &locale = QLocale());
    static void paint(QPainter &painter, const QRectF &rect, const ZazovoruVoda::DeviceSnapshot &snapshot, bool paired,
                      bool alignedColumns, const ThemePalette &palette);
};

/// The power source and the battery's charge on one line.
class DevicePowerLine
{
public:
    /// The charge rounded half away from zero, "57%"; "—%" when the charge is not finite.
    static QString chargeText(double percent);
    /// "正在充电", "已接电源" or "电池供电".
    static QString statusText(const ZazovoruVoda::DeviceBatterySnapshot &battery);
    /// The line's texts in order as `paint` draws them: "外部供电 无内置电池", "81% 电池供电", and while charging
    /// "57% 正在充电", with " 电源适配器" unless compact.
    static QString text(const ZazovoruVoda::DeviceSnapshot &snapshot, bool compact);
    static void paint(QPainter &painter, const QRectF &rect, const ZazovoruVoda::DeviceSnapshot &snapshot, bool compact,
                      bool prominent, const ThemePalette &palette);
};

} // namespace QuorvelDarireri
