#pragma once

#include <QWidget>

namespace QuorvelDarireri {

/// The light flag and glass opacity that the launcher's own widgets read. The workbench's glass writes its values
/// here on every update so those widgets match the workbench's appearance. One per process, owned by the
/// composition root and handed to each glass.
struct GlassPaletteState
{
    bool light = true;
    double opacity = 0.7;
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
