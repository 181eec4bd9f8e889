// Entry editing, reminder changes with undo, source connection, the notification switch and the backup restore of
// the calendar model: every operation that writes the reminder document or talks to the system.

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModelJobs.h"
#include "QuorvelDarireri/Calendar/UnavailableCalendarProvider.h"

#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"
#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Calendar/ReminderNotificationProviding.h"
#include "ZazovoruVoda/Calendar/ReminderQueries.h"
#include "ZazovoruVoda/Calendar/ReminderService.h"

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

/// A stored reminder and the document as the service holds it right after the change, taken on the worker so
/// that the main thread never reads the service while a job may change it.
struct ChangeResult
{
    ReminderItem stored;
    ReminderSnapshot snapshot;
};

} // namespace

std::string CalendarModel::missingServiceMessage() const
{
    return m_storageError.value_or("本机提醒数据不可用。");
}

void CalendarModel::applySnapshot(const ReminderSnapshot &snapshot)
{
    m_localReminders = snapshot.reminders;
    m_preferences = snapshot.preferences;
}

void CalendarModel::voidReaders()
{
    ++m_refreshVersion;
    m_isLoading = false;
}

void CalendarModel::failOperation(const std::string &message)
{
    m_isWorking = false;
    setErrorMessage(message);
}

void CalendarModel::upsertSystemReminder(const ReminderItem &reminder)
{
    if (reminder.origin != ReminderOrigin::system)
        return;
    const auto found = std::find_if(m_systemReminders.begin(), m_systemReminders.end(),
                                    [&](const ReminderItem &item) { return item.id == reminder.id; });
    if (found != m_systemReminders.end())
        *found = reminder;
    else
        m_systemReminders.push_back(reminder);
}

// ===== editor =====

void CalendarModel::beginNewEntry(std::optional<Date> day)
{
    if (m_storageError) {
        setErrorMessage(m_storageError);
        return;
    }
    setErrorMessage(std::nullopt);
    const Calendar model = calendar();
    const Date current = now();
    ReminderItem item;
    item.id = Uuid::random().text();
    if (day)
        item.due = ReminderDue::from(*day, false, model);
    if (isRemindersConnected() && !m_writableCalendars.empty()) {
        item.origin = ReminderOrigin::system;
        item.calendarID = m_writableCalendars.front().id;
        item.calendarName = m_writableCalendars.front().title;
    }
    item.createdAt = current;
    item.updatedAt = current;
    item.isWritable = true;
    item.notificationsEnabled = true;
    m_editor.emplace(std::move(item), true, day.value_or(current), model, current);
    publish();
}

void CalendarModel::beginEditing(const ReminderItem &item)
{
    setErrorMessage(std::nullopt);
    m_editor.emplace(item, false, m_selectedDay, calendar(), now());
    publish();
}

bool CalendarModel::beginEditingLocalReminder(const std::string &id)
{
    const auto found = std::find_if(m_localReminders.begin(), m_localReminders.end(),
                                    [&](const ReminderItem &item) { return item.id == id; });
    if (found == m_localReminders.end())
        return false;
    beginEditing(*found);
    return true;
}

void CalendarModel::dismissEditor()
{
    if (m_isWorking)
        return;
    m_errorMessage.reset();
    m_permissionSettingsTargets.clear();
    m_editor.reset();
    publish();
}

CalendarEventDraft CalendarModel::eventDraft(const CalendarReminderDraft &draft) const
{
    std::optional<std::string> calendarID;
    if (!m_writableEventCalendars.empty())
        calendarID = m_writableEventCalendars.front().id;
    return CalendarEventDraft(draft.id, draft.item.title, draft.item.notes, draft.date, draft.calendar, calendarID,
                              draft.deadlineAnchor);
}

bool CalendarModel::canSave(const CalendarReminderDraft &draft) const
{
    if (!draft.creating || draft.item.origin != ReminderOrigin::system)
        return true;
    if (!isRemindersConnected() || !draft.item.calendarID)
        return false;
    return std::any_of(m_writableCalendars.begin(), m_writableCalendars.end(),
                       [&](const ReminderCalendar &list) { return list.id == *draft.item.calendarID; });
}

void CalendarModel::save(const CalendarReminderDraft &draft, std::function<void(bool)> done)
{
    auto finish = [done](bool saved) {
        if (done)
            done(saved);
    };
    if (m_isWorking)
        return finish(false);
    m_isWorking = true;
    setErrorMessage(std::nullopt);
    if (!canSave(draft)) {
        failOperation("原提醒列表已不可用，请重新选择有效的系统列表；仅保存在本机需要明确选择。");
        return finish(false);
    }
    if (!m_service) {
        failOperation(missingServiceMessage());
        return finish(false);
    }
    ReminderItem item;
    try {
        item = draft.makeItem();
    } catch (const std::exception &error) {
        failOperation(describe(error));
        return finish(false);
    }
    auto service = m_service;
    const bool creating = draft.creating;
    onWorker(
        [service, item, creating]() {
            return Outcome<ChangeResult>::capture([&] {
                ReminderItem stored = service->save(item, creating);
                return ChangeResult{std::move(stored), service->snapshot()};
            });
        },
        [this, finish](Outcome<ChangeResult> outcome) {
            if (!outcome.ok()) {
                failOperation(outcome.error);
                return finish(false);
            }
            const ReminderItem &stored = outcome.value->stored;
            if (stored.origin == ReminderOrigin::system)
                voidReaders();
            applySnapshot(outcome.value->snapshot);
            upsertSystemReminder(stored);
            const Calendar model = calendar();
            if (const auto date = ReminderQueries::displayDate(CalendarAgendaEntry::reminder(stored), model)) {
                m_selectedDay = *date;
                m_displayedMonth = *date;
                m_filter = ReminderFilter::day;
            } else {
                m_filter = ReminderFilter::undated;
            }
            m_errorMessage.reset();
            m_permissionSettingsTargets.clear();
            m_editor.reset();
            m_undo.reset();
            m_undoMessage.reset();
            publish();
            scheduleNotificationRefresh();
            refresh([this, finish] {
                m_isWorking = false;
                publish();
                finish(true);
            });
        });
}

void CalendarModel::saveEvent(const CalendarEventDraft &draft, std::function<void(bool)> done)
{
    auto finish = [done](bool saved) {
        if (done)
            done(saved);
    };
    if (m_isWorking || !m_editor || !m_editor->creating || m_editor->id != draft.id)
        return finish(false);
    m_isWorking = true;
    publish();
    CalendarEventItem event;
    try {
        event = draft.event();
    } catch (const std::exception &error) {
        failOperation(describe(error));
        return finish(false);
    }
    auto system = m_system;
    const bool connected = m_preferences.calendarConnected;
    const Calendar draftCalendar = draft.calendar();

    struct EventSave
    {
        std::optional<CalendarAccess> access;
        std::vector<CalendarSourceDescriptor> writable;
        bool notConnected = false;
        bool notWritable = false;
        Outcome<CalendarEventItem> created;
    };
    onWorker(
        [system, connected, event, draftCalendar]() {
            EventSave result;
            if (connected)
                result.access = system->authorizationStatus(false);
            if (!connected || result.access != CalendarAccess::granted) {
                result.notConnected = true;
                return result;
            }
            result.writable = system->writableEventCalendars();
            if (std::none_of(result.writable.begin(), result.writable.end(),
                             [&](const auto &source) { return event.calendarID && source.id == *event.calendarID; })) {
                result.notWritable = true;
                return result;
            }
            result.created =
                Outcome<CalendarEventItem>::capture([&] { return system->createEvent(event, draftCalendar); });
            return result;
        },
        [this, finish, draftCalendar](EventSave result) {
            if (result.access) {
                m_calendarAccess = *result.access;
                m_accessAnswered = true;
            }
            if (result.notConnected) {
                m_writableEventCalendars.clear();
                failOperation("尚未接入可用的系统日历，请先允许访问。");
                return finish(false);
            }
            m_writableEventCalendars = result.writable;
            if (result.notWritable) {
                failOperation("所选日历已不可写入，请重新选择。");
                return finish(false);
            }
            if (!result.created.ok()) {
                failOperation(result.created.error);
                return finish(false);
            }
            voidReaders();
            const CalendarEventItem &stored = *result.created.value;
            const CalendarEventItem shown = stored.projected(draftCalendar, calendar());
            m_selectedDay = shown.start;
            m_displayedMonth = shown.start;
            m_filter = ReminderFilter::day;
            m_errorMessage.reset();
            m_permissionSettingsTargets.clear();
            m_editor.reset();
            m_undo.reset();
            m_undoMessage.reset();
            if (m_hiddenSources.contains(sourceKey(stored)))
                m_selectedEvent = shown;
            publish();
            refresh([this, finish] {
                m_isWorking = false;
                publish();
                finish(true);
            });
        });
}

// ===== reminder changes and undo =====

void CalendarModel::complete(const ReminderItem &reminder, std::function<void()> done)
{
    auto finish = [done] {
        if (done)
            done();
    };
    if (m_isWorking || !reminder.isWritable)
        return finish();
    m_isWorking = true;
    if (!m_service) {
        failOperation(missingServiceMessage());
        return finish();
    }
    ReminderItem changed = reminder;
    const Date current = now();
    changed.isCompleted = !reminder.isCompleted;
    changed.completedAt = changed.isCompleted ? std::optional(current) : std::nullopt;
    changed.updatedAt = current;
    publish();
    auto service = m_service;
    onWorker(
        [service, changed]() {
            return Outcome<ChangeResult>::capture([&] {
                ReminderItem stored = service->save(changed, false);
                return ChangeResult{std::move(stored), service->snapshot()};
            });
        },
        [this, reminder, finish](Outcome<ChangeResult> outcome) {
            if (!outcome.ok()) {
                failOperation(outcome.error);
                return finish();
            }
            const ReminderItem &stored = outcome.value->stored;
            if (stored.origin == ReminderOrigin::system)
                voidReaders();
            applySnapshot(outcome.value->snapshot);
            upsertSystemReminder(stored);
            m_undo = Undo{Undo::Kind::changed, reminder};
            m_undoMessage = stored.isCompleted ? "已完成「" + reminder.title + "」" : std::string("已移回待办");
            m_isWorking = false;
            publish();
            scheduleNotificationRefresh();
            finish();
        });
}

void CalendarModel::deleteReminder(const ReminderItem &reminder, std::function<void(bool)> done)
{
    auto finish = [done](bool deleted) {
        if (done)
            done(deleted);
    };
    if (m_isWorking)
        return finish(false);
    m_isWorking = true;
    if (!m_service) {
        failOperation(missingServiceMessage());
        return finish(false);
    }
    publish();
    auto service = m_service;
    onWorker(
        [service, reminder]() {
            return Outcome<ReminderSnapshot>::capture([&] {
                service->deleteReminder(reminder);
                return service->snapshot();
            });
        },
        [this, reminder, finish](Outcome<ReminderSnapshot> outcome) {
            if (!outcome.ok()) {
                failOperation(outcome.error);
                return finish(false);
            }
            if (reminder.origin == ReminderOrigin::system)
                voidReaders();
            applySnapshot(*outcome.value);
            const std::string key = reminder.stableID();
            std::erase_if(m_systemReminders, [&](const ReminderItem &item) { return item.stableID() == key; });
            m_undo = Undo{Undo::Kind::deleted, reminder};
            m_undoMessage = "已删除「" + reminder.title + "」";
            m_editor.reset();
            m_isWorking = false;
            publish();
            scheduleNotificationRefresh();
            finish(true);
        });
}

void CalendarModel::undo(std::function<void()> done)
{
    auto finish = [done] {
        if (done)
            done();
    };
    if (!m_undo || m_isWorking)
        return finish();
    m_isWorking = true;
    if (!m_service) {
        failOperation("撤销失败，操作记录仍保留：" + missingServiceMessage());
        return finish();
    }
    publish();
    const Undo record = *m_undo;
    const bool creating = record.kind == Undo::Kind::deleted && record.reminder.origin == ReminderOrigin::system;
    auto service = m_service;
    onWorker(
        [service, record, creating]() {
            return Outcome<ChangeResult>::capture([&] {
                ReminderItem stored = service->save(record.reminder, creating);
                return ChangeResult{std::move(stored), service->snapshot()};
            });
        },
        [this, finish](Outcome<ChangeResult> outcome) {
            if (!outcome.ok()) {
                failOperation("撤销失败，操作记录仍保留：" + outcome.error);
                return finish();
            }
            const ReminderItem &stored = outcome.value->stored;
            if (stored.origin == ReminderOrigin::system)
                voidReaders();
            applySnapshot(outcome.value->snapshot);
            upsertSystemReminder(stored);
            m_undo.reset();
            m_undoMessage.reset();
            m_isWorking = false;
            publish();
            scheduleNotificationRefresh();
            finish();
        });
}

// ===== source connection =====

CalendarModel::ConnectionFailure CalendarModel::accessFailure(CalendarPermissionTarget target, CalendarAccess access)
{
    const std::string word(title(target));
    switch (access) {
    case CalendarAccess::denied:
        return {"未允许访问" + word + "。本机提醒仍可正常使用。请在系统设置 → 隐私与安全性 → " + word +
                    "中允许 Quorvel 访问。",
                target};
    case CalendarAccess::restricted:
        // Here access is restricted only where no calendar service answers: the user can neither lift a
        // restriction nor fix it in a calendar application, so no settings button goes with the sentence.
        return {UnavailableCalendarProvider::kMessage, std::nullopt};
    case CalendarAccess::notDetermined:
    case CalendarAccess::granted:
        break;
    }
    return {word + "授权尚未完成，连接未开启。请重试；如果系统没有显示授权提示，可前往系统设置检查权限。本机提醒仍可正"
                   "常使用。",
            target};
}

void CalendarModel::presentConnectionFailures(const std::vector<ConnectionFailure> &failures)
{
    std::string message;
    for (const auto &failure : failures) {
        if (!message.empty())
            message += "\n\n";
        message += failure.message;
    }
    setErrorMessage(message);
    std::vector<CalendarPermissionTarget> targets;
    for (const auto target : kCalendarPermissionTargets)
        if (std::any_of(failures.begin(), failures.end(),
                        [&](const ConnectionFailure &failure) { return failure.permissionTarget == target; }))
            targets.push_back(target);
    setPermissionSettingsTargets(std::move(targets));
}

void CalendarModel::writePreferences(ReminderPreferences preferences,
                                     std::function<void(std::optional<std::string>)> done)
{
    if (!m_service)
        return done(missingServiceMessage());
    auto service = m_service;
    onWorker(
        [service, preferences]() {
            return Outcome<ReminderSnapshot>::capture([&] {
                service->setPreferences(preferences);
                return service->snapshot();
            });
        },
        [this, done = std::move(done)](Outcome<ReminderSnapshot> outcome) {
            if (!outcome.ok())
                return done(outcome.error);
            applySnapshot(*outcome.value);
            publish();
            done(std::nullopt);
        });
}

void CalendarModel::requestConnection(CalendarPermissionTarget target,
                                      std::function<void(std::optional<ConnectionFailure>)> done)
{
    m_connectingSource = target;
    publish();
    const bool reminders = isReminders(target);
    auto system = m_system;
    struct AccessAnswer
    {
        Outcome<bool> granted;
        CalendarAccess access = CalendarAccess::notDetermined;
    };
    onWorker(
        [system, reminders]() {
            AccessAnswer answer;
            answer.granted = Outcome<bool>::capture([&] { return system->requestAccess(reminders); });
            answer.access = system->authorizationStatus(reminders);
            return answer;
        },
        [this, target, reminders, done = std::move(done)](AccessAnswer answer) {
            (reminders ? m_remindersAccess : m_calendarAccess) = answer.access;
            m_accessAnswered = true;
            publish();
            if (!answer.granted.ok()) {
                if (answer.access == CalendarAccess::denied || answer.access == CalendarAccess::restricted)
                    return done(accessFailure(target, answer.access));
                return done(ConnectionFailure{"无法完成" + std::string(title(target)) + "授权：" +
                                                  answer.granted.error +
                                                  "\n本机提醒仍可正常使用，请稍后重试或检查系统隐私设置。",
                                              target});
            }
            if (answer.access != CalendarAccess::granted || !*answer.granted.value)
                return done(accessFailure(target, answer.access));
            ReminderPreferences preferences = m_preferences;
            (reminders ? preferences.remindersConnected : preferences.calendarConnected) = true;
            writePreferences(preferences, [this, target, done](std::optional<std::string> error) {
                if (error)
                    return done(ConnectionFailure{"无法保存" + std::string(title(target)) + "连接设置：" + *error,
                                                  std::nullopt});
                refresh([done] { done(std::nullopt); });
            });
        });
}

void CalendarModel::connectSource(CalendarPermissionTarget target, std::function<void()> done)
{
    if (m_isWorking) {
        if (done)
            done();
        return;
    }
    m_isWorking = true;
    setErrorMessage(std::nullopt);
    requestConnection(target, [this, done](std::optional<ConnectionFailure> failure) {
        if (failure)
            presentConnectionFailures({*failure});
        m_isWorking = false;
        m_connectingSource.reset();
        publish();
        if (done)
            done();
    });
}

void CalendarModel::disconnectSource(CalendarPermissionTarget target, std::function<void()> done)
{
    auto finish = [done] {
        if (done)
            done();
    };
    if (m_isWorking)
        return finish();
    m_isWorking = true;
    publish();
    ReminderPreferences preferences = m_preferences;
    (isReminders(target) ? preferences.remindersConnected : preferences.calendarConnected) = false;
    writePreferences(preferences, [this, target, finish](std::optional<std::string> error) {
        if (error) {
            failOperation(*error);
            return finish();
        }
        // A refresh or mini read still under way must not bring the source's data back.
        ++m_refreshVersion;
        if (isReminders(target)) {
            m_systemReminders.clear();
            m_writableCalendars.clear();
            if (m_selectedReminder && m_selectedReminder->origin == ReminderOrigin::system)
                m_selectedReminder.reset();
        } else {
            m_events.clear();
            m_todayEvents.clear();
            m_overviewEventValues.clear();
            m_calendarSources.clear();
            m_overviewLoadedInterval.reset();
            m_writableEventCalendars.clear();
            m_selectedEvent.reset();
        }
        publish();
        refresh([this, finish] {
            m_isWorking = false;
            publish();
            finish();
        });
    });
}

// ===== notification switch =====

void CalendarModel::enableNotifications(std::function<void()> done)
{
    auto finish = [done] {
        if (done)
            done();
    };
    if (m_isWorking)
        return finish();
    m_isWorking = true;
    publish();
    auto notifier = m_notifier;
    struct Answer
    {
        Outcome<bool> granted;
        CalendarAccess access = CalendarAccess::notDetermined;
    };
    onWorker(
        [notifier]() {
            Answer answer;
            answer.granted = Outcome<bool>::capture([&] { return notifier->requestAuthorization(); });
            if (answer.granted.ok())
                answer.access = notifier->authorizationStatus();
            return answer;
        },
        [this, finish](Answer answer) {
            if (!answer.granted.ok()) {
                failOperation("无法开启通知：" + answer.granted.error);
                return finish();
            }
            m_notificationAccess = answer.access;
            if (!*answer.granted.value) {
                failOperation("通知未获允许。本机提醒仍会保存；可在系统设置的通知中允许 Quorvel。");
                return finish();
            }
            ReminderPreferences preferences = m_preferences;
            preferences.notificationsEnabled = true;
            writePreferences(preferences, [this, finish](std::optional<std::string> error) {
                if (error) {
                    failOperation("无法开启通知：" + *error);
                    return finish();
                }
                scheduleNotificationRefresh();
                m_showNotifications = false;
                m_isWorking = false;
                publish();
                finish();
            });
        });
}

void CalendarModel::disableNotifications(std::function<void()> done)
{
    ReminderPreferences preferences = m_preferences;
    preferences.notificationsEnabled = false;
    writePreferences(preferences, [this, done](std::optional<std::string> error) {
        if (error)
            setErrorMessage(*error);
        else
            scheduleNotificationRefresh();
        if (done)
            done();
    });
}

// ===== backup restore =====

void CalendarModel::restoreBackup(std::function<void()> done)
{
    auto system = m_system;
    const ReminderStore store = m_store;
    onWorker(
        [system, store]() {
            return Outcome<std::shared_ptr<ReminderService>>::capture([&] {
                store.recoverBackup();
                return std::make_shared<ReminderService>(store, *system);
            });
        },
        [this, done](Outcome<std::shared_ptr<ReminderService>> outcome) {
            if (!outcome.ok()) {
                setErrorMessage("无法恢复提醒备份：" + outcome.error);
            } else {
                m_service = *outcome.value;
                m_storageError.reset();
                applySnapshot(m_service->snapshot());
                publish();
                startRefreshTask();
            }
            if (done)
                done();
        });
}

} // namespace QuorvelDarireri
