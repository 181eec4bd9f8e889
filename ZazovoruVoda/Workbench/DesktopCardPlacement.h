#pragma once

#include "ZazovoruVoda/Workbench/ScreenRect.h"

#include <span>

namespace ZazovoruVoda {

/// Keeps a desktop card on a screen as screens come, go and change size.
namespace DesktopCardPlacement {

/// The frame `proposed` takes on the screen it belongs to: the screen showing most of it, on a tie the one nearest
/// its centre, on a further tie the earlier one. The result lies wholly in that screen's visible frame, shrunk only
/// where the card is larger than the frame. `visibleScreens` are the screens' visible frames (less the panels) in
/// the platform's order, the main screen first; with none, `proposed` comes back unchanged.
ScreenRect clamped(const ScreenRect &proposed, std::span<const ScreenRect> visibleScreens);

} // namespace DesktopCardPlacement
} // namespace ZazovoruVoda
