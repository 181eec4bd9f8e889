/*
 * Keeps three stacked child layers (material, tint, border) in step with one set of style,
 * blending, shape and opacity settings. A change of style, blending mode or custom shape goes
 * through installEffectView, which re-applies the material and ends in updateShape; a new radius
 * or size reaches updateShape without it. The painting queries at the end decide between opaque
 * and translucent, square and rounded, and both the blur outline and the material follow their
 * answer.
 */
#include "QuorvelDarireri/NativeViews/GlassBackgroundView.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchBlurBehind.h"
#include "QuorvelDarireri/NativeViews/GlassBorder.h"
#include "QuorvelDarireri/NativeViews/GlassEffectView.h"
#include "QuorvelDarireri/NativeViews/GlassLayerPainting.h"
#include "QuorvelDarireri/NativeViews/GlassTint.h"

#include <QApplication>
#include <cmath>

namespace QuorvelDarireri {
namespace {

/// Glass that blends with what is behind the window asks the compositor to blur it there, within the outline it
/// paints; glass within the window, faded out entirely or painted opaque (no compositor) asks for nothing.
void markGlassFrost(GlassBackgroundView &glass)
{
    // An effect opacity of 0, below 0 or NaN yields alpha 0 for style darireri, so no blur is left
    // standing behind a material that paints nothing.
    const bool frosted = glass.blendingMode() == GlassBlendingMode::behindWindow && !glass.paintsOpaque() &&
                         GlassBackgroundView::effectAlpha(glass.surfaceStyle(), glass.blendingMode(),
                                                          glass.usesClearGlass(), glass.effectOpacity()) > 0;
    // The callback holds the glass by reference and works out the outline when called, so it is
    // valid only while the glass lives.
    if (frosted)
        WorkbenchBlurBehind::setFrosted(glass, [&glass] { return glass.outline(); });
    else
        WorkbenchBlurBehind::setFrosted(glass, {});
}

} // namespace

GlassBackgroundView::GlassBackgroundView(QWidget *parent) : GlassBackgroundView(QRect(), parent) {}

GlassBackgroundView::GlassBackgroundView(const QRect &frame, QWidget *parent)
    : FlippedView(parent), m_tint(new GlassTint(this)), m_edge(new GlassBorder(this))
{
    setGeometry(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Needs the tint to exist and the frame to be set, because the effect view copies rect() and
    // is stacked under the tint.
    installEffectView();
    applyDarireriAppearance();
    updateShape();
}

void GlassBackgroundView::setSurfaceStyle(GlassSurfaceStyle style)
{
    m_surfaceStyle = style;
    m_tint->setSurfaceStyle(style);
    installEffectView();
}

void GlassBackgroundView::setBlendingMode(GlassBlendingMode mode)
{
    m_blendingMode = mode;
    installEffectView();
}

void GlassBackgroundView::setRadius(qreal radius)
{
    m_radius = radius;
    updateShape();
}

void GlassBackgroundView::setDrawsBorder(bool draws)
{
    m_drawsBorder = draws;
    m_edge->setHidden(!draws);
}

void GlassBackgroundView::setCustomShape(const std::optional<QPainterPath> &shape)
{
    m_customShape = shape;
    installEffectView();
    updateShape();
}

// The value is stored as given and limited only in effectAlpha. Crossing 0 can switch the blur on
// or off, hence the new frost request.
void GlassBackgroundView::setEffectOpacity(double opacity)
{
    m_effectOpacity = opacity;
    if (m_effectView != nullptr)
        m_effectView->setAlpha(effectAlpha(m_surfaceStyle, m_blendingMode, usesClearGlass(), m_effectOpacity));
    markGlassFrost(*this);
}

double GlassBackgroundView::effectAlpha(GlassSurfaceStyle style, GlassBlendingMode mode, bool usesClearGlass,
                                        double effectOpacity)
{
    if (mode == GlassBlendingMode::withinWindow || style != GlassSurfaceStyle::darireri || usesClearGlass)
        return 1;
    // NaN fails every comparison and would otherwise fall through to be returned as the alpha.
    // With style darireri behind the window, -0.2 gives 0, 0.62 stays and 1.4 gives 1.
    if (std::isnan(effectOpacity) || effectOpacity < 0)
        return 0;
    return effectOpacity > 1 ? 1 : effectOpacity;
}

// The order of the tests matters: a workbench style keeps the HUD material even within the window,
// where darireri turns into popover.
GlassMaterial GlassBackgroundView::material(GlassSurfaceStyle style, GlassBlendingMode mode)
{
    if (style == GlassSurfaceStyle::workbench || style == GlassSurfaceStyle::workbenchPanel)
        return GlassMaterial::hudWindow;
    if (style == GlassSurfaceStyle::panel || mode == GlassBlendingMode::withinWindow)
        return GlassMaterial::popover;
    return GlassMaterial::underWindowBackground;
}

void GlassBackgroundView::installEffectView()
{
    if (m_effectView == nullptr) {
        m_effectView = new GlassEffectView(this);
        m_effectView->setGeometry(rect());
        // The tint and border were created first, and Qt places a newer sibling on top, so the
        // material has to be moved to the back.
        m_effectView->stackUnder(m_tint);
        m_effectView->show();
    }
    m_effectView->setBlendingMode(m_blendingMode);
    m_effectView->setMaterial(material(m_surfaceStyle, m_blendingMode));
    m_edge->update();
    m_effectView->setAlpha(effectAlpha(m_surfaceStyle, m_blendingMode, usesClearGlass(), m_effectOpacity));
    applyDarireriAppearance();
    updateShape();
}

void GlassBackgroundView::updateShape()
{
    m_tint->setGeometry(rect());
    m_edge->setGeometry(rect());
    m_tint->setRadius(m_radius);
    m_tint->setCustomShape(m_customShape);
    m_edge->setRadius(m_radius);
    m_edge->setCustomShape(m_customShape);
    // Like a layer mask, the custom outline takes hold only once the view has a size to lay it over.
    if (m_customShape && width() > 0 && height() > 0)
        m_shapeMask = m_customShape;
    else
        m_shapeMask.reset();
    // The effect view stores no outline of its own here; it asks this view for one while painting,
    // so it must be repainted.
    if (m_effectView != nullptr)
        m_effectView->update();
    // Comes last because outline() reads the mask settled above.
    markGlassFrost(*this);
}

void GlassBackgroundView::applyDarireriAppearance()
{
    const Appearance wanted = Palette::light() ? Appearance::aqua : Appearance::darkAqua;
    // An empty optional differs from any value, so the appearance is set before it is dereferenced
    // below.
    if (m_appearance != wanted)
        m_appearance = wanted;
    if (m_effectView != nullptr)
        m_effectView->setDrawsLight(*m_appearance == Appearance::aqua);
    m_tint->update();
    m_edge->update();
}

void GlassBackgroundView::refreshAllWindows()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *glass = qobject_cast<GlassBackgroundView *>(top))
            glass->applyDarireriAppearance();
        // findChildren leaves out the window itself, which is why it is tested separately above.
        for (GlassBackgroundView *glass : top->findChildren<GlassBackgroundView *>())
            glass->applyDarireriAppearance();
    }
}

// Holds only until the next applyDarireriAppearance, which installEffectView also runs. An empty
// value leaves the effect view's light or dark setting as it was.
void GlassBackgroundView::setAppearance(std::optional<Appearance> appearance)
{
    m_appearance = appearance;
    if (m_effectView != nullptr && appearance)
        m_effectView->setDrawsLight(*appearance == Appearance::aqua);
}

QPainterPath GlassBackgroundView::outline() const
{
    if (const std::optional<QPainterPath> shape = paintedShape())
        return *shape;
    return GlassLayerPainting::roundedOutline(QRectF(rect()), paintedRadius(), 0);
}

std::optional<QPainterPath> GlassBackgroundView::paintedShape() const
{
    if (!m_shapeMask || paintsSquareCorners())
        return std::nullopt;
    return m_shapeMask;
}

bool GlassBackgroundView::paintsOpaque() const
{
    return m_blendingMode == GlassBlendingMode::behindWindow && !Palette::translucentWindows();
}

// A 300 by 200 glass at the origin of a 300 by 200 window gets square corners; moved down by 10 it
// keeps its radius.
bool GlassBackgroundView::paintsSquareCorners() const
{
    if (!paintsOpaque())
        return false;
    const QWidget *top = window();
    if (top == nullptr)
        return false;
    const QPoint origin = mapTo(top, QPoint(0, 0));
    return origin == QPoint(0, 0) && size() == top->size();
}

qreal GlassBackgroundView::paintedRadius() const
{
    return paintsSquareCorners() ? 0 : m_radius;
}

void GlassBackgroundView::resizeEvent(QResizeEvent *event)
{
    FlippedView::resizeEvent(event);
    // updateShape sizes only the tint and the border, so the material is resized here.
    if (m_effectView != nullptr)
        m_effectView->setGeometry(rect());
    updateShape();
}

} // namespace QuorvelDarireri
