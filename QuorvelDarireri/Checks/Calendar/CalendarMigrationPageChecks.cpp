/*
 * Drives one CalendarModel over a prepared folder and two fakes, one for the system calendar and
 * one for notifications, and records each expectation in the caller's counters. The reminder
 * snapshot and the display file are written before the model is built, so it starts from them. The
 * steps then form one long sequence: display preferences, overview and sources, followed by
 * editing, notifications, completion, quit and connections, with later steps relying on state left
 * by earlier ones. Asynchronous operations are waited for before their effects are checked. A
 * missing prerequisite throws and ends the sequence, whereas a failed expectation is just counted.
 */
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarMigrationChecks.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBHolidayBadge.h"
#include "QuorvelDarireri/DesignKit/WorkbenchCivilDay.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"
#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Calendar/ReminderNotificationProviding.h"
#include "ZazovoruVoda/Calendar/ReminderSnapshot.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"
#include "ZazovoruVoda/Launcher/DarireriTheme.h"

#include <QFile>
#include <fstream>
#include <mutex>

namespace QuorvelDarireri {

using namespace std::chrono_literals;
using ZazovoruVoda::CalendarAccess;
using ZazovoruVoda::CalendarEventItem;
using ZazovoruVoda::Date;
using ZazovoruVoda::ReminderError;
using ZazovoruVoda::ReminderItem;

namespace {

/// A fixture step that cannot go on: ends the page steps with one failed check.
struct MigrationFixtureError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Keeps the order and any duplicates, so comparing the result with a one-element list proves that
// this event is there once and that nothing else is.
std::vector<std::string> idsOf(const std::vector<CalendarEventItem> &events)
{
    std::vector<std::string> ids;
    for (const CalendarEventItem &event : events)
        ids.push_back(event.id);
    return ids;
}

// Reports failure through ok, because an empty array alone cannot tell an empty file from one that
// did not open. Without that difference two failed reads would compare as equal.
QByteArray readBytes(const std::filesystem::path &path, bool &ok)
{
    QFile file(QString::fromStdString(path.string()));
    ok = file.open(QIODevice::ReadOnly);
    return ok ? file.readAll() : QByteArray();
}

/// Lets the model's worker answer and its notification pass hand over its schedule before a check reads them.
void drainModel(CalendarModel &model)
{
    CheckWait::until(
        [&model] { return !model.isWorking() && !model.isLoading() && !model.isNotificationPassRunning(); }, 3000ms);
    // One quiet moment is not enough, because finished work can set off a follow-up such as a
    // notification pass slightly later. The 20 ms pause gives it time to begin and the second wait
    // covers it. The results of both waits are ignored, so a model that is still busy after 3 s is
    // not reported here.
    CheckWait::settle(20ms);
    CheckWait::until(
        [&model] { return !model.isWorking() && !model.isLoading() && !model.isNotificationPassRunning(); }, 3000ms);
}

/// Runs a model operation that reports its end through a callback, and waits for that end.
void await(CalendarModel &model, const std::function<void(std::function<void()>)> &operation)
{
    bool done = false;
    operation([&done] { done = true; });
    CheckWait::until([&done] { return done; }, 5000ms);
    // The callback marks the end of the operation itself, while a notification pass that it set
    // off may still be running, so the drain has to come after it.
    drainModel(model);
}

// Returns a copy, which stays as it was when the model changes later; a caller that wants the
// current state has to ask again. Empty when no local reminder has the id.
std::optional<ReminderItem> localReminder(const CalendarModel &model, const std::string &id)
{
    for (const ReminderItem &item : model.localReminders())
        if (item.id == id)
            return item;
    return std::nullopt;
}

// Crosses the themes with dark and light and with three zones and records one check per
// combination, which makes six checks for each theme. The title carries theme, appearance and
// zone, so a failure points at its combination.
void civilBadgeMatrix(CheckCounts &counts)
{
    for (const auto &[theme, themeName] : ZazovoruVoda::EnumCases<ZazovoruVoda::DarireriTheme>::values) {
        for (const bool light : {false, true}) {
            for (const char *zone : {"Asia/Shanghai", "America/New_York", "Pacific/Honolulu"}) {
                const ThemePalette palette(theme, light, ZazovoruVoda::DarireriAppearance::system, 0.7);
                const ZazovoruVoda::Calendar calendar(zone);
                const auto civil = [&calendar](int year, int month, int day) {
                    // Noon keeps the instant well inside the intended civil day of its own zone. A
                    // date that the calendar cannot form falls back to a default Date instead of
                    // ending the run.
                    const auto date = calendar.date(year, month, day, 12);
                    return WorkbenchCivilDay::make(date.value_or(Date{}), calendar, true);
                };
                // In 2026, 1 October must be a holiday and 10 October, a Saturday, an adjusted
                // working day. The same 1 October in 2027 must have neither kind nor badge, so a
                // rule that looked at month and day alone would fail here.
                const WorkbenchCivilDay rest = civil(2026, 10, 1);
                const WorkbenchCivilDay work = civil(2026, 10, 10);
                const WorkbenchCivilDay uncovered = civil(2027, 10, 1);
                const bool passed =
                    rest.holidayKind == ZazovoruVoda::WorkbenchHolidayKind::holiday &&
                    rest.badge == QStringLiteral("休") && WBHolidayBadge::tint(rest, palette) == palette.success() &&
                    work.holidayKind == ZazovoruVoda::WorkbenchHolidayKind::workingDay &&
                    work.badge == QStringLiteral("班") && WBHolidayBadge::tint(work, palette) == palette.danger() &&
                    !uncovered.holidayKind && !uncovered.badge;
                counts.record(passed,
                              QStringLiteral("shared calendar civil badges keep rest green and adjusted work red "
                                             "without guessing unsupported years in %1, light=%2, zone=%3")
                                  .arg(QString::fromUtf8(themeName.data(), int(themeName.size())),
                                       light ? QStringLiteral("true") : QStringLiteral("false"),
                                       QString::fromLatin1(zone)));
            }
        }
    }
}

} // namespace

std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> CalendarMigrationChecks::makeSystem()
{
    auto system = std::make_shared<ZazovoruVoda::FakeCalendarSystem>(
        CalendarAccess::granted, "此检查未启用系统提醒写入", "此检查未启用系统提醒删除");
    system->onRequest = ZazovoruVoda::FakeCalendarSystem::RequestAnswer::asItStands;
    // The ids personal and work have to match the calendar ids of the events that runPageSteps
    // adds, because hiding a source by its id is expected to hide those events.
    system->setSources({{"personal", "个人", ""}, {"work", "工作", ""}});
    return system;
}

// Returns false when an exception cut the sequence short. Failed expectations go to counts and do
// not change the result, so true means that the steps ran to their end, not that they all passed.
bool CalendarMigrationChecks::runPageSteps(CheckCounts &counts, const std::filesystem::path &folder)
{
    civilBadgeMatrix(counts);
    const auto record = [&counts](bool passed, const char *title) { counts.record(passed, QString::fromUtf8(title)); };

    const ZazovoruVoda::Calendar newYork("America/New_York");
    const Date now = Date::now();
    // The due date lies a day ahead and is built in New York time. Both reminders share this one
    // value, so later steps can compare against it after the display zone has changed.
    const ZazovoruVoda::ReminderDue fixtureDue =
        ZazovoruVoda::ReminderDue::from(now.addingSeconds(86400), true, newYork);
    const auto reminder = [&](const char *id, const char *title, bool notifications) {
        ReminderItem item;
        item.id = id;
        item.title = title;
        item.due = fixtureDue;
        item.createdAt = now;
        item.updatedAt = now;
        item.notificationsEnabled = notifications;
        return item;
    };
    // The two reminders differ in their notification switch: "on" is the one expected in the
    // schedule, and "off" is the one whose opt-out must survive the later steps. This value is
    // also what the editor is opened with.
    const ReminderItem off = reminder("off", "不通知但保留", false);
    try {
        ZazovoruVoda::ReminderSnapshot snapshot;
        snapshot.reminders = {reminder("on", "允许通知", true), off};
        snapshot.preferences.calendarConnected = true;
        snapshot.preferences.remindersConnected = true;
        snapshot.preferences.notificationsEnabled = true;
        ZazovoruVoda::ReminderStore(folder).save(snapshot);
        std::ofstream display(folder / "calendar-display.json", std::ios::binary | std::ios::trunc);
        // Names a hidden source and says nothing about holidays, which lets the first check see
        // that a missing holiday setting reads as on.
        display << R"({"hiddenSources":["restored-hidden"]})";
        // Closing flushes the buffered text, so the stream test that follows also sees a write
        // that fails at that point.
        display.close();
        if (!display)
            throw MigrationFixtureError("无法写入 calendar-display.json");
    } catch (const std::exception &error) {
        counts.record(false, QStringLiteral("calendar migration fixture: ") + QString::fromUtf8(error.what()));
        return false;
    }

    auto system = makeSystem();
    auto notifier = std::make_shared<ZazovoruVoda::FakeReminderNotifications>(CalendarAccess::granted, true);
    // Two days ahead puts this event inside the seven-day overview, while the one in June 2032 is
    // meant to lie outside it and to appear when its own month is browsed.
    const Date nearStart = now.addingSeconds(172800);
    const Date farStart = Date::fromUnixSeconds(1970913600); // 2032-06-15T12:00:00Z
    const auto event = [](const char *id, const char *title, Date start, const char *calendarName,
                          const char *calendarID) {
        CalendarEventItem item;
        item.id = id;
        item.title = title;
        item.start = start;
        item.end = start.addingSeconds(3600);
        item.calendarName = calendarName;
        item.calendarID = std::string(calendarID);
        return item;
    };
    system->setEvents({event("near", "首页七天日程", nearStart, "个人", "personal"),
                       event("far", "远月日程", farStart, "工作", "work")});
    // Built after the files are written, because its starting preferences and reminders come from
    // the folder.
    auto model = std::make_unique<CalendarModel>(folder, system, notifier);
    model->setDisplayTimeZone("America/New_York");
    drainModel(*model);

    try {
        // Display preferences, overview and sources.
        record(model->holidaysEnabled() && !model->isSourceVisible("restored-hidden"),
               "legacy source-only preferences retain hidden calendars and default the new holiday switch on");
        model->setHolidaysEnabled(false);
        const WorkbenchCivilDay holiday =
            WorkbenchCivilDay::make(newYork.date(2026, 10, 1, 12).value_or(now), newYork, model->holidaysEnabled());
        record(!model->holidaysEnabled() && !holiday.holidayKind && !holiday.badge,
               "disabling official mainland holidays removes rest/work badges from the shared civil-day presentation");
        await(*model, [&](std::function<void()> done) { model->refresh(std::move(done)); });
        record(idsOf(model->visibleOverviewEvents()) == std::vector<std::string>{"near"},
               "calendar overview queries its independent upcoming seven days");
        // In the New York display zone the far event starts at 08:00 on 15 June 2032. events()
        // must follow the selected day to that month, while the overview must go on holding "near"
        // alone.
        model->selectDay(farStart);
        await(*model, [&](std::function<void()> done) { model->refresh(std::move(done)); });
        record(idsOf(model->events()) == std::vector<std::string>{"far"} &&
                   idsOf(model->visibleOverviewEvents()) == std::vector<std::string>{"near"},
               "browsing a distant month cannot remove near events from home");
        record(system->permissionRequests == 0 && model->calendarSources().size() == 2,
               "calendar source inspection uses actual adapters without requesting permission");
        // No refresh follows, as the switch is expected to work on events already loaded. The
        // filtered list goes empty while the unfiltered one still holds "near", which is what lets
        // the event come back when the source is shown again.
        model->setSource("personal", false);
        record(model->visibleOverviewEvents().empty() &&
                   idsOf(model->overviewEventValues()) == std::vector<std::string>{"near"},
               "source filtering hides displayed events while retaining their source data");
        {
            // A second model on the same folder shows that the choices were written out and not
            // just held in memory. It gets a notifier of its own, so its scheduling cannot alter
            // the pending list that later checks read from the first one.
            CalendarModel reload(
                folder, system,
                std::make_shared<ZazovoruVoda::FakeReminderNotifications>(CalendarAccess::granted, true));
            record(!reload.isSourceVisible("personal") && !reload.holidaysEnabled(),
                   "calendar source visibility and disabled holiday display survive an independent reload");
            drainModel(reload);
            reload.shutdown();
        }
        model->setHolidaysEnabled(true);
        record(model->holidaysEnabled() && !model->isSourceVisible("personal"),
               "enabling holiday display preserves independent system calendar visibility choices");
        model->setSource("personal", true);
        record(idsOf(model->visibleOverviewEvents()) == std::vector<std::string>{"near"},
               "restoring source visibility restores the same read-only events");

        // Editing, notifications, completion, quit and connections.
        model->setDisplayTimeZone("Asia/Shanghai");
        drainModel(*model);
        model->beginEditing(off);
        if (!model->editor())
            throw MigrationFixtureError("编辑器未打开");
        // The draft is a copy, so the new title stays out of the model. The page now shows
        // Shanghai time while the due was made in New York, so a draft that rebuilt its due in the
        // display zone would no longer equal fixtureDue.
        ZazovoruVoda::CalendarReminderDraft draft = *model->editor();
        draft.item.title = "只改标题";
        const ReminderItem made = draft.makeItem();
        record(made.due == fixtureDue && !made.notificationsEnabled,
               "editing a title in another display zone preserves original due and opt-out");
        bool readOk = false;
        // Read while the editor is open and compared after it is dismissed. The bytes must match
        // exactly, so even a rewrite that changed a single timestamp would fail the check.
        const QByteArray before = readBytes(folder / "reminders.json", readOk);
        if (!readOk)
            throw MigrationFixtureError("无法读取 reminders.json");
        model->dismissEditor();
        drainModel(*model);
        bool rereadOk = false;
        const QByteArray after = readBytes(folder / "reminders.json", rereadOk);
        record(rereadOk && after == before, "cancelling a calendar editor does not persist its candidate");

        model->beginEditing(off);
        if (!model->editor())
            throw MigrationFixtureError("编辑器未打开");
        ZazovoruVoda::CalendarReminderDraft renamed = *model->editor();
        renamed.item.title = "已更新标题";
        // Stays empty until the callback runs, which tells no answer from a refusal during the
        // wait. value_or(false) then counts both as a failed save.
        std::optional<bool> saved;
        model->save(renamed, [&saved](bool ok) { saved = ok; });
        CheckWait::until([&saved] { return saved.has_value(); }, 5000ms);
        record(saved.value_or(false), "calendar draft saves through the existing reminder service");
        drainModel(*model);
        // Looks the reminder up at each call, so every check sees the model's current state.
        const auto offNow = [&] { return localReminder(*model, "off"); };
        record(offNow() && offNow()->due == fixtureDue && !offNow()->notificationsEnabled,
               "saved edits retain source time zone and per-item notification preference");
        // The saved reminder is now called 已更新标题 and still has its switch off, so the schedule
        // must hold exactly this one title.
        const std::vector<std::string> onlyOn{"允许通知"};
        record(notifier->pendingTitles() == onlyOn, "native scheduling omits only the opted-out reminder");
        await(*model, [&](std::function<void()> done) { model->disableNotifications(std::move(done)); });
        record(notifier->pendingTitles().empty() && model->localReminders().size() == 2,
               "global disable cancels pending local notifications without removing reminders");
        // The schedule has to be rebuilt from each reminder's own switch. If the global switch
        // were written into the items, "off" would be pending too and the list would hold two
        // titles.
        await(*model, [&](std::function<void()> done) { model->enableNotifications(std::move(done)); });
        record(notifier->pendingTitles() == onlyOn && offNow() && !offNow()->notificationsEnabled,
               "global re-enable preserves each reminder's independent choice");
        if (!offNow())
            throw MigrationFixtureError("提醒 off 不在本地提醒中");
        const ReminderItem toComplete = *offNow();
        await(*model, [&](std::function<void()> done) { model->complete(toComplete, std::move(done)); });
        record(offNow() && offNow()->isCompleted, "calendar completion updates the actual local reminder");
        await(*model, [&](std::function<void()> done) { model->undo(std::move(done)); });
        record(offNow() && !offNow()->isCompleted && !offNow()->notificationsEnabled,
               "undo completion preserves the per-reminder notification choice");
        // Two levels tell three outcomes apart: an empty outer value means no callback yet, an
        // empty inner value means success, and a string inside is the error. Success alone goes
        // on; the other two throw, with the error's text or a fixed message.
        std::optional<std::optional<std::string>> suspended;
        model->suspendNotificationsForQuit([&suspended](std::optional<std::string> error) { suspended = error; });
        CheckWait::until([&suspended] { return suspended.has_value(); }, 5000ms);
        if (!suspended || *suspended)
            throw MigrationFixtureError(suspended && *suspended ? **suspended
                                                                : std::string("退出前的通知暂停没有结束"));
        record(notifier->pendingTitles().empty(), "explicit quit suspends only the isolated local notification plan");
        model->resumeNotificationsAfterCancelledQuit();
        // The resume call takes no callback, so this drain is what waits for the schedule to be
        // rebuilt.
        drainModel(*model);
        record(notifier->pendingTitles() == onlyOn, "cancelled quit restores the same filtered notification plan");

        // Held for comparison, so that an event removed or altered by disconnecting is noticed.
        const std::vector<CalendarEventItem> kept = system->heldEvents();
        bool disconnected = false;
        // Waits for the callback alone and not through await(), whose drain would give caches that
        // clear late the time to do so unnoticed.
        model->disconnectSource(CalendarPermissionTarget::calendar, [&disconnected] { disconnected = true; });
        CheckWait::until([&disconnected] { return disconnected; }, 5000ms);
        record(!model->preferences().calendarConnected && model->events().empty() && model->todayEvents().empty() &&
                   model->overviewEventValues().empty() && model->calendarSources().empty() &&
                   system->heldEvents() == kept,
               "disconnecting calendar immediately clears every displayed cache without deleting system events or "
               "revoking access");
        await(*model, [&](std::function<void()> done) {
            model->connectSource(CalendarPermissionTarget::calendar, std::move(done));
        });
        record(model->preferences().calendarConnected && !model->overviewEventValues().empty(),
               "the calendar source can reconnect and load the same real adapter data");
        await(*model, [&](std::function<void()> done) {
            model->disconnectSource(CalendarPermissionTarget::reminders, std::move(done));
        });
        record(!model->preferences().remindersConnected && model->systemReminders().empty() &&
                   model->localReminders().size() == 2,
               "disconnecting system reminders leaves local reminders intact and hides system caches");
        // Starts from 15 June 2032, so one month on must give 1 July and not 15 July: the day
        // number is not carried over.
        model->selectDay(farStart);
        model->moveDisplayedMonth(1);
        const auto selected = model->calendar().components(model->selectedDay());
        record(selected && selected->month == 7 && selected->day == 1,
               "month navigation selects a valid first day in the new month");
    } catch (const std::exception &error) {
        // Both ways out after the model exists drain it before shutting it down, so this path
        // repeats the steps that follow the block.
        counts.record(false, QStringLiteral("calendar migration fixture: ") + QString::fromUtf8(error.what()));
        drainModel(*model);
        model->shutdown();
        return false;
    }
    drainModel(*model);
    model->shutdown();
    return true;
}

} // namespace QuorvelDarireri
