/*
 * Plays a calendar and reminder store in memory, with settings that decide whether access is
 * granted, which failure a call meets and how writes are kept. Events live in two places:
 * `storedEvents` are handed back as given, while `keptEvents` hold calendar fields that are
 * expanded into occurrences on each read. `keeping` chooses between refusing, echoing, plainly
 * storing and imitating the system store with its lists, read-only rules and alarms. Calls are
 * counted and their arguments recorded so that a test can look at them afterwards. Helpers whose
 * names end in "Locked" take no lock themselves and need `m_mutex` held by the caller.
 */
#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/AIDecimalText.h"
#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <algorithm>

namespace ZazovoruVoda {

namespace {

/// The machine's zone with the display calendar's week rules: the calendar a system store keeps its days in.
Calendar systemCalendar(const Calendar &display)
{
    return Calendar(Calendar::current().timeZoneIdentifier(), display.firstWeekday(), display.minimumDaysInFirstWeek());
}

// The list's title and writability are filled in from the list on each read, so a reminder follows
// its list and not the values it was saved with.
ReminderItem withList(ReminderItem reminder, const FakeCalendarSystem::List &list)
{
    reminder.calendarName = list.title;
    reminder.isWritable = list.writable;
    return reminder;
}

} // namespace

// Both kinds of access start from the same value. The two refusals are the messages thrown for a
// save and a delete under `Keeping::nothing`.
FakeCalendarSystem::FakeCalendarSystem(CalendarAccess access, std::string saveRefusal, std::string deleteRefusal)
    : calendarAccess(access), remindersAccess(access), m_saveRefusal(std::move(saveRefusal)),
      m_deleteRefusal(std::move(deleteRefusal))
{
}

// Runs the default constructor first, so a preset states only what differs from it, and `isolated`
// changes nothing.
FakeCalendarSystem::FakeCalendarSystem(Preset preset) : FakeCalendarSystem()
{
    switch (preset) {
    case Preset::isolated:
        break;
    case Preset::inMemory:
        calendarAccess = CalendarAccess::granted;
        remindersAccess = CalendarAccess::granted;
        onRequest = RequestAnswer::grant;
        keeping = Keeping::asGiven;
        lists = {{"list-1", "提醒"}};
        break;
    case Preset::systemStore:
        calendarAccess = CalendarAccess::granted;
        remindersAccess = CalendarAccess::granted;
        onRequest = RequestAnswer::asItStands;
        keeping = Keeping::asTheStore;
        defaultListID = "fake-default";
        lists = {{"fake-default", "个人", true}};
        sources = {{"fake-calendar", "个人日历", ""}};
        writableEvents = sources;
        break;
    }
}

void FakeCalendarSystem::setEvents(std::vector<CalendarEventItem> events)
{
    const std::lock_guard lock(m_mutex);
    storedEvents = std::move(events);
}

std::vector<CalendarEventItem> FakeCalendarSystem::heldEvents() const
{
    const std::lock_guard lock(m_mutex);
    return storedEvents;
}

void FakeCalendarSystem::setSources(std::vector<CalendarSourceDescriptor> newSources)
{
    const std::lock_guard lock(m_mutex);
    sources = std::move(newSources);
}

// The ids count only while a source with the same id exists, since they are matched against
// `sources` on each query. Once a refusal is set, creating an event in a calendar that is not
// writable throws it instead of falling back to the base class.
void FakeCalendarSystem::setWritableEventCalendarIDs(std::vector<std::string> ids, std::string refusal)
{
    const std::lock_guard lock(m_mutex);
    m_writableCalendarIDs = std::move(ids);
    m_createRefusal = std::move(refusal);
}

void FakeCalendarSystem::setReminders(std::vector<ReminderItem> reminders)
{
    const std::lock_guard lock(m_mutex);
    storedReminders = std::move(reminders);
}

void FakeCalendarSystem::setReminderLists(const std::vector<ReminderCalendar> &newLists)
{
    const std::lock_guard lock(m_mutex);
    lists.clear();
    for (const ReminderCalendar &list : newLists)
        lists.push_back({list.id, list.title, true});
}

void FakeCalendarSystem::setEventFailure(std::optional<ReminderError> newFailure)
{
    const std::lock_guard lock(m_mutex);
    eventFailure = std::move(newFailure);
}

// Records the offence in a flag instead of throwing, so the call under test goes on as usual and
// the test reads the flag later.
void FakeCalendarSystem::noteCall()
{
    if (std::this_thread::get_id() == forbiddenThread.load())
        calledOnForbiddenThread = true;
}

CalendarAccess FakeCalendarSystem::authorizationStatus(bool reminders)
{
    noteCall();
    ++authorizationQueries;
    if (!answering)
        return CalendarAccess::restricted;
    return reminders ? remindersAccess.load() : calendarAccess.load();
}

bool FakeCalendarSystem::requestAccess(bool reminders)
{
    noteCall();
    ++permissionRequests;
    {
        // The lock covers only the look at `failure`; the access values and the answer setting
        // below are atomics.
        const std::lock_guard lock(m_mutex);
        if (failure)
            throw *failure;
    }
    if (!answering)
        return false;
    std::atomic<CalendarAccess> &access = reminders ? remindersAccess : calendarAccess;
    switch (onRequest.load()) {
    case RequestAnswer::refuse:
        return false;
    // Nobody is there to answer a prompt here, so undecided calendar access turns into denied,
    // while undecided reminder access stays undecided. Both return false.
    case RequestAnswer::asItStands:
        if (!reminders && access == CalendarAccess::notDetermined)
            access = CalendarAccess::denied;
        return access == CalendarAccess::granted;
    case RequestAnswer::grant:
        access = CalendarAccess::granted;
        return true;
    case RequestAnswer::deny:
        access = CalendarAccess::denied;
        return false;
    }
    return false;
}

// Collects the events that overlap the interval: first the plain ones in the order they are held,
// then the occurrences of the kept ones. Only the second group is sorted by start, so the whole
// result is not in time order when both are present.
std::vector<CalendarEventItem> FakeCalendarSystem::readEvents(const DateInterval &interval, const Calendar *display)
{
    noteCall();
    ++reads;
    ++eventReads;
    const std::lock_guard lock(m_mutex);
    // Noted before the failures below, so that a read that throws still shows up among the asked
    // intervals.
    m_askedIntervals.push_back(interval);
    if (eventFailure)
        throw *eventFailure;
    if (failure)
        throw *failure;
    if (!answering)
        throw ReminderError::unavailable(kNoService);
    std::vector<CalendarEventItem> result;
    for (const CalendarEventItem &event : storedEvents)
        if (event.overlaps(interval))
            result.push_back(event);
    if (keptEvents.empty())
        return result;
    // Without a display calendar the machine's current one serves, and the projection then runs
    // between calendars of the same zone.
    const Calendar shown = display ? *display : Calendar::current();
    const Calendar system = systemCalendar(shown);
    std::vector<CalendarEventItem> expanded;
    for (const StoredEvent &stored : keptEvents) {
        // An event with a count of 3 and a repeat of 7 days gives the day offsets 0, 7 and 14.
        // Each occurrence is projected before the overlap test, so the test sees the times the
        // caller will see.
        for (int occurrence = 0; occurrence < stored.count; ++occurrence) {
            const CalendarEventItem item =
                occurrenceOf(stored, occurrence * stored.repeatDays, system).projected(system, shown);
            if (item.overlaps(interval))
                expanded.push_back(item);
        }
    }
    std::stable_sort(expanded.begin(), expanded.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
    result.insert(result.end(), expanded.begin(), expanded.end());
    return result;
}

std::vector<DateInterval> FakeCalendarSystem::askedIntervals() const
{
    const std::lock_guard lock(m_mutex);
    return m_askedIntervals;
}

void FakeCalendarSystem::clearAskedIntervals()
{
    const std::lock_guard lock(m_mutex);
    m_askedIntervals.clear();
}

int FakeCalendarSystem::heldReminderReads() const
{
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(m_held.size());
}

// Blocks until exactly `count` reads are waiting, not at least that many, and has no time limit.
// The wait is woken by each read that arrives while `holdReminders` is on.
void FakeCalendarSystem::awaitHeldReminderReads(int count) const
{
    std::unique_lock lock(m_mutex);
    m_heldArrived.wait(lock, [this, count] { return static_cast<int>(m_held.size()) == count; });
}

// Gives the same answer to the reads waiting at this moment. A read held after this call needs a
// release of its own.
void FakeCalendarSystem::releaseHeldReminders(const std::vector<ReminderItem> &reminders)
{
    {
        const std::lock_guard lock(m_mutex);
        // Taken before any answer, so that no read is answered twice.
        const std::deque<std::shared_ptr<HeldRead>> waiting = std::exchange(m_held, {});
        for (const auto &held : waiting)
            held->answer = reminders;
    }
    m_heldAnswered.notify_all();
}

std::vector<CalendarEventItem> FakeCalendarSystem::events(const DateInterval &interval)
{
    return readEvents(interval, nullptr);
}

std::vector<CalendarEventItem> FakeCalendarSystem::events(const DateInterval &interval, const Calendar &display)
{
    return readEvents(interval, &display);
}

std::vector<CalendarSourceDescriptor> FakeCalendarSystem::calendarSources()
{
    noteCall();
    const std::lock_guard lock(m_mutex);
    if (!answering)
        return {};
    return sources;
}

// Joins the calendars that are writable outright with the sources named by id. The outright ones
// come first, so they win when `createEvent` looks for the first match.
std::vector<CalendarSourceDescriptor> FakeCalendarSystem::writableLocked() const
{
    std::vector<CalendarSourceDescriptor> writable = writableEvents;
    for (const auto &source : sources)
        if (std::find(m_writableCalendarIDs.begin(), m_writableCalendarIDs.end(), source.id) !=
            m_writableCalendarIDs.end())
            writable.push_back(source);
    return writable;
}

std::vector<CalendarSourceDescriptor> FakeCalendarSystem::writableEventCalendars()
{
    noteCall();
    const std::lock_guard lock(m_mutex);
    if (!answering)
        return {};
    return writableLocked();
}

// Looks the title up at the time of asking, sources first, so kept events follow a renamed
// calendar. An unknown id gives an empty title.
std::string FakeCalendarSystem::calendarTitleLocked(const std::string &id) const
{
    for (const auto *group : {&sources, &writableEvents})
        for (const CalendarSourceDescriptor &calendar : *group)
            if (calendar.id == id)
                return calendar.title;
    return "";
}

// An event without a calendar id matches no writable calendar. Under `Keeping::asTheStore` that is
// refused; otherwise the set refusal is thrown or, without one, the base class decides. `writes`
// goes up only once a target is found.
CalendarEventItem FakeCalendarSystem::createEvent(const CalendarEventItem &event, const Calendar &display)
{
    noteCall();
    std::unique_lock lock(m_mutex);
    if (!answering)
        throw ReminderError::unavailable("日历权限已关闭，请重新接入系统日历。");
    const std::vector<CalendarSourceDescriptor> writable = writableLocked();
    const auto target = std::find_if(writable.begin(), writable.end(), [&](const CalendarSourceDescriptor &calendar) {
        return event.calendarID && calendar.id == *event.calendarID;
    });
    if (keeping == Keeping::asTheStore) {
        if (target == writable.end())
            throw ReminderError::unavailable("所选日历不可写入，请重新选择。");
        ++writes;
        return createInStoreLocked(event, *target, display);
    }
    if (target == writable.end()) {
        if (m_createRefusal)
            throw ReminderError::unavailable(*m_createRefusal);
        // The lock is let go first, so that the base class runs without `m_mutex` held and may
        // call this object's locking methods.
        lock.unlock();
        return CalendarSystemProviding::createEvent(event, display);
    }
    ++writes;
    CalendarEventItem stored = event;
    stored.id = Uuid::random().text();
    stored.calendarName = target->title;
    storedEvents.push_back(stored);
    created.push_back(stored);
    return stored;
}

// Breaks the event down into calendar fields instead of keeping its instants, then answers with
// the first occurrence built by the same steps as a later read. With the same display calendar,
// the caller gets from both the same times and id.
CalendarEventItem FakeCalendarSystem::createInStoreLocked(const CalendarEventItem &event,
                                                          const CalendarSourceDescriptor &target,
                                                          const Calendar &display)
{
    const Calendar system = systemCalendar(display);
    const CalendarEventItem anchored = event.projected(display, system);
    StoredEvent stored;
    stored.uid = "fake-event-" + std::to_string(++m_serial);
    stored.title = event.title;
    stored.notes = event.notes;
    stored.calendarID = target.id;
    stored.isAllDay = event.isAllDay;
    // An all-day event takes its date from the system calendar, the one `occurrenceOf` rebuilds it
    // in. A timed event takes its clock time from the display's zone, which is stored with it for
    // the same reason.
    const Calendar &wallClock = event.isAllDay ? system : display;
    const auto fields = wallClock.components(anchored.start);
    stored.year = static_cast<int>(*fields->year);
    stored.month = static_cast<int>(*fields->month);
    stored.day = static_cast<int>(*fields->day);
    stored.zone = display.timeZoneIdentifier();
    stored.hour = static_cast<int>(*fields->hour);
    stored.minute = static_cast<int>(*fields->minute);
    stored.durationSeconds = anchored.end.secondsSinceReferenceDate - anchored.start.secondsSinceReferenceDate;
    if (event.isAllDay) {
        // The store keeps whole days: the last day is the one holding the instant before the end.
        const Date last = anchored.end > anchored.start ? anchored.end.addingSeconds(-1) : anchored.start;
        int days = 1;
        // Counts days until the start's day plus `days - 1` is the last day. From the 3rd at 00:00
        // to the 5th at 00:00, the last instant falls on the 4th: one day reaches the 3rd, two
        // reach the 4th, so 2 is stored. An end equal to the start gives 1. A day that cannot be
        // computed ends the loop, and the limit of 3660 keeps it finite.
        while (!system.isSameDay(system.addingDays(days - 1, anchored.start).value_or(last), last) && days < 3660)
            ++days;
        stored.days = days;
    }
    keptEvents.push_back(stored);
    const CalendarEventItem item = occurrenceOf(stored, 0, system).projected(system, display);
    created.push_back(item);
    return item;
}

// The offset is added to the day number, not to the instant, so a timed event keeps its clock time
// in its own zone when daylight saving begins or ends between occurrences. Its length stays fixed
// in seconds.
CalendarEventItem FakeCalendarSystem::occurrenceOf(const StoredEvent &stored, int dayOffset,
                                                   const Calendar &system) const
{
    CalendarEventItem item;
    item.title = stored.title.empty() ? "未命名日程" : stored.title;
    item.notes = stored.notes;
    item.isAllDay = stored.isAllDay;
    item.calendarID = stored.calendarID;
    item.calendarName = calendarTitleLocked(stored.calendarID);
    if (stored.isAllDay) {
        item.start = *system.date(stored.year, stored.month, stored.day + dayOffset);
        // The end is the start of the day after the last one: two days from the 3rd end as the 5th
        // begins.
        item.end = *system.date(stored.year, stored.month, stored.day + dayOffset + stored.days);
    } else {
        const Calendar zone(stored.zone);
        item.start = *zone.date(stored.year, stored.month, stored.day + dayOffset, stored.hour, stored.minute);
        item.end = item.start.addingSeconds(stored.durationSeconds);
    }
    // The start is part of the id, so the occurrences of one repeating event have different ids.
    // It is taken before the projection to the display calendar.
    item.id = stored.uid + ":" + shortestDecimalText(item.start.unixSeconds());
    return item;
}

std::vector<ReminderItem> FakeCalendarSystem::reminders()
{
    noteCall();
    ++reads;
    ++reminderReads;
    const int running = ++concurrentReminderReads;
    // Raises the recorded maximum without a lock. A failed exchange reloads `most`, so the loop
    // tries again only while this read's count is still higher: with 3 running and 2 recorded it
    // writes 3, but if another thread has put 4 there meanwhile, it stops.
    for (int most = maximumConcurrentReminderReads; running > most;)
        if (maximumConcurrentReminderReads.compare_exchange_weak(most, running))
            break;
    // Lowers the count on every way out, including the throws below and the return of a held read.
    struct Finished
    {
        std::atomic<int> &running;
        ~Finished() { --running; }
    } finished{concurrentReminderReads};
    std::unique_lock lock(m_mutex);
    // A held read skips the failure and access checks and returns whatever it is released with.
    // Waiting gives up `m_mutex`, which lets other reads join and the release get in. The shared
    // pointer keeps the answer alive after the queue has dropped it.
    if (holdReminders) {
        auto held = std::make_shared<HeldRead>();
        m_held.push_back(held);
        m_heldArrived.notify_all();
        m_heldAnswered.wait(lock, [&held] { return held->answer.has_value(); });
        return *held->answer;
    }
    if (reminderReadFailure)
        throw *reminderReadFailure;
    if (failure)
        throw *failure;
    if (!answering)
        throw ReminderError::unavailable(kNoService);
    if (keeping != Keeping::asTheStore)
        return storedReminders;
    // Groups the reminders by list, the default list first. One with no list, or with a list that
    // is not held, does not appear.
    std::vector<ReminderItem> result;
    for (const List &list : orderedListsLocked())
        for (const auto &reminder : storedReminders)
            if (reminder.calendarID == list.id)
                result.push_back(withList(reminder, list));
    return result;
}

std::vector<ReminderCalendar> FakeCalendarSystem::writableReminderCalendars()
{
    noteCall();
    const std::lock_guard lock(m_mutex);
    std::vector<ReminderCalendar> result;
    if (!answering)
        return result;
    // Only the store imitation looks at `writable` and sorts; the other modes offer each list in
    // the order given.
    if (keeping != Keeping::asTheStore) {
        for (const List &list : lists)
            result.push_back({list.id, list.title});
        return result;
    }
    for (const List &list : orderedListsLocked())
        if (list.writable)
            result.push_back({list.id, list.title});
    return result;
}

ReminderItem FakeCalendarSystem::saveReminder(const ReminderItem &reminder, bool creating)
{
    noteCall();
    ++writes;
    const std::lock_guard lock(m_mutex);
    // Recorded before anything can fail, so refused saves are listed and counted too.
    saves.emplace_back(reminder, creating);
    if (failure)
        throw *failure;
    if (!answering)
        throw ReminderError::unavailable("提醒事项访问已关闭，请重新接入。");
    switch (keeping.load()) {
    case Keeping::nothing:
        throw ReminderError::unavailable(m_saveRefusal);
    case Keeping::echo:
        return reminder;
    case Keeping::asTheStore:
        return saveAsTheStoreLocked(reminder, creating);
    case Keeping::asGiven:
        break;
    }
    ReminderItem stored = reminder;
    if (creating) {
        stored.id = "SYS-" + std::to_string(storedReminders.size() + 1);
        // A new reminder without a list goes into the first one; a list it already names is kept
        // without a check.
        if (!stored.calendarID && !lists.empty()) {
            stored.calendarID = lists.front().id;
            stored.calendarName = lists.front().title;
        }
        storedReminders.push_back(stored);
        return stored;
    }
    for (auto &existing : storedReminders)
        if (existing.id == reminder.id)
            return existing = stored;
    throw ReminderError::unavailable("找不到这个系统提醒。");
}

// Saves by the store's rules: the list must exist and be writable, the completion date follows the
// completed flag, and alarms follow the due date. An edit cannot move a reminder, because the list
// it already has replaces the one passed in.
ReminderItem FakeCalendarSystem::saveAsTheStoreLocked(const ReminderItem &reminder, bool creating)
{
    ReminderItem stored = reminder;
    stored.origin = ReminderOrigin::system;
    stored.notificationsEnabled = true;
    if (stored.isCompleted && !stored.completedAt)
        stored.completedAt = Date::now();
    if (!stored.isCompleted)
        stored.completedAt.reset();
    // Stays true for a plain new reminder, so that its alarms are made from its due date.
    bool dueChanged = true;
    if (creating) {
        const List *list = findListLocked(reminder.calendarID.value_or(defaultListID));
        if (!list || !list->writable)
            throw ReminderError::unavailable("没有可写入的提醒列表。请先在系统提醒事项中创建一个列表。");
        if (m_deleted && m_deleted->first.id == reminder.id) {
            // An undo brings the deleted reminder back with its alarms.
            dueChanged = m_deleted->first.due != reminder.due;
            // The alarms are filed under the id about to be given out: with `m_serial` at 4 they
            // go to "fake-reminder-5", and the increment below yields the same 5. The two must
            // change together.
            alarms["fake-reminder-" + std::to_string(m_serial + 1)] = m_deleted->second;
            m_deleted.reset();
        }
        stored.id = "fake-reminder-" + std::to_string(++m_serial);
        stored.calendarID = list->id;
        storedReminders.push_back(stored);
    } else {
        auto existing = std::find_if(storedReminders.begin(), storedReminders.end(),
                                     [&](const auto &r) { return r.id == reminder.id; });
        if (existing == storedReminders.end())
            throw ReminderError::unavailable("这条系统提醒已被删除或移动，请刷新后重试。");
        const List *list = findListLocked(*existing->calendarID);
        if (!list || !list->writable)
            throw ReminderError::unavailable("这个系统提醒列表为只读。");
        dueChanged = existing->due != reminder.due;
        stored.calendarID = existing->calendarID;
        *existing = stored;
    }
    // Alarms are rebuilt only when the due date differs, so other edits leave them alone. A due
    // date without a time clears them and adds none.
    if (dueChanged) {
        auto &rings = alarms[stored.id];
        rings.clear();
        if (stored.due && stored.due->hasTime())
            if (const auto at = stored.due->date())
                rings.push_back(*at);
    }
    // The list was found above under the same lock, so this lookup cannot come back null.
    return withList(stored, *findListLocked(*stored.calendarID));
}

void FakeCalendarSystem::deleteReminder(const ReminderItem &reminder)
{
    noteCall();
    ++writes;
    const std::lock_guard lock(m_mutex);
    // Noted before the checks, so a refused deletion is recorded as well.
    deletions.push_back(reminder);
    if (failure)
        throw *failure;
    if (!answering)
        throw ReminderError::unavailable("提醒事项访问已关闭，无法删除。");
    switch (keeping.load()) {
    case Keeping::nothing:
        throw ReminderError::unavailable(m_deleteRefusal);
    case Keeping::echo:
        return;
    case Keeping::asTheStore:
        deleteAsTheStoreLocked(reminder);
        return;
    case Keeping::asGiven:
        // An unknown id removes nothing and raises no error here, unlike in the store imitation.
        std::erase_if(storedReminders, [&](const auto &existing) { return existing.id == reminder.id; });
        return;
    }
}

void FakeCalendarSystem::deleteAsTheStoreLocked(const ReminderItem &reminder)
{
    auto existing = std::find_if(storedReminders.begin(), storedReminders.end(),
                                 [&](const auto &r) { return r.id == reminder.id; });
    if (existing == storedReminders.end())
        throw ReminderError::unavailable("这条系统提醒已不存在，请刷新列表。");
    const List *list = findListLocked(*existing->calendarID);
    if (!list || !list->writable)
        throw ReminderError::unavailable("这个系统提醒列表为只读。");
    // Remembers only the latest deletion, for the undo in `saveAsTheStoreLocked`. The copy has to
    // come before the two erasures, which destroy what it is made from.
    m_deleted.emplace(*existing, alarms[existing->id]);
    alarms.erase(existing->id);
    storedReminders.erase(existing);
}

void FakeCalendarSystem::setStoreChangedHandler(std::function<void()> handler)
{
    const std::lock_guard lock(m_mutex);
    storeChanged = std::move(handler);
}

// Sorts a copy, so `lists` keeps its own order. The default list goes first and the others follow
// by title.
std::vector<FakeCalendarSystem::List> FakeCalendarSystem::orderedListsLocked() const
{
    std::vector<List> ordered = lists;
    std::stable_sort(ordered.begin(), ordered.end(), [&](const List &a, const List &b) {
        if ((a.id == defaultListID) != (b.id == defaultListID))
            return a.id == defaultListID;
        return Text::localizedStandardCompare(a.title, b.title) < 0;
    });
    return ordered;
}

// The pointer leads into `lists`, so use it only under the same lock and before the lists change.
const FakeCalendarSystem::List *FakeCalendarSystem::findListLocked(const std::string &id) const
{
    for (const List &list : lists)
        if (list.id == id)
            return &list;
    return nullptr;
}

} // namespace ZazovoruVoda
