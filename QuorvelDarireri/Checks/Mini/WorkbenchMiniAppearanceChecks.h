#pragma once

#include "QuorvelDarireri/Mini/WorkbenchMiniPanelData.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniPanelModel.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniPanelView.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/Launcher/DarireriAppearance.h"
#include "ZazovoruVoda/Workbench/WorkbenchTopEntryPreferences.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QObject;
class QWidget;

namespace QuorvelDarireri {

class NativeUIFixtureWindow;
class WorkbenchNotchSurface;

/// The self-check of how the Mini panel looks and lays out, behind `--mini-appearance-check`: the production panel
/// hosted in the island's surface inside fixture windows of its own, fed with fixed sample data, measured through its
/// identifiers (object names) and driven through Qt's accessibility actions. Three modes: `--mini-background-check`
/// (the looks re-themed in place), `--offscreen-only` (packing, the geometry matrix and the layout states with the
/// configuration script, all in windows that are never shown) and the full run, which adds the named actions on one
/// presented fixture. `QUORVEL_MINI_OUTPUT` names a folder for the renders (2x PNG) and `mini-geometry.json`;
/// without it nothing is written and the write checks are absent. The launcher palette is put back when a run
/// returns. Behind `--mini-drag-check` the same fixture is shown for an outside driver (`runDragFixture`).
class WorkbenchMiniAppearanceChecks
{
public:
    /// The sample each fixture shows; the names are the layout states' names.
    enum class Variant : std::uint8_t {
        normal,
        settings,
        empty,
        missing,
        seconds,
        fourColumns,
        thermalWarning,
        thermalCritical
    };
    static QString variantName(Variant variant);

    /// What the panel's callbacks asked for: the cards and header targets it opened, the stored preferences and how
    /// many saves were accepted.
    struct FixtureState
    {
        ZazovoruVoda::WorkbenchTopEntryPreferences preferences;
        std::vector<ZazovoruVoda::WorkbenchMiniCardID> opened;
        std::vector<WorkbenchMiniHeaderTarget> headerDestinations;
        std::int64_t saves = 0;
    };

    /// One frameless fixture window with the island's surface (expanded, no motion) hosting the production panel
    /// over the variant's sample. Building it sets the launcher palette's theme (the first), light flag, opacity and
    /// appearance (light or dark); the scenario puts them back. A non-interactive fixture is never shown.
    class Fixture
    {
    public:
        Fixture(bool light, Variant variant, bool interactive, double width, double safeTop, double notchWidth,
                double opacity, const std::function<void(Variant, WorkbenchMiniPanelData &)> &sample = {});
        ~Fixture();
        Fixture(const Fixture &) = delete;
        Fixture &operator=(const Fixture &) = delete;

        /// Delivers queued work (the cards' named actions run on the next turn) and lays the tree out as a shown
        /// window would be. No fixed wait.
        void settle();
        /// The surface drawn at 2x; null when nothing could be drawn.
        QImage render();
        /// Settles, renders and writes a PNG atomically; false on any failure.
        bool writeSnapshot(const QString &path);
        /// Detaches the panel, closes the window.
        void tearDown();

        NativeUIFixtureWindow &window() const { return *m_window; }
        WorkbenchNotchSurface &surface() const { return *m_surface; }
        WorkbenchMiniPanelView &host() const { return *m_panel; }
        WorkbenchMiniPanelModel &model() const { return *m_model; }
        FixtureState state;
        std::vector<ZazovoruVoda::WorkbenchMiniCardID> availableCards;
        WorkbenchMiniPanelData data;
        Variant variant;
        bool light;

    private:
        std::unique_ptr<WorkbenchMiniPanelModel> m_model;
        std::unique_ptr<NativeUIFixtureWindow> m_window;
        WorkbenchNotchSurface *m_surface = nullptr;
        WorkbenchMiniPanelView *m_panel = nullptr;
    };

    struct Options
    {
        /// The folder of the renders; none: `QUORVEL_MINI_OUTPUT` when set.
        std::optional<QString> outputFolder;
        bool ignoreEnvironmentFolder = false;
        /// Edits a fixture's sample before the panel gets it (a test plants a fault this way).
        std::function<void(Variant, WorkbenchMiniPanelData &)> sample;
        /// Runs on each fixture after its first settle, with the scenario's name ("background", "geometry",
        /// "states", "actions").
        std::function<void(Fixture &, const QString &)> fixtureMade;
        /// The geometry matrix's widths (a test may run fewer); empty: 320, 518, 748 and 978.
        std::vector<double> geometryWidths;
    };

    /// Registered as "WorkbenchMiniAppearanceChecks.run".
    static void run(CheckCounts &counts, const QStringList &arguments);
    static CheckCounts runWith(const QStringList &arguments, const Options &options);
    /// Registered as "WorkbenchMiniAppearanceChecks.runDragFixture": shows the fixture, announces it and reports
    /// every 0.2 s what changed, until the program quits. Records no check.
    static void runDragFixture(CheckCounts &counts, const QStringList &arguments);

    // ----- the drag fixture's texts -----
    /// 518 only for the exact text "518", else 748.
    static int dragWidth(const QByteArray &environmentValue, bool present);
    static QString dragSaveLine(const Fixture &fixture);
    static QString dragObservation(const Fixture &fixture);

    // ----- probes -----
    using CardFrame = std::pair<QString, QRectF>;
    /// Widget children and accessible children from `root`, depth first, each once, at most 8192.
    static std::vector<QObject *> nodes(QObject *root);
    /// The identifier: the object name (never the accessible name, which is what a user hears).
    static QString identifierOf(QObject *node);
    /// The union of the shown, non-empty frames of the nodes with that identifier, in the surface's coordinates.
    static std::optional<QRectF> frame(const QString &identifier, const std::vector<QObject *> &nodes,
                                       const Fixture &fixture);
    static std::vector<CardFrame> cardFrames(const std::vector<ZazovoruVoda::WorkbenchMiniCardID> &cards,
                                             const std::vector<QObject *> &nodes, const Fixture &fixture);
    /// Every node's accessible name then value (two entries per node, empty where absent).
    static QStringList texts(const std::vector<QObject *> &nodes);
    /// The first shown, enabled element with the identifier that takes a press.
    static bool press(const QString &identifier, QObject *root);
    /// Walks the application's accessibility tree from `qApp` for the element and performs the action whose name
    /// or description is `action`; prints "DETAIL Mini system AX action identifier=...".
    static bool systemAction(const QString &action, const QString &identifier);
    static std::pair<bool, QString> systemActionDetail(const QString &identifier, const QString &action);

    // ----- geometry and colour -----
    static std::vector<CardFrame> invalidCardFrames(const std::vector<CardFrame> &frames, const QRectF &bounds);
    static bool cardFramesOverlap(const std::vector<CardFrame> &frames);
    static bool readingOrder(const CardFrame &a, const CardFrame &b);
    static bool framesAvoidNotch(const std::vector<QRectF> &frames, const QRectF &surfaceBounds, double contentTop,
                                 double notchWidth, const QRectF &notch);
    /// The colour at fractions of the image's size (truncated to a pixel, finite fractions clamped to the image);
    /// none for a non-finite fraction or a null image.
    static std::optional<QColor> bitmapColor(const QImage &image, double x, double y);
    /// Within 0.06 squared sRGB distance of `expected` and strictly nearer to it than to every alternative.
    static bool colorMatches(const std::optional<QColor> &sample, const QColor &expected,
                             const std::vector<QColor> &alternatives);
    static bool isExternalCard(const QString &card);
};

} // namespace QuorvelDarireri
