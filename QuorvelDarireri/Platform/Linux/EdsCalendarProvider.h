#pragma once

#include "QuorvelDarireri/Platform/CalendarSystemProviderMaking.h"

#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

namespace QuorvelDarireri {

/// The system calendars and reminders of the desktop, read and written through Evolution Data Server (the store
/// behind GNOME Calendar, Evolution and the online accounts): events come from the enabled calendar sources with
/// their repetitions expanded, reminders are the VTODOs of the enabled task lists.
///
/// Every call runs on a thread of the provider's own with a private GLib main context and blocks its caller until
/// the store answered, so callers make the calls from a worker, never from the Qt main thread. Access is `granted`
/// while the source registry answers and `restricted` otherwise; nothing ever prompts.
///
/// Changes made anywhere (another program, a synchronised account, this provider) arrive as `storeChanged()`,
/// emitted from the provider's thread and coalesced so that a burst of changes gives one signal.
class EdsCalendarProvider : public QObject, public ZazovoruVoda::CalendarSystemProviding
{
    Q_OBJECT

public:
    explicit EdsCalendarProvider(QObject *parent = nullptr);
    ~EdsCalendarProvider() override;

    ZazovoruVoda::CalendarAccess authorizationStatus(bool reminders) override;
    bool requestAccess(bool reminders) override;
    std::vector<ZazovoruVoda::CalendarEventItem> events(const ZazovoruVoda::DateInterval &interval) override;
    std::vector<ZazovoruVoda::CalendarEventItem> events(const ZazovoruVoda::DateInterval &interval,
                                                        const ZazovoruVoda::Calendar &calendar) override;
    std::vector<ZazovoruVoda::CalendarSourceDescriptor> calendarSources() override;
    std::vector<ZazovoruVoda::CalendarSourceDescriptor> writableEventCalendars() override;
    ZazovoruVoda::CalendarEventItem createEvent(const ZazovoruVoda::CalendarEventItem &event,
                                                const ZazovoruVoda::Calendar &calendar) override;
    std::vector<ZazovoruVoda::ReminderItem> reminders() override;
    std::vector<ZazovoruVoda::ReminderCalendar> writableReminderCalendars() override;
    ZazovoruVoda::ReminderItem saveReminder(const ZazovoruVoda::ReminderItem &reminder, bool creating) override;
    void deleteReminder(const ZazovoruVoda::ReminderItem &reminder) override;
    /// The handler runs on the provider's thread, next to `storeChanged()`.
    void setStoreChangedHandler(std::function<void()> handler) override;
    /// True once the change view of every source a call has opened so far has started: from then on a change made
    /// anywhere to those sources arrives as `storeChanged()`. A view starts a moment after the call that opened its
    /// source returned, and a change made before that goes unreported. Callable from any thread.
    bool watchesEveryOpenedSource() const;

Q_SIGNALS:
    /// The calendars, the task lists or their contents changed, or the source registry came or went.
    void storeChanged();

private:
    class Worker;

    void reportChange();

    std::mutex m_handlerMutex;
    std::function<void()> m_changeHandler;
    std::unique_ptr<Worker> m_worker;
};

/// Makes an `EdsCalendarProvider` for each calendar model: the system calendar store of this desktop.
class EdsCalendarProviders final : public CalendarSystemProviderMaking
{
public:
    std::shared_ptr<ZazovoruVoda::CalendarSystemProviding> makeCalendarSystemProvider() override
    {
        return std::make_shared<EdsCalendarProvider>();
    }
};

} // namespace QuorvelDarireri
