#include "ZazovoruVoda/Calendar/ReminderService.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Foundation/Text.h"

namespace ZazovoruVoda {

ReminderService::ReminderService(ReminderStore store, CalendarSystemProviding &system)
    : m_store(std::move(store)), m_system(system), m_snapshot(m_store.load())
{
}

bool ReminderService::isSystemGateOpen() const
{
    return m_snapshot.preferences.remindersConnected && m_system.authorizationStatus(true) == CalendarAccess::granted;
}

void ReminderService::commit(ReminderSnapshot changed)
{
    m_store.save(changed);
    m_snapshot = std::move(changed);
}

ReminderItem ReminderService::save(const ReminderItem &reminder, bool creating)
{
    const bool isLocal = reminder.origin == ReminderOrigin::local;
    // System reminders get no length checks: their lists have their own rules.
    const ReminderItem item = isLocal ? reminder.validated() : reminder;
    if (Text::trimmed(item.title).empty())
        throw ReminderError::invalid("请先写下提醒标题。");
    if (item.due)
        item.due->validate();

    if (isLocal) {
        ReminderSnapshot changed = m_snapshot;
        changed.upsert(item);
        commit(std::move(changed));
        return item;
    }
    if (!isSystemGateOpen())
        throw ReminderError::unavailable("系统提醒事项未接入，提醒尚未保存。");
    return m_system.saveReminder(item, creating);
}

void ReminderService::deleteReminder(const ReminderItem &reminder)
{
    if (reminder.origin == ReminderOrigin::system) {
        if (!isSystemGateOpen())
            throw ReminderError::unavailable("系统提醒事项未接入，无法删除。");
        m_system.deleteReminder(reminder);
        return;
    }
    ReminderSnapshot changed = m_snapshot;
    changed.remove(reminder.id);
    commit(std::move(changed));
}

void ReminderService::setPreferences(const ReminderPreferences &preferences)
{
    ReminderSnapshot changed = m_snapshot;
    changed.preferences = preferences;
    commit(std::move(changed));
}

void ReminderService::recoverBackup()
{
    m_snapshot = m_store.recoverBackup();
}

} // namespace ZazovoruVoda
