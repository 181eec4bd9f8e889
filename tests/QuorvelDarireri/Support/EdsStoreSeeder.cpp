/*
 * Fills, empties and inspects Evolution Data Server sources through libecal, building iCalendar
 * components and handing them to the store synchronously. Source-facing calls go through
 * State::client, which opens a client for a source UID on first use and keeps it, so one registry
 * and one set of connections are shared for the life of the seeder. The registry is reached over
 * GLib's shared session bus, so a handle from pinGlibSessionBus must exist before a seeder is
 * constructed if a private bus is meant. Seeding reports problems as returned text, with empty
 * meaning success, while clear and alarms pass over a source they cannot open.
 */
#include "QuorvelDarireri/Support/EdsStoreSeeder.h"

#include "ZazovoruVoda/Calendar/Calendar.h"

#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace QuorvelDarireri::TestSupport {

namespace {

template <class T> struct Unref
{
    void operator()(T *object) const
    {
        if (object)
            g_object_unref(object);
    }
};
// Takes over a reference the caller already owns and drops it with g_object_unref. Wrapping a
// borrowed pointer, such as a built-in time zone, would release it once too often.
template <class T> using Owned = std::unique_ptr<T, Unref<T>>;

// Accepts a call that failed without setting an error and then answers "failed". Clearing leaves
// the caller's pointer null, as GLib requires before it is passed to another call.
std::string takeMessage(GError *&error)
{
    std::string message = error && error->message ? error->message : "failed";
    g_clear_error(&error);
    return message;
}

} // namespace

std::shared_ptr<void> pinGlibSessionBus(const std::string &address)
{
    const char *previous = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied into a string because the setenv below may invalidate the pointer getenv returned. An
    // unset variable is kept apart from an empty one, so that it is unset again afterwards.
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (saved)
        setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus)
        return nullptr;
    // The handle owns one reference to the connection. The deleter remembers how to release it, so
    // holders need no GLib types.
    return std::shared_ptr<void>(bus, [](void *connection) { g_object_unref(connection); });
}

std::string uniqueBusName(const std::shared_ptr<void> &pinned)
{
    const char *name =
        pinned ? g_dbus_connection_get_unique_name(static_cast<GDBusConnection *>(pinned.get())) : nullptr;
    return name ? name : "";
}

struct EdsStoreSeeder::State
{
    Owned<ESourceRegistry> registry;
    std::map<std::string, Owned<ECalClient>> clients;
    std::string failure;

    // Answers a borrowed pointer, or null when the registry, the source or the connection is
    // unavailable. A failed attempt leaves the slot empty, so the next call tries again. The cache
    // key is the UID alone: the type counts only when the client is first opened.
    ECalClient *client(const std::string &uid, ECalClientSourceType type)
    {
        auto &slot = clients[uid];
        if (!slot && registry) {
            Owned<ESource> source(e_source_registry_ref_source(registry.get(), uid.c_str()));
            if (!source)
                return nullptr;
            GError *error = nullptr;
            slot.reset(
                E_CAL_CLIENT(e_cal_client_connect_sync(source.get(), type, static_cast<guint32>(-1), nullptr, &error)));
            g_clear_error(&error);
        }
        return slot.get();
    }
};

EdsStoreSeeder::EdsStoreSeeder() : m_state(std::make_unique<State>())
{
    GError *error = nullptr;
    m_state->registry.reset(e_source_registry_new_sync(nullptr, &error));
    if (!m_state->registry)
        m_state->failure = takeMessage(error);
}

// Defined here, where State is complete, because the header only declares it and unique_ptr needs
// the full type to destroy it.
EdsStoreSeeder::~EdsStoreSeeder() = default;

const std::string &EdsStoreSeeder::failure() const
{
    return m_state->failure;
}

void EdsStoreSeeder::clear(const std::string &sourceUID, bool tasks)
{
    ECalClient *target =
        m_state->client(sourceUID, tasks ? E_CAL_CLIENT_SOURCE_TYPE_TASKS : E_CAL_CLIENT_SOURCE_TYPE_EVENTS);
    if (!target)
        return;
    GSList *objects = nullptr;
    // The query "#t" is true for every object, so the whole source is listed.
    if (!e_cal_client_get_object_list_sync(target, "#t", &objects, nullptr, nullptr))
        return;
    // A recurring event and its changed occurrences are separate objects with one UID. A series
    // with two such occurrences lists three objects but needs one removal, since E_CAL_OBJ_MOD_ALL
    // takes the whole series.
    std::set<std::string> uids;
    for (GSList *link = objects; link; link = link->next)
        uids.insert(i_cal_component_get_uid(static_cast<ICalComponent *>(link->data)));
    g_slist_free_full(objects, g_object_unref);
    for (const std::string &uid : uids)
        e_cal_client_remove_object_sync(target, uid.c_str(), nullptr, E_CAL_OBJ_MOD_ALL, E_CAL_OPERATION_FLAG_NONE,
                                        nullptr, nullptr);
}

std::string EdsStoreSeeder::seedEvent(const std::string &calendarUID,
                                      const ZazovoruVoda::FakeCalendarSystem::StoredEvent &event)
{
    return seedEvents(calendarUID, {event});
}

// Components are all built before any is sent, so a bad zone or unreadable text in one event means
// none of the events is created. Time zones added up to that point stay in the store.
std::string EdsStoreSeeder::seedEvents(const std::string &calendarUID,
                                       const std::vector<ZazovoruVoda::FakeCalendarSystem::StoredEvent> &events)
{
    ECalClient *calendar = m_state->client(calendarUID, E_CAL_CLIENT_SOURCE_TYPE_EVENTS);
    if (!calendar)
        return "no calendar " + calendarUID;
    GError *error = nullptr;
    GSList *components = nullptr;
    // Captures the list by reference because its head is still null here and is set by the first
    // append.
    const auto freeComponents = [&components] { g_slist_free_full(components, g_object_unref); };
    for (const ZazovoruVoda::FakeCalendarSystem::StoredEvent &event : events) {
        std::string text = "BEGIN:VEVENT\r\nUID:" + event.uid + "\r\nSUMMARY:" + event.title + "\r\n";
        char buffer[64];
        if (event.isAllDay) {
            const ZazovoruVoda::Calendar utc("UTC");
            std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", event.year, event.month, event.day);
            text += std::string("DTSTART;VALUE=DATE:") + buffer + "\r\n";
            // DTEND is exclusive, so it is the start plus the number of days. Three days from 30
            // January ask for day 33, and reading the fields back from the date gives 2 February.
            const auto fields = utc.components(*utc.date(event.year, event.month, event.day + event.days));
            std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", static_cast<int>(*fields->year),
                          static_cast<int>(*fields->month), static_cast<int>(*fields->day));
            text += std::string("DTEND;VALUE=DATE:") + buffer + "\r\n";
        } else {
            ICalTimezone *zone = i_cal_timezone_get_builtin_timezone(event.zone.c_str());
            if (!zone) {
                freeComponents();
                return "no zone " + event.zone;
            }
            std::snprintf(buffer, sizeof buffer, "%04d%02d%02dT%02d%02d00", event.year, event.month, event.day,
                          event.hour, event.minute);
            if (zone == i_cal_timezone_get_utc_timezone()) {
                text += std::string("DTSTART:") + buffer + "Z\r\n";
            } else {
                // The store must know the zone before an event refers to it by TZID. The UTC form
                // above needs no definition.
                if (!e_cal_client_add_timezone_sync(calendar, zone, nullptr, &error)) {
                    freeComponents();
                    return takeMessage(error);
                }
                // The TZID comes from the zone object, since libical's identifier can differ from
                // the name in event.zone and must match the definition just added.
                text += std::string("DTSTART;TZID=") + i_cal_timezone_get_tzid(zone) + ":" + buffer + "\r\n";
            }
            // Fractions of a second are cut off: 5400.9 becomes PT5400S.
            text += "DURATION:PT" + std::to_string(static_cast<long>(event.durationSeconds)) + "S\r\n";
        }
        // A count of 1 or less writes no rule. With repeatDays 7 and count 4 the rule is
        // FREQ=WEEKLY;COUNT=4; any repeatDays other than 7 gives DAILY.
        if (event.count > 1)
            text += std::string("RRULE:FREQ=") + (event.repeatDays == 7 ? "WEEKLY" : "DAILY") +
                    ";COUNT=" + std::to_string(event.count) + "\r\n";
        text += "END:VEVENT\r\n";
        ICalComponent *component = i_cal_component_new_from_string(text.c_str());
        if (!component) {
            freeComponents();
            return "unreadable: " + text;
        }
        components = g_slist_append(components, component);
    }
    // One request for the lot, so that the store sees them as one burst however slow this machine is.
    const bool created =
        e_cal_client_create_objects_sync(calendar, components, E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr, &error);
    freeComponents();
    if (!created)
        return takeMessage(error);
    return {};
}

// Objects are sent one at a time and the first error ends the call, leaving what was already
// created in the store. Components of the other kind are skipped, so a VTODO in a text seeded with
// tasks false is not reported.
std::string EdsStoreSeeder::seedCalendarText(const std::string &sourceUID, bool tasks, const std::string &text)
{
    ECalClient *target =
        m_state->client(sourceUID, tasks ? E_CAL_CLIENT_SOURCE_TYPE_TASKS : E_CAL_CLIENT_SOURCE_TYPE_EVENTS);
    if (!target)
        return "no source " + sourceUID;
    Owned<ICalComponent> calendar(i_cal_component_new_from_string(text.c_str()));
    if (!calendar)
        return "unreadable: " + text;
    GError *error = nullptr;
    for (Owned<ICalComponent> zone(i_cal_component_get_first_component(calendar.get(), I_CAL_VTIMEZONE_COMPONENT));
         zone; zone.reset(i_cal_component_get_next_component(calendar.get(), I_CAL_VTIMEZONE_COMPONENT))) {
        Owned<ICalTimezone> timezone(i_cal_timezone_new());
        i_cal_timezone_set_component(timezone.get(), i_cal_component_clone(zone.get()));
        if (!e_cal_client_add_timezone_sync(target, timezone.get(), nullptr, &error))
            return takeMessage(error);
    }
    const ICalComponentKind kind = tasks ? I_CAL_VTODO_COMPONENT : I_CAL_VEVENT_COMPONENT;
    for (Owned<ICalComponent> item(i_cal_component_get_first_component(calendar.get(), kind)); item;
         item.reset(i_cal_component_get_next_component(calendar.get(), kind))) {
        Owned<ICalComponent> copy(i_cal_component_clone(item.get()));
        if (!e_cal_client_create_object_sync(target, copy.get(), E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr, &error))
            return takeMessage(error);
    }
    return {};
}

// Lists that cannot be opened or do not hold the task are skipped. If several lists hold the id,
// their alarms are joined in the order of listUIDs.
std::vector<ZazovoruVoda::Date> EdsStoreSeeder::alarms(const std::vector<std::string> &listUIDs, const std::string &id)
{
    std::vector<ZazovoruVoda::Date> instants;
    for (const std::string &list : listUIDs) {
        ECalClient *tasks = m_state->client(list, E_CAL_CLIENT_SOURCE_TYPE_TASKS);
        ICalComponent *raw = nullptr;
        if (!tasks || !e_cal_client_get_object_sync(tasks, id.c_str(), nullptr, &raw, nullptr, nullptr))
            continue;
        Owned<ICalComponent> todo(raw);
        for (Owned<ICalComponent> alarm(i_cal_component_get_first_component(todo.get(), I_CAL_VALARM_COMPONENT)); alarm;
             alarm.reset(i_cal_component_get_next_component(todo.get(), I_CAL_VALARM_COMPONENT))) {
            Owned<ICalProperty> action(i_cal_component_get_first_property(alarm.get(), I_CAL_ACTION_PROPERTY));
            Owned<ICalProperty> trigger(i_cal_component_get_first_property(alarm.get(), I_CAL_TRIGGER_PROPERTY));
            if (!action || i_cal_property_get_action(action.get()) != I_CAL_ACTION_DISPLAY || !trigger) {
                // A missing action or trigger also lands here. NaN keeps the alarm counted, but it
                // never compares equal to itself, so callers have to test for it with isnan.
                instants.push_back(ZazovoruVoda::Date{std::numeric_limits<double>::quiet_NaN()});
                continue;
            }
            Owned<ICalTrigger> value(i_cal_property_get_trigger(trigger.get()));
            Owned<ICalTime> time(i_cal_trigger_get_time(value.get()));
            // A trigger relative to the task, such as -PT15M, carries a duration and a null time,
            // so it too is reported as NaN.
            if (!time || i_cal_time_is_null_time(time.get())) {
                instants.push_back(ZazovoruVoda::Date{std::numeric_limits<double>::quiet_NaN()});
                continue;
            }
            // The time is read as UTC: a trigger of 19700101T000100Z gives 60 seconds.
            instants.push_back(ZazovoruVoda::Date::fromUnixSeconds(
                static_cast<double>(i_cal_time_as_timet_with_zone(time.get(), i_cal_timezone_get_utc_timezone()))));
        }
    }
    return instants;
}

} // namespace QuorvelDarireri::TestSupport
