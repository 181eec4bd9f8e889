#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QImage;
class QWidget;

namespace QuorvelDarireri {

class ThemePalette;

/// The self-check behind `--appearance-check`: the workbench's colour roles for every selectable appearance (the
/// theme role block, 56 checks), then the offscreen blocks and suites it hosts, without ever showing a window. It
/// prints "Background appearance checks: N checks, F failures" and answers the failure count; with
/// `--theme-roles-only` it runs the theme role block alone and prints "Theme roles: P/N passed".
class WorkbenchAppearanceChecks
{
public:
    /// The blocks hosted after the theme roles that are looked up among the registered suites, in run order. A
    /// block this build does not hold is one failed check, "FAIL nested suite NAME not in this build".
    static const std::vector<std::string> &hostedBlockNames();
    /// The dialog scroll suite's place in the run order (it runs between the two render blocks and the rest).
    static constexpr const char *dialogScrollSuiteName = "WorkbenchDialogScrollChecks.run";

    struct Options
    {
        /// Where the hosted blocks are looked up (the built-in suites when none).
        std::optional<CheckSuiteRegistry> suites;
        /// The dialog scroll suite (the production one when none): a test plants a fault through it.
        std::function<CheckCounts()> dialogScroll;
        /// The colour of an activity level (the palette's own when none): a test plants a fault through it.
        std::function<QColor(const ThemePalette &palette, int level)> activityLevel;
    };

    /// Registered as "WorkbenchAppearanceChecks.run": the failure count, 0 when every check passed.
    static int run(const QStringList &arguments);
    static int runWith(const QStringList &arguments, const Options &options);

    /// Counts one check and prints "PASS title" or "FAIL title".
    static void record(bool passed, const QString &title, std::int64_t &checks, std::int64_t &failures);
    /// The 56 theme role checks: 8 palette rows of 7. Restores the launcher palette's appearance and light flag.
    static void runThemeRoleChecks(std::int64_t &checks, std::int64_t &failures, const Options &options = {});
    /// The colour as 0xRRGGBB in sRGB (each channel × 255, rounded half away from zero); -1 when it has none.
    static std::int64_t sampledRGB(const QColor &color);
    /// WCAG relative luminance of a sampled colour.
    static double relativeLuminance(std::int64_t rgb);
    /// The offscreen render of every block: after a short settle and a layout pass, the view drawn at the device
    /// pixel ratio into an image and encoded as PNG; none when nothing could be drawn.
    static std::optional<QByteArray> renderPNG(QWidget *view);
    /// `renderPNG` without the settle: the layout pass, the drawing and the encoding.
    static std::optional<QByteArray> renderPNGNow(QWidget *view);
    /// The layout pass and the drawing of `renderPNGNow`: the view at the device pixel ratio; a null image when
    /// nothing could be drawn.
    static QImage renderImage(QWidget *view);
    /// The PNG bytes of a rendered image (deflate at its fastest level); none when it cannot be encoded.
    static std::optional<QByteArray> encodePNG(const QImage &image);
    /// Writes a render as `name` into `QUORVEL_APPEARANCE_OUTPUT` for review, when that is set and there is a
    /// render; a failed write only loses the file.
    static void writeRender(const std::optional<QByteArray> &png, const QString &name);
};

} // namespace QuorvelDarireri
