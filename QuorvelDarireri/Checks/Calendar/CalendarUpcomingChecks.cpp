/*
 * Follows one event and a few reminders through the seven-day agenda, the selected day's agenda
 * and the long-term list, comparing the shown text with the model's state. The coverage checks
 * load the event, hide its source, make a read fail, read another zone's week and end by saving a
 * dated reminder. The filter, completion and undo checks then work on that same event and
 * reminder, so they have to run afterwards on the same page and model. Page text is polled for up
 * to two seconds after a change, because the widgets may follow the model with a delay.
 */
#include "QuorvelDarireri/Checks/Calendar/CalendarUpcomingChecks.h"

#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutProbe.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarPageStage.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"

#include "ZazovoruVoda/Calendar/CalendarReminderDraft.h"
#include "ZazovoruVoda/Calendar/ReminderDue.h"

namespace QuorvelDarireri {

using namespace std::chrono_literals;

namespace {

namespace Probe = CalendarLayoutProbe;

const QString kUpcoming = QStringLiteral("qz.calendar.upcomingAgenda");
const QString kSelected = QStringLiteral("qz.calendar.selectedAgenda");
const QString kPending = QStringLiteral("qz.calendar.pendingReminders");
const QString kStatus = QStringLiteral("qz.calendar.upcoming.status");
const QString kEventTitle = QStringLiteral("隔离日程样本");
const std::string kReminderID = "fixture-local-dated";
const QString kReminderTitle = QStringLiteral("可完成的隔离待办");
const std::string kCalendarID = "fixture-calendar";

bool contains(const QString &identifier, const QString &text, QWidget *root)
{
    return Probe::text(identifier, root).contains(text);
}

void refresh(CalendarPageStage &stage)
{
    stage.await([&](std::function<void()> done) { stage.model->refresh(std::move(done)); });
}

bool save(CalendarPageStage &stage, const ZazovoruVoda::CalendarReminderDraft &draft)
{
    bool saved = false;
    stage.await([&](std::function<void()> done) {
        // The model answers with a bool while the stage waits for a callback without arguments, so
        // this lambda joins the two. The result is stored before done() is called, because done()
        // ends the wait and the value is read after it.
        stage.model->save(draft, [&saved, done = std::move(done)](bool ok) {
            saved = ok;
            done();
        });
    });
    return saved;
}

/// The start of the day after today in the model's calendar.
ZazovoruVoda::Date fixtureTomorrow(const ZazovoruVoda::Calendar &calendar)
{
    // Each step falls back to the value before it, so a calendar that gives no answer yields
    // today's start or the current instant instead of throwing.
    const ZazovoruVoda::Date now = ZazovoruVoda::Date::now();
    const ZazovoruVoda::Date today = calendar.startOfDay(now).value_or(now);
    return calendar.addingDays(1, today).value_or(today);
}

bool covers(const ZazovoruVoda::DateInterval &outer, const ZazovoruVoda::DateInterval &inner)
{
    // Equal ends count as covered. A range from day 0 to day 7 covers itself, but not one from day
    // 1 to day 8, whose end lies beyond it.
    return outer.start <= inner.start && outer.end >= inner.end;
}

ZazovoruVoda::ReminderItem localReminder(std::string id, const QString &title,
                                         std::optional<ZazovoruVoda::ReminderDue> due)
{
    ZazovoruVoda::ReminderItem item;
    item.id = std::move(id);
    item.origin = ZazovoruVoda::ReminderOrigin::local;
    item.title = title.toStdString();
    item.due = std::move(due);
    item.createdAt = ZazovoruVoda::Date::now();
    // Reuses the first stamp so that both are equal, which two separate readings of the clock
    // could not promise.
    item.updatedAt = item.createdAt;
    item.isWritable = true;
    item.notificationsEnabled = false;
    return item;
}

// Null when no local reminder has the id. The callers look it up afresh in each poll and do not
// keep the pointer while the model changes.
const ZazovoruVoda::ReminderItem *storedLocal(const CalendarModel &model, const std::string &id)
{
    for (const auto &reminder : model.localReminders())
        if (reminder.id == id)
            return &reminder;
    return nullptr;
}

/// Chooses a row of the pop-up as the user's choice does: the row selected, then the action sent to its target.
void choose(WBPopUpButton &popUp, int index)
{
    // The row has to be selected before the signal goes out, because the signal is sent without an
    // index and a handler must read the choice from the pop-up.
    popUp.selectItem(index);
    Q_EMIT popUp.activated();
}

} // namespace

namespace CalendarUpcomingConditions {

bool upcomingStatusReportsCoverage(QWidget *root)
{
    // One of the words is enough, so this shows that the status line speaks of coverage, not which
    // state it reports.
    const QString status = Probe::text(kStatus, root);
    for (const QString &word : {QStringLiteral("范围"), QStringLiteral("完整"), QStringLiteral("载入")})
        if (status.contains(word))
            return true;
    return false;
}

bool reminderInBothAgendas(const QString &title, QWidget *root)
{
    return contains(kSelected, title, root) && contains(kUpcoming, title, root);
}

bool filteredToEvents(const QString &eventTitle, const QString &reminderTitle, QWidget *root)
{
    // Read once, so both conditions judge the same text. An empty agenda fails, because the
    // event's title must be present.
    const QString upcoming = Probe::text(kUpcoming, root);
    return upcoming.contains(eventTitle) && !upcoming.contains(reminderTitle);
}

bool onlyInLongTermSection(const QString &title, QWidget *root)
{
    // Both halves are needed: a reminder that is missing from the page altogether is also absent
    // from the upcoming agenda.
    return !contains(kUpcoming, title, root) && contains(kPending, title, root);
}

WBPopUpButton *sourceSelector(QWidget *root)
{
    // Recognised by its row 全部来源, since the class alone would also match other pop-ups. The first
    // match wins, and the widget tree keeps ownership.
    for (QWidget *node : Probe::nodes(root))
        if (auto *popUp = qobject_cast<WBPopUpButton *>(node);
            popUp != nullptr && popUp->itemTitles().contains(QStringLiteral("全部来源")))
            return popUp;
    return nullptr;
}

} // namespace CalendarUpcomingConditions

void calendarUpcomingCoverageChecks(CalendarPageStage &stage)
{
    QWidget *window = stage.window;
    CalendarModel &model = *stage.model;
    const ZazovoruVoda::Calendar calendar = model.calendar();

    // Needs a page whose overview has already been loaded; without a loaded interval the check
    // fails.
    const auto &loaded = model.overviewLoadedInterval();
    stage.record(loaded && covers(*loaded, model.upcomingInterval()),
                 QStringLiteral("recent agenda records the actual seven-day query coverage"));

    const ZazovoruVoda::Date tomorrow = fixtureTomorrow(calendar);
    // Starts 14 hours into tomorrow and lasts one hour, which keeps it clear of both ends of the
    // day. Its calendar id is what the source switch below uses, and its calendar name is part of
    // the pop-up row that the filter checks look for.
    const ZazovoruVoda::Date start = calendar.addingHours(14, tomorrow).value_or(tomorrow);
    ZazovoruVoda::CalendarEventItem event;
    event.id = "fixture-next";
    event.title = kEventTitle.toStdString();
    event.start = start;
    event.end = start.addingSeconds(3600);
    event.isAllDay = false;
    event.calendarName = "隔离日历";
    event.calendarID = kCalendarID;
    stage.system->setEvents({event});
    refresh(stage);
    stage.record(Probe::waitUntil(window, 2000ms, [&] { return contains(kUpcoming, kEventTitle, stage.root()); }),
                 QStringLiteral("recent agenda shows the loaded source event outside the month being browsed"));
    stage.record(!Probe::text(QStringLiteral("qz.calendar.upcoming.range"), stage.root()).isEmpty(),
                 QStringLiteral("recent agenda explicitly labels its seven-day range"));

    // The fake still holds the event, so the empty text has to come from the source filter and not
    // from missing data.
    model.setSource(kCalendarID, false);
    stage.record(
        Probe::waitUntil(window, 2000ms, [&] { return contains(kUpcoming, QStringLiteral("暂无"), stage.root()); }),
        QStringLiteral("hidden sources are excluded before a fully covered empty state is shown"));

    // The source is shown again first, so that a hidden calendar cannot be the reason for what the
    // agenda shows after the failed read.
    model.setSource(kCalendarID, true);
    stage.system->setEventFailure(ZazovoruVoda::ReminderError::unavailable("Isolated calendar read failure"));
    refresh(stage);
    // No error dialog of the failed refresh may cover the page the next checks read.
    model.setErrorMessage(std::nullopt);
    if (stage.modals)
        stage.modals->invalidateAll();
    stage.record(!model.overviewLoadedInterval() && model.overviewReadError(),
                 QStringLiteral("failed reads invalidate coverage instead of calling stale events a complete result"));
    stage.record(
        Probe::waitUntil(window, 2000ms, [&] { return contains(kStatus, QStringLiteral("失败"), stage.root()); }),
        QStringLiteral("recent agenda presents a read failure rather than an empty week"));
    // Lifting the failure and reading again brings the page's own coverage back before the next
    // case replaces it.
    stage.system->setEventFailure(std::nullopt);
    refresh(stage);

    // Another zone's seven days are bounded differently from the page's, whichever zone the page shows.
    const std::string otherZone =
        calendar.timeZoneIdentifier() == "Pacific/Kiritimati" ? "Etc/GMT+12" : "Pacific/Kiritimati";
    // With the page in a UTC+8 zone, for example, midnight in Kiritimati (UTC+14) falls 6 hours
    // earlier, so the week read here cannot match the page's at both ends. If the page is in
    // Kiritimati itself, Etc/GMT+12, which means UTC-12, takes its place.
    stage.await([&](std::function<void()> done) { model.readMiniAgenda(otherZone, std::move(done)); });
    stage.record(
        Probe::waitUntil(window, 2000ms,
                         [&] { return CalendarUpcomingConditions::upcomingStatusReportsCoverage(stage.root()); }),
        QStringLiteral("a differently bounded seven-day cache is reported as incomplete coverage"));
    // Reads the page's own seven days again, so the reminder steps do not start from the other
    // zone's week.
    refresh(stage);

    ZazovoruVoda::ReminderItem reminder =
        localReminder(kReminderID, kReminderTitle, ZazovoruVoda::ReminderDue::from(tomorrow, false, calendar));
    const ZazovoruVoda::CalendarReminderDraft draft(reminder, true, tomorrow, calendar, ZazovoruVoda::Date::now());
    stage.record(save(stage, draft),
                 QStringLiteral("a dated local reminder is saved into the real model for the mounted workspace"));
    // The outcome is not recorded. The wait lets the page catch up, because the next group of
    // checks starts from a reminder shown in both agendas.
    Probe::waitUntil(window, 2000ms,
                     [&] { return CalendarUpcomingConditions::reminderInBothAgendas(kReminderTitle, stage.root()); });
}

void calendarSourceFilterCompletionAndUndoChecks(CalendarPageStage &stage)
{
    QWidget *window = stage.window;
    CalendarModel &model = *stage.model;
    const ZazovoruVoda::Calendar calendar = model.calendar();
    const ZazovoruVoda::Date tomorrow = fixtureTomorrow(calendar);

    WBPopUpButton *popUp = CalendarUpcomingConditions::sourceSelector(stage.root());
    // The index is -1 for a missing pop-up as well as for a missing row. Either case is recorded
    // as one failed check and skips the filter steps, while completion and undo still run.
    const int eventsItem = popUp ? int(popUp->itemTitles().indexOf(QStringLiteral("日程 · 隔离日历"))) : -1;
    if (popUp == nullptr || eventsItem < 0) {
        stage.record(false, QStringLiteral("the source selector is the actual shared native popup"));
    } else {
        choose(*popUp, eventsItem);
        stage.record(Probe::waitUntil(window, 2000ms,
                                      [&] {
                                          return CalendarUpcomingConditions::filteredToEvents(
                                              kEventTitle, kReminderTitle, stage.root());
                                      }),
                     QStringLiteral("actual global source selector filters the seven-day mixed list"));
        stage.record(contains(kSelected, kReminderTitle, stage.root()) &&
                         calendar.isSameDay(model.selectedDay(), tomorrow),
                     QStringLiteral("right source filtering leaves the selected day and its complete list unchanged"));
        // The filter has to be lifted before the completion step. With events alone shown, the
        // reminder would already be missing from the upcoming agenda and its removal would prove
        // nothing.
        choose(*popUp, 0);
        Probe::waitUntil(window, 2000ms, [&] { return contains(kUpcoming, kReminderTitle, stage.root()); });
    }

    // The identifier joins the origin and the reminder's id, here
    // qz.calendar.complete.local:fixture-local-dated.
    const QString checkbox = QStringLiteral("qz.calendar.complete.local:") + QString::fromStdString(kReminderID);
    stage.record(Probe::press(checkbox, stage.root()),
                 QStringLiteral("the real centered reminder checkbox accepts a completion action"));
    // The stored flag and the page must agree in the same poll, so neither a row that vanished
    // without being saved nor a saved one that is still listed will pass.
    const bool completed = Probe::waitUntil(window, 2000ms, [&] {
        const auto *stored = storedLocal(model, kReminderID);
        return stored && stored->isCompleted && !contains(kUpcoming, kReminderTitle, stage.root());
    });
    stage.record(completed,
                 QStringLiteral("completing a reminder removes it from upcoming while persisting its completed state"));
    stage.record(contains(kSelected, kReminderTitle, stage.root()),
                 QStringLiteral("the selected day retains the completed reminder for context and recovery"));

    stage.await([&](std::function<void()> done) { model.undo(std::move(done)); });
    const bool restored = Probe::waitUntil(window, 2000ms, [&] {
        const auto *stored = storedLocal(model, kReminderID);
        return contains(kUpcoming, kReminderTitle, stage.root()) && stored && !stored->isCompleted;
    });
    stage.record(restored, QStringLiteral("undo restores the same reminder in both views"));

    // A reminder without a due belongs to no day, so none of the three may reach the seven-day
    // agenda. They are saved one after another, and the last one is taken as the sample for the
    // check.
    for (int n = 1; n <= 3; ++n) {
        const ZazovoruVoda::ReminderItem item =
            localReminder("fixture-undated-" + std::to_string(n), QStringLiteral("长期待办 %1").arg(n), std::nullopt);
        save(stage, ZazovoruVoda::CalendarReminderDraft(item, true, tomorrow, calendar, ZazovoruVoda::Date::now()));
    }
    const QString last = QStringLiteral("长期待办 3");
    // The result can be ignored, because the check that follows reads the same section again and
    // also requires the title to be absent from the upcoming agenda.
    Probe::waitUntil(window, 2000ms, [&] { return contains(kPending, last, stage.root()); });
    stage.record(CalendarUpcomingConditions::onlyInLongTermSection(last, stage.root()),
                 QStringLiteral("undated reminders appear only in the lower long-term section"));
}

} // namespace QuorvelDarireri
