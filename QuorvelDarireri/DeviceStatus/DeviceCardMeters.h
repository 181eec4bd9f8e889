#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"

#include "ZazovoruVoda/Device/DeviceDiskSnapshot.h"
#include "ZazovoruVoda/Device/DevicePressure.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <optional>

class QPainter;

namespace QuorvelDarireri {

/// The usage colour of a percentage: secondary text when absent, not finite or negative; green below 70, amber
/// from 70, red from 90.
QColor deviceUsageLevelColor(std::optional<double> percent, const ThemePalette &palette);
/// Battery charge colour: neutral for a NaN, infinite or negative charge; ink while plugged in; red at 10 % or
/// below and amber up to 20 % on battery.
QColor deviceBatteryTone(bool pluggedIn, double percent, const ThemePalette &palette);
/// Memory-pressure colour; secondary text for unknown or absent.
QColor deviceMemoryPressureTone(std::optional<ZazovoruVoda::DevicePressure> pressure, const ThemePalette &palette);
/// The accent at a fixed opacity.
QColor deviceStorageTone(const ThemePalette &palette, double opacity);
/// Immediately free storage (accent at 0.2).
QColor deviceStorageFreeTone(const ThemePalette &palette);
/// Storage the system can reclaim (accent at 0.34).
QColor deviceStorageReclaimableTone(const ThemePalette &palette);

/// The dashboard card's surface at rest (card material, corner radius 15, no hover, editing or focus mark): behind
/// every dashboard tile and behind the device pages' panels, the traffic-budget form and the notification panel.
void paintDeviceCardSurface(QPainter &painter, const QRectF &rect, const ThemePalette &palette);

/// The height of one line of `text` in the cards' font at `size`, rounded up to a whole point: how high the glyphs
/// of a caption or reading stand, fallback fonts for its characters included.
double deviceGlyphHeight(const QString &text, double size);

/// A large value with its unit: the number at `size` (medium below 20, regular from 20), the unit at 11 in the
/// text colour, on one baseline, 4 apart; never wrapped or truncated.
class DeviceReading
{
public:
    struct Parts
    {
        QString number;
        QString unit;
        friend bool operator==(const Parts &, const Parts &) = default;
    };

    /// "42%" → 42 and "%"; otherwise cut at the last space ("3.2 GB" → 3.2 and GB); else all number.
    static Parts parts(const QString &value);
    static QFont numberFont(double size);
    /// The width the reading takes.
    static double width(const QString &value, double size);
    /// Draws inside `rect`, the number's text box centred vertically, aligned leading or trailing; the number in
    /// `color`, the unit in the text colour. Returns the drawn width.
    static double paint(QPainter &painter, const QRectF &rect, const QString &value, double size, const QColor &color,
                        const ThemePalette &palette, Qt::Alignment horizontal = Qt::AlignLeft);
};

/// A 16-point row: optional 6-point dot, the label in secondary text, the value at the trailing end in the text
/// colour, shortened in its middle when it does not fit.
class DeviceCompactFact
{
public:
    static void paint(QPainter &painter, const QRectF &rect, const QString &label, const QString &value,
                      std::optional<QColor> dot, const ThemePalette &palette);
};

/// Percentage text of a meter: `UsagePercentage` with "%" ("—" bare).
QString deviceMeterPercentText(std::optional<double> value);
/// value ÷ 100 limited to 0...1; NaN and negatives are 0.
double deviceMeterFraction(std::optional<double> value);

/// A 5-point capsule track with the usage fill at 0.85 opacity over it.
class DeviceUsageBar
{
public:
    static void paint(QPainter &painter, const QRectF &rect, std::optional<double> value, std::optional<QColor> tone,
                      const ThemePalette &palette);
    /// "暂无读数" without a value, otherwise "已用 " and the percentage text.
    static QString accessibleText(std::optional<double> value);
};

/// A ring of line width 5 inset by 3, its arc from the top clockwise, the percentage in its centre.
class DeviceUsageRing
{
public:
    static void paint(QPainter &painter, const QRectF &rect, std::optional<double> value, std::optional<QColor> tone,
                      const QColor &centreColor, const ThemePalette &palette);
};

/// A 5-point bar of the used, reclaimable and free segments, 1 point apart, clipped to a capsule.
class DeviceStorageBar
{
public:
    static void paint(QPainter &painter, const QRectF &rect,
                      const std::optional<ZazovoruVoda::DeviceDiskSnapshot> &disk, const ThemePalette &palette);
    /// "暂无读数" without a disk; otherwise "已用 P，系统可回收（估算）R，立即空闲 F".
    static QString accessibleText(const std::optional<ZazovoruVoda::DeviceDiskSnapshot> &disk);
};

/// The battery outline, its charge and its terminal, in the given box.
class DeviceBatteryGlyph
{
public:
    static void paint(QPainter &painter, const QRectF &box, double fraction, std::optional<QColor> tone,
                      const ThemePalette &palette);
};

} // namespace QuorvelDarireri
