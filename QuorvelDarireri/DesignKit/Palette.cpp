/*
 * Routes reads and writes to one shared state, the installed one or a default made on first use,
 * and derives the role colours from a palette built at that moment.
 */
#include "QuorvelDarireri/DesignKit/Palette.h"

namespace QuorvelDarireri {

namespace {

GlassPaletteState *paletteInstalledState = nullptr;

GlassPaletteState &paletteDefaultState()
{
    static GlassPaletteState state;
    return state;
}

} // namespace

GlassPaletteState &Palette::state()
{
    return paletteInstalledState != nullptr ? *paletteInstalledState : paletteDefaultState();
}

// The pointer is kept, neither copied nor owned, so the state must outlive its use or be replaced
// here first. Values already written to the default do not carry over to it.
void Palette::install(GlassPaletteState *state)
{
    paletteInstalledState = state;
}

ThemePalette Palette::current()
{
    const GlassPaletteState &values = state();
    // The constructor clamps the opacity: with 0.3 stored, `opacity()` returns 0.3 while this
    // palette holds 0.5.
    return ThemePalette(values.theme, values.light, values.appearance, values.opacity);
}

QColor Palette::ink()
{
    return current().ink();
}

QColor Palette::text()
{
    return current().text();
}

QColor Palette::secondaryText()
{
    return current().secondaryText();
}

QColor Palette::accent()
{
    return current().accent();
}

QColor Palette::danger()
{
    return current().danger();
}

QColor Palette::contrast()
{
    return state().light ? QColor(0, 0, 0) : QColor(255, 255, 255);
}

QColor Palette::contrast(double alpha)
{
    QColor color = contrast();
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QColor Palette::focusRing()
{
    QColor ring = light() ? ink() : QColor(Qt::white);
    ring.setAlphaF(light() ? 0.6f : 0.65f);
    return ring;
}

} // namespace QuorvelDarireri
