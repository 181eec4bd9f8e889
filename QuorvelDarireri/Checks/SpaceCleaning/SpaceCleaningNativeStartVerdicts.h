#pragma once

#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeLayout.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"

#include "ZazovoruVoda/Launcher/DarireriTheme.h"

#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

/// The titled judgements of the start page's viewport, scan-mode, location and theme checks: pure functions of
/// frames and model values, so that a planted fault (a control that moves, a card that is missing, a theme that
/// lags) is shown to turn exactly the named check FAIL.
namespace SpaceCleaningNativeStartVerdicts {

using Frame = SpaceCleaningNativeLayout::Frame;
using FrameOf = SpaceCleaningNativeLayout::FrameOf;
using Verdict = std::pair<bool, QString>;

/// The width the shared shell gives a page in a window of this content width (1070 at 1120, 1360 at most).
double sharedPageWidth(double windowWidth);
/// The cleaning module is less than 3 points wider or narrower than the shared page width.
Verdict sharedContentWidth(const QString &viewport, double windowWidth, const Frame &module);

/// Where the shared chrome belongs in the hosting view: 1 point in from its top, left and right edges, 58 high.
QRectF chromeBand(const QRectF &hosting);
/// No sidebar; the chrome lies inside its band grown by 0.5 and its vertical centre is less than 1 from the band's.
Verdict sharedTopNavigation(const QString &viewport, bool sidebarPresent, const Frame &chrome, const QRectF &hosting);
/// The hosting view is exactly the viewport's size.
Verdict nativeViewportSize(const QString &viewport, const QSizeF &hostingSize, const QSize &viewportSize);

/// The capacity overview and the two mode cards, whose frames must not move when the scan mode changes.
const QStringList &overviewIdentifiers();
/// The overview frames of each viewport, taken in cleanup mode.
using CleanupFrameTable = std::map<QString, std::vector<Frame>>;
/// The frame stored for the viewport at the index and the identifier's current frame both exist, and their left
/// edges, top edges, widths and heights each differ by less than 1.
bool frameMatchesCleanupFrame(std::size_t index, const QString &identifier, const CleanupFrameTable &table,
                              const QString &viewport, const FrameOf &frameOf);
/// Every overview identifier, in order, matches its cleanup frame; a viewport without an entry fails.
Verdict scanModeKeepsOverview(const QString &viewport, const CleanupFrameTable &table, const FrameOf &frameOf);
/// The DETAIL line of the scan-mode comparison: the identifiers, the stored and the current frames.
QString scanModeGeometryDetail(const QString &viewport, const CleanupFrameTable &table, const FrameOf &frameOf);
/// The start action is shown and enabled and no result exists.
Verdict largeFileSetupExplicit(const QString &viewport, std::optional<bool> startEnabled, bool itemsEmpty);

/// The height of the preparation work area at the last viewport height measured.
struct WorkAreaMemory
{
    double lastHeight = 0;
    bool measured = false;
};
/// Nothing below 720 points or without the work area (the memory stays); the first measurement only remembers;
/// later ones pass when the work area is at least as tall as the last one.
std::optional<Verdict> workAreaGrows(WorkAreaMemory &memory, int viewportHeight, const Frame &homeSurface);

/// The identifier of a custom folder's location card: its last path component after the fixed prefix.
QString locationIdentifier(const std::filesystem::path &folder);
/// The custom scope holds exactly one folder and the page shows the locations section with that folder's card.
Verdict customHomeShowsLocation(const QString &viewport, CleaningScopeChoice choice, std::size_t customCount,
                                const Frame &locations, const Frame &card);
/// Every created folder is in the custom scope, the manage-locations control and the long-name card are shown.
Verdict multipleLocationHome(const QString &viewport, std::size_t customCount, std::size_t created,
                             const Frame &manageLocations, const Frame &longNameCard);
/// The scope is global again without custom folders, no result exists and no task runs.
Verdict globalScopeRestored(CleaningScopeChoice choice, bool customEmpty, bool itemsEmpty, bool busy);
/// The workbench publishes the theme just configured and the start action is shown.
Verdict themeInherited(ZazovoruVoda::DarireriTheme configured, ZazovoruVoda::DarireriTheme published,
                       const Frame &start);
/// Right after the start call the page scans and nothing is selected.
Verdict explicitScanUnselected(CleaningScreen screen, int selectedCount);

} // namespace SpaceCleaningNativeStartVerdicts
} // namespace QuorvelDarireri
