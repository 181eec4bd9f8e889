#pragma once

#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"
#include "ZazovoruVoda/Calendar/ReminderPreferences.h"
#include "ZazovoruVoda/Calendar/ReminderSnapshot.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"

namespace ZazovoruVoda {

/// The single write path for reminders. Local reminders live in the snapshot that `store` keeps in
/// `reminders.json`; system reminders live in the system lists and are written through `system`, never stored here.
/// `snapshot()` always equals the document as last read or written by this service: every change is made on a copy,
/// which becomes the snapshot only after the store has written it. A failure leaves the snapshot as it was.
class ReminderService final
{
public:
    /// Loads the snapshot: the empty document when there is no file, else the decoded file. A read or decode error
    /// is thrown and no service is made. `system` must outlive the service.
    ReminderService(ReminderStore store, CalendarSystemProviding &system);

    const ReminderSnapshot &snapshot() const { return m_snapshot; }
    const ReminderStore &store() const { return m_store; }
    CalendarSystemProviding &system() const { return m_system; }

    /// Saves a reminder and returns it as stored. A local reminder is validated (trimmed, lengths, due) and upserted
    /// into the file (`creating` is not used); a system reminder needs a non-blank title and a valid due, then goes
    /// to the system when the reminder lists are connected and accessible.
    ReminderItem save(const ReminderItem &reminder, bool creating);
    /// Deletes a reminder: a local one from the file (rewritten even when the id is not there), a system one through
    /// the system when the reminder lists are connected and accessible.
    void deleteReminder(const ReminderItem &reminder);
    /// Writes the snapshot with new preferences.
    void setPreferences(const ReminderPreferences &preferences);
    /// Makes the document the store restores from `reminders.json.previous` the snapshot.
    void recoverBackup();

private:
    /// System reminders may be written only when the user connected the lists and the system grants access; the
    /// system is not asked when the lists are not connected.
    bool isSystemGateOpen() const;
    void commit(ReminderSnapshot changed);

    ReminderStore m_store;
    CalendarSystemProviding &m_system;
    ReminderSnapshot m_snapshot;
};

} // namespace ZazovoruVoda
