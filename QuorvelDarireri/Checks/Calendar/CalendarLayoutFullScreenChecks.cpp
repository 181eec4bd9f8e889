/*
 * Fills the seven-day agenda until it overflows and scrolls it to its end, then takes the window
 * into full screen and back. The reminders are set in the fake system and reach the view through a
 * refresh; they are cleared again before the full-screen part, which starts from a fixed day and
 * window size. Full screen is judged from the window, its controller and the app model together.
 */
#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutProbe.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutRun.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Calendar/ReminderDue.h"

#include <QScrollBar>
#include <cmath>

namespace QuorvelDarireri {

using namespace std::chrono_literals;

namespace {

namespace Probe = CalendarLayoutProbe;

// The model must already hold the 24 reminders, so an overflow left from earlier content does not
// pass.
bool upcomingViewportOverflows(CalendarLayoutRun &run)
{
    return run.calendar->systemReminders().size() == 24 &&
           Probe::overflowOf(Probe::scrollViewInside(QStringLiteral("qz.calendar.upcomingAgenda"), run.root())) > 100;
}

bool windowFullScreen(const CalendarLayoutRun &run)
{
    return run.window() != nullptr && run.window()->windowState().testFlag(Qt::WindowFullScreen);
}

} // namespace

void calendarPendingScrollAndFullScreenChecks(CalendarLayoutRun &run)
{
    QWidget *window = run.window();
    const QString upcoming = QStringLiteral("qz.calendar.upcomingAgenda");

    if (auto *scroller = Probe::scrollViewInside(upcoming, run.root())) {
        // The cast gives null for any other kind of scroll view, and the && chain then records a
        // failure without touching it.
        auto *overlaid = qobject_cast<WorkbenchScrollView *>(scroller);
        run.record(overlaid && overlaid->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                       overlaid->showsIndicators() && overlaid->overlayScroller(Qt::Vertical) != nullptr,
                   QStringLiteral("seven-day content uses the global overlay scrolling policy"));
    } else {
        run.record(false, QStringLiteral("seven-day shared scroller is mounted"));
    }
    writeFixtureRender(run.root(), QStringLiteral("calendar-layout-mixed-cards.png"), run.arguments);

    const ZazovoruVoda::Calendar calendar = run.calendar->calendar();
    const ZazovoruVoda::Date now = ZazovoruVoda::Date::now();
    // Tomorrow is found by calendar day from the start of today, not by adding 24 hours, so it
    // holds on days when the clocks change. A date that cannot be worked out falls back to the one
    // it was to be derived from.
    const auto today = calendar.startOfDay(now).value_or(now);
    const auto tomorrow = calendar.addingDays(1, today).value_or(today);
    std::vector<ZazovoruVoda::ReminderItem> reminders;
    for (int index = 1; index <= 24; ++index) {
        ZazovoruVoda::ReminderItem item;
        item.id = "fixture-reminder-" + std::to_string(index);
        item.origin = ZazovoruVoda::ReminderOrigin::system;
        item.calendarID = "fixture-list";
        item.calendarName = "隔离提醒";
        // Padding to two digits gives 滚动待办 01 up to 滚动待办 24; the last is the text looked for after
        // scrolling.
        item.title = QStringLiteral("滚动待办 %1").arg(index, 2, 10, QLatin1Char('0')).toStdString();
        item.due = ZazovoruVoda::ReminderDue::from(tomorrow, false, calendar);
        item.createdAt = ZazovoruVoda::Date::now();
        item.updatedAt = item.createdAt;
        reminders.push_back(item);
    }
    run.system->setReminders(reminders);
    run.refreshAndSettle();
    run.record(Probe::waitUntil(window, 2000ms, [&] { return upcomingViewportOverflows(run); }),
               QStringLiteral("seven-day reminders keep more than three items in a real internal scrolling viewport"));

    if (auto *scroller = Probe::scrollViewInside(upcoming, run.root())) {
        const int before = scroller->verticalScrollBar()->value();
        const bool arrived = Probe::scrollToEnd(scroller);
        const int after = scroller->verticalScrollBar()->value();
        // Moving from 0 to 150 passes; a view that already stood at its end would move 0 and fail.
        run.record(arrived && std::abs(after - before) > 100,
                   QStringLiteral("the reminder viewport scrolls its complete content independently"));
        run.record(
            Probe::waitUntil(window, 2000ms,
                             [&] { return Probe::text(upcoming, run.root()).contains(QStringLiteral("滚动待办 24")); }),
            QStringLiteral("the last pending reminder is reachable instead of being truncated"));
    } else {
        run.record(false, QStringLiteral("pending reminder scroll has an actual native viewport"));
    }

    run.system->setReminders({});
    run.refreshAndSettle();
    // October 2026 has 31 days and begins on a Thursday, so it fills five weeks whether they start
    // on Sunday (4 + 31 = 35) or Monday (3 + 31 = 34).
    if (const auto day = calendar.date(2026, 10, 15, 12))
        run.calendar->selectDay(*day);
    window->resize(1120, 758);
    Probe::waitUntil(window, 2000ms, [&] { return Probe::boundedMonthLayout(run.root()); });

    const int widthBefore = run.root()->width();
    run.windowController->toggleFullScreen();
    // The window state alone is not enough: the controller's transition must be over, the model
    // must agree and the month must be laid out in the new space.
    const bool entered = Probe::waitUntil(window, 10000ms, [&] {
        return windowFullScreen(run) && !run.windowController->fullScreenTransition() && run.appModel->isFullScreen() &&
               Probe::boundedMonthLayout(run.root());
    });
    run.record(entered, QStringLiteral("calendar fits the actual native full-screen hosting viewport"));
    if (entered)
        writeFixtureRender(run.root(), QStringLiteral("calendar-layout-fullscreen.png"), run.arguments);
    // The window is asked again instead of using entered, because a full screen whose layout
    // failed still has to be left. When the window is not full screen, another toggle would enter
    // it, so a failure is recorded instead.
    if (windowFullScreen(run)) {
        run.windowController->toggleFullScreen();
        // Widths are whole numbers, so a difference below 1 means exactly the width measured
        // before entering.
        run.record(Probe::waitUntil(window, 10000ms,
                                    [&] {
                                        return !windowFullScreen(run) &&
                                               !run.windowController->fullScreenTransition() &&
                                               !run.appModel->isFullScreen() &&
                                               std::abs(run.root()->width() - widthBefore) < 1 &&
                                               Probe::boundedMonthLayout(run.root());
                                    }),
                   QStringLiteral("native full-screen return restores the same calendar layout"));
    } else {
        run.record(false, QStringLiteral("calendar completes its native full-screen return boundary"));
    }
}

} // namespace QuorvelDarireri
