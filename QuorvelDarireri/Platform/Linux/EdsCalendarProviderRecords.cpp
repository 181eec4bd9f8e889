/*
 * Reads and writes the store through the client that `connect` gives for a source, while
 * `Conversion` translates between iCalendar components and the program's items. Calls check the
 * registry first: the listing calls then answer with an empty list, the others throw a
 * `ReminderError`. Events are held in the system zone and projected to and from the display
 * calendar. Saved items are read back, so callers receive what the store kept. Two pieces of state
 * link the reminder calls: `m_reminderLists` remembers where a reminder was seen, and `m_deleted`
 * holds the last deleted task for `saveReminder` to restore.
 */
#include "QuorvelDarireri/Platform/Linux/EdsCalendarProviderWorker.h"

#include "ZazovoruVoda/Calendar/CalendarItemIdentifier.h"

// Reading and writing through the worker: the events of the calendars, the task lists and their reminders.

namespace QuorvelDarireri {

// Reads a range widened to whole system days, expands repetitions into instances, projects these
// to the display calendar and drops what falls outside the requested interval. One calendar that
// fails ends the whole read.
std::vector<CalendarEventItem> EdsCalendarProvider::Worker::events(const DateInterval &interval,
                                                                   const Calendar &display)
{
    if (!registryAnswers())
        throw ReminderError::unavailable(kNoService);
    // Differs from the display calendar in its zone; the week rules are carried over.
    const Calendar system(systemZoneIdentifier(), display.firstWeekday(), display.minimumDaysInFirstWeek());
    // All-day events are stored as days of the system zone; the display days may begin earlier or later, so
    // the read reaches the whole system days that the display interval touches.
    const Date systemStart = CalendarEventItem::dayStart(interval.start, display, system);
    const Date systemEnd = CalendarEventItem::dayStart(interval.end, display, system);
    // An end on a display midnight excludes the day it opens, so the read can stop at `systemEnd`.
    // An end at 15:00 lies inside a day, so the read runs to the end of the system day holding
    // `systemEnd`. If that day has no interval, the requested end stays.
    Date queryEnd = interval.end;
    if (display.startOfDay(interval.end) == interval.end)
        queryEnd = systemEnd;
    else if (const auto day = system.dayInterval(systemEnd))
        queryEnd = day->end;
    // The widened range must still contain the requested one: where the system day begins after
    // `interval.start`, timed events between the two moments would otherwise be missed. The same
    // holds at the end.
    const Date from = std::min(systemStart, interval.start);
    const Date to = std::max(queryEnd, interval.end);

    ICalTimezone *systemZone = builtinZone(system.timeZoneIdentifier());
    if (!systemZone)
        systemZone = i_cal_timezone_get_utc_timezone();
    // Rounding outwards keeps fractions inside the range: 100.4 to 200.2 becomes 100 to 201. The
    // query and the expansion share these values, so the probe tests the same range that is
    // expanded.
    const time_t fromSeconds = static_cast<time_t>(std::floor(from.unixSeconds()));
    const time_t toSeconds = static_cast<time_t>(std::ceil(to.unixSeconds()));
    const std::string range = "(occur-in-time-range? (make-time \"" + isoDate(static_cast<double>(fromSeconds)) +
                              "\") (make-time \"" + isoDate(static_cast<double>(toSeconds)) + "\"))";

    std::vector<CalendarEventItem> found;
    for (const Owned<ESource> &source : sources(E_SOURCE_EXTENSION_CALENDAR, nullptr)) {
        ECalClient *client = connect(source.get(), E_CAL_CLIENT_SOURCE_TYPE_EVENTS);
        // Gives times stored without a zone, and all-day dates, a zone to be expanded in; it has
        // to be set before the instances are generated.
        e_cal_client_set_default_timezone(client, systemZone);
        // The expansion below reports no failure of its own; this read of the same range does, so a calendar
        // that cannot answer fails the whole read instead of looking empty.
        GSList *probe = nullptr;
        ErrorHolder error;
        if (!e_cal_client_get_object_list_sync(client, range.c_str(), &probe, m_cancellable, error.out()))
            error.raise();
        // The probe's objects are discarded because a repeating event appears there as its stored
        // series, not as the separate occurrences needed here.
        g_slist_free_full(probe, g_object_unref);
        InstanceSink sink{&found, system, systemZone, text(e_source_get_uid(source.get())),
                          text(e_source_get_display_name(source.get()))};
        // The callback runs during this call, so the sink and the vector it points to can live on
        // the stack.
        e_cal_client_generate_instances_sync(client, fromSeconds, toSeconds, m_cancellable, collectInstance, &sink);
    }
    std::vector<CalendarEventItem> result;
    for (const CalendarEventItem &item : found) {
        // The widened read brings in neighbouring items, so the overlap test has to follow the
        // projection, when all-day events lie on display days.
        CalendarEventItem shown = item.projected(system, display);
        if (shown.overlaps(interval))
            result.push_back(std::move(shown));
    }
    // Stable, so events with the same start keep the order of their calendars and of the
    // expansion.
    std::stable_sort(result.begin(), result.end(),
                     [](const CalendarEventItem &a, const CalendarEventItem &b) { return a.start < b.start; });
    return result;
}

std::vector<CalendarSourceDescriptor> EdsCalendarProvider::Worker::calendarSources()
{
    std::vector<CalendarSourceDescriptor> result;
    // Without a registry the answer is an empty list, not an exception, unlike `events`.
    if (!registryAnswers())
        return result;
    for (const Owned<ESource> &source : sources(E_SOURCE_EXTENSION_CALENDAR, nullptr))
        result.push_back(descriptor(source.get()));
    return result;
}

std::vector<CalendarSourceDescriptor> EdsCalendarProvider::Worker::writableEventCalendars()
{
    std::vector<CalendarSourceDescriptor> result;
    if (!registryAnswers())
        return result;
    // The default calendar is fetched so that `sources` puts it first, provided it is enabled and
    // writable.
    Owned<ESource> preferred(e_source_registry_ref_default_calendar(m_registry));
    for (const Owned<ESource> &source : sources(E_SOURCE_EXTENSION_CALENDAR, preferred.get()))
        if (isWritable(source.get(), E_CAL_CLIENT_SOURCE_TYPE_EVENTS))
            result.push_back(descriptor(source.get()));
    return result;
}

// Stores an event in the calendar it names and returns the stored copy, projected back to the
// display calendar.
CalendarEventItem EdsCalendarProvider::Worker::createEvent(const CalendarEventItem &event, const Calendar &display)
{
    if (!registryAnswers())
        throw ReminderError::unavailable(kEventAccessClosed);
    // An event without a calendar identifier gives a null source and is refused below; no default
    // calendar is substituted.
    Owned<ESource> source(event.calendarID ? e_source_registry_ref_source(m_registry, event.calendarID->c_str())
                                           : nullptr);
    if (!source || !e_source_has_extension(source.get(), E_SOURCE_EXTENSION_CALENDAR) ||
        !isWritable(source.get(), E_CAL_CLIENT_SOURCE_TYPE_EVENTS))
        throw ReminderError::unavailable(kCalendarNotWritable);
    ECalClient *client = connect(source.get(), E_CAL_CLIENT_SOURCE_TYPE_EVENTS);

    const Calendar system(systemZoneIdentifier(), display.firstWeekday(), display.minimumDaysInFirstWeek());
    // The projection moves the event to the system calendar, matching how `events` reads it back.
    const CalendarEventItem stored = event.projected(display, system);
    // An all-day event consists of dates and gets no zone. A timed event keeps the display zone;
    // when that name has no built-in zone, `zone` is null and `zoneCalendar` falls back to UTC.
    ICalTimezone *zone = event.isAllDay ? nullptr : builtinZone(display.timeZoneIdentifier());
    const Calendar zoneCalendar(zone ? display.timeZoneIdentifier() : std::string("UTC"));
    // The zone goes to the store before the component that refers to it.
    addZone(client, zone);
    Owned<ICalComponent> component(Conversion::newEventComponent(stored, system, zoneCalendar, zone));
    // Same-time events read in the order they were made: agendas break ties by identifier.
    const std::string uid = ZazovoruVoda::creationOrderedItemIdentifier(ZazovoruVoda::Date::now());
    i_cal_component_set_uid(component.get(), uid.c_str());

    ErrorHolder error;
    gchar *createdUID = nullptr;
    if (!e_cal_client_create_object_sync(client, component.get(), E_CAL_OPERATION_FLAG_NONE, &createdUID, m_cancellable,
                                         error.out()))
        error.raise();
    // The store may assign another identifier than the one proposed, and the read below must use
    // the one it returned.
    const std::string savedUID = createdUID ? createdUID : uid;
    g_free(createdUID);

    ICalComponent *savedRaw = nullptr;
    // Reusing the error holder is possible because this point is reached after a successful
    // create, which left it empty.
    if (!e_cal_client_get_object_sync(client, savedUID.c_str(), nullptr, &savedRaw, m_cancellable, error.out()))
        error.raise();
    Owned<ICalComponent> saved(savedRaw);
    Owned<ICalTime> start(i_cal_component_get_dtstart(saved.get()));
    Owned<ICalTime> end(i_cal_component_get_dtend(saved.get()));
    ICalTimezone *systemZone = builtinZone(system.timeZoneIdentifier());
    const CalendarEventItem read = Conversion::eventFrom(
        saved.get(), start.get(), end.get(), systemZone ? systemZone : i_cal_timezone_get_utc_timezone(),
        text(e_source_get_uid(source.get())), text(e_source_get_display_name(source.get())), system);
    // `read` is in the system calendar, so it takes the opposite projection to the one applied
    // before saving.
    return read.projected(system, display);
}

// Collects the tasks of the enabled lists, the default list first, and within a list in the order
// the store gives them.
std::vector<ReminderItem> EdsCalendarProvider::Worker::reminders()
{
    if (!registryAnswers())
        throw ReminderError::unavailable(kNoService);
    const std::string systemZone = systemZoneIdentifier();
    std::vector<ReminderItem> result;
    Owned<ESource> preferred(e_source_registry_ref_default_task_list(m_registry));
    for (const Owned<ESource> &source : sources(E_SOURCE_EXTENSION_TASK_LIST, preferred.get())) {
        // A list that cannot be opened or read fails the whole read with the program's own sentence: the store's
        // text is a developer's message, often untranslated.
        ECalClient *client = nullptr;
        try {
            client = connect(source.get(), E_CAL_CLIENT_SOURCE_TYPE_TASKS);
        } catch (const ReminderError &) {
            throw ReminderError::unavailable(kRemindersUnread);
        }
        GSList *components = nullptr;
        ErrorHolder error;
        // The query `#t` is the constant true, so completed tasks are fetched as well.
        if (!e_cal_client_get_object_list_sync(client, "#t", &components, m_cancellable, error.out()))
            throw ReminderError::unavailable(kRemindersUnread);
        // Being writable is a property of the list, so it is read once and given to each of its
        // reminders.
        const bool writable = !e_client_is_readonly(E_CLIENT(client));
        const std::string listID = text(e_source_get_uid(source.get()));
        const std::string listTitle = text(e_source_get_display_name(source.get()));
        for (GSList *link = components; link; link = link->next) {
            auto *component = static_cast<ICalComponent *>(link->data);
            // A changed occurrence of a repeating task is part of its series, not a reminder of its own.
            if (hasRecurrenceID(component))
                continue;
            result.push_back(
                Conversion::reminderFrom(component, listID, listTitle, writable, resolver(client), systemZone));
        }
        // Frees the list together with its components, so this has to come after the loop that
        // converts them.
        g_slist_free_full(components, g_object_unref);
    }
    return result;
}

std::vector<ReminderCalendar> EdsCalendarProvider::Worker::writableReminderCalendars()
{
    std::vector<ReminderCalendar> result;
    if (!registryAnswers())
        return result;
    Owned<ESource> preferred(e_source_registry_ref_default_task_list(m_registry));
    // Checking `isWritable` connects to each list, so this call can take as long as opening them.
    for (const Owned<ESource> &source : sources(E_SOURCE_EXTENSION_TASK_LIST, preferred.get()))
        if (isWritable(source.get(), E_CAL_CLIENT_SOURCE_TYPE_TASKS))
            result.push_back({text(e_source_get_uid(source.get())), text(e_source_get_display_name(source.get()))});
    return result;
}

ReminderItem EdsCalendarProvider::Worker::saveReminder(const ReminderItem &reminder, bool creating)
{
    if (!registryAnswers())
        throw ReminderError::unavailable(kReminderAccessClosed);
    const std::string systemZone = systemZoneIdentifier();
    ECalClient *client = nullptr;
    Owned<ESource> source;
    Owned<ECalComponent> todo;
    bool dueChanged = true;
    bool fromTemplate = false;

    if (creating) {
        // A new reminder without a list goes to the default task list. An edit never reads
        // `calendarID`: the reminder stays in the list where `locate` finds it.
        source.reset(reminder.calendarID ? e_source_registry_ref_source(m_registry, reminder.calendarID->c_str())
                                         : e_source_registry_ref_default_task_list(m_registry));
        if (!source || !e_source_has_extension(source.get(), E_SOURCE_EXTENSION_TASK_LIST) ||
            !isWritable(source.get(), E_CAL_CLIENT_SOURCE_TYPE_TASKS))
            throw ReminderError::unavailable(kNoWritableList);
        client = connect(source.get(), E_CAL_CLIENT_SOURCE_TYPE_TASKS);
        // Matches on the identifier the reminder had before its deletion, so the caller must pass
        // the deleted item with its old `id`.
        if (m_deleted && m_deleted->id == reminder.id) {
            // Undoing a deletion: the removed VTODO comes back whole (alarms, repetition, priority), under a
            // new identifier since the store may still remember the old one as deleted.
            todo.reset(e_cal_component_clone(m_deleted->todo.get()));
            fromTemplate = true;
            // The restored task already carries a due date, so `applyReminder` is told whether the
            // requested one differs. For a blank task `dueChanged` keeps its initial true.
            dueChanged = Conversion::dueOf(e_cal_component_get_icalcomponent(todo.get()), resolver(client),
                                           systemZone) != reminder.due;
        } else {
            todo.reset(e_cal_component_new());
            e_cal_component_set_new_vtype(todo.get(), E_CAL_COMPONENT_TODO);
        }
        // Applies to a restored clone too, replacing the identifier copied from the deleted task.
        e_cal_component_set_uid(todo.get(),
                                ZazovoruVoda::creationOrderedItemIdentifier(ZazovoruVoda::Date::now()).c_str());
        Owned<ICalTime> now(i_cal_time_new_current_with_zone(i_cal_timezone_get_utc_timezone()));
        e_cal_component_set_created(todo.get(), now.get());
    } else {
        auto found = locate(reminder.id);
        if (!found)
            throw ReminderError::unavailable(kReminderMoved);
        client = found->client;
        if (e_client_is_readonly(E_CLIENT(client)))
            throw ReminderError::unavailable(kReadOnlyList);
        // `e_client_get_source` lends its source, while `Owned` releases what it holds, so a
        // reference is added first.
        source.reset(static_cast<ESource *>(g_object_ref(e_client_get_source(E_CLIENT(client)))));
        dueChanged = Conversion::dueOf(found->component.get(), resolver(client), systemZone) != reminder.due;
        todo.reset(e_cal_component_new_from_icalcomponent(found->component.release()));
    }

    ICalTimezone *dueZone = nullptr;
    // A zone matters for a changed due date with a time. A date alone has none, and an unchanged
    // due needs no zone added.
    if (dueChanged && reminder.due && reminder.due->hasTime()) {
        // An unknown zone name falls back to the system zone; if that is unknown as well,
        // `dueZone` stays null and `addZone` does nothing.
        dueZone = builtinZone(reminder.due->timeZoneIdentifier);
        if (!dueZone)
            dueZone = builtinZone(systemZone);
        addZone(client, dueZone);
    }
    Conversion::applyReminder(todo.get(), reminder, dueChanged, dueZone);
    Owned<ICalTime> now(i_cal_time_new_current_with_zone(i_cal_timezone_get_utc_timezone()));
    e_cal_component_set_last_modified(todo.get(), now.get());

    ICalComponent *raw = e_cal_component_get_icalcomponent(todo.get());
    ErrorHolder error;
    std::string uid = text(e_cal_component_get_uid(todo.get()));
    if (creating) {
        gchar *createdUID = nullptr;
        if (!e_cal_client_create_object_sync(client, raw, E_CAL_OPERATION_FLAG_NONE, &createdUID, m_cancellable,
                                             error.out()))
            error.raise();
        // The store's own identifier wins when it returns one; otherwise the proposed one stands.
        if (createdUID)
            uid = createdUID;
        g_free(createdUID);
        // The template is dropped after the create has succeeded, so a failed restore can be tried
        // again with the same reminder.
        if (fromTemplate)
            m_deleted.reset();
    } else if (!e_cal_client_modify_object_sync(client, raw, E_CAL_OBJ_MOD_ALL, E_CAL_OPERATION_FLAG_NONE,
                                                m_cancellable, error.out())) {
        error.raise();
    }
    // Lets the next `locate` for this reminder ask the right list first.
    m_reminderLists[uid] = text(e_source_get_uid(source.get()));

    ICalComponent *savedRaw = nullptr;
    if (!e_cal_client_get_object_sync(client, uid.c_str(), nullptr, &savedRaw, m_cancellable, error.out()))
        error.raise();
    Owned<ICalComponent> saved(savedRaw);
    // Built from the copy read back, so changes the store made while saving reach the caller.
    return Conversion::reminderFrom(saved.get(), text(e_source_get_uid(source.get())),
                                    text(e_source_get_display_name(source.get())),
                                    !e_client_is_readonly(E_CLIENT(client)), resolver(client), systemZone);
}

// Removes the reminder and keeps a full copy, so that saving the same item again with `creating`
// set can restore it.
void EdsCalendarProvider::Worker::deleteReminder(const ReminderItem &reminder)
{
    if (!registryAnswers())
        throw ReminderError::unavailable(kDeleteAccessClosed);
    auto found = locate(reminder.id);
    if (!found)
        throw ReminderError::unavailable(kReminderGone);
    if (e_client_is_readonly(E_CLIENT(found->client)))
        throw ReminderError::unavailable(kReadOnlyList);
    // The component is cloned because the new `ECalComponent` takes ownership of what it is given,
    // while `found` still owns the original. The copy is taken before the removal.
    Owned<ECalComponent> snapshot(
        e_cal_component_new_from_icalcomponent(i_cal_component_clone(found->component.get())));
    ErrorHolder error;
    // The null recurrence identifier together with `E_CAL_OBJ_MOD_ALL` removes a repeating task as
    // a whole series.
    if (!e_cal_client_remove_object_sync(found->client, reminder.id.c_str(), nullptr, E_CAL_OBJ_MOD_ALL,
                                         E_CAL_OPERATION_FLAG_NONE, m_cancellable, error.out()))
        error.raise();
    // Set once the removal has succeeded. There is one slot: deleting A and then B leaves B alone
    // restorable with its alarms and repetition.
    m_deleted = DeletedTemplate{reminder.id, std::move(snapshot)};
    m_reminderLists.erase(reminder.id);
}

// Receives one expanded occurrence at a time. `start` and `end` belong to that occurrence, whereas
// the dates inside a repeating component may be those of its series.
gboolean EdsCalendarProvider::Worker::collectInstance(ICalComponent *component, ICalTime *start, ICalTime *end,
                                                      gpointer data, GCancellable *, GError **)
{
    auto *sink = static_cast<InstanceSink *>(data);
    sink->items->push_back(Conversion::eventFrom(component, start, end, sink->systemZone, sink->calendarID,
                                                 sink->calendarName, sink->system));
    // TRUE asks for the next instance; FALSE would end the expansion early.
    return TRUE;
}

// Looks up zones by the identifiers that components use, asking the client they came from. The
// returned function holds the plain client and cancellable pointers, so it must not outlive them.
// A failed lookup gives null, and the zone found remains the client's property.
Conversion::ZoneResolver EdsCalendarProvider::Worker::resolver(ECalClient *client)
{
    return [client, cancellable = m_cancellable](const char *tzid) -> ICalTimezone * {
        ICalTimezone *zone = nullptr;
        if (!e_cal_client_get_timezone_sync(client, tzid, &zone, cancellable, nullptr))
            return nullptr;
        return zone;
    };
}

void EdsCalendarProvider::Worker::addZone(ECalClient *client, ICalTimezone *zone)
{
    // UTC needs no definition in the store, and null means that the item has no zone to add.
    if (!zone || zone == i_cal_timezone_get_utc_timezone())
        return;
    ErrorHolder error;
    if (!e_cal_client_add_timezone_sync(client, zone, m_cancellable, error.out()))
        error.raise();
}

// Lists the enabled sources having the extension, `preferred` first and the rest by display name.
// With the default "Work" beside "Home" and "Errands", the order is Work, Errands, Home.
std::vector<Owned<ESource>> EdsCalendarProvider::Worker::sources(const char *extension, ESource *preferred)
{
    std::vector<Owned<ESource>> result;
    GList *listed = e_source_registry_list_enabled(m_registry, extension);
    for (GList *link = listed; link; link = link->next)
        result.emplace_back(static_cast<ESource *>(link->data));
    // Frees the list cells alone: the reference each cell carried now belongs to an `Owned` in
    // `result`.
    g_list_free(listed);
    const std::string preferredUID = preferred ? text(e_source_get_uid(preferred)) : std::string();
    std::stable_sort(result.begin(), result.end(), [&](const Owned<ESource> &a, const Owned<ESource> &b) {
        // An empty preferred identifier matches nothing, so without a default source the order is
        // by name alone.
        const bool aFirst = !preferredUID.empty() && preferredUID == text(e_source_get_uid(a.get()));
        const bool bFirst = !preferredUID.empty() && preferredUID == text(e_source_get_uid(b.get()));
        if (aFirst != bFirst)
            return aFirst;
        return ZazovoruVoda::Text::localizedStandardCompare(text(e_source_get_display_name(a.get())),
                                                            text(e_source_get_display_name(b.get()))) < 0;
    });
    return result;
}

CalendarSourceDescriptor EdsCalendarProvider::Worker::descriptor(ESource *source)
{
    CalendarSourceDescriptor result{text(e_source_get_uid(source)), text(e_source_get_display_name(source)), {}};
    // The account is the display name of the parent source; it stays empty when there is no parent
    // or the registry does not know it.
    if (const char *parent = e_source_get_parent(source))
        if (Owned<ESource> account{e_source_registry_ref_source(m_registry, parent)})
            result.account = text(e_source_get_display_name(account.get()));
    return result;
}

bool EdsCalendarProvider::Worker::isWritable(ESource *source, ECalClientSourceType type)
{
    try {
        // Connects to the source to find out, since the read-only state is a property of the
        // opened client.
        return !e_client_is_readonly(E_CLIENT(connect(source, type)));
    } catch (const ReminderError &) {
        return false; // a list that cannot be opened takes no writes either
    }
}

// Asks the task lists in turn for the identifier and returns the component with the client that
// holds it, so that the caller writes to the same list. None means that no list returned it.
std::optional<EdsCalendarProvider::Worker::Located> EdsCalendarProvider::Worker::locate(const std::string &uid)
{
    Owned<ESource> preferred(e_source_registry_ref_default_task_list(m_registry));
    std::vector<Owned<ESource>> lists = sources(E_SOURCE_EXTENSION_TASK_LIST, preferred.get());
    // The list the reminder was last seen in is asked first.
    if (auto known = m_reminderLists.find(uid); known != m_reminderLists.end())
        std::stable_partition(lists.begin(), lists.end(), [&](const Owned<ESource> &source) {
            // The remembered list is a hint: it moves to the front, the others keep their order,
            // and they are still asked when the reminder is no longer there.
            return text(e_source_get_uid(source.get())) == known->second;
        });
    for (const Owned<ESource> &source : lists) {
        ECalClient *client = connect(source.get(), E_CAL_CLIENT_SOURCE_TYPE_TASKS);
        ICalComponent *component = nullptr;
        // A new holder for each list, since a list without the reminder leaves an error behind and
        // GLib calls expect an empty one.
        ErrorHolder error;
        if (e_cal_client_get_object_sync(client, uid.c_str(), nullptr, &component, m_cancellable, error.out()) &&
            component) {
            // Refreshes the hint, which also corrects it after a reminder has moved to another
            // list.
            m_reminderLists[uid] = text(e_source_get_uid(source.get()));
            return Located{client, Owned<ICalComponent>(component)};
        }
        // Cancellation has to end the search, or it would be reported as a missing reminder. Other
        // errors, such as an object not found, lead on to the next list.
        if (error.error && g_error_matches(error.error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
            error.raise();
    }
    return std::nullopt;
}

} // namespace QuorvelDarireri
