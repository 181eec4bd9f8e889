#pragma once

#include "QuorvelDarireri/DesignKit/GlassPaletteState.h"

#include <QWidget>

namespace QuorvelDarireri {

class GlassBackgroundView;

/// The glass behind the workbench window's content (window style) or a desktop widget panel's (panel style,
/// radius 18 whatever the corner radius says): the launcher's glass view, in its workbench or workbench-panel style,
/// filling this widget. Every update writes light and opacity into the shared palette, so the launcher's views that
/// read it match the workbench.
class WorkbenchGlass : public QWidget
{
    Q_OBJECT

public:
    enum class Style { workbench, workbenchPanel };

    /// The style is chosen here once; updates never change it.
    WorkbenchGlass(double opacity, bool light, bool panel = false, qreal cornerRadius = 24,
                   GlassPaletteState *sharedPalette = nullptr, QWidget *parent = nullptr);

    /// New values: writes light and opacity into the shared palette, sets the radius again and redraws.
    void configure(double opacity, bool light, qreal cornerRadius = 24);

    Style style() const { return m_style; }
    qreal radius() const { return m_radius; }
    double opacity() const { return m_opacity; }
    bool light() const { return m_light; }
    /// The appearance the glass draws in, changed only when it differs: true for light.
    bool drawsLight() const { return m_drawsLight; }
    /// The glass view that draws it.
    GlassBackgroundView *view() const { return m_view; }

private:
    void applyValues(double opacity, bool light, qreal cornerRadius);

    Style m_style;
    double m_opacity;
    bool m_light;
    bool m_drawsLight;
    qreal m_radius;
    GlassPaletteState *m_sharedPalette;
    GlassBackgroundView *m_view;
};

} // namespace QuorvelDarireri
