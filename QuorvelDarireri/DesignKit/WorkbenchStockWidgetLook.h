#pragma once

#include <QPalette>
#include <array>

namespace QuorvelDarireri {

class ThemePalette;

/// Qt's own widgets that the kit does not draw (menus, and the combo-box lists Qt shows as menus; tooltips; scroll
/// bars; date pickers; Qt's own dialogs) take the palettes Qt keeps per widget class. This gives those classes the
/// palette of the current look, so they follow it as the kit's widgets do. The application's own palette stays
/// the desktop's: its lightness is what `system` falls back to when the desktop portal names no colour scheme.
class WorkbenchStockWidgetLook
{
public:
    /// The classes given the look's palette; their subclasses take it too.
    static constexpr std::array<const char *, 5> kStyledClasses{"QMenu", "QScrollBar", "QCalendarWidget", "QDialog",
                                                                "QAbstractItemView"};

    /// The palette of `look` for Qt's widgets: ink on the look's background, its accent as the highlight, the
    /// tooltip in the look's raised surface, disabled text faded towards the background.
    static QPalette palette(const ThemePalette &look);

    /// Whether `apply` sets Qt's palettes. The composition root turns it on once at start; tests turn it on around
    /// what they check. Turning it off gives the classes back the palettes they had before.
    static void setFollowing(bool following);
    static bool following();
    /// Gives the styled classes and the tooltip the palette of `look`; nothing while not following, nor when the
    /// look is the one already applied.
    static void apply(const ThemePalette &look);
};

} // namespace QuorvelDarireri
