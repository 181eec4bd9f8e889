/*
 * Draws one route's pill and animates it between its narrow and its wide form. Two animated
 * values, the expansion and the mouse press, drive the picture: the setters move their targets,
 * and the values' callbacks ask for a repaint. The expansion's callback also reports the new
 * width, which the size hint derives from the same value. A pill at rest is drawn from one of two
 * kept pictures where the pixel grid allows it; otherwise it is painted directly, and both ways go
 * through the same painting routine.
 */
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationPill.h"

#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchNavigationIcon.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPixelGrid.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"
#include "QuorvelDarireri/WorkbenchNavigation/FluidUsageNavigationGlyph.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationMetrics.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

constexpr double kPillIconSize = 15;
constexpr double kPillTitleWidth = 26;
constexpr double kPillTitleLeading = 7;

/// A resting pill's icon stands on the artwork through its faint face: the chrome's ink, a little see-through.
QColor restingInk(const ThemePalette &palette)
{
    QColor ink = WorkbenchFluidAssets::chromeInk(palette);
    ink.setAlphaF(0.86f);
    return ink;
}

QColor pillWhite(double alpha)
{
    QColor white(255, 255, 255);
    white.setAlphaF(float(alpha));
    return white;
}

QColor pillMix(const QColor &from, const QColor &to, double amount)
{
    // Clamped, because an amount outside 0 to 1 could push a component out of the range setRgbF
    // accepts. Alpha is mixed like the colours: from 0.31 towards an opaque colour, an amount of
    // 0.5 gives 0.655.
    const double t = std::clamp(amount, 0.0, 1.0);
    QColor result;
    result.setRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                   float(from.greenF() + (to.greenF() - from.greenF()) * t),
                   float(from.blueF() + (to.blueF() - from.blueF()) * t),
                   float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
    return result;
}

} // namespace

WorkbenchFluidNavigationPill::WorkbenchFluidNavigationPill(ZazovoruVoda::WorkbenchRoute route, bool suppressMotion,
                                                           QWidget *parent)
    : FluidNavigationButton(FluidNavigationButtonStyle{suppressMotion, false}, parent), m_route(route),
      m_expansion(WorkbenchFluidNavigationMetrics::barCurve(), WorkbenchFluidNavigationMetrics::kBarAnimationMs,
                  [this] {
                      // The width is reported before the repaint is requested; sizeHint() already
                      // returns the new width when the callback runs.
                      if (onWidthChanged)
                          onWidthChanged();
                      update();
                  }),
      m_mousePress(WorkbenchFluidNavigationMetrics::pressCurve(), WorkbenchFluidNavigationMetrics::kPressAnimationMs,
                   [this] { update(); })
{
    const QString title = WorkbenchFluidNavigationMetrics::title(route);
    setObjectName(WorkbenchFluidNavigationMetrics::pillIdentifier(route));
    setAccessibleName(title);
    setToolTip(title);
    setText(WorkbenchFluidNavigationMetrics::shortTitle(route));
    setAccessibleValue(QString());
    // sizeHint() reads m_expansion, which the initialiser list has already built by now.
    resize(sizeHint());
}

void WorkbenchFluidNavigationPill::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    // This is the state being headed for; currentWidth() follows the animated value and lags
    // behind it.
    m_expanded = expanded;
    // A hidden pill, or one with reduced motion, is told to take its new value without the
    // animation.
    m_expansion.setTarget(expanded ? 1.0 : 0.0, reducesMotion() || !isVisible());
}

double WorkbenchFluidNavigationPill::currentWidth() const
{
    // Halfway through the expansion this is 32 + 46 * 0.5 = 55.
    return WorkbenchFluidNavigationMetrics::kCollapsedPillWidth +
           (WorkbenchFluidNavigationMetrics::kExpandedPillWidth -
            WorkbenchFluidNavigationMetrics::kCollapsedPillWidth) *
               m_expansion.value();
}

void WorkbenchFluidNavigationPill::setMousePressed(bool pressed)
{
    if (pressed == m_mousePressed)
        return;
    m_mousePressed = pressed;
    m_mousePress.setTarget(pressed ? 1.0 : 0.0, reducesMotion() || !isVisible());
}

void WorkbenchFluidNavigationPill::setCurrentPage(bool current)
{
    setSelectedTrait(current);
    setAccessibleValue(current ? QStringLiteral("当前页面") : QString());
}

void WorkbenchFluidNavigationPill::setSuppressMotion(bool suppress)
{
    // The current style is copied and one field changed, so the others keep their values.
    FluidNavigationButtonStyle style = buttonStyle();
    style.suppressMotion = suppress;
    setButtonStyle(style);
}

bool WorkbenchFluidNavigationPill::isAnimating() const
{
    // paintEvent() uses the kept pictures only when this is false. A running animation missing
    // from this list would store its passing frames and push out the resting pictures.
    return m_expansion.isRunning() || m_mousePress.isRunning() || isPressAnimating();
}

double WorkbenchFluidNavigationPill::drawnOpacity() const
{
    // The stronger of the two presses counts, so a pill pressed both ways at once is dimmed once.
    // Half a press gives 1 - 0.18 * 0.5 = 0.91, a full one 0.82.
    const double press = std::max(m_mousePress.value(), pressAmount());
    return 1.0 - (1.0 - WorkbenchFluidNavigationMetrics::kPressedOpacity) * press;
}

QSize WorkbenchFluidNavigationPill::sizeHint() const
{
    // Rounded to whole units for the layout: at a quarter of the expansion 43.5 becomes 44.
    return {int(std::round(currentWidth())), WorkbenchFluidNavigationMetrics::kPillHeight};
}

void WorkbenchFluidNavigationPill::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    if (!isAnimating() && drawCachedPill(painter, palette))
        return;
    // A frame of the expansion moves the icons by amounts no later paint asks for again.
    const PaintLayerCache::DirectScope frame(isAnimating());
    // The scope above is a named object so that it lasts until this call has returned.
    paintPill(painter, palette);
}

// Returns false with nothing drawn when the pill has no pixel placement, which leaves the painting
// to the caller.
bool WorkbenchFluidNavigationPill::drawCachedPill(QPainter &painter, const ThemePalette &palette)
{
    // A page switch rebuilds the page beneath the bar and repaints the whole window; the pills at rest are the
    // same picture every time, and stroking their curves again was a good part of that frame.
    // Only a pill that lands on whole device pixels gets from the picture the very pixels it would draw.
    const auto placement = WorkbenchPixelGrid::placement(painter, size());
    if (!placement)
        return false;
    // The key must hold each changeable input paintPill() reads; one left out would let an
    // outdated picture be shown. Colours are compared by value, so a palette change that leaves
    // these four alone keeps the picture.
    const PillImageKey key{placement->pixels,
                           placement->scale,
                           m_expansion.value(),
                           drawnOpacity(),
                           palette.panelBackground().rgba64(),
                           palette.selectedBorder().rgba64(),
                           palette.accent().rgba64(),
                           restingInk(palette).rgba64(),
                           text(),
                           font().key()};
    const auto matches = [&key](const PillImage &kept) { return !kept.image.isNull() && kept.key == key; };
    if (!matches(m_pillImages[0])) {
        // The other look's picture, kept from before the last switch, or a new one in place of the older.
        std::swap(m_pillImages[0], m_pillImages[1]);
        // The slots keep the two pictures used last, the current one first. With B and A kept, a
        // request for C swaps them to A and B, then draws C over A, leaving C and B.
        if (!matches(m_pillImages[0])) {
            PillImage &drawn = m_pillImages[0];
            drawn.image = QImage(key.pixels, QImage::Format_ARGB32_Premultiplied);
            // Set before the painter opens, so that paintPill() can go on working in the widget's
            // logical units.
            drawn.image.setDevicePixelRatio(key.scale);
            // A new QImage holds uninitialised memory, and the pill does not cover its corners.
            drawn.image.fill(Qt::transparent);
            QPainter image(&drawn.image);
            paintPill(image, palette);
            image.end();
            drawn.key = key;
        }
    }
    // The pressed opacity is already in the picture, so the painter's own stays at 1 here.
    painter.drawImage(QPointF(0, 0), m_pillImages[0].image);
    return true;
}

void WorkbenchFluidNavigationPill::paintPill(QPainter &painter, const ThemePalette &palette)
{
    const double expansion = m_expansion.value();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(drawnOpacity());

    const QRectF bounds(rect());
    const double radius = bounds.height() / 2;
    const QPainterPath capsule = WorkbenchShapes::continuousRoundedRect(bounds, radius);
    if (expansion > 0) {
        // A faint shadow one point down, inside the pill's own area.
        QColor shadow(0x16, 0x40, 0x4B);
        shadow.setAlphaF(float(0.05 * expansion));
        painter.setPen(QPen(shadow, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(WorkbenchShapes::continuousRoundedBorder(bounds.adjusted(0, 1, 0, 0), radius, 1.0));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(pillMix(pillWhite(0.028), palette.panelBackground(), expansion));
    painter.drawPath(capsule);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(pillMix(pillWhite(0.31), palette.selectedBorder(), expansion), 1.0));
    painter.drawPath(WorkbenchShapes::continuousRoundedBorder(bounds, radius, 1.0));

    // Set after the outline is drawn, so the clip confines only the icon and the title.
    painter.setClipPath(capsule);
    const QColor foreground = pillMix(restingInk(palette), palette.accent(), expansion);
    const double titleWidth = kPillTitleWidth * expansion;
    const double leading = kPillTitleLeading * expansion;
    const double contentWidth = kPillIconSize + leading + titleWidth;
    // Collapsed, the icon alone is centred: 16 - 7.5 = 8.5. Fully expanded, the content is 15 + 7
    // + 26 = 48 wide and starts at 39 - 24 = 15.
    const double left = bounds.center().x() - contentWidth / 2;
    const QRectF iconRect(left, bounds.center().y() - kPillIconSize / 2, kPillIconSize, kPillIconSize);
    if (m_route == ZazovoruVoda::WorkbenchRoute::ai) {
        QPen pen(foreground, FluidUsageNavigationGlyph::kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        painter.setPen(pen);
        // The brush was cleared before the outline, so this path is stroked and not filled.
        painter.drawPath(FluidUsageNavigationGlyph::path(iconRect));
    } else {
        WorkbenchNavigationIcon::paint(painter, iconRect, WorkbenchNavigationIcon::symbolName(m_route), kPillIconSize,
                                       foreground);
    }
    if (titleWidth > 0.5) {
        QFont titleFont = font();
        titleFont.setPixelSize(12);
        titleFont.setWeight(QFont::Medium);
        painter.setFont(titleFont);
        painter.setPen(foreground);
        const QRectF titleRect(iconRect.right() + leading, bounds.top(), titleWidth, bounds.height());
        painter.save();
        // setOpacity replaces the old value, so the press dimming has to be multiplied in: 0.82 at
        // half expansion gives 0.41.
        painter.setOpacity(painter.opacity() * expansion);
        // Intersecting keeps the capsule clip in force; the default operation would replace it.
        painter.setClipRect(titleRect, Qt::IntersectClip);
        // Centred in its frame as the frame narrows, clipped on both sides.
        painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                         text());
        painter.restore();
    }
}

} // namespace QuorvelDarireri
