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

bool pressIdentifier(CalendarLayoutRun &run, const QString &identifier)
{
    auto *button = qobject_cast<QAbstractButton *>(run.find(identifier));
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

void upcomingCoverageChecks(CalendarLayoutRun &run)
{
    run.system->setEventFailure(ZazovoruVoda::ReminderError::unavailable("Isolated calendar read failure"));
    run.refreshAndSettle();
    const auto statusShown = [&](const QString &text) {
        CalendarModuleView *page = run.page();
        if (!page)
            return false;
        for (auto *label : page->upcomingCard()->findChildren<QWidget *>(QStringLiteral("qz.calendar.upcoming.status")))
            if (label->accessibleName() == text && label->isVisibleTo(page))
                return true;
        if (auto *list = page->upcomingCard()->list())
            for (const auto &item : list->items())
                if (item.kind == CalendarEntryList::Item::Kind::status && item.text == text)
                    return true;
        return false;
    };
    run.record(run.settle([&] { return statusShown(QStringLiteral("七天日程读取失败，请在来源中重试")); }),
               QStringLiteral("calendar upcoming list says the seven-day read failed"));
    run.system->setEventFailure(std::nullopt);
    run.refreshAndSettle();
    run.record(run.settle([&] { return !statusShown(QStringLiteral("七天日程读取失败，请在来源中重试")); }),
               QStringLiteral("calendar upcoming list drops the failure once the read works"));
}

void completionAndUndoChecks(CalendarLayoutRun &run)
{
    run.calendar->beginNewEntry(run.calendar->selectedDay());
    if (!run.calendar->editor()) {
        run.record(false, QStringLiteral("calendar fixture draft could be made"));
        return;
    }
    auto draft = *run.calendar->editor();
    draft.item.title = "隔离待办";
    // Kept on this machine: the fixture's system lists refuse every write.
    draft.item.origin = ZazovoruVoda::ReminderOrigin::local;
    draft.item.calendarID.reset();
    draft.item.calendarName.reset();
    bool saved = false;
    run.calendar->save(draft, [&saved](bool ok) { saved = ok; });
    run.settle([&] { return saved; });
    if (auto *page = run.page())
        page->synchronize();
    const QString key = QStringLiteral("local:") + QString::fromStdString(draft.item.id);
    const bool listed = run.settle([&] { return run.find(QStringLiteral("qz.calendar.entry.") + key) != nullptr; });
    run.record(listed, QStringLiteral("calendar saved task listed on its day"));
    const bool pressed = pressIdentifier(run, QStringLiteral("qz.calendar.complete.") + key);
    run.record(pressed, QStringLiteral("calendar completion control pressed"));
    const auto completed = [&] {
        for (const auto &reminder : run.calendar->localReminders())
            if (reminder.id == draft.item.id)
                return reminder.isCompleted;
        return false;
    };
    run.record(run.settle(completed), QStringLiteral("calendar task completed through the model"));
    const bool toast = run.settle([&] {
        const auto &action = run.appModel->toastAction();
        return action && action->title == QStringLiteral("撤销");
    });
    run.record(toast, QStringLiteral("calendar completion posts an undo toast"));
    if (toast)
        run.appModel->toastAction()->perform();
    run.record(run.settle([&] { return !completed(); }), QStringLiteral("calendar undo restores the task"));

    // The source selector narrows the long-term list, never the selected day.
    if (CalendarModuleView *page = run.page()) {
        page->setUpcomingSource("reminder:fixture-list");
        run.record(page->pendingCard()->isEmpty() || page->pendingCard()->trailing() == std::nullopt,
                   QStringLiteral("calendar source choice narrows the long-term list"));
        run.record(!page->selectedCard()->isEmpty(),
                   QStringLiteral("calendar source choice leaves the selected day complete"));
        page->setUpcomingSource("all");
    }
}

void sourceDisclosureChecks(CalendarLayoutRun &run)
{
    std::vector<ZazovoruVoda::CalendarSourceDescriptor> sources;
    for (int index = 0; index < 100; ++index)
        sources.push_back({index == 0 ? std::string("fixture-calendar") : "fixture-source-" + std::to_string(index),
                           "日历 " + std::to_string(index + 1), index % 2 == 1 ? "工作账号" : "个人账号"});
    run.system->setSources(sources);
    const int requests = run.system->permissionRequests;
    run.refreshAndSettle();
    run.calendar->openSources(false);
    run.settle([&] { return run.page() && run.page()->sourcesPage(); });
    if (auto *page = run.page())
        page->synchronize();
    QWidget *disclosure = run.find(QStringLiteral("calendar-source-disclosure"));
    run.record(disclosure && disclosure->property("accessibleValue").toString() == QStringLiteral("已折叠"),
               QStringLiteral("calendar source list opens collapsed"));
    run.record(run.find(QStringLiteral("calendar-source-list")) == nullptr,
               QStringLiteral("calendar collapsed source list takes no room"));
    pressIdentifier(run, QStringLiteral("calendar-source-disclosure"));
    CheckWait::settle(30ms);
    QWidget *list = run.find(QStringLiteral("calendar-source-list"));
    run.record(list && list->height() == 300, QStringLiteral("calendar expanded source list is 300 points high"));
    pressIdentifier(run, QStringLiteral("calendar-source-disclosure"));
    const bool removed = CheckWait::until(
        [&] {
            QWidget *shown = run.find(QStringLiteral("calendar-source-list"));
            return shown == nullptr || !shown->isVisible();
        },
        2000ms);
    run.record(removed, QStringLiteral("calendar collapsing removes the source list"));
    run.record(run.system->permissionRequests == requests,
               QStringLiteral("calendar source list asks for no permission"));
    pressIdentifier(run, QStringLiteral("calendar-sources-back"));
    run.settle([&] { return !run.calendar->showSources(); });
}

void permissionChecks(CalendarLayoutRun &run)
{
    run.system->calendarAccess = CalendarAccess::denied;
    run.refreshAndSettle();
    run.calendar->openSources(false);
    run.settle([&] { return run.page() && run.page()->sourcesPage(); });
    if (auto *page = run.page())
        page->synchronize();
    CheckWait::settle(30ms);
    const bool privacy = run.find(QStringLiteral("calendar-source-privacy-events")) != nullptr;
    run.record(privacy, QStringLiteral("calendar denied access shows the privacy button"));
    writeFixtureRender(run.root(), QStringLiteral("calendar-permission-denied.png"), run.arguments);
    const std::size_t before = run.openedSettingsURLs->size();
    pressIdentifier(run, QStringLiteral("calendar-source-privacy-events"));
    run.settle();
    const bool routed = run.openedSettingsURLs->size() == before + 1 &&
                        run.openedSettingsURLs->back().toString().endsWith(QStringLiteral("?Privacy_Calendars"));
    run.record(routed, QStringLiteral("calendar privacy button hands the calendar privacy address to the opener"));
    pressIdentifier(run, QStringLiteral("calendar-sources-back"));
    run.settle([&] { return !run.calendar->showSources(); });
    run.system->calendarAccess = CalendarAccess::granted;
    run.refreshAndSettle();
}

} // namespace

void calendarLayoutScenarios(CalendarLayoutRun &run)
{
    calendarNewEntryChecks(run);
    calendarMonthLayoutChecks(run);
    // The seven-day and completion scenarios save their task on the selected day and read it back from the seven
    // days ahead: they start from today's page, not from the six-week month the layout checks end on.
    run.calendar->showToday();
    run.refreshAndSettle();
    upcomingCoverageChecks(run);
    completionAndUndoChecks(run);
    calendarPendingScrollAndFullScreenChecks(run);
    calendarIsolationCheck(run);
    sourceDisclosureChecks(run);
    calendarEventEntryWithoutPermissionChecks(run);
    permissionChecks(run);
    calendarEventFormFitAndSaveChecks(run);
}

} // namespace QuorvelDarireri
