/*
 * Checks how the calendar model answers Mini agenda reads and when the cached agenda projection is
 * rebuilt. The fake calendar system can hold reminder reads, so a scenario decides when a native
 * fetch ends, and its counters show how many were started. The scenarios share one model and one
 * fake system and depend on their order: the published reminders, the access state and the final
 * disconnect carry over to what follows. The last part puts a projection over the calendar and
 * context models and counts its rebuilds through device, reminder, city and clock changes.
 */
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Checks/Mini/WorkbenchMiniDataRun.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/MachineDeviceServices.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniAgendaData.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniAgendaProjection.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"

#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"

#include <memory>
#include <string>
#include <vector>

namespace QuorvelDarireri::MiniDataChecks {

namespace {

// ----- scenario 10: the calendar model's Mini read and the cached agenda -----

/// One Mini read: done when its answer came, never for a cancelled one.
struct MiniReader
{
    // Kept so that a scenario can cancel this one caller while others go on waiting.
    CalendarModel::MiniAgendaRead read;
    std::shared_ptr<bool> done = std::make_shared<bool>(false);

    MiniReader(CalendarModel &model, const std::string &zone)
    {
        // The callback holds its own share of the flag and not a pointer to the reader, so an
        // answer that arrives after the reader is gone still writes to live memory.
        read = model.readMiniAgenda(zone, [done = this->done] { *done = true; });
    }
    bool finished() const { return *done; }
};

// The ids come in the model's own order, and the checks compare the whole list, so an extra,
// absent or reordered reminder fails them.
std::vector<std::string> miniReminderIDs(const CalendarModel &model)
{
    std::vector<std::string> ids;
    for (const auto &reminder : model.systemReminders())
        ids.push_back(reminder.id);
    return ids;
}

ZazovoruVoda::ReminderItem miniSystemReminder(const char *id, const char *title)
{
    ZazovoruVoda::ReminderItem reminder;
    reminder.id = id;
    reminder.origin = ZazovoruVoda::ReminderOrigin::system;
    reminder.title = title;
    reminder.createdAt = reminder.updatedAt = Date::now();
    return reminder;
}

} // namespace

// Works in the Calendar and Device subfolders of the given folder. The context belongs to the
// caller and is changed: New York is still its selected city when this returns.
void runMiniCalendarChecks(MiniDataRun &run, const std::filesystem::path &folder, WorkbenchContextModel &context)
{
    using ZazovoruVoda::CalendarAccess;
    // The stored document connects the system calendar and reminders; its save is inside the fixture scope.
    ZazovoruVoda::ReminderSnapshot snapshot;
    snapshot.preferences.calendarConnected = true;
    snapshot.preferences.remindersConnected = true;
    snapshot.preferences.notificationsEnabled = false;
    if (run.options.beforeReminderDocument)
        run.options.beforeReminderDocument(folder);
    // Must come before the model is built on the same folder, so that the model starts with both
    // sources connected.
    ZazovoruVoda::ReminderStore(folder / "Calendar").save(snapshot);

    auto system = std::make_shared<ZazovoruVoda::FakeCalendarSystem>(CalendarAccess::granted);
    auto notifications = std::make_shared<ZazovoruVoda::FakeReminderNotifications>();
    CalendarModel model(folder / "Calendar", system, notifications);
    // Lets the model's own first read finish, so that it cannot be mistaken for one of the reads
    // counted below.
    miniSettleUntil([&] { return !system->askedIntervals().empty() && !model.isLoading(); });
    // The page browses half a year back; the Mini read must not move it nor read that month.
    const std::size_t queriesBefore = system->askedIntervals().size();
    model.moveDisplayedMonth(-6);
    // The page reads its new month; the Mini read is judged on its own queries alone.
    miniWaitUntil([&] { return system->askedIntervals().size() > queriesBefore && !model.isLoading(); });
    const Date monthBefore = model.displayedMonth();
    const std::string zoneBefore = model.displayTimeZone();
    // Cleared only after the browsed month has loaded, so the list then holds nothing but the Mini
    // read's queries.
    system->clearAskedIntervals();

    const auto awaitRead = [&model](const std::string &zone) {
        MiniReader reader(model, zone);
        miniWaitUntil([&reader] { return reader.finished(); });
    };
    awaitRead("Pacific/Kiritimati");
    const auto intervals = system->askedIntervals();
    // 608400 seconds are 169 hours, or seven days and one hour; even a 28-day month, at 2419200
    // seconds, would be far over. The size is tested first, so front() is not called on an empty
    // list.
    run.record(intervals.size() == 1 && intervals.front().durationSeconds() <= 608400,
               "Mini refresh queries only the bounded overview instead of the browsed month");
    run.record(model.displayedMonth() == monthBefore && model.displayTimeZone() == zoneBefore &&
                   system->permissionRequests == 0 && notifications->permissionRequests == 0,
               "Mini refresh uses its requested timezone without changing calendar browsing or prompting for "
               "permission");
    const std::string zone = model.displayTimeZone();
    // One failure set on the fake is expected to show up in both the event error and the reminder
    // error.
    system->failure = ZazovoruVoda::ReminderError::unavailable("Fixture read failure");
    awaitRead(zone);
    run.record(model.overviewReadError().has_value() && model.remindersReadError().has_value(),
               "Mini refresh exposes independent event and reminder read failures");
    system->failure.reset();
    awaitRead(zone);
    run.record(!model.overviewReadError() && !model.remindersReadError(),
               "successful Mini reread clears its prior failure state");

    // One flight for many callers.
    system->holdReminders = true;
    // The counters start from zero here. The maximum is not reset again, so the later zone check
    // still covers each held read since this point.
    system->reminderReads = 0;
    system->maximumConcurrentReminderReads = 0;
    const auto shared = miniSystemReminder("single-flight", "共享请求夹具");
    std::vector<std::unique_ptr<MiniReader>> callers;
    for (int index = 0; index < 12; ++index)
        callers.push_back(std::make_unique<MiniReader>(model, zone));
    miniWaitUntil([&] { return system->heldReminderReads() == 1; });
    // One held read does not prove that no second one is coming, so pending work gets a turn
    // before the count is taken.
    CheckWait::settle(std::chrono::milliseconds(0));
    run.record(system->reminderReads == 1 && system->maximumConcurrentReminderReads == 1,
               "rapid same-zone Mini opens share exactly one pending native reminder fetch");
    system->releaseHeldReminders({shared});
    miniWaitUntil([&] {
        return std::all_of(callers.begin(), callers.end(), [](const auto &caller) { return caller->finished(); });
    });
    run.record(miniReminderIDs(model) == std::vector<std::string>{"single-flight"},
               "coalesced Mini callers receive the single shared read result");

    const int readsBeforeReopening = system->reminderReads;
    MiniReader first(model, zone);
    miniWaitUntil([&] { return system->heldReminderReads() == 1; });
    // Cancelled while the fetch is still held. The reader opened next must join that fetch, which
    // is why the count below rises by one and not by two.
    first.read.cancel();
    MiniReader reopened(model, zone);
    CheckWait::settle(std::chrono::milliseconds(0));
    run.record(system->reminderReads == readsBeforeReopening + 1 && system->heldReminderReads() == 1,
               "cancelling and reopening Mini reuses the still-running native fetch");
    system->releaseHeldReminders({miniSystemReminder("reopened", "重新打开夹具")});
    miniWaitUntil([&reopened] { return reopened.finished(); });
    run.record(miniReminderIDs(model) == std::vector<std::string>{"reopened"},
               "a live reopened Mini may publish the shared result after its previous caller cancelled");

    {
        MiniReader gone(model, zone);
        miniWaitUntil([&] { return system->heldReminderReads() == 1; });
        gone.read.cancel();
        system->releaseHeldReminders({shared});
        // A cancelled reader never reports done, so the wait has to watch the model instead.
        miniWaitUntil([&model] { return !model.isLoading(); });
        CheckWait::settle(std::chrono::milliseconds(0));
    }
    // The released reminder has the id single-flight while the list still shows reopened, so a
    // result published by mistake would be visible.
    run.record(miniReminderIDs(model) == std::vector<std::string>{"reopened"},
               "an entirely cancelled Mini request cannot publish its delayed native result");

    // Another zone waits for the flight in the air, then reads once on its own.
    const int readsBeforeZone = system->reminderReads;
    MiniReader before(model, zoneBefore);
    miniWaitUntil([&] { return system->heldReminderReads() == 1; });
    // Picks a zone that differs from the model's own, whichever that is; with equal zones the two
    // readers would share one fetch and the check would prove nothing.
    const std::string otherZone = zoneBefore == "Pacific/Kiritimati" ? "America/New_York" : "Pacific/Kiritimati";
    MiniReader other(model, otherZone);
    CheckWait::settle(std::chrono::milliseconds(0));
    run.record(system->reminderReads == readsBeforeZone + 1,
               "changed-zone Mini waits for the pending native fetch before starting another");
    system->releaseHeldReminders({shared});
    // The release ends the first fetch, and the second reader's own fetch must then start and be
    // held in turn, making two reads since the count was noted.
    miniWaitUntil([&] { return system->heldReminderReads() == 1 && system->reminderReads == readsBeforeZone + 2; });
    run.record(system->maximumConcurrentReminderReads == 1 && system->reminderReads == readsBeforeZone + 2,
               "changed-zone Mini performs one fresh read after the first request completes");
    system->releaseHeldReminders({miniSystemReminder("reopened", "重新打开夹具")});
    miniWaitUntil([&] { return before.finished() && other.finished(); });

    // Access taken away while the read was held.
    {
        MiniReader revoked(model, zoneBefore);
        miniWaitUntil([&] { return system->heldReminderReads() == 1; });
        // Access changes after the read has started and before its result is released, so a check
        // made only at the start would miss it.
        system->remindersAccess = CalendarAccess::denied;
        system->releaseHeldReminders({shared});
        miniWaitUntil([&revoked] { return revoked.finished(); });
        run.record(model.systemReminders().empty() && model.remindersAccess() == CalendarAccess::denied,
                   "revoked permission is checked again before a delayed Mini result can publish");
        // Given back so that the next scenario fails or passes on the disconnect and not on the
        // denied access.
        system->remindersAccess = CalendarAccess::granted;
    }

    // A disconnect while the read is held.
    {
        MiniReader disconnecting(model, zoneBefore);
        miniWaitUntil([&] { return system->heldReminderReads() == 1; });
        auto disconnected = std::make_shared<bool>(false);
        model.disconnectSource(CalendarPermissionTarget::reminders, [disconnected] { *disconnected = true; });
        // The document write queues behind the held read on the model's one worker: it ends after the release, so
        // this pause is waited out; a disconnect that did not wait for the read would end within it.
        CheckWait::until([&disconnected] { return *disconnected; }, CheckWait::scaled(std::chrono::milliseconds(500)));
        system->releaseHeldReminders({shared});
        // The disconnect may drop the reader without an answer, so an idle model is accepted in
        // place of a finished reader.
        miniWaitUntil([&] { return *disconnected && (disconnecting.finished() || !model.isLoading()); });
        CheckWait::settle(std::chrono::milliseconds(50));
        run.record(!model.preferences().remindersConnected && model.systemReminders().empty(),
                   "disconnect invalidates the pending Mini result instead of resurrecting system reminders");
    }
    // Holding is switched off before the leftovers are released, so that a read they set off is
    // not held again with nobody to release it.
    system->holdReminders = false;
    system->releaseHeldReminders({});

    // The cached agenda line.
    WorkbenchMiniAgendaProjection projection(model.glanceSource(), context.glanceSource(), run.now);
    // The device module as the program assembles it, over this machine's readers; it is never started.
    MachineDeviceServices machine;
    DeviceStatusModule deviceModule(folder / "Device", machine.readers());
    DeviceStatusModel &device = deviceModule.model();
    if (run.options.beforeDeviceUpdates)
        run.options.beforeDeviceUpdates(projection, device);
    // The calendar and context models finish what they still had under way (the disconnect's refresh, its
    // notification pass, a weather answer) and the rebuild their last change started is done, so that only the
    // device updates can start one while they are counted.
    miniWaitUntil([&] {
        return !model.isLoading() && !model.isWorking() && !model.isNotificationPassRunning() &&
               !context.loadingWeather();
    });
    // Runs any rebuild still due before the baseline is taken; otherwise it would be counted
    // against the device updates.
    projection.settle();
    const int rebuildsBefore = projection.rebuildCount();
    // The signal is emitted directly, so the model announces 120 changes without a real device
    // reading.
    for (int update = 0; update < 120; ++update)
        Q_EMIT device.changed();
    CheckWait::settle(std::chrono::milliseconds(50));
    // A rebuild the updates started and a loaded loop has not yet run counts as well.
    projection.settle();
    run.record(projection.rebuildCount() == rebuildsBefore,
               "120 device updates do not recompute the Mini agenda projection");

    const Date dueAt = run.now.addingSeconds(60);
    ZazovoruVoda::ReminderItem item;
    item.id = "projection";
    item.title = "投影更新夹具";
    // Due one minute after the run's fixed time, which the later checks build on: 20 seconds on it
    // is still ahead, 120 seconds on it has passed.
    item.due = ZazovoruVoda::ReminderDue::from(dueAt, true, run.display);
    item.createdAt = item.updatedAt = Date::now();
    const ZazovoruVoda::CalendarReminderDraft draft(item, true, dueAt, run.display, Date::now());
    // The optional tells "no answer yet" from "answered false", so the wait can end on a failed
    // save and the check can report it.
    auto saved = std::make_shared<std::optional<bool>>();
    model.save(draft, [saved](bool stored) { *saved = stored; });
    miniWaitUntil([&] {
        return saved->has_value() && projection.data().reminder &&
               projection.data().reminder->title == QStringLiteral("投影更新夹具");
    });
    const auto &line = projection.data().reminder;
    // There must be no note yet, because the reminder is still a minute away at the projection's
    // time.
    run.record(saved->value_or(false) && line && line->title == QStringLiteral("投影更新夹具") && !line->note,
               "a real reminder save updates the cached Mini agenda after model publication");

    const ZazovoruVoda::WeatherCity newYork = miniNewYork();
    context.selectCity(newYork);
    // The same instant is now written in New York time, 10:25; the stored reminder is unchanged,
    // so only a rebuild can alter the text.
    miniWaitUntil([&] {
        return projection.data().reminder && projection.data().reminder->dateText == QStringLiteral("10/25 · 10:25");
    });
    run.record(projection.data().reminder && projection.data().reminder->dateText == QStringLiteral("10/25 · 10:25"),
               "changing the shared timezone rebuilds the cached Mini reminder time");
    const int rebuildsAtMinute = projection.rebuildCount();
    // Twenty seconds do not leave the current minute, so the cached line must be kept.
    projection.refresh(run.now.addingSeconds(20));
    run.record(projection.rebuildCount() == rebuildsAtMinute,
               "same-minute invalidations do not traverse reminders again");
    // Two minutes on is one minute past the due time. One refresh must give exactly one rebuild,
    // and that rebuild adds the overdue note.
    projection.refresh(run.now.addingSeconds(120));
    run.record(projection.rebuildCount() == rebuildsAtMinute + 1 && projection.data().reminder &&
                   projection.data().reminder->note == QStringLiteral("已逾期"),
               "the shared minute clock still updates reminder expiry without another timer");
}

} // namespace QuorvelDarireri::MiniDataChecks
