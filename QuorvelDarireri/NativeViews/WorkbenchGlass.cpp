#include "QuorvelDarireri/NativeViews/WorkbenchGlass.h"

#include "QuorvelDarireri/NativeViews/GlassBackgroundView.h"
#include "QuorvelDarireri/NativeViews/GlassBorder.h"
#include "QuorvelDarireri/NativeViews/GlassTint.h"

#include <QVBoxLayout>

namespace QuorvelDarireri {

WorkbenchGlass::WorkbenchGlass(double opacity, bool light, bool panel, qreal cornerRadius,
                               GlassPaletteState *sharedPalette, QWidget *parent)
    : QWidget(parent), m_style(panel ? Style::workbenchPanel : Style::workbench), m_opacity(opacity), m_light(light),
      m_drawsLight(light), m_radius(panel ? 18 : cornerRadius), m_sharedPalette(sharedPalette),
      m_view(new GlassBackgroundView(QRect(), this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_view);
    // The style is chosen here only; updates never change it.
    m_view->setSurfaceStyle(panel ? GlassSurfaceStyle::workbenchPanel : GlassSurfaceStyle::workbench);
    m_view->setAppearance(light ? GlassBackgroundView::Appearance::aqua : GlassBackgroundView::Appearance::darkAqua);
    applyValues(opacity, light, cornerRadius);
}

void WorkbenchGlass::configure(double opacity, bool light, qreal cornerRadius)
{
    applyValues(opacity, light, cornerRadius);
}

void WorkbenchGlass::applyValues(double opacity, bool light, qreal cornerRadius)
{
    m_opacity = opacity;
    m_light = light;
    if (m_sharedPalette != nullptr) {
        m_sharedPalette->light = light;
        m_sharedPalette->opacity = opacity;
    }
    m_radius = m_style == Style::workbenchPanel ? 18 : cornerRadius;
    m_view->setRadius(m_radius);
    // The launcher's appearance: Aqua when light, Dark Aqua otherwise, changed only when it differs; the tint and
    // the edge are drawn again either way, since the opacity they show may have changed.
    const auto wanted = light ? GlassBackgroundView::Appearance::aqua : GlassBackgroundView::Appearance::darkAqua;
    if (m_view->appearance() != wanted)
        m_view->setAppearance(wanted);
    m_drawsLight = light;
    m_view->tint()->update();
    m_view->edge()->update();
}

} // namespace QuorvelDarireri
