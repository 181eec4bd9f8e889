#pragma once

#include "ZazovoruVoda/Launcher/DarireriAppearance.h"
#include "ZazovoruVoda/Launcher/DarireriTheme.h"

#include <QWidget>

namespace QuorvelDarireri {

/// The appearance values that the launcher's own widgets read when they draw (through `Palette`). The launcher
/// controller writes all of them before each rebuild of its panel, the workbench when it applies its appearance,
/// and the workbench's glass writes light and opacity on every update so those widgets match the workbench. One per
/// process, owned by the composition root, installed with `Palette::install` and handed to each glass. Main thread
/// only; nothing observes it: a writer asks the affected views to redraw.
struct GlassPaletteState
{
    ZazovoruVoda::DarireriAppearance appearance = ZazovoruVoda::DarireriAppearance::system;
    /// The chosen appearance resolves to a light one (for `system`: the desktop's at the time of writing).
    bool light = false;
    /// The glass opacity, 0.5...0.9 when written from the settings.
    double opacity = 0.7;
    ZazovoruVoda::DarireriTheme theme = ZazovoruVoda::DarireriTheme::arWorld;
    /// The window system composites translucent top-level windows. Without a compositor (a bare X server with a
    /// plain window manager) a window's transparent pixels show black, so glass behind a window paints opaque and
    /// square. Found once at start by the composition root.
    bool translucentWindows = false;
};

/// The glass behind the workbench window's content (window style) or a desktop widget panel's (panel style,
/// radius 18 whatever the corner radius says): a translucent tinted fill with a light edge, at the glass opacity.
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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyValues(double opacity, bool light, qreal cornerRadius);

    Style m_style;
    double m_opacity;
    bool m_light;
    bool m_drawsLight;
    qreal m_radius;
    GlassPaletteState *m_sharedPalette;
};

} // namespace QuorvelDarireri
