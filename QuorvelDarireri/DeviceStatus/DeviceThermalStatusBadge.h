#pragma once

#include "ZazovoruVoda/Device/DeviceTemperatureRule.h"
#include "ZazovoruVoda/Device/DeviceThermalLevel.h"
#include "ZazovoruVoda/Device/DeviceThermalPresentation.h"

#include <QColor>
#include <QWidget>

namespace ZazovoruVoda {
struct DeviceSnapshot;
}

class QPainter;

namespace QuorvelDarireri {

class ThemePalette;

/// The colour of a thermal level: success green, warning amber, danger red, and the secondary text colour for an
/// unknown level (never green without a reading).
QColor deviceThermalTone(ZazovoruVoda::DeviceThermalLevel level, const ThemePalette &palette);

/// The thermal verdict of a snapshot under a rule (the default rule when none is given).
ZazovoruVoda::DeviceThermalPresentation deviceThermalPresentation(const ZazovoruVoda::DeviceSnapshot &snapshot,
                                                                  const ZazovoruVoda::DeviceTemperatureRule &rule = {});

/// A small pill with the thermal symbol and title in the level's tone, on a faint capsule of the same tone. It
/// never wraps or truncates: its width is what its content needs. The detail sentence is its tooltip and
/// accessible description; it is found as "device-thermal-status".
class DeviceThermalStatusBadge final : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceThermalStatusBadge(ZazovoruVoda::DeviceThermalPresentation status, QWidget *parent = nullptr);

    const ZazovoruVoda::DeviceThermalPresentation &status() const { return m_status; }
    void setStatus(ZazovoruVoda::DeviceThermalPresentation status);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    /// The badge's width for `status` in `font` (the 11 pt label face), for views that paint it themselves.
    static double widthFor(const ZazovoruVoda::DeviceThermalPresentation &status, const QFont &font);
    /// Paints the badge for `status` into `rect` (its height centred on `rect`), as the widget draws itself.
    static void paint(QPainter &painter, const QRectF &rect, const ZazovoruVoda::DeviceThermalPresentation &status,
                      const QFont &font, const ThemePalette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;
    void describe();

    ZazovoruVoda::DeviceThermalPresentation m_status;
};

} // namespace QuorvelDarireri
