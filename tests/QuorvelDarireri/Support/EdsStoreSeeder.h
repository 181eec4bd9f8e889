#pragma once

#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <memory>
#include <string>
#include <vector>

namespace QuorvelDarireri::TestSupport {

/// Makes GLib's shared session connection of this process one to `address` and holds it while the returned handle
/// lives, leaving the environment as it was. Null when the bus cannot be reached.
std::shared_ptr<void> pinGlibSessionBus(const std::string &address);
/// The unique bus name of a connection `pinGlibSessionBus` returned.
std::string uniqueBusName(const std::shared_ptr<void> &pinned);

/// Writes to and reads from Evolution Data Server the way another calendar program would, through a client of its
/// own, so that tests can set up the store and look at what a provider left in it.
class EdsStoreSeeder
{
public:
    EdsStoreSeeder();
    ~EdsStoreSeeder();
    EdsStoreSeeder(const EdsStoreSeeder &) = delete;
    EdsStoreSeeder &operator=(const EdsStoreSeeder &) = delete;

    /// Empty when the registry answered.
    const std::string &failure() const;

    /// Removes every object of the source (a calendar, or a task list when `tasks`).
    void clear(const std::string &sourceUID, bool tasks);
    /// Adds the event to the calendar source: DATE values for an all-day event, the zone's VTIMEZONE and a
    /// DATE-TIME for a timed one, and a daily or weekly RRULE when it repeats. Empty, or the store's error.
    std::string seedEvent(const std::string &calendarUID, const ZazovoruVoda::FakeCalendarSystem::StoredEvent &event);
    /// Adds all the events in one request to the store, as a synchronisation that brings several at once would.
    std::string seedEvents(const std::string &calendarUID,
                           const std::vector<ZazovoruVoda::FakeCalendarSystem::StoredEvent> &events);
    /// Adds the components of an iCalendar text (VTIMEZONEs first) to the source, as a program that writes raw
    /// iCalendar would. Empty, or the store's error.
    std::string seedCalendarText(const std::string &sourceUID, bool tasks, const std::string &text);
    /// The absolute instants of the DISPLAY alarms of the VTODO `id` in any of the lists; a VALARM of another kind
    /// is reported as an instant of NaN.
    std::vector<ZazovoruVoda::Date> alarms(const std::vector<std::string> &listUIDs, const std::string &id);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace QuorvelDarireri::TestSupport
