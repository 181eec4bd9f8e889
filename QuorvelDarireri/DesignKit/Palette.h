#pragma once

#include "QuorvelDarireri/DesignKit/GlassPaletteState.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include "ZazovoruVoda/Launcher/DarireriAppearance.h"
#include "ZazovoruVoda/Launcher/DarireriTheme.h"

#include <QColor>

namespace QuorvelDarireri {

/// The launcher's current appearance, read by every launcher view at the moment it draws. The values live in the
/// process's one `GlassPaletteState` (installed by the composition root; a process default until then), so the
/// workbench glass that writes light and opacity and the launcher views that read them share one object. Nothing
/// is cached: a read right after a write sees the new values. Main thread only.
class Palette
{
public:
    /// The installed state, or the process default (arWorld, system, dark, 0.7) when none is installed.
    static GlassPaletteState &state();
    /// Installs the composition root's state; null returns to the process default.
    static void install(GlassPaletteState *state);

    static ZazovoruVoda::DarireriAppearance appearance() { return state().appearance; }
    static void setAppearance(ZazovoruVoda::DarireriAppearance appearance) { state().appearance = appearance; }
    static bool light() { return state().light; }
    static void setLight(bool light) { state().light = light; }
    static double opacity() { return state().opacity; }
    static void setOpacity(double opacity) { state().opacity = opacity; }
    static ZazovoruVoda::DarireriTheme theme() { return state().theme; }
    static void setTheme(ZazovoruVoda::DarireriTheme theme) { state().theme = theme; }
    static bool translucentWindows() { return state().translucentWindows; }
    static void setTranslucentWindows(bool translucent) { state().translucentWindows = translucent; }

    /// The palette of the four values, built afresh at each call.
    static ThemePalette current();

    static QColor ink();
    static QColor text();
    static QColor secondaryText();
    static QColor accent();
    /// Error messages of the editor forms.
    static QColor danger();
    /// Black while light, white otherwise: the base of translucent overlays, always used with an alpha.
    static QColor contrast();
    /// `contrast()` at `alpha`.
    static QColor contrast(double alpha);
    /// The keyboard focus ring of the launcher panel's own controls: white at 0.65 on the dark glass, the ink at 0.6
    /// on the light glass, where white would vanish; either stands 3:1 from its glass.
    static QColor focusRing();
};

} // namespace QuorvelDarireri
