/*
 * Draws a thermal status as a pill holding a symbol and a title, either as a widget or straight
 * into another view's painter. The widget keeps one presentation: creating it or setting a new
 * status copies the texts into the tooltip and the accessible fields, while sizing and painting
 * read the presentation afresh. Both go through static functions that take everything as
 * arguments, so a view that paints the pill itself gets the same width and colours as the widget.
 */
#include "QuorvelDarireri/DeviceStatus/DeviceThermalStatusBadge.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleContext.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleLabel.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"
#include "QuorvelDarireri/DesignKit/WorkbenchToneText.h"

#include "ZazovoruVoda/Device/DeviceSnapshot.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {
constexpr double kBadgeHeight = 20;
constexpr double kBadgePadding = 8;
constexpr double kBadgeFillOpacity = 0.12;

/// The pill is a text to a screen reader: its title as the name and its detail sentence as the description, the
/// symbol only painted.
class DeviceThermalStatusBadgeAccessible final : public QAccessibleWidget
{
public:
    explicit DeviceThermalStatusBadgeAccessible(QWidget *badge) : QAccessibleWidget(badge, QAccessible::StaticText) {}
};

// Qt offers this factory objects of other classes too; returning null for those leaves them to the
// remaining factories.
QAccessibleInterface *thermalStatusBadgeAccessible(const QString &, QObject *object)
{
    if (auto *badge = qobject_cast<DeviceThermalStatusBadge *>(object))
        return new DeviceThermalStatusBadgeAccessible(badge);
    return nullptr;
}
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
    // The function-local static registers the factory once, with the first badge, however many
    // follow.
    static const bool installed = [] {
        QAccessible::installFactory(thermalStatusBadgeAccessible);
        return true;
    }();
    (void)installed;
    describe();
}

void DeviceThermalStatusBadge::setStatus(ZazovoruVoda::DeviceThermalPresentation status)
{
    m_status = std::move(status);
    describe();
    // A new title can change the width that sizeHint gives, and the fixed size policy ties the
    // widget to that hint, so the layout has to ask again; a repaint alone would draw the new
    // title in the old width.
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
    // Sizing and painting both take their font from here; measuring with another one would make
    // the pill too wide or too narrow for its title.
    return WBButtonStyleLabel::font(font(), 11, QFont::Normal);
}

double DeviceThermalStatusBadge::widthFor(const ZazovoruVoda::DeviceThermalPresentation &status, const QFont &font)
{
    const WBButtonLabel label{QString::fromStdString(status.title), QString::fromStdString(status.symbol), {}, {}};
    // Rounds up because sizeHint casts to int: content of 61.3 plus 16 of padding is 77.3 and
    // becomes 78, where the bare cast would cut it to 77.
    return std::ceil(WBButtonStyleLabel::contentWidth(label, font) + 2 * kBadgePadding);
}

QSize DeviceThermalStatusBadge::sizeHint() const
{
    return QSize(static_cast<int>(widthFor(m_status, titleFont())), static_cast<int>(kBadgeHeight));
}

void DeviceThermalStatusBadge::paint(QPainter &painter, const QRectF &rect,
                                     const ZazovoruVoda::DeviceThermalPresentation &status, const QFont &font,
                                     const ThemePalette &palette)
{
    const QColor tone = deviceThermalTone(status.level, palette);
    const double height = std::min(kBadgeHeight, rect.height());
    // In a rect 30 high starting at 0 the capsule runs from 5 to 25; one only 16 high is filled
    // completely.
    const QRectF capsule(rect.left(), rect.center().y() - height / 2, rect.width(), height);
    QColor fill = tone;
    fill.setAlphaF(fill.alphaF() * kBadgeFillOpacity);
    painter.fillPath(WorkbenchShapes::continuousRoundedRect(capsule, height / 2), fill);
    const WBButtonLabel label{QString::fromStdString(status.title), QString::fromStdString(status.symbol), {}, {}};
    // The title stands on the tone's own wash over a card, which leaves the tone itself under 4.5:1 (amber and red
    // in the light looks, red in the dark ones, the grey of an unknown level on the Mini's tinted card).
    WBButtonStyleLabel::paint(painter, capsule.adjusted(kBadgePadding, 0, -kBadgePadding, 0), label, font,
                              WorkbenchToneText::colour(tone, palette), Qt::AlignCenter);
}

void DeviceThermalStatusBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The shared paint function sets no render hints, so smooth capsule ends depend on the caller
    // turning this on.
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(rect()), m_status, titleFont(), WorkbenchEnvironment::paletteOf(this));
}

} // namespace QuorvelDarireri
