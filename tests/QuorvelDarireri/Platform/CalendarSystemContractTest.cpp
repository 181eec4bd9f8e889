// One contract for every system calendar store: the in-memory store the model tests use and Evolution Data Server
// on a private session bus must answer the same calls the same way.
#include "QuorvelDarireri/Platform/Linux/EdsCalendarProvider.h"
#include "QuorvelDarireri/Support/EdsStoreSeeder.h"
#include "QuorvelDarireri/Support/EvolutionDataServerSession.h"

#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"
#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Calendar/ReminderQueries.h"
#include "ZazovoruVoda/Calendar/ReminderService.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Foundation/AIDecimalText.h"

#include "Support/ScopedDefaultTimeZone.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace CalendarSystemContractTestCases {

using QuorvelDarireri::EdsCalendarProvider;
using QuorvelDarireri::TestSupport::EvolutionDataServerSession;
using ZazovoruVoda::Calendar;
using ZazovoruVoda::CalendarAccess;
using ZazovoruVoda::CalendarAgendaEntry;
using ZazovoruVoda::CalendarEventItem;
using ZazovoruVoda::CalendarSystemProviding;
using ZazovoruVoda::Date;
using ZazovoruVoda::DateInterval;
using ZazovoruVoda::FakeCalendarSystem;
using ZazovoruVoda::ReminderDue;
using ZazovoruVoda::ReminderError;
using ZazovoruVoda::ReminderItem;
using ZazovoruVoda::ReminderOrigin;
using StoredEvent = ZazovoruVoda::FakeCalendarSystem::StoredEvent;

// Both harnesses store their read-only reminder under this title, so the shared tests can find it
// in either store.
constexpr const char *kReadOnlyTitle = "订阅的提醒";
// The exact sentence both stores must give when reminders or events are read while the service is
// gone.
constexpr const char *kNoService = "未找到系统日历服务，无法读取系统日历和提醒。";

// Turns wall-clock fields in a zone into a moment: 09:30 on 12 March 2026 in Asia/Shanghai is
// 01:30 UTC. The result is dereferenced unchecked, so the fields must name a date that exists.
Date at(const char *zone, int year, int month, int day, int hour = 0, int minute = 0)
{
    return *Calendar(zone).date(year, month, day, hour, minute);
}

// Builds a reminder as a caller would before its first save. The id is a placeholder the store
// must replace, and the list is left unset so that the store chooses its default one.
ReminderItem newReminder(std::string title, std::optional<ReminderDue> due = std::nullopt)
{
    ReminderItem item;
    item.id = "draft";
    item.origin = ReminderOrigin::system;
    item.title = std::move(title);
    item.notes = "带上钥匙";
    item.due = std::move(due);
    item.createdAt = item.updatedAt = Date::now();
    return item;
}

// The year and month are fixed to March 2026; callers vary the day, time and zone.
ReminderDue timedDue(int day, int hour, int minute, std::string zone = "Asia/Shanghai")
{
    return ReminderDue{2026, 3, day, hour, minute, std::move(zone)};
}

// Returns a copy of the first match in the store's order, so tests that use it keep their titles
// distinct.
std::optional<ReminderItem> findTitled(const std::vector<ReminderItem> &reminders, const std::string &title)
{
    for (const ReminderItem &reminder : reminders)
        if (reminder.title == title)
            return reminder;
    return std::nullopt;
}

// Runs the call and returns the text of the ReminderError it throws. A call that succeeds gives a
// marker text, so a missing error fails the comparison instead of passing silently. Exceptions of
// other types go through to the test framework.
std::string messageOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ReminderError &error) {
        return error.errorDescription();
    }
    return "(no error)";
}

// ---------------------------------------------------------------------------------------------------------------
// The in-memory store.

class FakeStoreHarness
{
public:
    // An empty reason means the store can run, which holds for the in-memory one without any
    // setup.
    static std::string unavailableReason() { return {}; }

    FakeStoreHarness()
    {
        // 清单 10 is stored before 清单 2 on purpose: the expected order can then come only from the
        // store's own sorting by the number's value. The last field says whether the list takes
        // writes.
        m_store.lists = {{"fake-default", "个人", true},
                         {"fake-list-10", "清单 10", true},
                         {"fake-list-2", "清单 2", true},
                         {"fake-readonly", "只读清单", false}};
        // Mirrors the subscribed task that EdsHarness puts in its calendar file: the same title,
        // the day 20 March without a time, in a list that takes no writes.
        ReminderItem subscribed = newReminder(kReadOnlyTitle, ReminderDue{2026, 3, 20, {}, {}, "UTC"});
        subscribed.id = "fake-subscribed";
        subscribed.calendarID = "fake-readonly";
        subscribed.isWritable = false;
        m_store.storedReminders.push_back(subscribed);
    }

    CalendarSystemProviding &provider() { return m_store; }
    std::string defaultListID() const { return "fake-default"; }
    std::string list2ID() const { return "fake-list-2"; }
    std::string list10ID() const { return "fake-list-10"; }
    std::string readOnlyListID() const { return "fake-readonly"; }
    std::string eventCalendarID() const { return "fake-calendar"; }
    // Takes its own copy because it sets the calendar, so shared tests need not know which
    // calendar each store uses.
    void seedEvent(StoredEvent event)
    {
        event.calendarID = eventCalendarID();
        m_store.keptEvents.push_back(event);
    }
    std::vector<Date> alarms(const std::string &id) { return m_store.alarms[id]; }
    // There is no service to stop, so a flag makes the store act as if it did not answer. The
    // result is true to match EdsHarness, where stopping a real process can fail.
    bool stopRegistry()
    {
        m_store.answering = false;
        return true;
    }

private:
    FakeStoreHarness(const FakeStoreHarness &) = delete;
    ZazovoruVoda::FakeCalendarSystem m_store{ZazovoruVoda::FakeCalendarSystem::Preset::systemStore};
};

// ---------------------------------------------------------------------------------------------------------------
// Evolution Data Server: one private session for the suite, emptied before each test.

class EdsHarness
{
public:
    // These two are built-in sources of Evolution Data Server, so prepareSources writes no source
    // file for them.
    static constexpr const char *kDefaultList = "system-task-list";
    static constexpr const char *kCalendar = "system-calendar";

    // The first call starts the shared session and later calls return the remembered reason.
    // Source files are written before start() so that the services find them as they come up. The
    // session is kept even when the start fails, so the remaining tests skip with the same reason
    // instead of each trying a slow start again.
    static std::string unavailableReason()
    {
        if (!session()) {
            auto started = std::make_unique<EvolutionDataServerSession>();
            prepareSources(*started);
            s_reason = started->start();
            session() = std::move(started);
        }
        return s_reason;
    }

    /// Ends the services once every test of the run is done (suites of one run share them).
    static void endSession() { session().reset(); }

    // Needs an earlier unavailableReason() call that returned empty, because the session is
    // dereferenced unchecked. A previous test may have stopped a service, so both are checked and
    // restarted here, the registry before the calendar factory.
    EdsHarness()
    {
        if (!session()->registryRunning()) {
            EXPECT_TRUE(session()->startRegistry());
        }
        if (!session()->calendarFactoryRunning()) {
            EXPECT_TRUE(session()->startCalendarFactory());
        }
        m_seeder = std::make_unique<QuorvelDarireri::TestSupport::EdsStoreSeeder>();
        EXPECT_EQ(m_seeder->failure(), "");
        // Clears only the lists the tests write to. The read-only list is left out, since its
        // subscribed reminder comes from a file made once per session.
        for (const std::string &list : taskLists())
            m_seeder->clear(list, true);
        m_seeder->clear(kCalendar, false);
        // The provider is created last, so the clearing above is over before it exists and cannot
        // reach it as a change in the store.
        m_provider = std::make_unique<EdsCalendarProvider>();
    }

    ~EdsHarness()
    {
        // The provider goes before the seeder, the reverse of their creation. The session itself
        // stays up for the next test.
        m_provider.reset();
        m_seeder.reset();
    }

    CalendarSystemProviding &provider() { return *m_provider; }
    EdsCalendarProvider &eds() { return *m_provider; }
    std::string defaultListID() const { return kDefaultList; }
    std::string list2ID() const { return "quorvel-test-list-2"; }
    std::string list10ID() const { return "quorvel-test-list-10"; }
    std::string readOnlyListID() const { return "quorvel-test-readonly"; }
    std::string eventCalendarID() const { return kCalendar; }

    // The seeder answers with an empty text on success, so a failure shows its reason next to the
    // event's identifier.
    void seedEvent(const StoredEvent &event) { EXPECT_EQ(m_seeder->seedEvent(kCalendar, event), "") << event.uid; }
    void seedEvents(const std::vector<StoredEvent> &events) { EXPECT_EQ(m_seeder->seedEvents(kCalendar, events), ""); }

    // A reminder's identifier does not say which list holds it, so the seeder is given every
    // writable list to look through.
    std::vector<Date> alarms(const std::string &id) { return m_seeder->alarms(taskLists(), id); }

    bool stopRegistry() { return session()->stopRegistry(); }
    bool startRegistry() { return session()->startRegistry(); }
    bool stopCalendarFactory() { return session()->stopCalendarFactory(); }
    bool startCalendarFactory() { return session()->startCalendarFactory(); }
    QuorvelDarireri::TestSupport::EdsStoreSeeder &seeder() { return *m_seeder; }

private:
    // One session for the whole process, created empty on first use. The reference lets
    // unavailableReason() fill the pointer and endSession() clear it.
    static std::unique_ptr<EvolutionDataServerSession> &session()
    {
        static std::unique_ptr<EvolutionDataServerSession> running;
        return running;
    }

    static void prepareSources(EvolutionDataServerSession &session)
    {
        // The birthdays calendar needs the address-book service, which this session does not run.
        session.addSourceFile("birthdays", "[Data Source]\nDisplayName=Birthdays\nEnabled=false\n"
                                           "Parent=contacts-stub\n\n[Calendar]\nBackendName=contacts\n");
        // As in the in-memory store, list 10 comes before list 2, so the order of creation does
        // not give the expected order by accident.
        for (const auto &[uid, title] :
             {std::pair{"quorvel-test-list-10", "清单 10"}, std::pair{"quorvel-test-list-2", "清单 2"}})
            session.addSourceFile(uid, std::string("[Data Source]\nDisplayName=") + title +
                                           "\nEnabled=true\nParent=local-stub\n\n[Task List]\nBackendName=local\n");
        const std::filesystem::path file = session.folder() / "subscribed.ics";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the source below points to it. The lines end in CRLF as the iCalendar
        // format asks.
        std::ofstream(file) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quorvel tests//EN\r\n"
                               "BEGIN:VTODO\r\nUID:quorvel-subscribed-1\r\nSUMMARY:"
                            << kReadOnlyTitle << "\r\nDUE;VALUE=DATE:20260320\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
        // CustomFile makes the local backend serve the file written above, and Writable=false is
        // what makes the list read-only.
        session.addSourceFile("quorvel-test-readonly",
                              "[Data Source]\nDisplayName=只读清单\nEnabled=true\nParent=local-stub\n\n"
                              "[Task List]\nBackendName=local\n\n[Local Backend]\nCustomFile=file://" +
                                  file.string() + "\nWritable=false\n");
    }

    // The writable lists: cleared before each test and searched for alarms. A test that adds
    // another writable list must add it here, or its reminders stay for the next test.
    std::vector<std::string> taskLists() const { return {kDefaultList, list2ID(), list10ID()}; }

    // Outcome of the one start, shared by the tests of both fixtures. It is also empty before any
    // start, so it means something only after unavailableReason() has run.
    static inline std::string s_reason;
    std::unique_ptr<QuorvelDarireri::TestSupport::EdsStoreSeeder> m_seeder;
    std::unique_ptr<EdsCalendarProvider> m_provider;
};

// ---------------------------------------------------------------------------------------------------------------

class EdsSessionEnd : public ::testing::Environment
{
public:
    // The test framework runs this after the last test and before main returns, so the services
    // end in a controlled place rather than during static destruction.
    void TearDown() override { EdsHarness::endSession(); }
};
// The constant exists so that the registration runs during static initialisation, before the tests
// start. The framework owns the object and deletes it, so nothing here may do so.
[[maybe_unused]] ::testing::Environment *const kEdsSessionEnd = ::testing::AddGlobalTestEnvironment(new EdsSessionEnd);

template <class Harness> class CalendarSystemContractTest : public ::testing::Test
{
protected:
    // A skip in SetUp keeps the test body from running, so bodies can use harness() without a null
    // check. After a skip m_harness stays empty and TearDown has nothing to release.
    void SetUp() override
    {
        if (const std::string reason = Harness::unavailableReason(); !reason.empty())
            GTEST_SKIP() << "Evolution Data Server cannot run here: " << reason;
        m_harness = std::make_unique<Harness>();
    }

    void TearDown() override { m_harness.reset(); }

    Harness &harness() { return *m_harness; }
    CalendarSystemProviding &provider() { return m_harness->provider(); }

private:
    std::unique_ptr<Harness> m_harness;
};

using Stores = ::testing::Types<FakeStoreHarness, EdsHarness>;
// Each typed test below runs once per store. The fixture is a dependent base class there, so its
// members have to be reached through this->.
TYPED_TEST_SUITE(CalendarSystemContractTest, Stores);

TYPED_TEST(CalendarSystemContractTest, AccessIsGrantedWhileTheStoreAnswers)
{
    EXPECT_EQ(this->provider().authorizationStatus(false), CalendarAccess::granted);
    EXPECT_EQ(this->provider().authorizationStatus(true), CalendarAccess::granted);
    EXPECT_TRUE(this->provider().requestAccess(true));
}

TYPED_TEST(CalendarSystemContractTest, ReminderIsCreatedEditedCompletedDeletedAndRestored)
{
    CalendarSystemProviding &store = this->provider();
    // The second argument chooses between creating (true) and changing an existing reminder
    // (false). Creation ignores the draft identifier and gives a new one.
    const ReminderItem created = store.saveReminder(newReminder("交房租", timedDue(12, 9, 30)), true);
    EXPECT_NE(created.id, "draft");
    EXPECT_EQ(created.origin, ReminderOrigin::system);
    EXPECT_EQ(created.calendarID, this->harness().defaultListID());
    EXPECT_TRUE(created.isWritable);
    EXPECT_EQ(created.due, timedDue(12, 9, 30));
    EXPECT_EQ(created.notes, "带上钥匙");

    const auto read = findTitled(store.reminders(), "交房租");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->id, created.id);
    EXPECT_EQ(read->due, timedDue(12, 9, 30));
    EXPECT_FALSE(read->isCompleted);

    ReminderItem edited = *read;
    edited.title = "交房租和水电";
    edited.notes = "";
    // The due moves to another zone as well as another time. The store must keep the zone as
    // given, not turn the moment into Shanghai time.
    edited.due = timedDue(13, 18, 0, "America/Los_Angeles");
    const ReminderItem afterEdit = store.saveReminder(edited, false);
    EXPECT_EQ(afterEdit.id, created.id);
    EXPECT_EQ(afterEdit.title, "交房租和水电");
    EXPECT_EQ(afterEdit.notes, "");
    EXPECT_EQ(afterEdit.due, timedDue(13, 18, 0, "America/Los_Angeles"));

    ReminderItem completed = afterEdit;
    completed.isCompleted = true;
    // The completion time is left empty, so the store has to fill it in itself.
    completed.completedAt.reset();
    // One second of slack allows for a store that keeps whole seconds. Completed at 12:00:00.7 and
    // stored as 12:00:00, the time still passes, because the bound is 11:59:59.7.
    const Date beforeCompletion = Date::now().addingSeconds(-1);
    const ReminderItem afterCompletion = store.saveReminder(completed, false);
    EXPECT_TRUE(afterCompletion.isCompleted);
    ASSERT_TRUE(afterCompletion.completedAt);
    EXPECT_GE(*afterCompletion.completedAt, beforeCompletion);
    const auto readCompleted = findTitled(store.reminders(), "交房租和水电");
    ASSERT_TRUE(readCompleted);
    EXPECT_TRUE(readCompleted->isCompleted);

    ReminderItem reopened = *readCompleted;
    reopened.isCompleted = false;
    reopened.completedAt.reset();
    // Reopening has to clear the completion time as well as the flag, or the reminder would carry
    // a time for something that is not done.
    EXPECT_FALSE(store.saveReminder(reopened, false).completedAt);

    store.deleteReminder(reopened);
    EXPECT_FALSE(findTitled(store.reminders(), "交房租和水电"));
    // Deleting and editing a reminder that is gone give two different sentences, since the user
    // has to do something different in each case. The copy still holds its old identifier, which
    // is what both calls look up.
    EXPECT_EQ(messageOf([&] { store.deleteReminder(reopened); }), "这条系统提醒已不存在，请刷新列表。");
    EXPECT_EQ(messageOf([&] { store.saveReminder(reopened, false); }), "这条系统提醒已被删除或移动，请刷新后重试。");

    // Undo: the deleted reminder is created again from what it was, under a new identifier.
    const ReminderItem restored = store.saveReminder(reopened, true);
    EXPECT_NE(restored.id, reopened.id);
    EXPECT_EQ(restored.title, "交房租和水电");
    EXPECT_EQ(restored.due, timedDue(13, 18, 0, "America/Los_Angeles"));
    EXPECT_EQ(restored.calendarID, this->harness().defaultListID());
    const auto afterUndo = store.reminders();
    ASSERT_TRUE(findTitled(afterUndo, "交房租和水电"));
    EXPECT_EQ(findTitled(afterUndo, "交房租和水电")->id, restored.id);
}

TYPED_TEST(CalendarSystemContractTest, AChangedDueReplacesTheAlarmsWithOneAtTheNewDue)
{
    CalendarSystemProviding &store = this->provider();
    ReminderItem reminder = store.saveReminder(newReminder("复诊", timedDue(12, 9, 30)), true);
    // Alarms are compared as moments: 09:30 in Shanghai on 12 March is 01:30 UTC. The vector
    // comparison also shows that there is exactly one.
    EXPECT_EQ(this->harness().alarms(reminder.id), std::vector<Date>{at("Asia/Shanghai", 2026, 3, 12, 9, 30)});

    reminder.title = "复诊（带病历）";
    reminder = store.saveReminder(reminder, false);
    EXPECT_EQ(this->harness().alarms(reminder.id), std::vector<Date>{at("Asia/Shanghai", 2026, 3, 12, 9, 30)})
        << "a title change leaves the alarms alone";

    // Only now does the due differ from the stored one. The vector must hold the new moment alone,
    // so the old alarm has to be removed and not merely joined by another.
    reminder.due = timedDue(14, 16, 45);
    reminder = store.saveReminder(reminder, false);
    EXPECT_EQ(this->harness().alarms(reminder.id), std::vector<Date>{at("Asia/Shanghai", 2026, 3, 14, 16, 45)});

    // A due without hour and minute means the whole day. A plain date carries no zone in the
    // calendar format, so the expectation uses the current system zone.
    reminder.due = ReminderDue{2026, 3, 15, {}, {}, Calendar::current().timeZoneIdentifier()};
    reminder = store.saveReminder(reminder, false);
    EXPECT_TRUE(this->harness().alarms(reminder.id).empty()) << "a day without a time does not ring";
    EXPECT_EQ(reminder.due, (ReminderDue{2026, 3, 15, {}, {}, Calendar::current().timeZoneIdentifier()}));

    reminder.due.reset();
    reminder = store.saveReminder(reminder, false);
    EXPECT_FALSE(reminder.due);
    EXPECT_TRUE(this->harness().alarms(reminder.id).empty());
}

TYPED_TEST(CalendarSystemContractTest, ListsPutTheDefaultFirstAndCountNumbersByValue)
{
    CalendarSystemProviding &store = this->provider();
    std::vector<std::string> ids;
    for (const auto &list : store.writableReminderCalendars())
        ids.push_back(list.id);
    // Compared as text, 清单 10 would come before 清单 2, because 1 sorts before 2. Read as numbers, 2
    // comes before 10.
    const std::vector<std::string> expected{this->harness().defaultListID(), this->harness().list2ID(),
                                            this->harness().list10ID()};
    EXPECT_EQ(ids, expected) << "the read-only list takes no writes and is left out";

    // The reminders are created in the reverse of the expected order, so returning them as they
    // were made would fail.
    for (const auto &[title, list] :
         {std::pair{"十号清单里的", this->harness().list10ID()}, std::pair{"二号清单里的", this->harness().list2ID()},
          std::pair{"默认清单里的", this->harness().defaultListID()}}) {
        ReminderItem item = newReminder(title);
        item.calendarID = list;
        EXPECT_EQ(store.saveReminder(item, true).calendarID, list);
    }
    std::vector<std::string> titles;
    for (const ReminderItem &reminder : store.reminders())
        titles.push_back(reminder.title);
    // Reading covers the read-only list too. Its reminder comes last, although
    // writableReminderCalendars() leaves the list out.
    const std::vector<std::string> expectedTitles{"默认清单里的", "二号清单里的", "十号清单里的", kReadOnlyTitle};
    EXPECT_EQ(titles, expectedTitles);
}

TYPED_TEST(CalendarSystemContractTest, AReadOnlyListRefusesEveryChange)
{
    CalendarSystemProviding &store = this->provider();
    const auto all = store.reminders();
    const auto subscribed = findTitled(all, kReadOnlyTitle);
    ASSERT_TRUE(subscribed);
    EXPECT_FALSE(subscribed->isWritable);
    EXPECT_EQ(subscribed->calendarID, this->harness().readOnlyListID());
    EXPECT_EQ(subscribed->calendarName, "只读清单");
    EXPECT_EQ(subscribed->due->day, 20);
    EXPECT_FALSE(subscribed->due->hasTime());

    ReminderItem renamed = *subscribed;
    renamed.title = "改个名";
    ReminderItem intoReadOnly = newReminder("新的");
    intoReadOnly.calendarID = this->harness().readOnlyListID();
    ReminderItem intoMissing = newReminder("新的");
    intoMissing.calendarID = "no-such-list";

    // A change to an existing reminder names the read-only list as the cause. Creation first needs
    // a list it can write to, so a read-only target and a missing one end in the same sentence.
    const struct
    {
        const char *name;
        std::function<void()> call;
        const char *message;
    } cases[] = {
        {"edit", [&] { store.saveReminder(renamed, false); }, "这个系统提醒列表为只读。"},
        {"delete", [&] { store.deleteReminder(*subscribed); }, "这个系统提醒列表为只读。"},
        {"create in it", [&] { store.saveReminder(intoReadOnly, true); },
         "没有可写入的提醒列表。请先在系统提醒事项中创建一个列表。"},
        {"create in a missing list", [&] { store.saveReminder(intoMissing, true); },
         "没有可写入的提醒列表。请先在系统提醒事项中创建一个列表。"},
    };
    for (const auto &row : cases)
        EXPECT_EQ(messageOf(row.call), row.message) << row.name;
    // The old title is still there, so neither the refused edit nor the refused deletion took
    // effect.
    ASSERT_TRUE(findTitled(store.reminders(), kReadOnlyTitle));
}

TYPED_TEST(CalendarSystemContractTest, CreatedEventsReadBackAsCreated)
{
    ZazovoruVodaTests::ScopedDefaultTimeZone system("Asia/Shanghai");
    CalendarSystemProviding &store = this->provider();
    const Calendar display("Asia/Shanghai", 2);

    CalendarEventItem timed;
    timed.title = "项目评审";
    timed.notes = "三楼会议室";
    timed.start = at("Asia/Shanghai", 2026, 4, 7, 14, 0);
    timed.end = at("Asia/Shanghai", 2026, 4, 7, 15, 30);
    timed.calendarID = this->harness().eventCalendarID();
    const CalendarEventItem created = store.createEvent(timed, display);
    EXPECT_EQ(created.start, timed.start);
    EXPECT_EQ(created.end, timed.end);
    EXPECT_EQ(created.title, "项目评审");
    EXPECT_EQ(created.notes, "三楼会议室");
    EXPECT_FALSE(created.isAllDay);
    EXPECT_EQ(created.calendarID, this->harness().eventCalendarID());

    CalendarEventItem allDay;
    allDay.title = "出差";
    allDay.isAllDay = true;
    allDay.start = at("Asia/Shanghai", 2026, 4, 8);
    allDay.end = at("Asia/Shanghai", 2026, 4, 10); // two days: the 8th and the 9th
    allDay.calendarID = this->harness().eventCalendarID();
    store.createEvent(allDay, display);

    // The interval runs from midnight on the 6th to midnight on the 13th, so both events lie
    // wholly inside. They come back in order of start: the 7th at 14:00, then the 8th.
    const auto week = store.events({at("Asia/Shanghai", 2026, 4, 6), at("Asia/Shanghai", 2026, 4, 13)}, display);
    ASSERT_EQ(week.size(), 2u);
    EXPECT_EQ(week[0].id, created.id);
    EXPECT_EQ(week[0].start, timed.start);
    EXPECT_EQ(week[1].title, "出差");
    EXPECT_TRUE(week[1].isAllDay);
    EXPECT_EQ(week[1].start, at("Asia/Shanghai", 2026, 4, 8));
    EXPECT_EQ(week[1].end, at("Asia/Shanghai", 2026, 4, 10)) << "the end is the start of the day after the last";

    // A copy of an event that was accepted above, so the unknown calendar is the only thing that
    // can cause the refusal.
    CalendarEventItem nowhere = timed;
    nowhere.calendarID = "no-such-calendar";
    EXPECT_EQ(messageOf([&] { store.createEvent(nowhere, display); }), "所选日历不可写入，请重新选择。");
}

// Agendas break ties of time by identifier: events made one after another at one time read in the order they were
// made, on every page and after every read.
TYPED_TEST(CalendarSystemContractTest, SameTimeEventsReadInTheOrderTheyWereMade)
{
    ZazovoruVodaTests::ScopedDefaultTimeZone system("Asia/Shanghai");
    CalendarSystemProviding &store = this->provider();
    const Calendar display("Asia/Shanghai", 2);
    std::vector<std::string> made;
    for (int round = 1; round <= 5; ++round) {
        CalendarEventItem meeting;
        meeting.title = "周会 r" + std::to_string(round);
        meeting.start = at("Asia/Shanghai", 2026, 4, 7, 10, 0);
        meeting.end = at("Asia/Shanghai", 2026, 4, 7, 11, 0);
        meeting.calendarID = this->harness().eventCalendarID();
        store.createEvent(meeting, display);
        made.push_back(meeting.title);
    }
    std::vector<CalendarAgendaEntry> day;
    for (const CalendarEventItem &event :
         store.events({at("Asia/Shanghai", 2026, 4, 7), at("Asia/Shanghai", 2026, 4, 8)}, display))
        day.push_back(CalendarAgendaEntry::event(event));
    // All five share their start and end, so the sort has only the identifiers left to decide by.
    // The test passes only if the identifiers createEvent gives rise in the order of creation.
    ZazovoruVoda::ReminderQueries::sortInAgendaOrder(day, display);
    std::vector<std::string> read;
    for (const CalendarAgendaEntry &entry : day)
        read.push_back(entry.title());
    EXPECT_EQ(read, made);
}

TYPED_TEST(CalendarSystemContractTest, AllDayEventKeepsItsDayWhenTheDisplayZoneIsAhead)
{
    ZazovoruVodaTests::ScopedDefaultTimeZone system("America/Los_Angeles");
    StoredEvent holiday;
    holiday.uid = "quorvel-allday";
    holiday.title = "植树节";
    holiday.isAllDay = true;
    // An all-day event is a date, not a moment. Taken as midnight in Los Angeles, 12 March would
    // start at 15:00 in Shanghai and run into the 13th; it must instead cover midnight to midnight
    // in the display zone.
    holiday.year = 2026, holiday.month = 3, holiday.day = 12;
    this->harness().seedEvent(holiday);

    const Calendar display("Asia/Shanghai", 2);
    const auto onItsDay =
        this->provider().events({at("Asia/Shanghai", 2026, 3, 12), at("Asia/Shanghai", 2026, 3, 13)}, display);
    ASSERT_EQ(onItsDay.size(), 1u);
    EXPECT_EQ(onItsDay[0].title, "植树节");
    EXPECT_EQ(onItsDay[0].start, at("Asia/Shanghai", 2026, 3, 12));
    EXPECT_EQ(onItsDay[0].end, at("Asia/Shanghai", 2026, 3, 13));

    // The days on either side must be empty. An event shifted by the 15 hours between the zones
    // would show up on the 13th.
    for (int day : {11, 13})
        EXPECT_TRUE(this->provider()
                        .events({at("Asia/Shanghai", 2026, 3, day), at("Asia/Shanghai", 2026, 3, day + 1)}, display)
                        .empty())
            << "March " << day;
}

TYPED_TEST(CalendarSystemContractTest, AnIntervalEndingAtMidnightOrAtMiddayTakesWhatItCovers)
{
    ZazovoruVodaTests::ScopedDefaultTimeZone system("America/Los_Angeles");
    // Los Angeles is 15 hours behind Shanghai in March 2026 (daylight time from the 8th).
    StoredEvent nextDay;
    nextDay.uid = "quorvel-next-day";
    nextDay.title = "次日全天";
    nextDay.isAllDay = true;
    nextDay.year = 2026, nextDay.month = 3, nextDay.day = 11;
    StoredEvent morning;
    morning.uid = "quorvel-morning";
    morning.title = "上海上午";
    morning.zone = "America/Los_Angeles";
    morning.year = 2026, morning.month = 3, morning.day = 10, morning.hour = 20; // Shanghai 11:00 on the 11th
    StoredEvent afternoon = morning;
    afternoon.uid = "quorvel-afternoon";
    afternoon.title = "上海下午";
    afternoon.hour = 22; // Shanghai 13:00 on the 11th
    for (const StoredEvent &event : {nextDay, morning, afternoon})
        this->harness().seedEvent(event);

    const Calendar display("Asia/Shanghai", 2);
    // Every interval starts at midnight on the 10th in Shanghai, and its end is exclusive. Ending
    // at midnight on the 11th, it only touches the all-day event and takes nothing. Ending at
    // noon, it takes the all-day event it partly covers and the one at 11:00, but not the one at
    // 13:00.
    const struct
    {
        const char *name;
        Date end;
        std::vector<std::string> titles;
    } cases[] = {
        {"ends at midnight", at("Asia/Shanghai", 2026, 3, 11), {}},
        {"ends at noon", at("Asia/Shanghai", 2026, 3, 11, 12), {"次日全天", "上海上午"}},
        {"ends at the end of the day", at("Asia/Shanghai", 2026, 3, 12), {"次日全天", "上海上午", "上海下午"}},
    };
    for (const auto &row : cases) {
        std::vector<std::string> titles;
        for (const auto &event : this->provider().events({at("Asia/Shanghai", 2026, 3, 10), row.end}, display))
            titles.push_back(event.title);
        EXPECT_EQ(titles, row.titles) << row.name;
    }
}

TYPED_TEST(CalendarSystemContractTest, ADaylightSavingWeekKeepsWallClockTimesAndShortDays)
{
    ZazovoruVodaTests::ScopedDefaultTimeZone system("America/Los_Angeles");
    StoredEvent standUp;
    standUp.uid = "quorvel-standup";
    standUp.title = "站会";
    standUp.zone = "America/Los_Angeles";
    // Seven daily meetings from the 5th run to the 11th, so the series lies inside the interval
    // below and crosses the clock change on the 8th.
    standUp.year = 2026, standUp.month = 3, standUp.day = 5, standUp.hour = 9;
    standUp.durationSeconds = 900;
    standUp.repeatDays = 1;
    standUp.count = 7;
    StoredEvent change;
    change.uid = "quorvel-dst-day";
    change.title = "夏令时开始";
    change.isAllDay = true;
    change.year = 2026, change.month = 3, change.day = 8;
    this->harness().seedEvent(standUp);
    this->harness().seedEvent(change);

    const Calendar display("America/Los_Angeles", 2);
    const auto week = this->provider().events(
        {at("America/Los_Angeles", 2026, 3, 5), at("America/Los_Angeles", 2026, 3, 12)}, display);
    std::set<std::string> ids;
    int standUps = 0;
    for (const CalendarEventItem &event : week) {
        ids.insert(event.id);
        if (event.title == "站会") {
            ++standUps;
            // The hour must stay 9 on both sides of the change, which is 17:00 UTC before it and
            // 16:00 UTC from the 8th on. Repeating every 24 hours instead would move the later
            // meetings to 10:00.
            const auto fields = display.components(event.start);
            EXPECT_EQ(*fields->hour, 9) << event.id;
            EXPECT_EQ(event.end.secondsSinceReferenceDate - event.start.secondsSinceReferenceDate, 900);
        } else {
            EXPECT_EQ(event.start, at("America/Los_Angeles", 2026, 3, 8));
            EXPECT_EQ(event.end.secondsSinceReferenceDate - event.start.secondsSinceReferenceDate, 23 * 3600)
                << "the day the clocks go forward has 23 hours";
        }
    }
    EXPECT_EQ(standUps, 7);
    // The set drops duplicates, so equal sizes mean that no two of the occurrences and the all-day
    // event share an identifier.
    EXPECT_EQ(ids.size(), week.size());
}

TYPED_TEST(CalendarSystemContractTest, OccurrencesOfARepeatingEventHaveTheirOwnIDs)
{
    ZazovoruVodaTests::ScopedDefaultTimeZone system("Asia/Shanghai");
    StoredEvent weekly;
    weekly.uid = "quorvel-weekly";
    weekly.title = "周会";
    weekly.zone = "Asia/Shanghai";
    weekly.year = 2026, weekly.month = 5, weekly.day = 4, weekly.hour = 10;
    weekly.repeatDays = 7;
    weekly.count = 3;
    this->harness().seedEvent(weekly);

    const Calendar display("Asia/Shanghai", 2);
    const auto month =
        this->provider().events({at("Asia/Shanghai", 2026, 5, 1), at("Asia/Shanghai", 2026, 6, 1)}, display);
    ASSERT_EQ(month.size(), 3u);
    for (int index = 0; index < 3; ++index) {
        // The starts fall on 4, 11 and 18 May, each at 10:00 in Shanghai.
        const Date start = at("Asia/Shanghai", 2026, 5, 4 + 7 * index, 10);
        EXPECT_EQ(month[index].start, start);
        // An occurrence is named by the event's identifier, a colon and its start in Unix seconds.
        // The first starts at 02:00 UTC on 4 May 2026, which gives quorvel-weekly:1777860000.0.
        EXPECT_EQ(month[index].id, "quorvel-weekly:" + ZazovoruVoda::shortestDecimalText(start.unixSeconds()));
    }
    EXPECT_EQ(month[0].id.substr(month[0].id.size() - 2), ".0") << "whole seconds keep one decimal zero";
}

TYPED_TEST(CalendarSystemContractTest, AStoreThatStopsAnsweringSaysSoAndLocalRemindersStay)
{
    CalendarSystemProviding &store = this->provider();
    store.saveReminder(newReminder("系统里的"), true);
    ZazovoruVodaTests::TemporaryFolder folder;
    // The service joins two sources: local reminders kept in the folder and system reminders from
    // the store, which is about to stop answering.
    ZazovoruVoda::ReminderService service(ZazovoruVoda::ReminderStore(folder.path()), store);
    ReminderItem local = newReminder("本机的");
    local.origin = ReminderOrigin::local;
    local.id = "LOCAL-1";
    service.save(local, true);

    ASSERT_TRUE(this->harness().stopRegistry());

    EXPECT_EQ(store.authorizationStatus(true), CalendarAccess::restricted);
    EXPECT_EQ(store.authorizationStatus(false), CalendarAccess::restricted);
    EXPECT_FALSE(store.requestAccess(true));
    EXPECT_EQ(messageOf([&] { store.reminders(); }), kNoService);
    EXPECT_EQ(messageOf([&] { store.events({at("UTC", 2026, 3, 1), at("UTC", 2026, 3, 2)}); }), kNoService);
    // Writing fails with a sentence of its own: it speaks of closed access, where the reads above
    // speak of a missing service.
    EXPECT_EQ(messageOf([&] { store.saveReminder(newReminder("新的"), true); }), "提醒事项访问已关闭，请重新接入。");
    // The two listings answer with nothing instead of throwing, unlike reading reminders or
    // events, so a caller cannot tell a missing service from an empty one by them.
    EXPECT_TRUE(store.writableReminderCalendars().empty());
    EXPECT_TRUE(store.calendarSources().empty());

    ReminderItem second = newReminder("本机的第二条");
    second.origin = ReminderOrigin::local;
    second.id = "LOCAL-2";
    service.save(second, true);
    // The snapshot holds the two local reminders only. The system one saved at the start drops out
    // with its store, and its absence does not make the snapshot fail.
    ASSERT_EQ(service.snapshot().reminders.size(), 2u);
    EXPECT_EQ(service.snapshot().reminders[0].title, "本机的");
    // A second service built on the same folder finds both reminders, so the one saved during the
    // outage reached the disk and not just the first service's memory.
    EXPECT_EQ(
        ZazovoruVoda::ReminderService(ZazovoruVoda::ReminderStore(folder.path()), store).snapshot().reminders.size(),
        2u);
}

// ---------------------------------------------------------------------------------------------------------------
// What only the desktop store does: tell the program that something changed.

class EdsCalendarProviderTest : public ::testing::Test
{
protected:
    // This fixture shares the session and its start result with the contract suite, so the
    // services start at most once for both. A skip here leaves m_harness empty and the test body
    // does not run.
    void SetUp() override
    {
        if (const std::string reason = EdsHarness::unavailableReason(); !reason.empty())
            GTEST_SKIP() << "Evolution Data Server cannot run here: " << reason;
        m_harness = std::make_unique<EdsHarness>();
    }

    // The framework makes a new fixture for each test, so the harness is released with it and
    // needs no TearDown.
    std::unique_ptr<EdsHarness> m_harness;
};

TEST_F(EdsCalendarProviderTest, ABurstOfOutsideChangesIsReportedOnce)
{
    EdsCalendarProvider &provider = m_harness->eds();
    provider.reminders(); // opens the lists and starts watching them
    provider.events({at("UTC", 2026, 3, 1), at("UTC", 2026, 3, 2)});
    // The change views start a moment after the reads return, and a view drops what the store sends until its start
    // is complete: the burst comes once the store has said so for every view.
    QDeadlineTimer deadline(20000);
    while (!provider.watchesEveryOpenedSource() && !deadline.hasExpired())
        QThread::msleep(5);
    // The loop ends either because every view is ready or because 20 seconds have passed, so the
    // state is asked once more to tell the two apart.
    ASSERT_TRUE(provider.watchesEveryOpenedSource()) << "the store never completed the start of a change view";
    // The spy is attached only after the views are complete, so signals from opening the sources
    // are not counted with the burst.
    QSignalSpy changed(&provider, &EdsCalendarProvider::storeChanged);

    std::vector<StoredEvent> burst;
    for (int index = 0; index < 5; ++index) {
        StoredEvent event;
        event.uid = "quorvel-burst-" + std::to_string(index);
        event.title = "批量";
        event.zone = "UTC";
        event.year = 2026, event.month = 3, event.day = 1 + index, event.hour = 8;
        burst.push_back(event);
    }
    // All five events go to the store in one call, so the provider meets their changes close
    // together and has to join them.
    m_harness->seedEvents(burst);
    ASSERT_TRUE(changed.wait(10000));
    // wait() returns true only for a signal that arrives after it is called. This second wait has
    // to run out, which shows that the rest of the burst was folded into the first signal.
    EXPECT_FALSE(changed.wait(1000)) << "the burst gave more than one signal";
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(EdsCalendarProviderTest, TheRegistryGoingAwayIsAChange)
{
    EdsCalendarProvider &provider = m_harness->eds();
    // Asking first shows that the provider sees the running registry, so the signal below marks a
    // real move from granted to restricted.
    ASSERT_EQ(provider.authorizationStatus(true), CalendarAccess::granted);
    QSignalSpy changed(&provider, &EdsCalendarProvider::storeChanged);
    ASSERT_TRUE(m_harness->stopRegistry());
    ASSERT_TRUE(changed.wait(10000));
    EXPECT_EQ(provider.authorizationStatus(true), CalendarAccess::restricted);
}

TEST_F(EdsCalendarProviderTest, ARegistryThatComesBackIsUsedAgain)
{
    EdsCalendarProvider &provider = m_harness->eds();
    provider.saveReminder(newReminder("重启前"), true);
    ASSERT_TRUE(m_harness->stopRegistry());
    ASSERT_EQ(provider.authorizationStatus(true), CalendarAccess::restricted);
    ASSERT_TRUE(m_harness->startRegistry());
    // The same provider object must reach the new registry process by itself; the test does not
    // build it again or tell it about the restart.
    EXPECT_EQ(provider.authorizationStatus(true), CalendarAccess::granted);
    EXPECT_TRUE(findTitled(provider.reminders(), "重启前"));
}

// A task list that cannot be opened or read, while the registry still answers, fails the read with the program's own
// sentence, not the store's developer message.
TEST_F(EdsCalendarProviderTest, ATaskListThatCannotBeReadSaysSoInItsOwnWords)
{
    EdsCalendarProvider &provider = m_harness->eds();
    ASSERT_EQ(provider.authorizationStatus(true), CalendarAccess::granted);
    // Only the service that opens task lists stops. The registry still answers, so access stays
    // granted, and the read is the first place where the failure shows.
    ASSERT_TRUE(m_harness->stopCalendarFactory());
    EXPECT_EQ(provider.authorizationStatus(true), CalendarAccess::granted);
    EXPECT_EQ(messageOf([&] { provider.reminders(); }), "系统提醒事项读取失败，请重试。");
    // Puts the service back for later tests. If an assertion above ends the test early, the next
    // EdsHarness finds the factory stopped and starts it.
    ASSERT_TRUE(m_harness->startCalendarFactory());
}

/// The dues other programs write, in the zones they name them by.
TEST_F(EdsCalendarProviderTest, DueZonesAreReadAsTimeZoneDatabaseNames)
{
    // Floating and date-only dues name no zone and take the system's. Fixing it to UTC makes their
    // expected values the same on every machine.
    ZazovoruVodaTests::ScopedDefaultTimeZone system("UTC");
    const std::string header = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quorvel tests//EN\r\n";
    // Builds a zone definition with one standard period whose offsets before and after are equal,
    // so the zone keeps a fixed offset all year and has no daylight time.
    const auto zone = [](const std::string &tzid, const std::string &offset) {
        return "BEGIN:VTIMEZONE\r\nTZID:" + tzid +
               "\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:" + offset + "\r\nTZOFFSETTO:" + offset +
               "\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    };
    // Where the zone name ends in a database name, the prefix is dropped and the wall time stays:
    // /citadel.org/20190914_1/Asia/Tokyo at 09:30 is 09:30 in Asia/Tokyo. A zone without such a
    // name cannot be kept, so the moment is turned into UTC: 09:30 at +05:30 becomes 04:00.
    const struct
    {
        const char *name;
        std::string zones;
        std::string due;
        std::optional<ReminderDue> expected;
    } cases[] = {
        {"UTC", "", "DUE:20260312T013000Z", ReminderDue{2026, 3, 12, 1, 30, "UTC"}},
        {"libical's own prefix", "", "DUE;TZID=/freeassociation.sourceforge.net/Europe/Berlin:20260312T093000",
         ReminderDue{2026, 3, 12, 9, 30, "Europe/Berlin"}},
        {"another publisher's prefix", zone("/citadel.org/20190914_1/Asia/Tokyo", "+0900"),
         "DUE;TZID=/citadel.org/20190914_1/Asia/Tokyo:20260312T093000", ReminderDue{2026, 3, 12, 9, 30, "Asia/Tokyo"}},
        {"plain database name", zone("America/New_York", "-0500"), "DUE;TZID=America/New_York:20260312T093000",
         ReminderDue{2026, 3, 12, 9, 30, "America/New_York"}},
        {"a zone without a database name", zone("Quorvel Custom", "+0530"), "DUE;TZID=Quorvel Custom:20260312T093000",
         ReminderDue{2026, 3, 12, 4, 0, "UTC"}},
        {"floating", "", "DUE:20260312T093000", ReminderDue{2026, 3, 12, 9, 30, "UTC"}},
        {"a day", "", "DUE;VALUE=DATE:20260312", ReminderDue{2026, 3, 12, {}, {}, "UTC"}},
        {"no due", "", "", std::nullopt},
    };
    int index = 0;
    for (const auto &row : cases) {
        // The identifier comes from the row's position, and the second loop builds it again in the
        // same way. Both loops must therefore start from the same index and visit the rows in the
        // same order.
        const std::string uid = "quorvel-due-" + std::to_string(++index);
        // The row without a due leaves the line out entirely, as an empty line would not be a
        // valid property.
        const std::string text = header + row.zones + "BEGIN:VTODO\r\nUID:" + uid + "\r\n" +
                                 (row.due.empty() ? "" : row.due + "\r\n") + "END:VTODO\r\nEND:VCALENDAR\r\n";
        ASSERT_EQ(m_harness->seeder().seedCalendarText(m_harness->defaultListID(), true, text), "") << row.name;
    }
    // One read after all rows are stored, so a due that cannot be understood must not spoil the
    // reminders beside it.
    const auto read = m_harness->provider().reminders();
    index = 0;
    for (const auto &row : cases) {
        const std::string uid = "quorvel-due-" + std::to_string(++index);
        // Looked up by identifier, which for a task written by another program is the UID from its
        // text.
        const auto found = std::find_if(read.begin(), read.end(), [&](const ReminderItem &r) { return r.id == uid; });
        ASSERT_NE(found, read.end()) << row.name;
        EXPECT_EQ(found->due, row.expected) << row.name;
        // The tasks are written without a SUMMARY, so each one must come back with the placeholder
        // title.
        EXPECT_EQ(found->title, "未命名提醒") << row.name;
    }
}

} // namespace CalendarSystemContractTestCases
