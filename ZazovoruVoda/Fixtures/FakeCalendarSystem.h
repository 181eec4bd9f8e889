#pragma once

#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"
#include "ZazovoruVoda/Calendar/ReminderError.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ZazovoruVoda {

/// The one system calendar of the unit tests, the self-checks and the benchmarks, held in memory. It answers from
/// what it was given (events, calendars, reminders, lists), never passes anything on, and counts every attempt to
/// ask, read or write, so a run can prove which were made. What it does with a request for access and with reminder
/// writes is set per use (`onRequest`, `keeping`); any call can be made to fail (`failure`, `eventFailure`,
/// `reminderReadFailure`), and a store that stopped answering is one switch (`answering`).
///
/// Made plainly (or with `Preset::isolated`) it shows nothing, grants nothing and refuses every write: the stacks of
/// the self-checks and benchmarks. `Preset::inMemory` keeps writes as given (the unit tests of the reminder
/// service and the calendar model); `Preset::systemStore` keeps the whole contract of a system store (the contract
/// suite that runs against it and Evolution Data Server alike).
///
/// The calendar model calls it on its worker: every call takes the store's lock, and the counters and switches are
/// atomics. The plain fields may be set directly while no call runs; the setters are for a store that a worker is
/// already calling.
class FakeCalendarSystem : public CalendarSystemProviding
{
public:
    /// A reminder list (or, in `calendarSources`, an event calendar): read-only ones refuse changes.
    struct List
    {
        std::string id;
        std::string title;
        bool writable = true;
    };

    /// An event as a store keeps it: all-day ones as a first day and a number of days, timed ones as the wall clock
    /// of a zone; `repeatDays` apart, `count` times. Read back expanded with an id per occurrence.
    struct StoredEvent
    {
        std::string uid;
        std::string title;
        std::string notes;
        std::string calendarID;
        bool isAllDay = false;
        int year = 2026, month = 1, day = 1;
        int days = 1;
        std::string zone;
        int hour = 0, minute = 0;
        double durationSeconds = 3600;
        int repeatDays = 0;
        int count = 1;
    };

    /// How a request for access is answered.
    enum class RequestAnswer {
        /// Refused: false, and the access stays as it was.
        refuse,
        /// Whether that kind is granted; an undetermined event access becomes denied, as a user who closes the
        /// prompt leaves it.
        asItStands,
        /// The access becomes granted (true) or denied (false).
        grant,
        deny,
    };

    /// What becomes of reminder writes.
    enum class Keeping {
        /// A save or delete is refused with its sentence.
        nothing,
        /// A save hands back what it was given and a delete succeeds; nothing is kept.
        echo,
        /// Kept as given: a new reminder gets the next "SYS-<n>" identifier and the first list when it names none;
        /// an update replaces the reminder with the same identifier; a delete removes it. Reads answer
        /// `storedReminders` and every list as they are.
        asGiven,
        /// Kept as a system store keeps them: system origin, completion dates, lists with a default and read-only
        /// ones, reads ordered by list (the default first, then by title) with the list's name, the alarm of a
        /// timed due, and the last deleted reminder kept for an undo. New ones are "fake-reminder-<n>".
        asTheStore,
    };

    enum class Preset {
        /// Nothing shown, nothing granted, every write refused (the access as given to the other constructor).
        isolated,
        /// Both kinds granted, a request granted, writes kept as given, one list "list-1" "提醒".
        inMemory,
        /// Both kinds granted and answered as they stand, writes kept as the store keeps them, the default list
        /// "fake-default" "个人" and one writable event calendar "fake-calendar" "个人日历".
        systemStore,
    };

    static constexpr const char *kNoService = "未找到系统日历服务，无法读取系统日历和提醒。";

    /// `access` is what the store reports for both kinds; a refused save or delete carries its sentence.
    explicit FakeCalendarSystem(CalendarAccess access = CalendarAccess::notDetermined,
                                std::string saveRefusal = "隔离验证禁止系统写入",
                                std::string deleteRefusal = "隔离验证禁止系统删除");
    explicit FakeCalendarSystem(Preset preset);

    std::atomic<int> permissionRequests = 0;
    std::atomic<int> authorizationQueries = 0;
    /// Event and reminder reads together, and each kind alone.
    std::atomic<int> reads = 0;
    std::atomic<int> eventReads = 0;
    std::atomic<int> reminderReads = 0;
    /// Every attempted reminder save or delete, and every event created.
    std::atomic<int> writes = 0;

    std::atomic<CalendarAccess> calendarAccess;
    std::atomic<CalendarAccess> remindersAccess;
    std::atomic<RequestAnswer> onRequest = RequestAnswer::refuse;
    std::atomic<Keeping> keeping = Keeping::nothing;
    /// Off, the store is gone: both kinds restricted, requests refused, reads fail with `kNoService`, no calendars
    /// or lists, and writes are refused with the sentences of a closed store.
    std::atomic<bool> answering = true;
    /// A call made on this thread sets `calledOnForbiddenThread` (the model must call from its worker).
    std::atomic<std::thread::id> forbiddenThread{};
    std::atomic<bool> calledOnForbiddenThread = false;

    /// Thrown by every call that can fail, when set.
    std::optional<ReminderError> failure;
    /// Thrown by event reads, or by reminder reads, when set.
    std::optional<ReminderError> eventFailure;
    std::optional<ReminderError> reminderReadFailure;

    /// The events the store answers with as they are (those overlapping the asked interval), the created ones
    /// included; and events in the store's own form, expanded and moved to the display calendar when read.
    std::vector<CalendarEventItem> storedEvents;
    std::vector<StoredEvent> keptEvents;
    /// The event calendars shown; those that accept new events are `writableEvents` and the sources named by
    /// `setWritableEventCalendarIDs`.
    std::vector<CalendarSourceDescriptor> sources;
    std::vector<CalendarSourceDescriptor> writableEvents;

    std::vector<ReminderItem> storedReminders;
    std::vector<List> lists;
    /// Where a new reminder goes when it names no list (`Keeping::asTheStore`).
    std::string defaultListID;
    /// Absolute alarm instants by reminder id (`Keeping::asTheStore`).
    std::map<std::string, std::vector<Date>> alarms;

    /// Every save asked for (with `creating`), every delete asked for, every event created.
    std::vector<std::pair<ReminderItem, bool>> saves;
    std::vector<ReminderItem> deletions;
    std::vector<CalendarEventItem> created;
    /// The handler the owner installed for outside changes; a test calls it to report one.
    std::function<void()> storeChanged;

    void setEvents(std::vector<CalendarEventItem> events);
    /// `storedEvents`, read under the lock.
    std::vector<CalendarEventItem> heldEvents() const;
    void setSources(std::vector<CalendarSourceDescriptor> sources);
    /// Which of `sources` accept new events, by identifier; a creation aimed elsewhere is refused with `refusal`.
    void setWritableEventCalendarIDs(std::vector<std::string> ids, std::string refusal = "此来源不支持创建日程。");
    void setReminders(std::vector<ReminderItem> reminders);
    void setReminderLists(const std::vector<ReminderCalendar> &lists);
    void setEventFailure(std::optional<ReminderError> failure);

    /// Every interval an events read was asked for, failed reads included, oldest first; and its reset.
    std::vector<DateInterval> askedIntervals() const;
    void clearAskedIntervals();
    /// On: every reminder read waits until `releaseHeldReminders` answers it, whatever failure is set (the caller's
    /// thread waits).
    std::atomic<bool> holdReminders = false;
    /// Reminder reads under way now, and the most there were at once.
    std::atomic<int> concurrentReminderReads = 0;
    std::atomic<int> maximumConcurrentReminderReads = 0;
    /// The reminder reads waiting for a release.
    int heldReminderReads() const;
    /// Blocks the calling thread until exactly `count` reads wait (a read started on another thread).
    void awaitHeldReminderReads(int count) const;
    /// Answers every waiting read with `reminders`, in arrival order; reads that arrive later wait again while
    /// holding is on. Nothing to answer: nothing happens.
    void releaseHeldReminders(const std::vector<ReminderItem> &reminders);

    CalendarAccess authorizationStatus(bool reminders) override;
    bool requestAccess(bool reminders) override;
    std::vector<CalendarEventItem> events(const DateInterval &interval) override;
    std::vector<CalendarEventItem> events(const DateInterval &interval, const Calendar &display) override;
    std::vector<CalendarSourceDescriptor> calendarSources() override;
    std::vector<CalendarSourceDescriptor> writableEventCalendars() override;
    /// Keeps the event in the writable calendar it names: as given under a new identifier (with that calendar's
    /// name), or in the store's form with `Keeping::asTheStore`. Without any writable calendar or refusal the
    /// interface's own answer stands.
    CalendarEventItem createEvent(const CalendarEventItem &event, const Calendar &display) override;
    std::vector<ReminderItem> reminders() override;
    std::vector<ReminderCalendar> writableReminderCalendars() override;
    ReminderItem saveReminder(const ReminderItem &reminder, bool creating) override;
    void deleteReminder(const ReminderItem &reminder) override;
    void setStoreChangedHandler(std::function<void()> handler) override;

private:
    void noteCall();
    std::vector<CalendarEventItem> readEvents(const DateInterval &interval, const Calendar *display);
    std::vector<CalendarSourceDescriptor> writableLocked() const;
    std::string calendarTitleLocked(const std::string &id) const;
    CalendarEventItem occurrenceOf(const StoredEvent &stored, int dayOffset, const Calendar &system) const;
    CalendarEventItem createInStoreLocked(const CalendarEventItem &event, const CalendarSourceDescriptor &target,
                                          const Calendar &display);
    ReminderItem saveAsTheStoreLocked(const ReminderItem &reminder, bool creating);
    void deleteAsTheStoreLocked(const ReminderItem &reminder);
    std::vector<List> orderedListsLocked() const;
    const List *findListLocked(const std::string &id) const;

    struct HeldRead
    {
        std::optional<std::vector<ReminderItem>> answer;
    };

    std::string m_saveRefusal;
    std::string m_deleteRefusal;
    mutable std::mutex m_mutex;
    std::condition_variable m_heldAnswered;
    /// Told each time a read starts waiting.
    mutable std::condition_variable m_heldArrived;
    std::deque<std::shared_ptr<HeldRead>> m_held;
    std::vector<DateInterval> m_askedIntervals;
    std::vector<std::string> m_writableCalendarIDs;
    std::optional<std::string> m_createRefusal;
    int m_serial = 0;
    std::optional<std::pair<ReminderItem, std::vector<Date>>> m_deleted;
};

} // namespace ZazovoruVoda
