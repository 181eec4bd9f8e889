// Refresh, display time zone and the shared seven-day read of the calendar model.

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModelJobs.h"

#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"
#include "ZazovoruVoda/Calendar/ReminderNotificationProviding.h"

#include <algorithm>
#include <map>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

// Reads the system calendar and reminders on the worker and applies the answers on the main
// thread, either as a full refresh or as a seven-day read that several callers share. Both kinds
// take a number from m_refreshVersion when they start, and an answer whose number is no longer the
// current one is not applied. A seven-day read that starts during a refresh therefore locks that
// refresh out, and finishing it sees to it that the full read is made up for. Applying either
// answer publishes the model and then asks for a new notification schedule.
template <class F> auto orEmpty(F &&list) -> decltype(list())
{
    try {
        return list();
    } catch (const std::exception &) {
        return {};
    }
}

// A status that cannot be read counts as denied, so the rest of the read still reaches the model
// and the next notification pass sends an empty plan.
CalendarAccess notificationAccessOf(ReminderNotificationProviding &notifier)
{
    try {
        return notifier.authorizationStatus();
    } catch (const std::exception &) {
        return CalendarAccess::denied;
    }
}

} // namespace

/// Everything one refresh reads on the worker, in the order it is asked.
struct CalendarModel::RefreshRead
{
    CalendarAccess calendarAccess = CalendarAccess::notDetermined;
    CalendarAccess remindersAccess = CalendarAccess::notDetermined;
    // Tells "not asked" from "asked and failed": the first clears the model's events, the second
    // leaves the displayed ones as they were.
    bool readEvents = false;
    Outcome<std::vector<CalendarEventItem>> displayed;
    // Empty when the calendar could give no interval for the current day; the model's list for
    // today is then left alone.
    std::optional<Outcome<std::vector<CalendarEventItem>>> today;
    Outcome<std::vector<CalendarEventItem>> upcoming;
    // Travels with the events so that the model records the interval that was really read, even if
    // the clock has moved on since.
    DateInterval upcomingInterval;
    std::vector<CalendarSourceDescriptor> sources;
    std::vector<CalendarSourceDescriptor> writableEventCalendars;
    bool readReminders = false;
    Outcome<std::vector<ReminderItem>> reminders;
    // The access asked again once the reminders were read, because the user can withdraw it during
    // the read.
    CalendarAccess remindersAccessAfter = CalendarAccess::notDetermined;
    std::vector<ReminderCalendar> writableCalendars;
    CalendarAccess notificationAccess = CalendarAccess::notDetermined;
};

void CalendarModel::refresh(std::function<void()> done)
{
    // From here on, answers of earlier refreshes and seven-day reads no longer match the current
    // number and are not applied.
    const std::int64_t generation = ++m_refreshVersion;
    // Kept apart from m_refreshVersion, which other reads raise too; finishMiniFlight() compares
    // it to learn whether a refresh began after its flight.
    m_latestRefresh = generation;
    m_isLoading = true;
    publish();
    Q_EMIT refreshStarted();

    // All inputs are copied before the job is submitted, so the worker never reads the model's own
    // fields.
    const Calendar model = calendar();
    const DateInterval displayed = displayedInterval();
    const std::optional<DateInterval> today = model.dayInterval(now());
    const DateInterval upcoming = upcomingInterval();
    const ReminderPreferences preferences = m_preferences;
    auto system = m_system;
    auto notifier = m_notifier;

    onWorker(
        [=]() {
            RefreshRead read;
            read.calendarAccess = system->authorizationStatus(false);
            read.remindersAccess = system->authorizationStatus(true);
            read.upcomingInterval = upcoming;
            if (preferences.calendarConnected && read.calendarAccess == CalendarAccess::granted) {
                read.readEvents = true;
                read.displayed =
                    Outcome<std::vector<CalendarEventItem>>::capture([&] { return system->events(displayed, model); });
                if (today)
                    read.today =
                        Outcome<std::vector<CalendarEventItem>>::capture([&] { return system->events(*today, model); });
                read.upcoming =
                    Outcome<std::vector<CalendarEventItem>>::capture([&] { return system->events(upcoming, model); });
                // The listings cannot fail by contract; a source that throws anyway lists nothing this time.
                read.sources = orEmpty([&] { return system->calendarSources(); });
                read.writableEventCalendars = orEmpty([&] { return system->writableEventCalendars(); });
            }
            if (preferences.remindersConnected && read.remindersAccess == CalendarAccess::granted) {
                read.readReminders = true;
                read.reminders = Outcome<std::vector<ReminderItem>>::capture([&] { return system->reminders(); });
                read.remindersAccessAfter = system->authorizationStatus(true);
                if (read.reminders.ok())
                    read.writableCalendars = orEmpty([&] { return system->writableReminderCalendars(); });
            }
            read.notificationAccess = notificationAccessOf(*notifier);
            return read;
        },
        [this, generation, done = std::move(done)](RefreshRead read) {
            // A newer refresh, a mini read or a change of a system reminder has taken over: this read is older
            // than what the model shows, and the newer one owns `isLoading`.
            if (generation == m_refreshVersion)
                applyRefresh(generation, read);
            // Called for an outdated answer too, so a waiting caller is released whether or not
            // its read was applied. It is not called once the model is gone.
            if (done)
                done();
        });
}

void CalendarModel::applyRefresh(std::int64_t, const RefreshRead &read)
{
    m_calendarAccess = read.calendarAccess;
    m_remindersAccess = read.remindersAccess;
    m_accessAnswered = true;

    // The preference is checked again because the calendar can be disconnected while the worker
    // reads; the events are then cleared instead of shown.
    if (read.readEvents && m_preferences.calendarConnected) {
        if (read.displayed.ok())
            m_events = *read.displayed.value;
        else
            setErrorMessage("系统日历读取失败：" + read.displayed.error);
        if (read.today) {
            if (read.today->ok())
                m_todayEvents = *read.today->value;
            else
                setErrorMessage("今日系统日历读取失败：" + read.today->error);
        }
        if (read.upcoming.ok()) {
            // The events and their interval are set together. On failure the interval is dropped,
            // so the older events no longer count as loaded.
            m_overviewEventValues = *read.upcoming.value;
            m_overviewLoadedInterval = read.upcomingInterval;
            m_overviewReadError.reset();
        } else {
            m_overviewLoadedInterval.reset();
            m_overviewReadError = "日程读取失败";
            setErrorMessage("首页七天日历读取失败：" + read.upcoming.error);
        }
        m_calendarSources = read.sources;
        m_writableEventCalendars = read.writableEventCalendars;

        // Sources seen only on events, keyed as the visibility filter keys them.
        std::set<std::string> known;
        for (const auto &source : m_calendarSources)
            known.insert(source.id);
        std::map<std::string, std::string> extra;
        // All three lists are searched, since a source may have events today or in the coming days
        // but none in the displayed month.
        for (const auto *list : {&m_events, &m_todayEvents, &m_overviewEventValues})
            for (const auto &event : *list) {
                const std::string key = sourceKey(event);
                // The first name found for a key wins. Two events with the key "a" named "Work"
                // and "Office" add one source, "Work".
                if (!known.contains(key))
                    extra.try_emplace(key, event.calendarName);
            }
        std::vector<CalendarSourceDescriptor> added;
        added.reserve(extra.size());
        for (const auto &[key, name] : extra)
            added.push_back({key, name, ""});
        // The map yields its entries in key order and the stable sort keeps that order among equal
        // titles, so the list does not shuffle between refreshes. They follow the system's own
        // sources.
        std::stable_sort(added.begin(), added.end(), [](const auto &a, const auto &b) { return a.title < b.title; });
        m_calendarSources.insert(m_calendarSources.end(), added.begin(), added.end());
    } else {
        m_events.clear();
        m_todayEvents.clear();
        m_overviewEventValues.clear();
        m_overviewLoadedInterval.reset();
        m_calendarSources.clear();
        m_writableEventCalendars.clear();
        m_overviewReadError.reset();
    }

    if (read.readReminders) {
        if (read.reminders.ok()) {
            // If the access went away during the read, the list is not taken over and the previous
            // reminders stay until a later read.
            if (m_preferences.remindersConnected && read.remindersAccessAfter == CalendarAccess::granted) {
                m_systemReminders = *read.reminders.value;
                m_writableCalendars = read.writableCalendars;
                m_remindersReadError.reset();
            }
        } else {
            // A failed read keeps the reminders already held and only records the error.
            m_remindersReadError = "系统提醒读取失败";
            setErrorMessage("系统提醒事项读取失败：" + read.reminders.error);
        }
    } else {
        m_systemReminders.clear();
        m_writableCalendars.clear();
        m_remindersReadError.reset();
    }

    m_notificationAccess = read.notificationAccess;
    m_isLoading = false;
    publish();
    // Comes after the new reminders and notification access are in place, because the plan is
    // built from both.
    scheduleNotificationRefresh();
}

void CalendarModel::setDisplayTimeZone(const std::string &zone)
{
    const std::string previous = m_displayTimeZone;
    m_displayTimeZone = zone;
    displayTimeZoneChanged(previous);
}

// Keeps the selected day and the displayed month on the same calendar date, not at the same
// instant. Midnight of 10 March in Tokyo is still 9 March in New York, so the fields 10 March are
// read in the old zone and turned into a date in the new one.
void CalendarModel::displayTimeZoneChanged(const std::string &previous)
{
    if (previous == m_displayTimeZone)
        return;
    // The loaded seven days were bounded by the old zone's midnights, so they no longer count as
    // loaded.
    m_overviewLoadedInterval.reset();
    const Calendar before(previous);
    const Calendar after = calendar();
    for (Date *date : {&m_selectedDay, &m_displayedMonth}) {
        const auto fields = before.components(*date);
        // A date that cannot be taken apart or rebuilt keeps its instant.
        if (!fields)
            continue;
        if (const auto moved = after.date(*fields->year, *fields->month, *fields->day))
            *date = *moved;
    }
    publish();
    startRefreshTask();
}

// ===== mini agenda =====

CalendarModel::MiniReadKey CalendarModel::miniReadKey(const std::string &timeZone) const
{
    const Calendar read(timeZone);
    const Date current = now();
    // Using the start of the day lets calls at 09:00 and 17:00 share a key, while a call after
    // midnight in that zone gets a new one.
    return {timeZone, read.startOfDay(current).value_or(current), m_preferences.calendarConnected,
            m_preferences.remindersConnected};
}

// Joins the flight under way even when its key differs; finishMiniFlight() then asks again for
// such a caller. The returned handle shares the cancellation flag with the waiter, so giving up
// needs no search through the list.
CalendarModel::MiniAgendaRead CalendarModel::readMiniAgenda(const std::string &timeZone, std::function<void()> done)
{
    auto cancelled = std::make_shared<bool>(false);
    const MiniReadKey key = miniReadKey(timeZone);
    if (!m_miniReadFlight) {
        startMiniFlight(key, Calendar(timeZone));
    }
    m_miniReadFlight->waiters.push_back({key, std::move(done), cancelled});
    return MiniAgendaRead(cancelled);
}

void CalendarModel::startMiniFlight(const MiniReadKey &key, Calendar readCalendar)
{
    // With no flight under way, loading means a full refresh is.
    const bool supersedesRefresh = m_isLoading;
    // m_latestRefresh is left as it is, so a refresh locked out here can later be recognised as
    // older than the flight.
    ++m_refreshVersion;
    m_isLoading = true;
    // Seven calendar days with the key's day as the first: a start of 10 March ends at the start
    // of 17 March. If the end cannot be computed, the interval is empty.
    const DateInterval interval{key.start, readCalendar.addingDays(7, key.start).value_or(key.start)};
    m_miniReadFlight =
        std::make_unique<MiniReadFlight>(MiniReadFlight{Uuid::random(), key, m_refreshVersion, interval, {}});
    m_miniReadFlight->supersedesRefresh = supersedesRefresh;
    publish();

    // Copied because the continuation must recognise its own flight, which may have been replaced
    // by then.
    const Uuid id = m_miniReadFlight->id;
    auto system = m_system;
    auto notifier = m_notifier;
    onWorker(
        [=]() {
            MiniReadResult result;
            if (key.calendarConnected && system->authorizationStatus(false) == CalendarAccess::granted) {
                try {
                    result.events = system->events(interval, readCalendar);
                } catch (const std::exception &) {
                    // The events stay without a value here, which applyMiniRead() takes as a
                    // failure.
                    result.eventError = "日程读取失败";
                }
            } else {
                // A calendar that is not connected or not granted gives an empty list, which
                // counts as an answer and not as a failure.
                result.events.emplace();
            }
            if (key.remindersConnected && system->authorizationStatus(true) == CalendarAccess::granted) {
                try {
                    result.reminders = system->reminders();
                } catch (const std::exception &) {
                    result.reminderError = "系统提醒读取失败";
                }
            } else {
                result.reminders.emplace();
            }
            result.notificationAccess = notificationAccessOf(*notifier);
            // What the apply step reads anew, read here so that the main thread never waits for the system.
            result.calendarAccess = system->authorizationStatus(false);
            result.remindersAccess = system->authorizationStatus(true);
            if (key.remindersConnected && result.remindersAccess == CalendarAccess::granted)
                result.writableCalendars = orEmpty([&] { return system->writableReminderCalendars(); });
            return result;
        },
        [this, id](MiniReadResult result) { finishMiniFlight(id, result); });
}

void CalendarModel::finishMiniFlight(const Uuid &id, const MiniReadResult &result)
{
    if (!m_miniReadFlight || m_miniReadFlight->id != id)
        return;
    // Taken out of the model before any callback runs, so a caller that asks again from its
    // callback starts a new flight and does not join the finished one.
    const std::unique_ptr<MiniReadFlight> flight = std::move(m_miniReadFlight);
    // When a newer refresh has taken over, it owns the loading mark and clears it itself.
    if (flight->version == m_refreshVersion) {
        m_isLoading = false;
        publish();
    }
    std::vector<MiniReadWaiter> others;
    bool applied = false;
    for (auto &waiter : flight->waiters) {
        // A caller that went away wants neither its answer nor the read applied on its behalf.
        if (waiter.cancelled && *waiter.cancelled)
            continue;
        if (waiter.key != flight->key) {
            others.push_back(std::move(waiter));
            continue;
        }
        // The result is applied once however many callers share the key, and only while no newer
        // read has begun and the connections are still those it was read with. The callers are
        // answered even when it is not applied.
        if (!applied && flight->version == m_refreshVersion &&
            flight->key.calendarConnected == m_preferences.calendarConnected &&
            flight->key.remindersConnected == m_preferences.remindersConnected) {
            applyMiniRead(flight->key, result);
            applied = true;
        }
        if (waiter.done)
            waiter.done();
    }
    // Callers that joined a flight for another day, zone or connection state ask again for their own.
    for (auto &waiter : others) {
        // The first of these starts a flight unless a callback above already did, and the others
        // join it. The key is built anew from the zone, so the day is the current one and not the
        // day of the first request.
        readMiniAgenda(waiter.key.timeZone, std::move(waiter.done));
        // The new read's waiter keeps the caller's own cancellation.
        m_miniReadFlight->waiters.back().cancelled = waiter.cancelled;
    }
    // The refresh this flight locked out is read again, whether the flight applied (it reads the seven days alone)
    // or every caller went away, unless a later refresh reads it anyway; a flight asked for next waits for it first.
    if (flight->supersedesRefresh) {
        // The debt passes to the next flight. Otherwise the numbers decide: a refresh numbered 4
        // locked out by flight 5 is started again, but if refresh 6 has begun since, it already
        // covers the same data.
        if (m_miniReadFlight)
            m_miniReadFlight->supersedesRefresh = true;
        else if (m_latestRefresh < flight->version)
            startRefreshTask();
    }
}

// Replaces only the seven-day events, the reminders and the access states. The displayed month,
// today's list and the sources keep their values until a full refresh.
void CalendarModel::applyMiniRead(const MiniReadKey &key, const MiniReadResult &result)
{
    m_calendarAccess = result.calendarAccess;
    m_remindersAccess = result.remindersAccess;
    m_accessAnswered = true;
    if (m_preferences.calendarConnected && m_calendarAccess == CalendarAccess::granted) {
        if (result.events) {
            m_overviewEventValues = *result.events;
            const Calendar read(key.timeZone);
            // The same span that startMiniFlight() read, computed again from the key.
            m_overviewLoadedInterval = DateInterval{key.start, read.addingDays(7, key.start).value_or(key.start)};
        } else {
            m_overviewLoadedInterval.reset();
        }
        // Holds no value after a successful read, so this also clears an earlier error.
        m_overviewReadError = result.eventError;
    } else {
        m_overviewEventValues.clear();
        m_overviewLoadedInterval.reset();
        m_overviewReadError.reset();
    }
    if (m_preferences.remindersConnected && m_remindersAccess == CalendarAccess::granted) {
        // After a failed read the previous reminders stay, with the error recorded beside them.
        if (result.reminders)
            m_systemReminders = *result.reminders;
        m_writableCalendars = result.writableCalendars;
        m_remindersReadError = result.reminderError;
    } else {
        m_systemReminders.clear();
        m_writableCalendars.clear();
        m_remindersReadError.reset();
    }
    m_notificationAccess = result.notificationAccess;
    publish();
    scheduleNotificationRefresh();
}

} // namespace QuorvelDarireri
