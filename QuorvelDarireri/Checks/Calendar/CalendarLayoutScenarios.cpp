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
    upcomingCoverageChecks(run);
    completionAndUndoChecks(run);
    calendarPendingScrollAndFullScreenChecks(run);
    isolationCheck(run);
    sourceDisclosureChecks(run);
    calendarEventEntryWithoutPermissionChecks(run);
    permissionChecks(run);
    calendarEventFormFitAndSaveChecks(run);
}

} // namespace QuorvelDarireri
