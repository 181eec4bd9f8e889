/*
 * Renders three kinds of glass surface offscreen for each theme, appearance and opacity, and
 * checks their tint, material and visibility. A MaterialIteration carries one combination through
 * materialSurfaces(), materialPopup() and materialIsland(), which each build their own widgets,
 * record two checks and pass the render on for writing. The first two give their widgets the look
 * directly, while the island works from the static settings in Palette. Since those are shared,
 * runWith() saves the appearance choice before the loop and puts it back after it.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchMaterialRenderChecks.h"

#include "QuorvelDarireri/Checks/Workbench/WorkbenchAppearanceChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchModalChecks.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/TopEntry/WorkbenchNotchSurface.h"

#include "ZazovoruVoda/Launcher/DarireriTheme.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::DarireriTheme;

/// The island of a screen with a 180 × 32 pt camera housing, expanded to a 600 × 208 pt panel.
constexpr QSizeF kIslandExpanded(600, 208);
constexpr double kIslandNotchWidth = 180;
constexpr double kIslandNotchHeight = 32;

// One combination of the loop in runWith(), with the file names that belong to it.
struct MaterialIteration
{
    DarireriTheme theme;
    bool light;
    double opacity;

    QString mode() const { return light ? QStringLiteral("light") : QStringLiteral("dark"); }
    // Gives names such as "surfaces-" + theme + "-dark.png". The opacity is not part of the name;
    // renders do not overwrite each other because only one opacity is written.
    QString fileName(const char *prefix) const
    {
        return QString::fromLatin1(prefix) + QString::fromUtf8(ZazovoruVoda::rawValue(theme).data()) +
               QLatin1Char('-') + mode() + QStringLiteral(".png");
    }
    /// Only the middle glass opacity is written for review; the others are verified alone.
    bool writes() const { return opacity == 0.7; }
};

// The PNG may be empty when rendering failed; it is handed on as it is, since the caller has
// already recorded that failure.
void materialWrite(const MaterialIteration &iteration, const std::optional<QByteArray> &png, const char *prefix)
{
    if (iteration.writes())
        WorkbenchAppearanceChecks::writeRender(png, iteration.fileName(prefix));
}

/// A 250 × 160 tile of the surfaces fixture: its text centred on a material surface.
QWidget *materialTile(QWidget *host, const WorkbenchMaterialSurface &surface, const QString &text, const QColor &ink,
                      const QRect &frame)
{
    // The host owns the tile and the tile owns its label, so destroying the host frees both. The
    // host has no layout, hence the explicit geometry.
    auto *tile = new WorkbenchMaterialSurfaceWidget(surface, host);
    tile->setGeometry(frame);
    auto *layout = new QVBoxLayout(tile);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(text, tile);
    label->setAlignment(Qt::AlignCenter);
    QPalette colours = label->palette();
    // WindowText is the role a QLabel draws its text in.
    colours.setColor(QPalette::WindowText, ink);
    label->setPalette(colours);
    layout->addWidget(label);
    return tile;
}

/// Checks 1 and 2: the palette's floating tint, then a card and a panel surface over the scene background.
void materialSurfaces(const MaterialIteration &iteration, const WorkbenchMaterialRenderChecks::Options &options,
                      CheckCounts &counts)
{
    const ThemePalette palette(iteration.theme, iteration.light, DarireriAppearance::system, iteration.opacity);
    // Without a hook this compares two colours of the same palette. QColor equality includes
    // alpha, so a tint with the right hue but another opacity fails too.
    const QColor tint = options.floatingTint ? options.floatingTint(palette) : palette.neutralWindowBackground();
    counts.record(tint == palette.windowBackground(),
                  QStringLiteral("floating surface uses card tint and opacity: ") +
                      QString::fromUtf8(ZazovoruVoda::rawValue(iteration.theme).data()) + QStringLiteral(" / ") +
                      (iteration.light ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(" / ") +
                      WorkbenchMaterialRenderChecks::opacityText(iteration.opacity));

    QWidget host;
    host.resize(580, 220);
    WorkbenchEnvironmentValues look;
    look.theme = iteration.theme;
    look.opacity = iteration.opacity;
    look.backgroundMotion = false;
    look.appearance = iteration.light ? DarireriAppearance::light : DarireriAppearance::dark;
    look.systemLight = iteration.light;
    WorkbenchEnvironment::apply(&host, look);
    // Created before the tiles because later siblings are stacked above earlier ones; made after
    // them, it would cover them.
    auto *background = new WorkbenchSceneBackground(iteration.theme, false, false, &host);
    background->setGeometry(host.rect());
    // The two tiles of 250 fill the host of 580 × 220 with margins of 30 and a gap of 20: 30 + 250
    // + 20 + 250 + 30 = 580, and 30 + 160 + 30 = 220.
    materialTile(&host, WorkbenchMaterialSurface(), QStringLiteral("卡片"), palette.ink(), QRect(30, 30, 250, 160));
    materialTile(&host, WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::panel, 15, false),
                 QStringLiteral("弹窗"), palette.ink(), QRect(300, 30, 250, 160));
    const std::optional<QByteArray> png = WorkbenchAppearanceChecks::renderPNGNow(&host);
    // Asks only whether a PNG came out; the pixels are not compared with anything.
    counts.record(png.has_value(), QStringLiteral("card and floating surface render offscreen"));
    materialWrite(iteration, png, "surfaces-");
}

bool layersAre(const std::vector<WorkbenchMaterialRenderChecks::MaterialLayer> &layers, bool light, bool behindWindow)
{
    // all_of() is true for an empty range, so a tree without any glass would pass if it were not
    // rejected here.
    if (layers.empty())
        return false;
    return std::all_of(layers.begin(), layers.end(), [light, behindWindow](const auto &layer) {
        return layer.light == light && layer.material.behindWindow() == behindWindow;
    });
}

/// Checks 3 and 4: the production choice list of a pop-up button that is in no window, made and never shown.
void materialPopup(const MaterialIteration &iteration, const WorkbenchMaterialRenderChecks::Options &options,
                   CheckCounts &counts)
{
    // The button has no parent and gets its theme, light flag and opacity by its own setters
    // before the popup is built from it.
    WBPopUpButton button;
    button.setGeometry(0, 0, 320, 32);
    button.setWorkbenchTheme(iteration.theme);
    button.setInterfaceLight(iteration.light);
    button.setInterfaceOpacity(iteration.opacity);
    for (const QString &title :
         {QStringLiteral("跟随城市 · 上海 · UTC+8"), QStringLiteral("跟随系统"), QStringLiteral("自定义时区")})
        button.addItem(title);
    button.selectItem(0);

    QPointer<WBChoicePopup> popup = new WBChoicePopup(&button);
    if (options.popupMade)
        options.popupMade(*popup);
    const std::optional<QByteArray> png = WorkbenchAppearanceChecks::renderPNGNow(popup);
    // Read after the render, so a render that put the popup on screen would be caught.
    const bool hidden = !popup->isVisible();
    const bool appearance = popup->themePalette().light() == iteration.light;
    counts.record(
        hidden && appearance && layersAre(WorkbenchMaterialRenderChecks::materialLayers(popup), iteration.light, true),
        QStringLiteral("independent selection popup keeps its requested appearance and samples behind its window"));
    counts.record(png.has_value(), QStringLiteral("production popup renders offscreen without ordering a window"));
    materialWrite(iteration, png, "popup-");
    // The QPointer becomes null if closing already destroyed the popup, and deleting null does
    // nothing. The popup goes before the button it was made for leaves scope.
    popup->close();
    delete popup.data();
}

/// Checks 5 and 6: the island's surface in a window of its own that is never shown, in the launcher's palette.
void materialIsland(const MaterialIteration &iteration, const WorkbenchMaterialRenderChecks::Options &options,
                    CheckCounts &counts)
{
    // The launcher's own appearance choice would decide the island's look over the light flag.
    Palette::setAppearance(DarireriAppearance::system);
    // Set before the surface is created. They stay in force after this function, but the other two
    // steps pass their look explicitly and do not rely on them.
    Palette::setTheme(iteration.theme);
    Palette::setLight(iteration.light);
    Palette::setOpacity(iteration.opacity);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    auto *surface = new WorkbenchNotchSurface(kIslandExpanded, kIslandNotchWidth, kIslandNotchHeight, &window);
    // Follows the size the surface chose for itself, not the expanded panel size passed to it.
    window.resize(surface->size());
    surface->setPhase(WorkbenchNotchSurface::Phase::expanded, false);
    if (options.islandMade)
        options.islandMade(*surface);
    // The opacity expected next is exactly 0.87 in light and 0.72 in dark, whatever opacity the
    // iteration carries, and the content must start at least 32 below the top to clear the camera
    // housing.
    const std::optional<QByteArray> png = WorkbenchAppearanceChecks::renderPNGNow(surface);
    // The island's glass lies on its own backdrop inside its window, so it blends within the window.
    counts.record(!window.isVisible() && surface->materialOpacity() == (iteration.light ? 0.87 : 0.72) &&
                      surface->contentTopInset() >= kIslandNotchHeight &&
                      layersAre(WorkbenchMaterialRenderChecks::materialLayers(surface), iteration.light, false),
                  QStringLiteral("mini uses the shared card material with behind-window blending and preserves the "
                                 "camera safe area"));
    counts.record(png.has_value(), QStringLiteral("mini material renders in a hidden fixture"));
    materialWrite(iteration, png, "mini-surface-");
    window.close();
}

} // namespace

QString WorkbenchMaterialRenderChecks::opacityText(double opacity)
{
    // Fifteen significant digits hide the binary rounding of a double: 0.7 prints as "0.7", where
    // seventeen digits would give 0.69999999999999996.
    return QString::number(opacity, 'g', 15);
}

std::vector<WorkbenchMaterialRenderChecks::MaterialLayer> WorkbenchMaterialRenderChecks::materialLayers(QWidget *root)
{
    std::vector<MaterialLayer> layers;
    // The root is part of the list, which matters for the popup and the island, as each is itself
    // the root passed in. A widget yields at most one layer, and other widgets yield none. The
    // light flag comes from a different source for each kind: the environment, the popup's own
    // palette or the island.
    for (QWidget *view : WorkbenchModalChecks::flattenedSubviews({root})) {
        if (const auto *surface = qobject_cast<const WorkbenchMaterialSurfaceWidget *>(view))
            layers.push_back({view, surface->surface(), WorkbenchEnvironment::paletteOf(view).light()});
        else if (const auto *popup = qobject_cast<const WBChoicePopup *>(view))
            layers.push_back({view, WBChoicePopup::material(), popup->themePalette().light()});
        else if (const auto *island = qobject_cast<const WorkbenchNotchSurface *>(view))
            layers.push_back({view, island->glassMaterial(), island->usesLightAppearance()});
    }
    return layers;
}

void WorkbenchMaterialRenderChecks::run(CheckCounts &counts, const QStringList &)
{
    // Adds to the caller's totals instead of replacing them, so the suite's earlier results are
    // kept.
    counts += runWith(Options{});
}

CheckCounts WorkbenchMaterialRenderChecks::runWith(const Options &options)
{
    CheckCounts counts;
    // The appearance suite puts the theme, light flag and glass back; the appearance choice is put back here.
    const DarireriAppearance savedAppearance = Palette::appearance();
    for (const DarireriTheme theme : ZazovoruVoda::allCases<DarireriTheme>()) {
        for (const bool light : {false, true}) {
            // Two appearances and three opacities make 6 iterations and 36 checks per theme. The
            // middle value must stay the literal 0.7, because writes() compares it with ==; a
            // value computed slightly differently would write no renders at all.
            for (const double opacity : {0.5, 0.7, 0.9}) {
                const MaterialIteration iteration{theme, light, opacity};
                materialSurfaces(iteration, options, counts);
                materialPopup(iteration, options, counts);
                materialIsland(iteration, options, counts);
            }
        }
    }
    // Needed because materialIsland() sets the choice to `system` in every iteration.
    Palette::setAppearance(savedAppearance);
    return counts;
}

} // namespace QuorvelDarireri
