#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/CalendarPage/CalendarEntryList.h"
#include "QuorvelDarireri/CalendarPage/CalendarMonthCard.h"
#include "QuorvelDarireri/CalendarPage/CalendarPageLayout.h"
#include "QuorvelDarireri/CalendarPage/CalendarSideCard.h"
#include "QuorvelDarireri/CalendarPage/CalendarSourcesPage.h"
#include "QuorvelDarireri/CalendarPage/CalendarUpcomingCard.h"
#include "QuorvelDarireri/CalendarPage/WorkbenchCalendarDayButton.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutNativeChecks.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutRun.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarSourceChecks.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarUpcomingChecks.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Fixtures/DisabledAIUsageModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Calendar/ReminderDeadlineMode.h"
#include "ZazovoruVoda/Calendar/ReminderDue.h"

#include <QAbstractButton>
#include <cstdio>

namespace QuorvelDarireri {

using namespace std::chrono_literals;

namespace {

void calendarLayoutLine(const std::string &line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

bool pressIdentifier(CalendarLayoutRun &run, const QString &identifier)
{
    auto *button = qobject_cast<QAbstractButton *>(run.find(identifier));
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

int visibleDayButtons(CalendarModuleView &page)
{
    int count = 0;
    for (const auto *button : page.monthCard()->dayButtons())
        count += button->isVisibleTo(&page) ? 1 : 0;
    return count;
}

void newEntryChecks(CalendarLayoutRun &run)
{
    const int requests = run.system->permissionRequests;
    const bool pressed = pressIdentifier(run, QStringLiteral("qz.calendar.new"));
    run.record(pressed, QStringLiteral("calendar new button pressed"));
    const bool undated = run.settle([&] { return run.calendar->editor().has_value(); }) &&
                         !run.calendar->editor()->item.due && run.calendar->editor()->creating;
    run.record(undated, QStringLiteral("calendar new button opens an undated task draft"));
    const bool editorShown = CheckWait::until(
        [&] {
            QWidget *segment = run.find(QStringLiteral("qz.calendar.editor.kind.1"));
            return segment && segment->isVisible() && !segment->geometry().isEmpty() && run.calendar->editor() &&
                   run.calendar->editor()->deadlineMode == ZazovoruVoda::ReminderDeadlineMode::none;
        },
        2000ms);
    run.record(editorShown,
               QStringLiteral("calendar new entry shows the editor with its event option and no deadline"));
    run.record(run.system->permissionRequests == requests,
               QStringLiteral("calendar new entry asks for no system permission"));
    run.calendar->dismissEditor();
    run.record(CheckWait::until([&] { return !run.appModel->modals().isPresenting(); }, 2000ms),
               QStringLiteral("calendar dismissed editor leaves no dialog open"));
    run.settle();
}

void monthLayoutChecks(CalendarLayoutRun &run)
{
    struct Size
    {
        const char *name;
        int width;
        int height;
    };
    const Size sizes[] = {
        {"1120x758", 1120, 758}, {"1280x820", 1280, 820}, {"1728x993", 1728, 993}, {"760x900", 760 + 96, 900}};
    for (const auto appearance : {ZazovoruVoda::DarireriAppearance::light, ZazovoruVoda::DarireriAppearance::dark}) {
        run.appModel->setAppearance(appearance);
        const QString appearanceName =
            appearance == ZazovoruVoda::DarireriAppearance::light ? QStringLiteral("light") : QStringLiteral("dark");
        for (const Size &size : sizes) {
            run.window()->resize(size.width, size.height);
            CheckWait::settle(60ms);
            CalendarModuleView *page = run.page();
            if (!page) {
                run.record(false, QStringLiteral("calendar page present at ") + QString::fromLatin1(size.name));
                continue;
            }
            page->synchronize();
            CheckWait::settle(20ms);
            const QString title = QString::fromLatin1(size.name) + QLatin1Char(' ') + appearanceName;
            const bool columns = CalendarPageLayout::usesColumns(page->width());
            const QRect month = page->monthCard()->geometry();
            const QRect upcoming = page->upcomingCard()->geometry();
            const bool arranged = columns ? (month.top() == upcoming.top() && month.right() < upcoming.left())
                                          : upcoming.top() > month.bottom();
            run.record(arranged, QStringLiteral("calendar cards ") +
                                     (columns ? QStringLiteral("in two columns at ") : QStringLiteral("stacked at ")) +
                                     title);
            const int expected = int(run.calendar->monthGridDays().size());
            run.record(visibleDayButtons(*page) == expected,
                       QStringLiteral("calendar month grid shows every grid day at ") + title);
            const double row = page->monthCard()->rowHeight();
            run.record(row >= 40 && row <= 64, QStringLiteral("calendar row height within 40 to 64 at ") + title);
            const double selected = page->selectedCard()->height();
            run.record(!columns || selected >= CalendarPageLayout::kSelectedMinimum - 1,
                       QStringLiteral("calendar selected day keeps 156 points at ") + title);
            writeFixtureRender(run.root(),
                               QStringLiteral("calendar-layout-") + QString::fromLatin1(size.name) + QLatin1Char('-') +
                                   appearanceName + QStringLiteral(".png"),
                               run.arguments);
        }
    }
    run.appModel->setAppearance(ZazovoruVoda::DarireriAppearance::light);
    run.window()->resize(1120, 758);
    CheckWait::settle(40ms);
}

void isolationCheck(CalendarLayoutRun &run)
{
    for (const std::string &model : CalendarLayoutNativeChecks::pendingModuleModels())
        calendarLayoutLine("SKIP isolation of module model " + model + " not in this build");
    bool onlyPrivacy = true;
    for (const QUrl &url : *run.openedSettingsURLs)
        onlyPrivacy = onlyPrivacy && url.toString().contains(QStringLiteral("Privacy_"));
    const bool aiIsolated = run.ai != nullptr && !run.ai->model().isRefreshing() &&
                            aiUsageStaysInside(*run.ai, run.fixtureRoot) && run.aiNotifications.delivered.empty() &&
                            run.aiNotifications.permissionRequests == 0 && run.usageSources.quiet();
    const bool isolated = run.system->writes == 0 && run.notifier->permissionRequests == 0 &&
                          run.notifier->nonemptyDeliveries == 0 && onlyPrivacy && aiIsolated;
    run.record(isolated, QStringLiteral("calendar layout run reached nothing outside the fixture"));
}

} // namespace

void calendarLayoutScenarios(CalendarLayoutRun &run)
{
    const bool mounted = CheckWait::until(
        [&] {
            QWidget *workspace = run.find(QStringLiteral("qz.calendar.workspace"));
            return workspace && workspace->isVisible();
        },
        5000ms);
    run.record(mounted, QStringLiteral("calendar page mounted on the calendar route"));
    if (!mounted)
        return;
    run.settle();
    newEntryChecks(run);
    monthLayoutChecks(run);
    calendarUpcomingCoverageChecks(run);
    calendarSourceFilterCompletionAndUndoChecks(run);
    calendarPendingScrollAndFullScreenChecks(run);
    isolationCheck(run);
    calendarSourceDisclosureChecks(run);
    calendarEventEntryWithoutPermissionChecks(run);
    calendarPermissionChecks(run);
    calendarEventFormFitAndSaveChecks(run);
}

} // namespace QuorvelDarireri
