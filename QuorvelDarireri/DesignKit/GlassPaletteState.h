#pragma once

#include "ZazovoruVoda/Launcher/DarireriAppearance.h"
#include "ZazovoruVoda/Launcher/DarireriTheme.h"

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

} // namespace QuorvelDarireri
