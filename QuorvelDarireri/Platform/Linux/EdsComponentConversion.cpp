/*
 * Converts between iCalendar components and the reminder and event items of the application, in
 * both directions and without keeping state. dueOf(), reminderFrom() and eventFrom() read;
 * newEventComponent() builds a new VEVENT, and applyReminder() edits an existing VTODO in place.
 * Two kinds of time run through all of it: a DATE is a civil day on the system calendar, while a
 * DATE-TIME is an instant that needs a zone, found on the value, through the caller's resolver or
 * in libical's built-in table. Objects that libical hands out as new references are held in Owned
 * so that early returns release them.
 */
#include "QuorvelDarireri/Platform/Linux/EdsComponentConversion.h"

#include "ZazovoruVoda/Foundation/AIDecimalText.h"

#include <cmath>
#include <ctime>
#include <string_view>

namespace QuorvelDarireri::EdsComponentConversion {

using ZazovoruVoda::Calendar;
using ZazovoruVoda::CalendarEventItem;
using ZazovoruVoda::Date;
using ZazovoruVoda::ReminderDue;
using ZazovoruVoda::ReminderItem;

namespace {

template <class T> struct Unref
{
    void operator()(T *object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <class T> using Owned = std::unique_ptr<T, Unref<T>>;

// The component getters give null for a property that is absent, and a std::string must not be
// built from null.
std::string text(const char *value)
{
    return value ? std::string(value) : std::string();
}

Date dateFromTimet(time_t seconds)
{
    return Date::fromUnixSeconds(static_cast<double>(seconds));
}

/// The zone a DATE-TIME property is written in: the one libical attached, else the one its TZID names in the store.
ICalTimezone *zoneOf(ICalProperty *property, ICalTime *time, const ZoneResolver &resolve)
{
    if (ICalTimezone *zone = i_cal_time_get_timezone(time))
        return zone;
    Owned<ICalParameter> tzid(i_cal_property_get_first_parameter(property, I_CAL_TZID_PARAMETER));
    if (!tzid || !resolve)
        return nullptr;
    const char *name = i_cal_parameter_get_tzid(tzid.get());
    if (!name)
        return nullptr;
    // The store's definition comes before the built-in one, so a calendar that ships its own rules
    // under a TZID is read by those rules.
    if (ICalTimezone *known = resolve(name))
        return known;
    return i_cal_timezone_get_builtin_timezone_from_tzid(name);
}

// Reads a timestamp property through the getter passed as `read`. An absent, null or invalid value
// gives nullopt, and a value with no zone is taken as UTC: 20240301T090000 becomes 09:00 UTC.
std::optional<Date> propertyDate(ICalComponent *component, ICalPropertyKind kind, ICalTime *(*read)(ICalProperty *))
{
    Owned<ICalProperty> property(i_cal_component_get_first_property(component, kind));
    if (!property)
        return std::nullopt;
    Owned<ICalTime> time(read(property.get()));
    if (!time || i_cal_time_is_null_time(time.get()) || !i_cal_time_is_valid_time(time.get()))
        return std::nullopt;
    ICalTimezone *zone =
        i_cal_time_is_utc(time.get()) ? i_cal_timezone_get_utc_timezone() : i_cal_time_get_timezone(time.get());
    return dateFromTimet(i_cal_time_as_timet_with_zone(time.get(), zone ? zone : i_cal_timezone_get_utc_timezone()));
}

ICalTime *utcTime(Date date)
{
    // Floors before the cast, which alone would round toward zero: -0.5 has to become -1, not 0.
    // The caller owns the result.
    return i_cal_time_new_from_timet_with_zone(static_cast<time_t>(std::floor(date.unixSeconds())), FALSE,
                                               i_cal_timezone_get_utc_timezone());
}

// Gives the civil day on which the instant falls in the given calendar: 23:00 UTC on 1 March is 2
// March on a UTC+8 calendar. Falls back to 1 January 1970 if the calendar yields no fields. The
// caller owns the result.
ICalTime *dateValue(Date date, const Calendar &calendar)
{
    const auto fields = calendar.components(date);
    ICalTime *value = i_cal_time_new_null_time();
    i_cal_time_set_date(value, static_cast<int>(fields ? *fields->year : 1970),
                        static_cast<int>(fields ? *fields->month : 1), static_cast<int>(fields ? *fields->day : 1));
    // Without this flag the value would be written as a DATE-TIME at midnight and read back as a
    // timed one.
    i_cal_time_set_is_date(value, TRUE);
    return value;
}

} // namespace

// Gives the time zone database name for a libical zone, or nullopt when neither its location nor
// any tail of its TZID is known.
std::optional<std::string> olsonIdentifier(ICalTimezone *zone)
{
    if (!zone)
        return std::nullopt;
    // Comparing pointers is enough, since libical hands out one shared UTC zone.
    if (zone == i_cal_timezone_get_utc_timezone())
        return std::string("UTC");
    if (const char *location = i_cal_timezone_get_location(zone); location && Calendar::isKnownTimeZone(location))
        return std::string(location);
    const char *tzid = i_cal_timezone_get_tzid(zone);
    if (!tzid)
        return std::nullopt;
    // Publishers prefix TZIDs with their own path ("/citadel.org/20190914_1/Europe/Berlin"); the database name is
    // the longest tail that the database knows.
    std::string_view rest(tzid);
    // For the example above, the tails tried are the whole text, then
    // "citadel.org/20190914_1/Europe/Berlin", "20190914_1/Europe/Berlin" and "Europe/Berlin",
    // which matches before the bare "Berlin" is reached.
    while (!rest.empty()) {
        if (Calendar::isKnownTimeZone(rest))
            return std::string(rest);
        const auto slash = rest.find('/');
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    return std::nullopt;
}

// Returns wall-clock fields with a zone name rather than an instant, so that an edit can keep the
// local time as it was written. Seconds are dropped.
std::optional<ReminderDue> dueOf(ICalComponent *todo, const ZoneResolver &resolve, const std::string &systemZone)
{
    Owned<ICalProperty> property(i_cal_component_get_first_property(todo, I_CAL_DUE_PROPERTY));
    if (!property)
        return std::nullopt;
    Owned<ICalTime> due(i_cal_property_get_due(property.get()));
    if (!due || i_cal_time_is_null_time(due.get()))
        return std::nullopt;
    ReminderDue result;
    result.year = i_cal_time_get_year(due.get());
    result.month = i_cal_time_get_month(due.get());
    result.day = i_cal_time_get_day(due.get());
    // Stands for day-only and floating dues; the branches below replace it when the property names
    // a zone of its own.
    result.timeZoneIdentifier = systemZone;
    // Returning here leaves hour and minute unset, which is what marks a due as a day without a
    // time.
    if (i_cal_time_is_date(due.get()))
        return result;
    result.hour = i_cal_time_get_hour(due.get());
    result.minute = i_cal_time_get_minute(due.get());
    if (i_cal_time_is_utc(due.get())) {
        result.timeZoneIdentifier = "UTC";
        return result;
    }
    ICalTimezone *zone = zoneOf(property.get(), due.get(), resolve);
    if (!zone)
        return result; // floating: the wall clock of wherever the user is
    if (auto olson = olsonIdentifier(zone)) {
        result.timeZoneIdentifier = *olson;
        return result;
    }
    // A zone the database does not name (a store's own VTIMEZONE): the same instant on the system zone's clock.
    const Date instant = dateFromTimet(i_cal_time_as_timet_with_zone(due.get(), zone));
    // For example, 09:00 in an unnamed zone at UTC+2 becomes 15:00 on a system zone at UTC+8. The
    // date is rewritten too, since the shift can cross midnight.
    const Calendar system(systemZone);
    if (const auto fields = system.components(instant)) {
        result.year = *fields->year;
        result.month = *fields->month;
        result.day = *fields->day;
        result.hour = *fields->hour;
        result.minute = *fields->minute;
        result.timeZoneIdentifier = system.timeZoneIdentifier();
    }
    return result;
}

ReminderItem reminderFrom(ICalComponent *todo, const std::string &listID, const std::string &listTitle, bool writable,
                          const ZoneResolver &resolve, const std::string &systemZone)
{
    ReminderItem item;
    item.id = text(i_cal_component_get_uid(todo));
    item.origin = ZazovoruVoda::ReminderOrigin::system;
    item.calendarID = listID;
    item.calendarName = listTitle;
    item.title = text(i_cal_component_get_summary(todo));
    if (item.title.empty())
        item.title = "未命名提醒";
    item.notes = text(i_cal_component_get_description(todo));
    item.due = dueOf(todo, resolve, systemZone);
    item.completedAt = propertyDate(todo, I_CAL_COMPLETED_PROPERTY, i_cal_property_get_completed);
    // Either sign is enough, because a component may carry STATUS without COMPLETED or the
    // reverse. A completed item can therefore have no completedAt.
    item.isCompleted = i_cal_component_get_status(todo) == I_CAL_STATUS_COMPLETED || item.completedAt.has_value();
    // Read once, so that a component with neither stamp gets equal creation and update times.
    const Date now = Date::now();
    item.createdAt = propertyDate(todo, I_CAL_CREATED_PROPERTY, i_cal_property_get_created).value_or(now);
    item.updatedAt = propertyDate(todo, I_CAL_LASTMODIFIED_PROPERTY, i_cal_property_get_lastmodified).value_or(now);
    item.isWritable = writable;
    item.notificationsEnabled = true;
    return item;
}

// Describes one occurrence: the texts and UID come from the component, but the times come from the
// instance arguments, because a recurring event's own DTSTART belongs to its first occurrence.
CalendarEventItem eventFrom(ICalComponent *event, ICalTime *instanceStart, ICalTime *instanceEnd,
                            ICalTimezone *defaultZone, const std::string &calendarID, const std::string &calendarName,
                            const Calendar &systemCalendar)
{
    CalendarEventItem item;
    item.title = text(i_cal_component_get_summary(event));
    if (item.title.empty())
        item.title = "未命名日程";
    item.notes = text(i_cal_component_get_description(event));
    item.location = text(i_cal_component_get_location(event));
    item.calendarName = calendarName;
    item.calendarID = calendarID;
    item.isAllDay = i_cal_time_is_date(instanceStart);

    const auto instant = [&](ICalTime *time) {
        // The start alone decides isAllDay, and an all-day item has its end read as a day as well.
        if (item.isAllDay || i_cal_time_is_date(time)) {
            // A DATE is a civil day of the system zone, whatever zone the store attached to it.
            const auto midnight =
                systemCalendar.date(i_cal_time_get_year(time), i_cal_time_get_month(time), i_cal_time_get_day(time));
            return midnight.value_or(dateFromTimet(i_cal_time_as_timet_with_zone(time, defaultZone)));
        }
        // A floating time has neither the UTC flag nor a zone and is placed in defaultZone.
        ICalTimezone *zone =
            i_cal_time_is_utc(time) ? i_cal_timezone_get_utc_timezone() : i_cal_time_get_timezone(time);
        return dateFromTimet(i_cal_time_as_timet_with_zone(time, zone ? zone : defaultZone));
    };
    item.start = instant(instanceStart);
    item.end = instanceEnd && !i_cal_time_is_null_time(instanceEnd) ? instant(instanceEnd) : item.start;
    // An all-day end is exclusive, so a missing end, or one equal to the start, is widened to one
    // day: 1 March alone ends on 2 March.
    if (item.isAllDay && item.end <= item.start)
        item.end = systemCalendar.addingDays(1, item.start).value_or(item.start);
    // Occurrences of a recurring event share a UID, and the start time tells them apart. It
    // follows that an occurrence which moves gets a different id.
    item.id = text(i_cal_component_get_uid(event)) + ":" + ZazovoruVoda::shortestDecimalText(item.start.unixSeconds());
    return item;
}

// All-day events use systemCalendar; timed ones use zoneCalendar with zone. Those two must
// describe the same zone, UTC when zone is null, or the stored clock time would name another
// instant. The caller owns the returned component.
ICalComponent *newEventComponent(const CalendarEventItem &event, const Calendar &systemCalendar,
                                 const Calendar &zoneCalendar, ICalTimezone *zone)
{
    ICalComponent *component = i_cal_component_new_vevent();
    i_cal_component_set_summary(component, event.title.c_str());
    if (!event.notes.empty())
        i_cal_component_set_description(component, event.notes.c_str());
    if (event.isAllDay) {
        Owned<ICalTime> start(dateValue(event.start, systemCalendar));
        // The store keeps the day after the last one; an end at midnight is already that day.
        const Date lastInstant = event.end > event.start ? event.end.addingSeconds(-1) : event.start;
        // An event from 1 March 00:00 to 3 March 00:00 has its last second on 2 March, so DTEND is
        // 3 March. An end at 15:00 on 2 March gives 3 March too, and an end not after the start
        // gives one day.
        const Date dayAfter = systemCalendar.addingDays(1, systemCalendar.startOfDay(lastInstant).value_or(lastInstant))
                                  .value_or(lastInstant);
        Owned<ICalTime> end(dateValue(dayAfter, systemCalendar));
        i_cal_component_set_dtstart(component, start.get());
        i_cal_component_set_dtend(component, end.get());
        return component;
    }
    // The wall clock of the event's own zone, with that zone attached, so that the store keeps TZID and local time.
    const auto wallClock = [&](Date instant) {
        ICalTime *value = i_cal_time_new_null_time();
        if (const auto fields = zoneCalendar.components(instant)) {
            i_cal_time_set_date(value, static_cast<int>(*fields->year), static_cast<int>(*fields->month),
                                static_cast<int>(*fields->day));
            i_cal_time_set_time(value, static_cast<int>(*fields->hour), static_cast<int>(*fields->minute),
                                static_cast<int>(*fields->second));
        }
        i_cal_time_set_timezone(value, zone ? zone : i_cal_timezone_get_utc_timezone());
        return value;
    };
    Owned<ICalTime> start(wallClock(event.start));
    Owned<ICalTime> end(wallClock(event.end));
    i_cal_component_set_dtstart(component, start.get());
    i_cal_component_set_dtend(component, end.get());
    return component;
}

// Works on the component it is given, so properties it does not touch survive a save. The due,
// start and alarms are rewritten only when dueChanged is true.
void applyReminder(ECalComponent *todo, const ReminderItem &reminder, bool dueChanged, ICalTimezone *dueZone)
{
    ICalComponent *raw = e_cal_component_get_icalcomponent(todo);
    i_cal_component_set_summary(raw, reminder.title.c_str());
    // Skipping the setter for empty notes would leave the old text in place, so the property is
    // removed first.
    if (Owned<ICalProperty> description{i_cal_component_get_first_property(raw, I_CAL_DESCRIPTION_PROPERTY)})
        i_cal_component_remove_property(raw, description.get());
    if (!reminder.notes.empty())
        i_cal_component_set_description(raw, reminder.notes.c_str());

    if (dueChanged) {
        if (!reminder.due) {
            e_cal_component_set_due(todo, nullptr);
            // The start goes with the due, so that no date stays behind on a reminder that no
            // longer has one.
            e_cal_component_set_dtstart(todo, nullptr);
        } else {
            const ReminderDue &due = *reminder.due;
            Owned<ICalTime> value(i_cal_time_new_null_time());
            i_cal_time_set_date(value.get(), static_cast<int>(due.year), static_cast<int>(due.month),
                                static_cast<int>(due.day));
            // Stays null for a day-only due and for a time without dueZone. The latter is stored
            // as floating, which dueOf() reads back on the system zone's clock.
            const char *tzid = nullptr;
            if (due.hasTime()) {
                i_cal_time_set_time(value.get(), static_cast<int>(*due.hour), static_cast<int>(*due.minute), 0);
                if (dueZone) {
                    i_cal_time_set_timezone(value.get(), dueZone);
                    tzid = i_cal_timezone_get_tzid(dueZone);
                }
            } else {
                i_cal_time_set_is_date(value.get(), TRUE);
            }
            ECalComponentDateTime *dateTime = e_cal_component_datetime_new(value.get(), tzid);
            e_cal_component_set_due(todo, dateTime);
            e_cal_component_datetime_free(dateTime);
        }
    }

    if (reminder.isCompleted) {
        // An item read from a component that had only the status carries no completion time; the
        // current time fills it in.
        Owned<ICalTime> completed(utcTime(reminder.completedAt.value_or(Date::now())));
        e_cal_component_set_completed(todo, completed.get());
        e_cal_component_set_status(todo, I_CAL_STATUS_COMPLETED);
        e_cal_component_set_percent_complete(todo, 100);
    } else {
        // COMPLETED has to go along with the status, because reminderFrom() takes its presence
        // alone as done.
        e_cal_component_set_completed(todo, nullptr);
        e_cal_component_set_status(todo, I_CAL_STATUS_NEEDSACTION);
        e_cal_component_set_percent_complete(todo, 0);
    }

    // Renaming or completing a reminder ends here, which keeps the alarms it already has.
    if (!dueChanged)
        return;
    // The old alarms rang for the old due; a timed due rings once at its own instant, a day alone does not ring.
    e_cal_component_remove_all_alarms(todo);
    if (!reminder.due || !reminder.due->hasTime())
        return;
    const auto at = reminder.due->date();
    if (!at)
        return;
    ECalComponentAlarm *alarm = e_cal_component_alarm_new();
    e_cal_component_alarm_set_action(alarm, E_CAL_COMPONENT_ALARM_DISPLAY);
    // iCalendar requires an absolute trigger to be in UTC, so the due's own zone is not used here.
    Owned<ICalTime> trigger(utcTime(*at));
    e_cal_component_alarm_take_trigger(alarm, e_cal_component_alarm_trigger_new_absolute(trigger.get()));
    // A DISPLAY alarm must have a description, and the title serves as its text. The two take_
    // calls hand their objects to the alarm, while adding it to the component copies it, so only
    // the alarm is freed here.
    e_cal_component_alarm_take_description(alarm, e_cal_component_text_new(reminder.title.c_str(), nullptr));
    e_cal_component_add_alarm(todo, alarm);
    e_cal_component_alarm_free(alarm);
}

} // namespace QuorvelDarireri::EdsComponentConversion
