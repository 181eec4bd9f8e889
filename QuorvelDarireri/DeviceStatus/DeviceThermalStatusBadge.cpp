#include "QuorvelDarireri/DeviceStatus/DeviceThermalStatusBadge.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleContext.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleLabel.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include "ZazovoruVoda/Device/DeviceSnapshot.h"

#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

namespace {
constexpr double kBadgeHeight = 20;
constexpr double kBadgePadding = 8;
constexpr double kBadgeFillOpacity = 0.12;
} // namespace

QColor deviceThermalTone(ZazovoruVoda::DeviceThermalLevel level, const ThemePalette &palette)
{
    return palette.thermalLevelColor(level);
}

ZazovoruVoda::DeviceThermalPresentation deviceThermalPresentation(const ZazovoruVoda::DeviceSnapshot &snapshot,
                                                                  const ZazovoruVoda::DeviceTemperatureRule &rule)
{
    return snapshot.thermalPresentation(rule);
}

DeviceThermalStatusBadge::DeviceThermalStatusBadge(ZazovoruVoda::DeviceThermalPresentation status, QWidget *parent)
    : QWidget(parent), m_status(std::move(status))
{
    setObjectName(QStringLiteral("device-thermal-status"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    describe();
}

void DeviceThermalStatusBadge::setStatus(ZazovoruVoda::DeviceThermalPresentation status)
{
    m_status = std::move(status);
    describe();
    updateGeometry();
    update();
}

void DeviceThermalStatusBadge::describe()
{
    const QString detail = QString::fromStdString(m_status.detail);
    setToolTip(detail);
    // One element: the symbol and the title are read together, the detail is the hint.
    setAccessibleName(QString::fromStdString(m_status.title));
    setAccessibleDescription(detail);
}

QFont DeviceThermalStatusBadge::titleFont() const
{
    return WBButtonStyleLabel::font(font(), 11, QFont::Normal);
}

QSize DeviceThermalStatusBadge::sizeHint() const
{
    const WBButtonLabel label{QString::fromStdString(m_status.title), QString::fromStdString(m_status.symbol), {}, {}};
    const double width = WBButtonStyleLabel::contentWidth(label, titleFont());
    return QSize(static_cast<int>(std::ceil(width + 2 * kBadgePadding)), static_cast<int>(kBadgeHeight));
}

void DeviceThermalStatusBadge::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const QColor tone = deviceThermalTone(m_status.level, palette);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule(0, (height() - kBadgeHeight) / 2, width(), kBadgeHeight);
    QColor fill = tone;
    fill.setAlphaF(fill.alphaF() * kBadgeFillOpacity);
    painter.fillPath(WorkbenchShapes::continuousRoundedRect(capsule, kBadgeHeight / 2), fill);
    const WBButtonLabel label{QString::fromStdString(m_status.title), QString::fromStdString(m_status.symbol), {}, {}};
    WBButtonStyleLabel::paint(painter, capsule.adjusted(kBadgePadding, 0, -kBadgePadding, 0), label, titleFont(), tone,
                              Qt::AlignCenter);
}

} // namespace QuorvelDarireri
