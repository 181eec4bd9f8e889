/*
 * Supplies the measuring half of the native layout checks: module lookups, text formatting, event
 * pumping, and yes-or-no judgements about frames. The waiting functions pump deletions and layout
 * requests, then poll a probe that looks up frames by accessibility identifier under a root
 * widget. The judgements work purely on rectangles and numbers they are given, so they can be
 * tried with made-up frames and no window. A missing frame, where one is required, makes a
 * judgement false instead of being skipped. Nothing here records a check result; callers turn the
 * answers into counts.
 */
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/Checks/Harness/CheckWorkbenchModules.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchHomeNativeChecks.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchResponsiveLayoutProbes.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace QuorvelDarireri::WorkbenchHomeNativeChecks {

using namespace std::chrono_literals;
using ZazovoruVoda::WorkbenchRoute;
namespace Probes = WorkbenchResponsiveLayoutProbes;

namespace {

// The comparison is strict, so a difference equal to the tolerance fails: near(1072, 1070, 2) is
// false. A NaN on either side also gives false.
bool near(double a, double b, double tolerance)
{
    return std::abs(a - b) < tolerance;
}

} // namespace

std::chrono::milliseconds scaled(std::chrono::milliseconds duration)
{
    return CheckWait::scaled(duration);
}

void printLine(const QString &line)
{
    // Written as UTF-8 because the size labels contain a multiplication sign that is outside
    // ASCII.
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString routeText(WorkbenchRoute route)
{
    const std::string_view raw = ZazovoruVoda::rawValue(route);
    // The length is passed explicitly because a string view need not end in a null character.
    return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
}

CalendarModel *calendarOf(const WorkbenchAppModel &model)
{
    const auto calendar = checkWorkbenchModule<CalendarModule>(model);
    // The caller gets a borrowed pointer that must not outlive the module, and null when the
    // module is not mounted. The three lookups below follow the same rule.
    return calendar ? &calendar->model() : nullptr;
}

DeviceStatusModel *deviceOf(const WorkbenchAppModel &model)
{
    const auto module = checkWorkbenchModule<DeviceStatusModule>(model);
    return module ? &module->model() : nullptr;
}

VaultModel *vaultOf(const WorkbenchAppModel &model)
{
    const auto module = checkWorkbenchModule<VaultModule>(model);
    return module ? &module->model() : nullptr;
}

AIUsageModel *aiOf(const WorkbenchAppModel &model)
{
    const auto module = checkWorkbenchModule<AIUsageModule>(model);
    return module ? &module->model() : nullptr;
}

void setContentSize(QWidget *window, QSize size)
{
    // A maximized or full-screen window is made ordinary first, so that the requested size applies
    // to it and not to a state the window system controls.
    if (window->isMaximized() || window->isFullScreen())
        window->showNormal();
    window->resize(size);
}

const std::vector<ResponsiveSize> &responsiveSizes()
{
    // In each row the boundary is the window width less 50, capped at 1360: 1409 gives 1359, while
    // 1410 and 1411 both give 1360. The last two rows repeat the first two, so the walk also
    // covers shrinking back after the largest window.
    static const std::vector<ResponsiveSize> sizes{
        {{1120, 758}, 1070}, {{960, 720}, 910},    {{1409, 900}, 1359}, {{1410, 900}, 1360}, {{1411, 900}, 1360},
        {{1728, 993}, 1360}, {{1920, 1080}, 1360}, {{1120, 758}, 1070}, {{960, 720}, 910},
    };
    return sizes;
}

QString sizeLabel(QSize size)
{
    return QStringLiteral("%1×%2").arg(size.width()).arg(size.height());
}

QString numberText(double value)
{
    // Infinities and NaN are returned as Qt spells them, without a decimal suffix. NaN never
    // equals itself, so the search below could not match it.
    if (!std::isfinite(value))
        return QString::number(value);
    QString text = QString::number(value, 'g', 17);
    // The shortest form that reads back as the same double.
    for (int precision = 1; precision <= 17; ++precision) {
        const QString candidate = QString::number(value, 'g', precision);
        // Precision rises from one digit, so the first match is the shortest: 1070.5 fails at four
        // digits and matches at five.
        if (candidate.toDouble() == value) {
            text = candidate;
            break;
        }
    }
    // The 'g' format switches to an exponent when the digits do not reach the units place. 1120
    // first matches as 1.12e+03 at three digits, and is rewritten here as 1120.0.
    if (text.contains(QLatin1Char('e'))) {
        text = QString::number(value, 'f', 1);
    }
    // Whole values that matched without an exponent still lack a decimal: 12 becomes 12.0.
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString frameText(const QRectF &frame)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(numberText(frame.x()), numberText(frame.y()), numberText(frame.width()), numberText(frame.height()));
}

QString optionalFrameText(const std::optional<QRectF> &frame)
{
    return frame ? QStringLiteral("Optional(") + frameText(*frame) + QLatin1Char(')') : QStringLiteral("nil");
}

void layOut(QWidget *window)
{
    // The window serves only as a guard here. Past it, events are delivered for the whole
    // application, not for this window alone.
    if (window == nullptr)
        return;
    // A page the workbench replaced is deleted later, when the loop the check runs in gets control back; until then
    // it still stands in the window. The check runs inside that loop, so it hands the deletions over itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Layout requests follow the deletions so that replaced pages no longer take part. The final
    // processEvents then handles whatever the new layout has posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

void waitForLayoutCondition(QWidget *window, const std::function<bool()> &condition)
{
    // Each poll lays out before it asks, because the condition measures live widgets and would
    // otherwise see frames from before the resize or navigation.
    const bool held = CheckWait::until(
        [window, &condition] {
            layOut(window);
            return condition();
        },
        scaled(2000ms));
    // On a timeout there is no settling and no report; the caller finds out by measuring again.
    if (!held)
        return;
    CheckWait::settle(30ms);
    layOut(window);
}

QRectF hostScreenRect(QWidget *root)
{
    if (root == nullptr)
        return {};
    // Converting to QRectF matters for later edge checks: its right and bottom are position plus
    // size, whereas those of QRect lie one less.
    return QRectF(QRect(root->mapToGlobal(QPoint(0, 0)), root->size()));
}

bool navigationChromeIsPresent(QWidget *root, WorkbenchRoute route, const WorkbenchAppModel &model)
{
    if (!Probes::largestAccessibilityFrame(QStringLiteral("workbench-top-navigation"), root) ||
        !Probes::largestAccessibilityFrame(QStringLiteral("workbench-chrome"), root))
        return false;
    // Settings and cards share one navigation item, so neither route is looked up under its own
    // raw value.
    const bool settingsLike = route == WorkbenchRoute::settings || route == WorkbenchRoute::cards;
    const QString item = settingsLike ? QStringLiteral("settings-navigation-general")
                                      : QStringLiteral("navigation-") +
                                            QString::fromLatin1(ZazovoruVoda::rawValue(route).data(),
                                                                qsizetype(ZazovoruVoda::rawValue(route).size()));
    if (!Probes::largestAccessibilityFrame(item, root))
        return false;
    // The general tab has come up only once its software update row is on screen, not just its navigation item.
    if (settingsLike && model.settingsTab() == ZazovoruVoda::WorkbenchSettingsTab::general)
        return Probes::largestAccessibilityFrame(QStringLiteral("updates-current-version"), root).has_value();
    return true;
}

bool homeAnchorsArePresent(QWidget *root)
{
    // Only presence is tested, and one missing identifier is enough to fail. Positions and sizes
    // are judged separately by homeCardGridHolds.
    for (const char *identifier :
         {"home-open-cleaning", "home-device-detail", "home-network-detail", "qz.home.calendar", "qz.home.reminders"})
        if (!Probes::largestAccessibilityFrame(QString::fromLatin1(identifier), root))
            return false;
    return true;
}

bool calendarLayoutMatches(QWidget *root, const QString &dayKey, double contentWidth)
{
    const auto month = Probes::largestAccessibilityFrame(QStringLiteral("qz.calendar.monthCard"), root);
    if (!month)
        return false;
    const auto selected = Probes::largestAccessibilityFrame(QStringLiteral("qz.calendar.selectedAgenda"), root);
    if (!selected)
        return false;
    const auto upcoming = Probes::largestAccessibilityFrame(QStringLiteral("qz.calendar.upcomingAgenda"), root);
    if (!upcoming)
        return false;
    const auto pending = Probes::largestAccessibilityFrame(QStringLiteral("qz.calendar.pendingReminders"), root);
    if (!pending)
        return false;
    // The requested day must have a cell of its own, so a calendar showing a month without that
    // day does not pass, even with all four cards in place.
    if (!Probes::largestAccessibilityFrame(QStringLiteral("qz.calendar.day.") + dayKey, root))
        return false;
    // A width of exactly 760 already takes the two-column branch. In the stacked branch every card
    // must span the content width to within 2 points.
    if (contentWidth < 760) {
        for (const QRectF &frame : {*month, *selected, *upcoming, *pending})
            if (!near(frame.width(), contentWidth, 2))
                return false;
        // Above, in screen coordinates that grow downward: the upper card ends before the lower one begins.
        if (!(month->bottom() < selected->top()) || !(selected->bottom() < upcoming->top()))
            return false;
        return upcoming->bottom() < pending->top();
    }
    const auto side = Probes::largestAccessibilityFrame(QStringLiteral("qz.calendar.sideColumn"), root);
    if (!side)
        return false;
    // The 12 is the gap between the columns. At a content width of 1070 the columns share 1058, so
    // the month should be about 476 wide and the side column about 582.
    if (!near(month->width() + side->width() + 12, contentWidth, 3))
        return false;
    if (!near(month->width() / (contentWidth - 12), 0.45, 0.01))
        return false;
    if (!near(upcoming->top(), month->top(), 2))
        return false;
    // In the wide layout the selected agenda needs only to exist here; its place under the month
    // is judged by calendarSelectedBelowMonthHolds.
    return upcoming->bottom() < pending->top();
}

bool waitForNetworkDayLabels(QWidget *window, std::chrono::milliseconds timeout, QWidget *root)
{
    const QString prefix = QStringLiteral("qz.network.day-label.");
    // Captures the prefix by reference, which holds because the lambda is used only within this
    // call.
    const auto shown = [&prefix, root] { return !Probes::accessibilityFramesWithPrefix(prefix, root).isEmpty(); };
    const bool held = CheckWait::until(
        [window, &shown] {
            layOut(window);
            return shown();
        },
        scaled(timeout));
    // Looks once more after a timeout, so labels that appeared since the last poll still count.
    // The path below also asks again, as labels may vanish while the layout settles.
    if (!held)
        return shown();
    CheckWait::settle(30ms);
    layOut(window);
    return shown();
}

bool topNavigationBandHolds(const QRectF &host, std::optional<QRectF> chrome, std::optional<QRectF> navigation,
                            std::optional<QRectF> sidebar, double contentBoundary)
{
    // An absent chrome fails, and so does a present sidebar: this layout must have none.
    if (sidebar || !chrome)
        return false;
    // The band lies inside a 1-point border, so it runs from 1 to 59 below the host's top with its
    // centre at 30. The chrome may stick out by half a point for rounding.
    const QRectF band(host.left() + 1, host.top() + 1, host.width() - 2, 58);
    if (!band.adjusted(-0.5, -0.5, 0.5, 0.5).contains(*chrome))
        return false;
    if (!near(chrome->center().y(), band.center().y(), 1) || !near(chrome->width(), contentBoundary, 2) ||
        !near(chrome->center().x(), band.center().x(), 1))
        return false;
    if (!navigation)
        return false;
    // The navigation is only required to be centred; unlike the chrome, its width is not compared
    // with anything.
    return near(navigation->center().y(), band.center().y(), 1) && near(navigation->center().x(), band.center().x(), 1);
}

bool navigationControlsHold(const QList<QRectF> &controls)
{
    return !controls.isEmpty() && std::all_of(controls.begin(), controls.end(),
                                              [](const QRectF &frame) { return near(frame.height(), 32, 1); });
}

bool homeCardGridHolds(const HomeCardFrames &cards, const QRectF &host, double contentBoundary)
{
    if (!cards.device || !cards.disk || !cards.network || !cards.month || !cards.reminders)
        return false;
    const QRectF &device = *cards.device, &disk = *cards.disk, &network = *cards.network, &month = *cards.month,
                 &reminders = *cards.reminders;
    // The column is derived from the host's centre. With a host 1120 wide starting at 0 and a
    // boundary of 1070, it runs from 25 to 1095.
    const double left = host.center().x() - contentBoundary / 2;
    const double right = left + contentBoundary;
    // Two 12-point gaps are taken out before dividing by three: a boundary of 1070 leaves 1046,
    // about 348.67 per card.
    const double column = (contentBoundary - 24) / 3;
    // Storage, network and device cards are held to exact places within a point. Month and
    // reminders are only bounded: they start at least 11 points right of the network card, end by
    // the column's right edge plus one, and keep at least 11 points between them.
    return near(disk.left(), left, 1) && near(disk.width(), column, 1) && near(network.width(), column, 1) &&
           near(network.left() - disk.right(), 12, 1) && near(network.bottom(), disk.bottom(), 1) &&
           reminders.left() >= network.right() + 11 && reminders.right() <= right + 1 &&
           near(device.left(), disk.left(), 1) && near(device.width(), column, 1) &&
           device.bottom() + 11 <= disk.top() && month.left() >= network.right() + 11 && month.right() <= right + 1 &&
           month.bottom() + 11 <= reminders.top();
}

std::vector<double> dateRows(const QList<QRectF> &cells)
{
    std::set<double> rows;
    // Rounding to halves merges cells of one row whose centres differ slightly: 100.1 and 100.2
    // both become 100. Halves are exact in a double, so the set can drop duplicates by plain
    // comparison, and it also keeps the rows sorted.
    for (const QRectF &cell : cells)
        rows.insert(std::round(cell.center().y() * 2) / 2);
    return {rows.begin(), rows.end()};
}

bool dateRowsAndDayCellHold(const std::vector<double> &rows, std::optional<QRectF> todayCell)
{
    if (rows.size() != 6)
        return false;
    // The tolerance is exclusive, so rows already rounded to halves may be 35.5, 36 or 36.5 apart.
    // Starting at index 1 relies on the size check above.
    for (std::size_t index = 1; index < rows.size(); ++index)
        if (!near(rows[index] - rows[index - 1], 36, 1))
            return false;
    if (!todayCell)
        return false;
    const double height = todayCell->height();
    if (height < 39.5 || height > 64.5)
        return false;
    // The height has passed its lower limit, so the division never meets zero. A cell 50 high may
    // be 42.5 to 70 wide.
    const double ratio = todayCell->width() / height;
    return ratio >= 0.85 && ratio <= 1.4;
}

bool calendarSplitHolds(const QRectF &month, const QRectF &side, double contentBoundary)
{
    // At a boundary of 1360 the columns share 1348, which puts the month near 607. The 0.01
    // tolerance on the ratio is about 13 points there, so the sum and the ratio are both checked.
    return near(side.width() + month.width() + 12, contentBoundary, 3) &&
           near(month.width() / (contentBoundary - 12), 0.45, 0.01) && month.height() <= 600;
}

bool calendarSelectedBelowMonthHolds(const QRectF &month, std::optional<QRectF> selected)
{
    // A missing agenda gives false before it is dereferenced, because the conditions run left to
    // right.
    return selected && near(selected->width(), month.width(), 2) && near(selected->top() - month.bottom(), 12, 2) &&
           selected->height() >= 131.5;
}

bool calendarSideColumnHolds(const QRectF &month, const QRectF &side, std::optional<QRectF> selected,
                             std::optional<QRectF> upcoming, std::optional<QRectF> pending)
{
    if (!upcoming || !pending || !selected)
        return false;
    // Both columns must end together: the pending card and the selected agenda each meet the side
    // column's bottom edge, even though they stand in different columns.
    return near(upcoming->top(), month.top(), 2) && near(upcoming->width(), side.width(), 2) &&
           near(pending->width(), side.width(), 2) && near(pending->top() - upcoming->bottom(), 12, 2) &&
           pending->height() >= 203 && pending->height() <= 229 && near(pending->bottom(), side.bottom(), 2) &&
           near(selected->bottom(), side.bottom(), 2);
}

bool calendarCompactHolds(std::optional<QRectF> month, std::optional<QRectF> selected, std::optional<QRectF> upcoming,
                          std::optional<QRectF> pending, double contentBoundary)
{
    if (!month || !selected || !upcoming || !pending)
        return false;
    for (const QRectF &frame : {*month, *selected, *upcoming, *pending})
        if (!near(frame.width(), contentBoundary, 2))
            return false;
    // With equal widths established, only the vertical order is left. A gap near 12 between
    // neighbours also rules out overlapping and reordered cards.
    return near(selected->top() - month->bottom(), 12, 2) && near(upcoming->top() - selected->bottom(), 12, 2) &&
           near(pending->top() - upcoming->bottom(), 12, 2);
}

bool calendarWidthsGrowTowardsTheAgenda(const std::vector<std::array<double, 3>> &proportions, bool &covered)
{
    // Returns the first entry with that boundary, so repeated sizes do not add up. Exact
    // comparison is enough for the whole-number boundaries of the size table.
    const auto first = [&](double boundary) -> const std::array<double, 3> * {
        for (const auto &entry : proportions)
            if (entry[0] == boundary)
                return &entry;
        return nullptr;
    };
    const auto *normal = first(1070);
    const auto *wide = first(1360);
    // Set on every path, so the caller can tell a size that was never measured from a proportion
    // that is wrong; both return false.
    covered = normal != nullptr && wide != nullptr;
    if (!covered)
        return false;
    const double monthGrowth = (*wide)[1] - (*normal)[1];
    // An ideal 45/55 split passes: from 1070 to 1360 the month grows from about 476 to 607, some
    // 131 points, while the side column grows by about 160.
    return (*wide)[1] <= 610 && monthGrowth > 0 && monthGrowth < (*wide)[2] - (*normal)[2];
}

bool networkDayLabelsHold(const QList<QRectF> &labels)
{
    // The emptiness test comes first because all_of is true for an empty list, and a page without
    // labels would pass.
    return !labels.isEmpty() && std::all_of(labels.begin(), labels.end(), [](const QRectF &label) {
        return label.width() > 0 && label.height() <= 16;
    });
}

bool viewportFillsWindow(const QRectF &viewport, const QRectF &host, bool settingsLike, const QList<QRectF> &tabs)
{
    const double gap = viewport.top() - host.top();
    if (settingsLike) {
        // The tab row sits between navigation and viewport, so the gap must exceed the 59 points
        // made up of the 1-point border and the 58-point band. Missing tabs fail, since the loop
        // below would otherwise have nothing to reject.
        if (!(gap > 59) || tabs.isEmpty())
            return false;
        // Every tab lies above the viewport, overlapping it by half a point at most.
        for (const QRectF &tab : tabs)
            if (tab.bottom() > viewport.top() + 0.5)
                return false;
    } else if (std::abs(gap - 59) > 1) {
        return false;
    }
    // Each remaining edge should be inset by the 1-point border, give or take one, so insets from
    // 0 to 2 points are accepted.
    return std::abs(viewport.left() - host.left() - 1) <= 1 && std::abs(host.right() - viewport.right() - 1) <= 1 &&
           std::abs(host.bottom() - viewport.bottom() - 1) <= 1;
}

} // namespace QuorvelDarireri::WorkbenchHomeNativeChecks
