/*
 * Turns frames and model values that the caller has already read into pairs of a pass flag and a
 * title, without touching a window or the model itself. A missing frame or an unknown enabled
 * state fails the verdict that needs it, so a control that has vanished cannot pass by default.
 * The scan-mode functions share the identifier order of overviewIdentifiers and a table of frames
 * that must be filled in cleanup mode before the mode is switched. The only state kept between
 * calls is the WorkAreaMemory that the caller owns and hands to workAreaGrows.
 */
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeStartVerdicts.h"

#include "QuorvelDarireri/WorkbenchScene/WorkbenchShellMetrics.h"

#include <cmath>

namespace QuorvelDarireri::SpaceCleaningNativeStartVerdicts {

namespace Layout = SpaceCleaningNativeLayout;

namespace {

// An absent frame prints as nil, which keeps a missing element distinct in the output from one
// that is laid out with zero size.
QString frameText(const Frame &frame)
{
    if (!frame)
        return QStringLiteral("nil");
    return QStringLiteral("(%1, %2, %3, %4)").arg(frame->x()).arg(frame->y()).arg(frame->width()).arg(frame->height());
}

QString framesText(const std::vector<Frame> &frames)
{
    QStringList parts;
    for (const Frame &frame : frames)
        parts << frameText(frame);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

double sharedPageWidth(double windowWidth)
{
    return WorkbenchShellMetrics(windowWidth).pageWidth;
}

Verdict sharedContentWidth(const QString &viewport, double windowWidth, const Frame &module)
{
    // The presence test comes first because the width can be read only from an existing frame. The
    // bound is strict: against an expected width of 1070, a module of 1072.9 passes and one of
    // 1073 fails.
    return {module && std::abs(module->width() - sharedPageWidth(windowWidth)) < 3,
            viewport + QStringLiteral(" cleaning uses the shared content width without a second gutter")};
}

QRectF chromeBand(const QRectF &hosting)
{
    // Taking 2 off the width leaves one point free on both sides: a hosting view from x 0 to 1120
    // gives a band from 1 to 1119.
    return QRectF(hosting.left() + 1, hosting.top() + 1, hosting.width() - 2, WorkbenchShellMetrics::kChromeHeight);
}

Verdict sharedTopNavigation(const QString &viewport, bool sidebarPresent, const Frame &chrome, const QRectF &hosting)
{
    const QRectF band = chromeBand(hosting);
    // Containment alone would accept a thin strip stuck to the top of the band, so the vertical
    // centres are compared as well. With a band from y 1 to 59 the centre is 30, and a chrome 20
    // high starting at y 1 has its centre at 11 and fails.
    const bool placed =
        chrome && Layout::containsWithin(band, *chrome, 0.5) && std::abs(chrome->center().y() - band.center().y()) < 1;
    return {!sidebarPresent && placed,
            viewport + QStringLiteral(" cleaning preserves the shared top navigation without adding a sidebar")};
}

Verdict nativeViewportSize(const QString &viewport, const QSizeF &hostingSize, const QSize &viewportSize)
{
    // The integer viewport size is converted so that both sides are floating-point sizes. QSizeF
    // compares with a tiny relative tolerance meant for rounding, so a difference of half a point
    // still fails.
    return {hostingSize == QSizeF(viewportSize), viewport + QStringLiteral(" cleaning keeps the native viewport size")};
}

const QStringList &overviewIdentifiers()
{
    // The position in this list is also the index into the stored frames of a viewport. Reordering
    // or inserting an identifier therefore requires the cleanup table to be filled in the same new
    // order.
    static const QStringList identifiers = {
        QStringLiteral("space-cleaning-disk-occupancy"), QStringLiteral("space-cleaning-disk-used"),
        QStringLiteral("space-cleaning-mode-cleanup"), QStringLiteral("space-cleaning-mode-largeFiles")};
    return identifiers;
}

bool frameMatchesCleanupFrame(std::size_t index, const QString &identifier, const CleanupFrameTable &table,
                              const QString &viewport, const FrameOf &frameOf)
{
    // A viewport that was never stored, or a stored list that is too short, gives false rather
    // than an access out of range, so a lost baseline shows up as a failure.
    const auto entry = table.find(viewport);
    if (entry == table.end() || index >= entry->second.size())
        return false;
    return Layout::frameMatchesRecorded(entry->second[index], frameOf(identifier));
}

Verdict scanModeKeepsOverview(const QString &viewport, const CleanupFrameTable &table, const FrameOf &frameOf)
{
    bool passed = true;
    const QStringList &identifiers = overviewIdentifiers();
    // The loop ends at the first identifier that does not match. A viewport without an entry
    // already fails at index 0.
    for (qsizetype index = 0; index < identifiers.size() && passed; ++index)
        passed = frameMatchesCleanupFrame(std::size_t(index), identifiers[index], table, viewport, frameOf);
    return {passed, viewport + QStringLiteral(" changing scan mode leaves the overview and mode controls at the same "
                                              "position and size")};
}

QString scanModeGeometryDetail(const QString &viewport, const CleanupFrameTable &table, const FrameOf &frameOf)
{
    const auto entry = table.find(viewport);
    // Both lists are printed in full, since the verdict stops at its first mismatch and does not
    // say which control moved. A viewport without stored frames prints as an empty pair of
    // brackets.
    return viewport + QStringLiteral(" scan-mode geometry ids=[") + overviewIdentifiers().join(QStringLiteral(", ")) +
           QStringLiteral("] cleanup=") + framesText(entry == table.end() ? std::vector<Frame>() : entry->second) +
           QStringLiteral(" largeFiles=") + framesText(Layout::framesOf(overviewIdentifiers(), frameOf));
}

Verdict largeFileSetupExplicit(const QString &viewport, std::optional<bool> startEnabled, bool itemsEmpty)
{
    // Comparing the optional with true accepts only a button that is present and enabled. Testing
    // the optional on its own would also accept one that is present but disabled.
    return {startEnabled == true && itemsEmpty,
            viewport + QStringLiteral(" large-file setup keeps scanning explicit and its primary action available")};
}

std::optional<Verdict> workAreaGrows(WorkAreaMemory &memory, int viewportHeight, const Frame &homeSurface)
{
    // Returning before the memory is touched keeps a short viewport or an absent work area from
    // becoming the height that the next call is measured against.
    if (viewportHeight < 720 || !homeSurface)
        return std::nullopt;
    std::optional<Verdict> verdict;
    if (memory.measured)
        verdict = Verdict(homeSurface->height() >= memory.lastHeight,
                          QStringLiteral("the preparation work area grows with a taller viewport without compressing "
                                         "either card"));
    // The height is stored only after the comparison, otherwise the work area would be compared
    // with itself. Since just the previous height is kept, calls must come in order of growing
    // viewport height. Heights of 500, 560 and 540 give no verdict, a pass and a failure, and 540
    // is then the new reference.
    memory.lastHeight = homeSurface->height();
    memory.measured = true;
    return verdict;
}

QString locationIdentifier(const std::filesystem::path &folder)
{
    std::filesystem::path path = folder;
    // A path that ends in a separator has an empty last component, so /data/Photos/ is first
    // reduced to /data/Photos. Both spellings then give the suffix Photos.
    if (!path.has_filename())
        path = path.parent_path();
    return QStringLiteral("space-cleaning-location-") + QString::fromStdString(path.filename().string());
}

Verdict customHomeShowsLocation(const QString &viewport, CleaningScopeChoice choice, std::size_t customCount,
                                const Frame &locations, const Frame &card)
{
    return {choice == CleaningScopeChoice::custom && customCount == 1 && locations && card,
            viewport + QStringLiteral(" custom home displays its selected folder as a location card")};
}

Verdict multipleLocationHome(const QString &viewport, std::size_t customCount, std::size_t created,
                             const Frame &manageLocations, const Frame &longNameCard)
{
    return {customCount == created && manageLocations && longNameCard,
            viewport + QStringLiteral(" multiple-location home retains every selected directory and displays its "
                                      "long-name card")};
}

Verdict globalScopeRestored(CleaningScopeChoice choice, bool customEmpty, bool itemsEmpty, bool busy)
{
    return {choice == CleaningScopeChoice::global && customEmpty && itemsEmpty && !busy,
            QStringLiteral("home layout scenarios restore the original global scan without scanning their extra "
                           "directories")};
}

Verdict themeInherited(ZazovoruVoda::DarireriTheme configured, ZazovoruVoda::DarireriTheme published,
                       const Frame &start)
{
    // The raw value is a string view, which need not end in a null character, so its length is
    // passed along when it is turned into the start of the title.
    const std::string_view raw = ZazovoruVoda::rawValue(configured);
    return {published == configured && start,
            QString::fromLatin1(raw.data(), qsizetype(raw.size())) +
                QStringLiteral(" cleaning inherits the shared theme and readable disk header")};
}

Verdict explicitScanUnselected(CleaningScreen screen, int selectedCount)
{
    return {screen == CleaningScreen::scanning && selectedCount == 0,
            QStringLiteral("explicit scan begins without selecting any candidate")};
}

} // namespace QuorvelDarireri::SpaceCleaningNativeStartVerdicts
