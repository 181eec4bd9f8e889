/*
 * Runs the stages of a layout check against a live workbench window. A stage brings the wanted
 * page up, waits for the layout, reads frames and texts by identifier and records the verdicts in
 * the shared run state. That state also links the stages: the home stage leaves its date rows for
 * the calendar stage, and the calendar stage adds the proportions that the width verification
 * reads. The home stage does not navigate, so the overview page must already be open, which is how
 * the route stage ends. Lines starting with DETAIL are printed for the reader and do not count as
 * checks.
 */
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarDayCell.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchHomeNativeChecks.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchResponsiveLayoutProbes.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QCoreApplication>
#include <QSet>
#include <QWidget>
#include <cstdio>

namespace QuorvelDarireri::WorkbenchHomeNativeChecks {

using namespace std::chrono_literals;
using ZazovoruVoda::WorkbenchRoute;
namespace Probes = WorkbenchResponsiveLayoutProbes;

namespace {

/// The retired health page's name must be nowhere in the window: no label or value equal to it.
bool exposesNoHealthPage(QWidget *root)
{
    // This lookup sees only visible widgets with a real size, so a hidden leftover with the
    // identifier is left to the text search below.
    if (Probes::largestAccessibilityFrame(QStringLiteral("navigation-health"), root))
        return false;
    // The comparison is for equality, so a longer sentence that merely contains these words does
    // not fail the check.
    const QString retired = QStringLiteral("体检中心");
    QList<QWidget *> pending{root};
    QSet<QWidget *> visited;
    // This search does not ask whether a widget is visible, so the retired name on a hidden page
    // fails as well. The visited set and the walk limit keep the search finite.
    while (!pending.isEmpty() && visited.size() < Probes::kWalkLimit) {
        QWidget *widget = pending.takeLast();
        if (widget == nullptr || visited.contains(widget))
            continue;
        visited.insert(widget);
        // What a client reads of the element: its label (a plain text's own words too) and its value.
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(widget);
        // Without an accessible interface the widget's own accessible name stands in for the
        // label, and the value stays empty, which never equals the retired name.
        const QString label = element != nullptr ? element->text(QAccessible::Name) : widget->accessibleName();
        const QString value = element != nullptr ? element->text(QAccessible::Value) : QString();
        if (label == retired || value == retired || DarireriAccessibility::value(widget) == retired)
            return false;
        // Child widgets that are windows of their own, such as dialogs, are left out: the question
        // is about this window's content.
        for (QObject *child : widget->children())
            if (auto *childWidget = qobject_cast<QWidget *>(child); childWidget && !childWidget->isWindow())
                pending.append(childWidget);
    }
    return true;
}

// The text that version labels must contain: version 1.4.0 gives "v1.4.0", and an application
// without a version gives "v—".
QString expectedVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return QStringLiteral("v") + (version.isEmpty() ? QStringLiteral("—") : version);
}

} // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Its order is the order in which the pages are visited.
const std::vector<WorkbenchRoute> &routeStageRoutes()
{
    static const std::vector<WorkbenchRoute> routes{
        WorkbenchRoute::overview, WorkbenchRoute::device, WorkbenchRoute::cleaning,
        WorkbenchRoute::calendar, WorkbenchRoute::ai,     WorkbenchRoute::network,
        WorkbenchRoute::vault,    WorkbenchRoute::cards,  WorkbenchRoute::settings};
    return routes;
}

// Visits the routes one after another at the current window size and checks the parts that all
// pages share: top navigation, controls, brand and version. The size label goes into the check
// names, so a failure tells at which size it happened.
void runRouteStage(NativeRunState &state)
{
    QWidget *root = state.root;
    const QString &label = state.sizeLabel;
    for (const WorkbenchRoute route : routeStageRoutes()) {
        // Both routes are judged by the settings page's own navigation controls, so the identifier
        // prefix and the widgets check below depend on this flag.
        const bool settingsLike = route == WorkbenchRoute::cards || route == WorkbenchRoute::settings;
        const QString name = routeText(route);
        state.model.navigate(route);
        // The cards route is awaited as settings, because the desktop widgets have their place
        // inside the settings page.
        const WorkbenchRoute awaited = route == WorkbenchRoute::cards ? WorkbenchRoute::settings : route;
        // The outcome of the wait is not used. If the layout does not arrive in time, the checks
        // below measure the window as it stands and give the verdict.
        waitForLayoutCondition(state.window, [&] { return navigationChromeIsPresent(root, awaited, state.model); });

        // The probes return screen coordinates, which is why the host rectangle they are compared
        // with is taken in screen coordinates too.
        const auto chrome = Probes::largestAccessibilityFrame(QStringLiteral("workbench-chrome"), root);
        const auto navigation = Probes::largestAccessibilityFrame(QStringLiteral("workbench-top-navigation"), root);
        // The prefix has to match from the start of the name, so "navigation-" does not pick up
        // "settings-navigation-widgets", and the two groups of controls stay apart.
        const QList<QRectF> controls = Probes::accessibilityFramesWithPrefix(
            settingsLike ? QStringLiteral("settings-navigation-") : QStringLiteral("navigation-"), root);
        const QRectF host = hostScreenRect(root);
        const auto sidebar = Probes::largestAccessibilityFrame(QStringLiteral("workbench-sidebar"), root);

        state.counts.record(topNavigationBandHolds(host, chrome, navigation, sidebar, state.contentBoundary),
                            name +
                                QStringLiteral(" keeps the 58 pt top navigation within the centred page width and "
                                               "no sidebar in ") +
                                label);

        // Only the printed line uses this viewport. It is relative to the root, unlike the screen
        // frames beside it, and stays empty on the cleaning page or when no main scroll area is
        // found.
        std::optional<QRectF> outerViewport;
        if (route != WorkbenchRoute::cleaning)
            if (QAbstractScrollArea *scroll = Probes::primaryScrollView(root))
                outerViewport = QRectF(QRect(scroll->mapTo(root, QPoint(0, 0)), scroll->size()));
        printLine(QStringLiteral("DETAIL responsive shell ") + name + QLatin1Char(' ') + label +
                  QStringLiteral(" hostScreen=") + frameText(host) + QStringLiteral(" chromeAX=") +
                  optionalFrameText(chrome) + QStringLiteral(" navigationAX=") + optionalFrameText(navigation) +
                  QStringLiteral(" outerViewport=") + optionalFrameText(outerViewport));

        state.counts.record(navigationControlsHold(controls),
                            name + QStringLiteral(" keeps 32 pt navigation controls across resize in ") + label);

        // A "navigation-cards" entry must be absent on every route. The settings entry for widgets
        // is required only on the two settings routes; for overview the second half is true at
        // once.
        const bool widgetsInSettingsOnly =
            !Probes::largestAccessibilityFrame(QStringLiteral("navigation-cards"), root) &&
            (!settingsLike || Probes::largestAccessibilityFrame(QStringLiteral("settings-navigation-widgets"), root));
        state.counts.record(widgetsInSettingsOnly,
                            QStringLiteral("desktop widgets live only in Settings across resize in ") + label);

        state.counts.record(exposesNoHealthPage(root),
                            name + QStringLiteral(" exposes no obsolete health navigation or page in ") + label);

        // The brand may carry more text around the version, so it is searched for the expected
        // part and not compared as a whole.
        state.counts.record(Probes::accessibilityText(QStringLiteral("window-brand"), root).contains(expectedVersion()),
                            name + QStringLiteral(" keeps the version's lowercase v prefix in the shared brand in ") +
                                label);
        // The version line is checked only while the general tab is open. With another tab chosen
        // nothing is recorded, so the number of checks can differ between runs.
        if (route == WorkbenchRoute::settings &&
            state.model.settingsTab() == ZazovoruVoda::WorkbenchSettingsTab::general)
            state.counts.record(Probes::accessibilityText(QStringLiteral("updates-current-version"), root)
                                    .contains(QStringLiteral("Quorvel ") + expectedVersion()),
                                QStringLiteral("software update settings show the same lowercase version prefix in ") +
                                    label);
    }
    // Leaves the overview page open for the home stage, which reads its cards without navigating
    // first.
    state.model.navigate(WorkbenchRoute::overview);
}

// Checks the home page's cards at the current size, first their wording and then their places in
// the grid, and stores the calendar's row values for the calendar stage.
void runHomeStage(NativeRunState &state)
{
    QWidget *root = state.root;
    const QString &label = state.sizeLabel;
    waitForLayoutCondition(state.window, [&] { return homeAnchorsArePresent(root); });

    // A card that is not found stays an empty optional, which goes to the grid check and is
    // printed in the DETAIL line.
    HomeCardFrames cards;
    cards.device = Probes::largestAccessibilityFrame(QStringLiteral("home-device-detail"), root);
    cards.disk = Probes::largestAccessibilityFrame(QStringLiteral("home-open-cleaning"), root);
    cards.network = Probes::largestAccessibilityFrame(QStringLiteral("home-network-detail"), root);
    cards.month = Probes::largestAccessibilityFrame(QStringLiteral("qz.home.calendar"), root);
    cards.reminders = Probes::largestAccessibilityFrame(QStringLiteral("qz.home.reminders"), root);
    const QString deviceText = Probes::accessibilityText(QStringLiteral("home-device-detail"), root);
    const QString diskText = Probes::accessibilityText(QStringLiteral("home-open-cleaning"), root);

    // The words must be in what an accessibility client reads from the card, since the whole card
    // is the action. Text drawn but not exposed there would not count.
    const bool actionsInWords =
        diskText.contains(QStringLiteral("打开空间清理")) && diskText.contains(QStringLiteral("磁盘已用")) &&
        diskText.contains(QStringLiteral("可用")) && deviceText.contains(QStringLiteral("查看设备状态")) &&
        deviceText.contains(QStringLiteral("内存"));
    state.counts.record(actionsInWords, QStringLiteral("home whole-card actions name their destination and state disk "
                                                       "and memory use in words in ") +
                                            label);

    state.counts.record(homeCardGridHolds(cards, hostScreenRect(root), state.contentBoundary),
                        QStringLiteral("home aligns This Mac and the month with the equal three-column disk, network "
                                       "and reminder row in ") +
                            label);

    const QString networkText = Probes::accessibilityText(QStringLiteral("home-network-detail"), root);
    // One of the four power texts is enough: charging, connected to power, on battery, or reading
    // unavailable. The last one lets a machine pass whose power state cannot be read.
    bool powerLabel = false;
    for (const char *power : {"正在充电", "已连接电源", "使用电池", "电源读数不可用"})
        if (deviceText.contains(QString::fromUtf8(power))) {
            powerLabel = true;
            break;
        }
    const bool detailLabels =
        deviceText.contains(QStringLiteral("CPU")) && deviceText.contains(QStringLiteral("GPU")) &&
        deviceText.contains(QStringLiteral("内存")) && powerLabel && networkText.contains(QStringLiteral("下载")) &&
        networkText.contains(QStringLiteral("上传"));
    state.counts.record(detailLabels, QStringLiteral("home detail cards retain their real thermal, battery and live "
                                                     "network labels in ") +
                                          label);

    // The trailing 2 is the first digit of the year, so the prefix matches days such as
    // "qz.home.calendar.day.2031-03-09" and passes over other names below "day." that do not begin
    // with it. The rows stay in the state for the calendar stage.
    state.homeDateRows =
        dateRows(Probes::accessibilityFramesWithPrefix(QStringLiteral("qz.home.calendar.day.2"), root));
    QStringList rows;
    for (const double row : state.homeDateRows)
        rows << numberText(row);
    printLine(QStringLiteral("DETAIL home-summary ") + label + QStringLiteral(" device=") +
              optionalFrameText(cards.device) + QStringLiteral(" month=") + optionalFrameText(cards.month) +
              QStringLiteral(" disk=") + optionalFrameText(cards.disk) + QStringLiteral(" network=") +
              optionalFrameText(cards.network) + QStringLiteral(" reminders=") + optionalFrameText(cards.reminders) +
              QStringLiteral(" dateRows=[") + rows.join(QStringLiteral(", ")) + QLatin1Char(']'));
}

// Checks the full calendar page at the current size. It expects the home stage to have run at this
// size before it, because it judges today's cell together with the home page's date rows.
void runCalendarStage(NativeRunState &state)
{
    QWidget *root = state.root;
    const QString &label = state.sizeLabel;
    const double boundary = state.contentBoundary;
    CalendarModel *calendar = calendarOf(state.model);
    // Without a calendar model the key stays empty. The lookup for today then compares whole names
    // with the bare prefix "qz.calendar.day.".
    QString dayKey;
    if (calendar != nullptr) {
        // Cuts the 16 characters of "qz.calendar.day." off the identifier and keeps the day part.
        // The key is made with the model's own calendar, so it names the same day as the cell on
        // the page.
        dayKey = CalendarDayCell::identifier(ZazovoruVoda::Date::now(), calendar->calendar())
                     .mid(QStringLiteral("qz.calendar.day.").size());
        // Today and month mode are set before the page opens, because the wait and the checks
        // below look for today's cell in the month. A mode left from earlier use could show other
        // days.
        calendar->showToday();
        calendar->setPresentationMode(CalendarPresentationMode::month);
    }
    state.model.navigate(WorkbenchRoute::calendar);
    waitForLayoutCondition(state.window, [&] { return calendarLayoutMatches(root, dayKey, boundary); });

    const auto month = Probes::largestAccessibilityFrame(QStringLiteral("qz.calendar.monthCard"), root);
    const auto side = Probes::largestAccessibilityFrame(QStringLiteral("qz.calendar.sideColumn"), root);
    const auto today = Probes::largestAccessibilityFrame(QStringLiteral("qz.calendar.day.") + dayKey, root);
    state.counts.record(dateRowsAndDayCellHold(state.homeDateRows, today),
                        QStringLiteral("home uses 36 pt date rows while the full calendar retains readable proportions "
                                       "in ") +
                            label);

    const auto selected = Probes::largestAccessibilityFrame(QStringLiteral("qz.calendar.selectedAgenda"), root);
    const auto upcoming = Probes::largestAccessibilityFrame(QStringLiteral("qz.calendar.upcomingAgenda"), root);
    const auto pending = Probes::largestAccessibilityFrame(QStringLiteral("qz.calendar.pendingReminders"), root);
    // From a boundary of 760 on, with both columns found, the two-column rules apply. At 759, or
    // when the month or the side column is missing, the stacked rules decide. This condition also
    // makes it valid to dereference both frames in the branch.
    if (boundary >= 760 && month && side) {
        // Only two-column layouts are collected, so the width verification at the end never
        // compares a stacked page with a split one.
        state.calendarProportions.push_back({boundary, month->width(), side->width()});
        state.counts.record(calendarSplitHolds(*month, *side, boundary),
                            QStringLiteral("calendar and agenda retain the accepted 45/55 split and bounded month "
                                           "height in ") +
                                label);
        state.counts.record(calendarSelectedBelowMonthHolds(*month, selected),
                            QStringLiteral("the selected day's complete agenda stays below its calendar in ") + label);
        state.counts.record(calendarSideColumnHolds(*month, *side, selected, upcoming, pending),
                            QStringLiteral("seven-day arrangements stay above long-term reminders and both columns "
                                           "align in ") +
                                label);
    } else {
        state.counts.record(calendarCompactHolds(month, selected, upcoming, pending, boundary),
                            QStringLiteral("compact calendar stacks month, selected day, seven-day arrangements and "
                                           "long-term reminders in order"));
    }
    printLine(QStringLiteral("DETAIL calendar proportions ") + label + QStringLiteral(" month=") +
              optionalFrameText(month) + QStringLiteral(" side=") + optionalFrameText(side) +
              QStringLiteral(" monthDay=") + optionalFrameText(today));
}

// Opens the network page, gives its day labels up to two seconds to appear, and then checks the
// frames of all visible labels together. The model is left on the network route.
void runNetworkStage(NativeRunState &state)
{
    state.model.navigate(WorkbenchRoute::network);
    waitForNetworkDayLabels(state.window, 2000ms, state.root);
    state.counts.record(
        networkDayLabelsHold(
            Probes::accessibilityFramesWithPrefix(QStringLiteral("qz.network.day-label."), state.root)),
        QStringLiteral("mounted network day labels, including the current day marker, remain a single line in ") +
            state.sizeLabel);
}

// Belongs after the last window size, since it compares the proportions that the calendar stage
// has collected over the whole run.
void runWidthVerification(NativeRunState &state)
{
    bool covered = false;
    const bool grows = calendarWidthsGrowTowardsTheAgenda(state.calendarProportions, covered);
    // A run whose sizes do not cover what the comparison needs is recorded as a failure under its
    // own name. Without this branch, too few measurements would leave no trace in the counts.
    if (covered)
        state.counts.record(grows, QStringLiteral("wide workbenches preserve the bounded calendar and allocate the "
                                                  "larger share to the agenda"));
    else
        state.counts.record(false, QStringLiteral("calendar width verification covers both normal and large windows"));
}

} // namespace QuorvelDarireri::WorkbenchHomeNativeChecks
