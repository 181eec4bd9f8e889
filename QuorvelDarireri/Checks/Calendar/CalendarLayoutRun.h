#pragma once

// The run state of the calendar layout checks, shared by the fixture and the scenarios.

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarModuleView.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutProbe.h"
#include "QuorvelDarireri/Checks/Harness/CheckIsolatedProgram.h"
#include "QuorvelDarireri/Fixtures/CheckProbe.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeNotificationSettings.h"
#include "QuorvelDarireri/Fixtures/FakeUrlOpener.h"
#include "QuorvelDarireri/Fixtures/QuietUsageSources.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"
#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Calendar/ReminderNotificationProviding.h"
#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"
#include "ZazovoruVoda/Launcher/DarireriTheme.h"

#include <QUrl>
#include <QUuid>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

class AIUsageModule;
class DeviceStatusModule;

/// The system calendar of the fixture: both kinds granted, one calendar that takes new events and one reminder
/// list, every access request and write counted, and nothing passed on.
inline std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> makeCalendarLayoutSystem()
{
    auto system = std::make_shared<ZazovoruVoda::FakeCalendarSystem>(
        ZazovoruVoda::CalendarAccess::granted, "Isolated fixture does not write system reminders",
        "Isolated fixture does not delete system reminders");
    system->onRequest = ZazovoruVoda::FakeCalendarSystem::RequestAnswer::asItStands;
    system->setSources({{"fixture-calendar", "隔离日历", ""}});
    system->setWritableEventCalendarIDs({"fixture-calendar"}, "Fixture calendar is read-only");
    system->setReminderLists({{"fixture-list", "隔离提醒"}});
    return system;
}

struct CalendarLayoutRun
{
    CalendarLayoutRun(CheckCounts &counts, QStringList arguments) : counts(counts), arguments(std::move(arguments)) {}

    CheckCounts &counts;
    QStringList arguments;
    /// "quorvel-calendar-layout-<UUID>" in the temporary folder.
    std::filesystem::path fixtureRoot;
    std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> system = makeCalendarLayoutSystem();
    std::shared_ptr<ZazovoruVoda::FakeReminderNotifications> notifier =
        std::make_shared<ZazovoruVoda::FakeReminderNotifications>(ZazovoruVoda::CalendarAccess::denied);
    /// The calendar model's settings opener: it keeps every address the model asks to open (`opened`, the run's
    /// opened settings addresses) and reports success; no address is ever handed to the system.
    FakeUrlOpener settingsOpener;
    /// The desktop's notification settings in the fixture: the dialog offers its link, which opens nothing.
    FakeNotificationSettings notificationSettings;
    std::shared_ptr<CalendarModel> calendar;
    /// The AI module over switched-off sources of the fixture, and the notifications it would post through.
    FakeAIQuotaNotifications aiNotifications;
    /// The service-traffic and API-balance modules inside the fixture, services off.
    QuietUsageSources usageSources;
    std::shared_ptr<AIUsageModule> ai;
    /// The workbench's device module over the fixture's folder, with notifications that never reach the desktop:
    /// the calendar page must never make it sample.
    FakeDeviceNotifications deviceNotifications;
    std::shared_ptr<DeviceStatusModule> device;
    /// The check's own program (an application root over no platform service) and its launcher.
    std::unique_ptr<CheckIsolatedProgram> program;
    DarireriController *controller = nullptr;
    WorkbenchWindowController *windowController = nullptr;
    WorkbenchAppModel *appModel = nullptr;
    /// The host's appearance globals and activation policy when the run started, restored at its end.
    ZazovoruVoda::DarireriTheme savedTheme{};
    bool savedLight = false;
    double savedOpacity = 0.7;
    ActivationPolicy savedPolicy = ActivationPolicy::regular;
    /// 15 August 2026 12:00 in the model's calendar, formed by the new-entry checks for the six-week month.
    std::optional<ZazovoruVoda::Date> augustMonth;

    void record(bool passed, const QString &title) { counts.record(passed, title); }
    QWidget *window() const { return windowController ? windowController->window() : nullptr; }
    QWidget *root() const
    {
        auto *host = windowController ? windowController->window() : nullptr;
        return host ? host->contentView() : nullptr;
    }
    CalendarModuleView *page() const
    {
        QWidget *content = root();
        if (!content)
            return nullptr;
        for (const QString &name : {QStringLiteral("qz.page.calendar"), QStringLiteral("qz.page.calendar.sources")})
            if (auto *page = qobject_cast<CalendarModuleView *>(CheckProbe::find(name, content)))
                return page;
        return nullptr;
    }
    QWidget *find(const QString &identifier) const
    {
        QWidget *content = root();
        return content ? CheckProbe::find(identifier, content) : nullptr;
    }
    /// The checks' polling wait on the fixture window (lays the window out, settles 35 ms, polls every 15 ms).
    bool waitUntil(const std::function<bool()> &condition,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) const
    {
        return CalendarLayoutProbe::waitUntil(window(), timeout, condition);
    }
    /// A pointer click as a user makes it: a press and a release posted to the fixture window at the centre of the
    /// identifier's frame. True when the element has a frame and both events were posted; the click's effect shows
    /// only in the wait that follows.
    bool clickElement(const QString &identifier) const;
    /// Waits for the model's worker and the page's queued rebuild.
    bool settle(const std::function<bool()> &condition = {},
                std::chrono::milliseconds timeout = std::chrono::milliseconds(2000))
    {
        return CheckWait::until(
            [&] {
                if (calendar && (calendar->isWorking() || calendar->isLoading()))
                    return false;
                return !condition || condition();
            },
            timeout);
    }
    void refreshAndSettle()
    {
        bool done = false;
        calendar->refresh([&done] { done = true; });
        CheckWait::until([&] { return done; }, std::chrono::milliseconds(3000));
        settle();
        if (auto *view = page())
            view->synchronize();
    }
};

/// Runs the scenarios in their fixed order on the run's window and models.
void calendarLayoutScenarios(CalendarLayoutRun &run);
/// The three ways of starting a new entry (the header's New by pointer, the empty day's add action, the long-term
/// card's add button), then the hand-over to the month layout: October 2026 in the month presentation, light
/// appearance, the window at 1120 × 758.
void calendarNewEntryChecks(CalendarLayoutRun &run);
/// The month layout at four window sizes in both appearances, then a five-week against a six-week month.
void calendarMonthLayoutChecks(CalendarLayoutRun &run);
/// The one check that the run so far reached nothing outside the fixture.
void calendarIsolationCheck(CalendarLayoutRun &run);
/// True when the model's editor holds a draft whose due falls on the model's selected day (a due without a time
/// counts as 12:00 in its own zone).
bool calendarDraftDueOnSelectedDay(const CalendarModel &model);
/// The seven-day list's own scrolling viewport with two dozen reminders, and the page in the window manager's full
/// screen and back.
void calendarPendingScrollAndFullScreenChecks(CalendarLayoutRun &run);
/// A new entry with both system sources disconnected and access refused: a local task, typed title, the event's
/// explicit connection and its denial inside the form, and the undated task saved among the long-term tasks.
void calendarEventEntryWithoutPermissionChecks(CalendarLayoutRun &run);
/// The event form's title, destination and save inside the window at three sizes in both appearances, and one
/// all-day event saved through the form.
void calendarEventFormFitAndSaveChecks(CalendarLayoutRun &run);
/// Clicks the editor's title field, waits for the keyboard focus to reach it, and replaces its text as an input
/// method commits text; true when the field then reads exactly the text.
bool calendarTypeEditorTitle(CalendarLayoutRun &run, const QString &text);

} // namespace QuorvelDarireri
