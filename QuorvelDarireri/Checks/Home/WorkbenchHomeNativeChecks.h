#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QAbstractScrollArea;
class QWidget;

namespace QuorvelDarireri {

class AIUsageModel;
class CalendarModel;
class DeviceStatusModel;
class VaultModel;
class WorkbenchAppModel;

/// The responsive layout part of the workbench host suite (`WorkbenchResponsiveLayoutChecks::runNative`): the mounted
/// workbench walked through nine window sizes, each route's shell, the home cards, the calendar's proportions, the
/// network day labels, then every page's one outer scroll viewport at three sizes and the detail pages that must
/// open at the top of that same viewport. Its probes, judgements and stages live here, each usable on its own so
/// that a planted fault shows in exactly the stage that owns it.
namespace WorkbenchHomeNativeChecks {

/// One window size of the walk and the page width the shell gives it.
struct ResponsiveSize
{
    QSize size;
    double contentBoundary = 0;
};

/// The nine sizes, in order.
const std::vector<ResponsiveSize> &responsiveSizes();
/// "1120×758".
QString sizeLabel(QSize size);
/// "Optional((x, y, width, height))" or "nil".
QString optionalFrameText(const std::optional<QRectF> &frame);
/// "(x, y, width, height)" with every number written with at least one decimal ("1120.0").
QString frameText(const QRectF &frame);
/// The shortest decimal that reads back as `value`, with ".0" on whole values.
QString numberText(double value);

/// What a run of the native part shares between its stages for one size.
struct NativeRunState
{
    NativeRunState(WorkbenchAppModel &runModel, QWidget *runWindow, QWidget *runRoot)
        : model(runModel), window(runWindow), root(runRoot)
    {
    }

    WorkbenchAppModel &model;
    QWidget *window = nullptr;
    QWidget *root = nullptr;
    CheckCounts counts;
    double contentBoundary = 0;
    QString sizeLabel;
    /// Centres of the home month's date rows at this size, rounded to half points, ascending.
    std::vector<double> homeDateRows;
    /// (content boundary, month width, side width) of every size that showed the calendar's wide layout.
    std::vector<std::array<double, 3>> calendarProportions;
};

// ----- shared helpers (WorkbenchHomeNativeProbes.cpp) -----
/// One output line, flushed at once so that a crash never hides the lines before it.
void printLine(const QString &line);
/// The route's raw value ("overview").
QString routeText(ZazovoruVoda::WorkbenchRoute route);
/// The model's calendar, device and private-space models, when those modules are in the model.
CalendarModel *calendarOf(const WorkbenchAppModel &model);
DeviceStatusModel *deviceOf(const WorkbenchAppModel &model);
VaultModel *vaultOf(const WorkbenchAppModel &model);
AIUsageModel *aiOf(const WorkbenchAppModel &model);
/// Deadlines stretch by CheckWait::timeScale() on slow builds; release builds keep them as designed.
std::chrono::milliseconds scaled(std::chrono::milliseconds duration);
/// The window back to an ordinary one with this content size.
void setContentSize(QWidget *window, QSize size);

// ----- probes of the live window (WorkbenchHomeNativeProbes.cpp) -----
/// The window's content view laid out, then `condition` polled every 10 ms for 2 s (stretched on slow builds);
/// once it holds, a 30 ms settle and one more layout pass. Gives nothing: the stage measures afresh.
void waitForLayoutCondition(QWidget *window, const std::function<bool()> &condition);
/// Lays out the window's current content view.
void layOut(QWidget *window);
/// The shell's top navigation and chrome with the route's own navigation item (the settings tab's on settings and
/// cards).
bool navigationChromeIsPresent(QWidget *root, ZazovoruVoda::WorkbenchRoute route, const WorkbenchAppModel &model);
/// The five home cards each have a frame.
bool homeAnchorsArePresent(QWidget *root);
/// The calendar page's arrangement for a content width: stacked below 760 points, month and side column above it.
bool calendarLayoutMatches(QWidget *root, const QString &dayKey, double contentWidth);
/// Waits up to `timeout` for a network day label; true when one is there at the end.
bool waitForNetworkDayLabels(QWidget *window, std::chrono::milliseconds timeout, QWidget *root);
/// The root's bounds in screen coordinates.
QRectF hostScreenRect(QWidget *root);

// ----- judgements over measured frames (WorkbenchHomeNativeProbes.cpp); Qt screen coordinates, y downward -----
/// The 58-point top navigation band of a route: no sidebar, chrome and navigation centred in the band, the chrome as
/// wide as the page column.
bool topNavigationBandHolds(const QRectF &host, std::optional<QRectF> chrome, std::optional<QRectF> navigation,
                            std::optional<QRectF> sidebar, double contentBoundary);
/// Every navigation control 32 points tall, at least one of them.
bool navigationControlsHold(const QList<QRectF> &controls);
/// The home card grid: device card over the storage card, storage, network and reminders in a row of thirds,
/// the month over the reminders, all inside the centred page column.
struct HomeCardFrames
{
    std::optional<QRectF> device, disk, network, month, reminders;
};
bool homeCardGridHolds(const HomeCardFrames &cards, const QRectF &host, double contentBoundary);
/// The distinct vertical centres of `cells`, rounded to half points (halves away from zero), ascending.
std::vector<double> dateRows(const QList<QRectF> &cells);
/// Six rows 36 points apart and a readable day cell of the full calendar.
bool dateRowsAndDayCellHold(const std::vector<double> &rows, std::optional<QRectF> todayCell);
/// The calendar's wide layout: 45/55 split and bounded month height.
bool calendarSplitHolds(const QRectF &month, const QRectF &side, double contentBoundary);
bool calendarSelectedBelowMonthHolds(const QRectF &month, std::optional<QRectF> selected);
bool calendarSideColumnHolds(const QRectF &month, const QRectF &side, std::optional<QRectF> selected,
                             std::optional<QRectF> upcoming, std::optional<QRectF> pending);
bool calendarCompactHolds(std::optional<QRectF> month, std::optional<QRectF> selected, std::optional<QRectF> upcoming,
                          std::optional<QRectF> pending, double contentBoundary);
/// The larger window gives the month more room, but the agenda more still, and the month stays within 610 points.
bool calendarWidthsGrowTowardsTheAgenda(const std::vector<std::array<double, 3>> &proportions, bool &covered);
/// Day labels of one line: at least one, each no taller than 16 points.
bool networkDayLabelsHold(const QList<QRectF> &labels);
/// The page's viewport fills the window below the navigation (below the tab row on settings pages) but for the
/// 1-point border. `tabs` are the settings tab frames.
bool viewportFillsWindow(const QRectF &viewport, const QRectF &host, bool settingsLike, const QList<QRectF> &tabs);

// ----- scroll probes (WorkbenchHomeNativeScroll.cpp) -----
/// The scroll offset at which the document's top shows.
double topScrollOffset(const QAbstractScrollArea *scroll);
/// How much taller the document is than the visible part; 0 without a document.
double scrollOverflow(const QAbstractScrollArea *scroll);
/// Scrolls to the bottom; true when the bottom was reached and lies more than 20 points from the top.
bool scrollToBottom(QAbstractScrollArea *scroll);
bool pageIsAtTop(const QString &identifier, QWidget *root);
bool pageIsScrollable(const QString &identifier, QWidget *root);
bool waitForPageScrollable(const QString &identifier, QWidget *window, QWidget *root,
                           std::chrono::milliseconds timeout);
bool waitForPageAtTop(const QString &identifier, QWidget *window, QWidget *root, std::chrono::milliseconds timeout);
/// Whether the scroll area shows a vertical scroller, and whether it is the overlay kind that reserves no track.
bool hasVerticalScroller(const QAbstractScrollArea *scroll);
bool usesOverlayScroller(const QAbstractScrollArea *scroll);

// ----- stages (WorkbenchHomeNativeStages.cpp, WorkbenchHomeNativeScroll.cpp) -----
/// The routes the route stage visits and the pages the scroll stage visits in this build.
const std::vector<ZazovoruVoda::WorkbenchRoute> &routeStageRoutes();
struct ScrollPage
{
    ZazovoruVoda::WorkbenchRoute route;
    QString identifier;
};
const std::vector<ScrollPage> &fullPageScrollPages();
void runRouteStage(NativeRunState &state);
void runHomeStage(NativeRunState &state);
void runCalendarStage(NativeRunState &state);
void runNetworkStage(NativeRunState &state);
void runWidthVerification(NativeRunState &state);
/// The full-page scroll checks and the detail-reset scenarios; counts its own checks.
CheckCounts runFullPageScroll(WorkbenchAppModel &model, QWidget *window, QWidget *root);

// ----- the run on the isolated home fixture (WorkbenchHomeNativeChecks.cpp) -----
/// `--home-resize-check --responsive-native`: the responsive layout part on the isolated home fixture (with the
/// device and context modules the walk visits), then the fixture's isolation check.
void runOnHomeFixture(CheckCounts &counts, const QStringList &arguments);
/// `--home-resize-check`: the home resize scenario, or the responsive layout part with `--responsive-native`.
void runHomeResizeSwitch(CheckCounts &counts, const QStringList &arguments);

} // namespace WorkbenchHomeNativeChecks

} // namespace QuorvelDarireri
