#pragma once

namespace QuorvelDarireri {

/// Which material and tint a glass surface gets.
enum class GlassSurfaceStyle {
    /// The launcher panel's backdrop: artwork, then a gradient.
    darireri,
    /// Cards and popovers: a flat window background.
    panel,
    /// Workbench backgrounds: a flat window background.
    workbench,
    /// Workbench panels: the gradient without artwork.
    workbenchPanel,
};

/// Where a glass's material blends: with what lies behind the window (the desktop), or with the window's own
/// content beneath the glass.
enum class GlassBlendingMode { behindWindow, withinWindow };

/// The material painted at the back of a glass.
enum class GlassMaterial {
    /// The launcher backdrop behind its window.
    underWindowBackground,
    /// Cards, popovers, and any glass blending within its window.
    popover,
    /// Workbench surfaces.
    hudWindow,
};

} // namespace QuorvelDarireri
