#pragma once

#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

class ThemePalette;
class WBChoicePopup;
class WorkbenchNotchSurface;

/// The appearance suite's material block ("WorkbenchAppearanceChecks.runMaterialRenders"): for every theme, the
/// dark and the light appearance and the glass opacities 0.5, 0.7 and 0.9, offscreen and without ever showing a
/// window, the floating tint of the palette, a card and a floating surface, the production choice list of a pop-up
/// button and the top-edge island's surface, 6 checks an iteration, 180 in all. At glass 0.7 it writes three renders
/// per theme and appearance into `QUORVEL_APPEARANCE_OUTPUT` when that is set. The island follows the launcher's
/// light flag with the appearance choice `system`, which the block puts back as it found it; the theme, light flag
/// and glass it sets for the island are left to the appearance suite, which restores them.
class WorkbenchMaterialRenderChecks
{
public:
    /// One glass layer of a widget tree: a Qt widget paints its glass itself, so a layer is the material a widget
    /// draws (a material surface widget's, a choice list's, the island's), with the light flag of the palette it
    /// is drawn in.
    struct MaterialLayer
    {
        const QWidget *view = nullptr;
        WorkbenchMaterialSurface material;
        bool light = false;
    };

    struct Options
    {
        /// The floating surface tint of a palette (its neutral window background when none).
        std::function<QColor(const ThemePalette &palette)> floatingTint;
        /// Called with the choice list once it is made, before anything is inspected (a test plants a fault).
        std::function<void(WBChoicePopup &popup)> popupMade;
        /// Called with the island's surface once it is expanded in its window (a test plants a fault).
        std::function<void(WorkbenchNotchSurface &surface)> islandMade;
    };

    static void run(CheckCounts &counts, const QStringList &arguments);
    static CheckCounts runWith(const Options &options);

    /// The glass layers of `root` and every widget below it, depth first, a parent before its children.
    static std::vector<MaterialLayer> materialLayers(QWidget *root);
    /// The shortest decimal form of a glass opacity in a title ("0.5").
    static QString opacityText(double opacity);
};

} // namespace QuorvelDarireri
