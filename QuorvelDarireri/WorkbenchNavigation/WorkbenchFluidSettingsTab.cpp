/*
 * Draws one settings capsule and sizes it to its title. The selection has two sides: a flag that
 * switches at once and decides the font weight, width and accessibility value, and an animated
 * amount that paintEvent uses to mix the chip and text colours. setSelected changes both and asks
 * the parent for a new layout, since the width can change with the weight.
 */
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidSettingsTab.h"

#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchNavigationIcon.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationMetrics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

constexpr double kSettingsTabIconSize = 15;
constexpr double kSettingsTabSpacing = 7;
constexpr double kSettingsTabPadding = 12;

QString settingsTabText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Linear mix of all four channels, alpha included, with the amount held between 0 and 1. From
// white at alpha 0.62 to an opaque colour, an amount of 0.5 gives alpha 0.81.
QColor settingsTabMix(const QColor &from, const QColor &to, double amount)
{
    const double t = std::clamp(amount, 0.0, 1.0);
    QColor result;
    result.setRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                   float(from.greenF() + (to.greenF() - from.greenF()) * t),
                   float(from.blueF() + (to.blueF() - from.blueF()) * t),
                   float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
    return result;
}

QColor settingsTabWhite(double alpha)
{
    QColor white(255, 255, 255);
    white.setAlphaF(float(alpha));
    return white;
}

} // namespace

WorkbenchFluidSettingsTab::WorkbenchFluidSettingsTab(ZazovoruVoda::WorkbenchSettingsTab tab, bool selected,
                                                     bool suppressMotion, QWidget *parent)
    : FluidNavigationButton(FluidNavigationButtonStyle{suppressMotion, true}, parent), m_tab(tab),
      m_selection(WorkbenchFluidNavigationMetrics::barCurve(), WorkbenchFluidNavigationMetrics::kBarAnimationMs,
                  [this] { update(); })
{
    setObjectName(identifier(tab));
    // sizeHint measures this text and paintEvent draws it, so it has to be set before the capsule
    // is first laid out.
    setText(title(tab));
    setAccessibleName(title(tab));
    setAccessibleValue(QString());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // setSelected returns early when nothing changes. Starting from the opposite value forces it
    // through, so the trait and the accessible value are set for an unselected tab as well.
    m_selected = !selected;
    setSelected(selected);
    // Puts the amount at its end value, so a new capsule never fades in.
    m_selection.setTarget(selected ? 1.0 : 0.0, true);
}

QString WorkbenchFluidSettingsTab::identifier(ZazovoruVoda::WorkbenchSettingsTab tab)
{
    return QStringLiteral("settings-navigation-") + settingsTabText(ZazovoruVoda::rawValue(tab));
}

QString WorkbenchFluidSettingsTab::title(ZazovoruVoda::WorkbenchSettingsTab tab)
{
    return settingsTabText(ZazovoruVoda::title(tab));
}

QString WorkbenchFluidSettingsTab::symbolName(ZazovoruVoda::WorkbenchSettingsTab tab)
{
    return settingsTabText(ZazovoruVoda::symbol(tab));
}

void WorkbenchFluidSettingsTab::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setSelectedTrait(selected);
    setAccessibleValue(selected ? QStringLiteral("当前页面") : QString());
    // A capsule that is not visible takes its final colours at once.
    m_selection.setTarget(selected ? 1.0 : 0.0, reducesMotion() || !isVisible());
    // Medium and normal weight have different text widths; the parent row lays itself out again on
    // this request.
    updateGeometry();
}

void WorkbenchFluidSettingsTab::setSuppressMotion(bool suppress)
{
    FluidNavigationButtonStyle style = buttonStyle();
    style.suppressMotion = suppress;
    setButtonStyle(style);
}

// Shared by sizeHint and paintEvent, so the title is measured in the font it is drawn with.
QFont WorkbenchFluidSettingsTab::titleFont(bool selected) const
{
    QFont result = font();
    result.setPixelSize(12);
    result.setWeight(selected ? QFont::Medium : QFont::Normal);
    return result;
}

// The fixed parts are 2 * 12 + 15 + 7 = 46. A title 48.3 wide makes 94.3, rounded up to 95 so that
// the text is not cut.
QSize WorkbenchFluidSettingsTab::sizeHint() const
{
    const QFontMetricsF metrics(titleFont(m_selected));
    const double width =
        2 * kSettingsTabPadding + kSettingsTabIconSize + kSettingsTabSpacing + metrics.horizontalAdvance(text());
    return {int(std::ceil(width)), kHeight};
}

void WorkbenchFluidSettingsTab::interactionChanged()
{
    // The look depends on the selection only; hover and focus change nothing drawn.
    update();
}

// Tests the same capsule shape that paintEvent fills, at the centre of the pixel, so clicks in the
// cut-off corners miss.
bool WorkbenchFluidSettingsTab::hitButton(const QPoint &position) const
{
    const QRectF bounds(rect());
    return WorkbenchShapes::continuousRoundedRect(bounds, bounds.height() / 2)
        .contains(QPointF(position) + QPointF(0.5, 0.5));
}

void WorkbenchFluidSettingsTab::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const double amount = m_selection.value();
    // A frame of the selection's fade: its icon colour is never asked for again.
    const PaintLayerCache::DirectScope frame(isAnimating());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(pressOpacity());
    const QRectF bounds(rect());
    const double radius = bounds.height() / 2;
    // The tabs stand on the artwork. A light look's artwork runs from deep to pale across the row, where white
    // text would not read everywhere: its resting tabs are frosted chips in the look's ink instead.
    const QColor restingFill = palette.light() ? settingsTabWhite(0.62) : settingsTabWhite(0.05);
    // Chosen by the same test as the fill, because the two only read well as a pair: ink on the
    // frosted chip, white on the nearly clear one.
    const QColor restingText = palette.light() ? palette.ink() : settingsTabWhite(1.0);
    // The chip and its rim are handed by Qt to its thread pool at every paint: a translucent chip and the rim come
    // from layers painted once per look, state and size, an opaque chip (the selected tab) is filled in bands of rows.
    const QColor chip = settingsTabMix(restingFill, palette.panelBackground(), amount);
    // Start of the rim layer's key. Together with the colour added below it names what the rim's
    // picture depends on; anything new that changes the rim has to enter the key, or an old layer
    // would be drawn.
    const QString place = QStringLiteral("settings-tab|") + PaintLayerCache::rectKey(bounds) + QLatin1Char('|');
    const auto fillChip = [&bounds, radius, &chip](QPainter &layer) {
        layer.setPen(Qt::NoPen);
        layer.setBrush(chip);
        layer.drawPath(WorkbenchShapes::continuousRoundedRect(bounds, radius));
    };
    PaintLayerCache::drawFill(painter, bounds, QStringLiteral("settings-tab"), chip, fillChip);
    const QPen rim(settingsTabWhite(0.31), 1.0);
    const auto strokeRim = [&bounds, radius, &rim](QPainter &layer) {
        layer.setBrush(Qt::NoBrush);
        layer.setPen(rim);
        layer.drawPath(WorkbenchShapes::continuousRoundedBorder(bounds, radius, 1.0));
    };
    // Both branches run the same lambda, so the rim has the same shape and pen whether or not it
    // comes from a layer.
    if (PaintLayerCache::layersStroke(painter, rim))
        PaintLayerCache::draw(painter, bounds, place + QStringLiteral("rim|") + PaintLayerCache::colourKey(rim.color()),
                              strokeRim);
    else
        strokeRim(painter);
    // Gives the painter the same pen and brush after either branch, before the icon is painted.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(rim);

    const QColor foreground = settingsTabMix(restingText, palette.accent(), amount);
    const QRectF iconRect(kSettingsTabPadding, bounds.center().y() - kSettingsTabIconSize / 2, kSettingsTabIconSize,
                          kSettingsTabIconSize);
    WorkbenchNavigationIcon::paint(painter, iconRect, symbolName(m_tab), kSettingsTabIconSize, foreground);
    // The weight follows the flag and not the fading amount, so it matches the width sizeHint has
    // already reported.
    painter.setFont(titleFont(m_selected));
    painter.setPen(foreground);
    // The icon ends at 12 + 15 = 27, so the title starts at 34. In a capsule 95 wide it gets 61,
    // which covers the text and the right padding.
    const QRectF titleRect(iconRect.right() + kSettingsTabSpacing, 0,
                           bounds.width() - iconRect.right() - kSettingsTabSpacing, bounds.height());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

} // namespace QuorvelDarireri
