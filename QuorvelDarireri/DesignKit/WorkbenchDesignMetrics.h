#pragma once

#include <QColor>

namespace QuorvelDarireri {

/// Design constants of the kit that views elsewhere in the program read.
struct WorkbenchDesignMetrics
{
    /// The workbench window's rounded clip and outline (0 in full screen).
    static constexpr double windowCornerRadius = 16;
    /// The minimum height of a checkbox row and the size of the network page's icon buttons.
    static constexpr double controlHeight = 32;
    /// The corner radius of a calendar day cell.
    static constexpr double cellCornerRadius = 8;
    /// The black wash over a hovered primary launcher button.
    static constexpr double hoverShade = 0.06;
    /// The black wash over a pressed primary launcher button.
    static constexpr double pressedShade = 0.12;
};

/// Three colours fixed once from the default palette (the first theme, dark, opacity 0.7), for views that live
/// outside the themed environment: they never follow the user's theme or appearance. Each is computed on its first
/// read, once, from any thread.
struct WorkbenchDefaultColors
{
    static QColor ink();
    static QColor text();
    static QColor warning();
};

} // namespace QuorvelDarireri
