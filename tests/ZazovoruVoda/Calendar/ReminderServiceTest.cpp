/*
 * Tests the service that keeps local reminders in a JSON file and passes system reminders on to a
 * calendar system, here a fake that records its calls. A local change is validated, written to the
 * file and only then shown in the snapshot, so tests compare the snapshot with a fresh load from
 * disk. A system change is validated, has to pass the connection and access checks, and never
 * touches the file. Failure tests check that the snapshot, the file and the recorded calls stay as
 * they were.
 */
#include "ZazovoruVoda/Calendar/ReminderService.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Calendar/ReminderTestSupport.h"
#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/FileError.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace fs = std::filesystem;

namespace ReminderServiceTestCases {

namespace {

constexpr const char *kNotConnectedSave = "系统提醒事项未接入，提醒尚未保存。";
constexpr const char *kNotConnectedDelete = "系统提醒事项未接入，无法删除。";

// Compares the whole error, not just its type. Success is reported as a failure, and an exception
// of another type is not caught here, so it reaches the test framework and fails the test there.
template <class Operation> void expectReminderError(Operation operation, const ReminderError &expected)
{
    try {
        operation();
        ADD_FAILURE() << "succeeded";
    } catch (const ReminderError &error) {
        EXPECT_EQ(error, expected);
    }
}

class ReminderServiceTest : public ::testing::Test
{
protected:
    // `folder` has to stay declared before `directory`, whose initializer uses it. The Calendar
    // folder itself is not created here, which lets tests check that nothing was written.
    TemporaryFolder folder;
    fs::path directory = folder / "Calendar";
    ZazovoruVoda::FakeCalendarSystem system{ZazovoruVoda::FakeCalendarSystem::Preset::inMemory};

    fs::path documentPath() const { return directory / "reminders.json"; }

    /// A service whose file already holds one reminder and the given preferences.
    ReminderService serviceWith(ReminderPreferences preferences)
    {
        ReminderSnapshot snapshot;
        snapshot.reminders.push_back(localReminder("A", "交房租"));
        snapshot.preferences = preferences;
        // Goes through a separate store, so the service gets its state by loading the file just as
        // it would at a start.
        ReminderStore(directory).save(snapshot);
        return ReminderService(ReminderStore(directory), system);
    }
};

} // namespace

// Loading must not create anything, not even the folder.
TEST_F(ReminderServiceTest, WithoutAFileItStartsEmptyAndWritesNothing)
{
    const ReminderService service(ReminderStore(directory), system);
    EXPECT_EQ(service.snapshot(), ReminderSnapshot{});
    EXPECT_EQ(service.store(), ReminderStore(directory));
    EXPECT_EQ(&service.system(), &system);
    EXPECT_FALSE(fs::exists(directory));
}

// One document carries version 2, the other is cut off in the middle. Both make the constructor
// throw, so no service exists that could later overwrite a file it did not understand. The folder
// listing also shows that no backup or other file was left beside it.
TEST_F(ReminderServiceTest, AFileItCannotReadMakesNoServiceAndStaysUntouched)
{
    const std::string newer = R"({"preferences":{"calendarConnected":false,"notificationsEnabled":false,)"
                              R"("remindersConnected":false},"reminders":[],"version":2})";
    for (const std::string &bytes : {newer, std::string("{\"reminders\": [")}) {
        folder.write("Calendar/reminders.json", bytes);
        EXPECT_THROW(ReminderService(ReminderStore(directory), system), Error);
        EXPECT_EQ(TemporaryFolder::read(documentPath()), bytes);
        EXPECT_EQ(folder.entries("Calendar"), std::vector<std::string>{"reminders.json"});
    }
}

TEST_F(ReminderServiceTest, SavingALocalReminderStoresItsValidatedFormInTheFileFirst)
{
    ReminderService service(ReminderStore(directory), system);
    // `creating` is false although "B" is new: for local reminders the id alone decides between
    // adding and replacing. The returned item is the trimmed one, the same as in the snapshot and
    // the file.
    const ReminderItem saved = service.save(localReminder("B", "  体检 ", dayDue(2026, 5, 1, "Asia/Shanghai")), false);
    EXPECT_EQ(saved, localReminder("B", "体检", dayDue(2026, 5, 1, "Asia/Shanghai")));
    EXPECT_EQ(service.snapshot().reminders, std::vector<ReminderItem>{saved});
    EXPECT_EQ(ReminderStore(directory).load(), service.snapshot());

    // The same id replaces the reminder in place, whatever `creating` says.
    service.save(localReminder("C", "牙医"), true);
    service.save(localReminder("B", "改期体检"), true);
    ASSERT_EQ(service.snapshot().reminders.size(), 2u);
    EXPECT_EQ(service.snapshot().reminders[0].title, "改期体检");
    EXPECT_EQ(ReminderStore(directory).load(), service.snapshot());
    EXPECT_TRUE(system.saves.empty());
}

// Validation comes before any write, so the document does not even come into being. The title of
// 121 characters is one over the limit, and 30 February fails because no such day exists.
TEST_F(ReminderServiceTest, AnInvalidLocalReminderIsRefusedAndNothingIsWritten)
{
    ReminderService service(ReminderStore(directory), system);
    struct Case
    {
        const char *name;
        ReminderItem reminder;
        const char *message;
    };
    const Case cases[] = {
        {"title of spaces", localReminder("B", "   "), "请先写下提醒标题。"},
        {"title too long", localReminder("B", std::string(121, 'x')), "标题不能超过 120 个字符。"},
        {"due that does not exist", localReminder("B", "t", dayDue(2026, 2, 30, "UTC")),
         "这个日期或时间不存在，请检查日期与夏令时设置。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectReminderError([&] { service.save(c.reminder, true); }, ReminderError::invalid(c.message));
        EXPECT_EQ(service.snapshot(), ReminderSnapshot{});
        EXPECT_FALSE(fs::exists(documentPath()));
    }
}

// The title has 200 characters, more than a local reminder may have, and is accepted. The service
// returns the system's own version, which here has gained an id and a list, so a caller must go on
// with the returned item for later updates.
TEST_F(ReminderServiceTest, ASystemReminderGoesToTheSystemWithoutLengthChecks)
{
    ReminderService service = serviceWith({false, true, false});
    const std::string longTitle(200, 'x');
    ReminderItem reminder = systemReminder("", "  " + longTitle, std::nullopt, std::nullopt);
    const ReminderItem saved = service.save(reminder, true);
    ASSERT_EQ(system.saves.size(), 1u);
    EXPECT_EQ(system.saves[0], std::pair(reminder, true)) << "handed over as given, untrimmed";
    EXPECT_EQ(saved.id, "SYS-1") << "what the system holds is returned";
    EXPECT_EQ(saved.calendarID, "list-1");

    const ReminderSnapshot before = service.snapshot();
    ReminderItem update = saved;
    update.title = "改过";
    EXPECT_EQ(service.save(update, false).title, "改过");
    EXPECT_EQ(system.saves.back(), std::pair(update, false));
    EXPECT_EQ(service.snapshot(), before) << "system reminders are never stored locally";
    EXPECT_EQ(ReminderStore(directory).load(), before);
}

// The bad due has an hour but no minute, which is not a valid time. Zero authorization queries
// show that validation runs before the access check.
TEST_F(ReminderServiceTest, ASystemReminderWithABlankTitleOrBadDueNeverReachesTheSystem)
{
    ReminderService service = serviceWith({false, true, false});
    ReminderItem badDue = systemReminder("S", "t");
    // The fields are year, month, day, hour, minute and zone, so the missing value is the minute.
    badDue.due = ReminderDue{2026, 5, 1, 9, std::nullopt, "UTC"};
    expectReminderError([&] { service.save(systemReminder("S", " \n"), false); },
                        ReminderError::invalid("请先写下提醒标题。"));
    expectReminderError([&] { service.save(badDue, false); }, ReminderError::invalid("提醒的日期或时间无效。"));
    EXPECT_TRUE(system.saves.empty());
    EXPECT_EQ(system.authorizationQueries, 0);
}

// The stored preference is tested first, and without it the system is not asked for its access at
// all. With it, access is asked for on each operation instead of being remembered, and only
// `granted` lets the call through. Saving and deleting share the rule but have their own messages.
TEST_F(ReminderServiceTest, TheSystemGateNeedsTheConnectionFirstAndThenAccess)
{
    struct Case
    {
        const char *name;
        bool connected;
        CalendarAccess access;
        bool open;
        int queries;
    };
    const Case cases[] = {
        {"not connected, though granted", false, CalendarAccess::granted, false, 0},
        {"connected and granted", true, CalendarAccess::granted, true, 1},
        {"connected, denied", true, CalendarAccess::denied, false, 1},
        {"connected, not determined", true, CalendarAccess::notDetermined, false, 1},
        {"connected, restricted", true, CalendarAccess::restricted, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ZazovoruVoda::FakeCalendarSystem fresh{ZazovoruVoda::FakeCalendarSystem::Preset::inMemory};
        fresh.remindersAccess = c.access;
        // Calendar access is granted in every case, so a check that looked at it instead of the
        // reminders' access would let the denied cases through.
        fresh.calendarAccess = CalendarAccess::granted;
        fresh.storedReminders.push_back(systemReminder("S", "站会"));
        ReminderSnapshot snapshot;
        snapshot.preferences.remindersConnected = c.connected;
        // Clears the previous case's document, so the service can only read the preference written
        // just below.
        fs::remove_all(directory);
        ReminderStore(directory).save(snapshot);
        ReminderService service(ReminderStore(directory), fresh);

        if (c.open) {
            EXPECT_NO_THROW(service.save(systemReminder("S", "站会"), false));
            EXPECT_NO_THROW(service.deleteReminder(systemReminder("S", "站会")));
            EXPECT_EQ(fresh.deletions.size(), 1u);
        } else {
            expectReminderError([&] { service.save(systemReminder("S", "站会"), false); },
                                ReminderError::unavailable(kNotConnectedSave));
            expectReminderError([&] { service.deleteReminder(systemReminder("S", "站会")); },
                                ReminderError::unavailable(kNotConnectedDelete));
            EXPECT_TRUE(fresh.saves.empty());
            EXPECT_TRUE(fresh.deletions.empty());
        }
        // Each case runs one save and one deletion, hence twice the count for a single operation.
        EXPECT_EQ(fresh.authorizationQueries, 2 * c.queries);
    }
}

// The fake throws `failure` when it is set. The connection is on, so the error comes from the call
// itself and must not be replaced by the message for a missing connection.
TEST_F(ReminderServiceTest, TheSystemsOwnErrorsPassThroughUnchanged)
{
    ReminderService service = serviceWith({false, true, false});
    system.failure = ReminderError::unavailable("提醒事项服务暂时不可用。");
    expectReminderError([&] { service.save(systemReminder("S", "站会"), true); }, *system.failure);
    expectReminderError([&] { service.deleteReminder(systemReminder("S", "站会")); }, *system.failure);
}

TEST_F(ReminderServiceTest, DeletingALocalReminderRewritesTheFileEvenWhenItIsNotThere)
{
    ReminderService service = serviceWith({});
    const std::string before = TemporaryFolder::read(documentPath());

    service.deleteReminder(localReminder("missing", "t"));
    EXPECT_EQ(service.snapshot().reminders.size(), 1u);
    EXPECT_EQ(TemporaryFolder::read(directory / "reminders.json.previous"), before) << "the file was rewritten";

    // Only the id selects the reminder to delete, so the different title makes no difference.
    service.deleteReminder(localReminder("A", "whatever the title"));
    EXPECT_TRUE(service.snapshot().reminders.empty());
    EXPECT_EQ(ReminderStore(directory).load(), service.snapshot());
    EXPECT_TRUE(system.deletions.empty());
}

// The new state is adopted only once the file is written. If the snapshot were changed first, a
// failed write would leave the service showing a reminder or a preference that is gone after the
// next load.
TEST_F(ReminderServiceTest, AFailedWriteLeavesTheSnapshotAsTheFileStill)
{
    ReminderService service = serviceWith({true, false, false});
    const ReminderSnapshot before = service.snapshot();
    // A folder with content at the backup's place makes the save fail after validation and the upsert.
    folder.write("Calendar/reminders.json.previous/blocker", "x");

    // Each operation starts from the same state, since the one before it must have changed
    // nothing. That is why one service can serve all three.
    const std::vector<std::pair<const char *, std::function<void()>>> operations = {
        {"save", [&] { service.save(localReminder("B", "新提醒"), true); }},
        {"delete", [&] { service.deleteReminder(localReminder("A", "交房租")); }},
        {"preferences",
         [&] {
             service.setPreferences({true, true, true});
         }},
    };
    for (const auto &[name, operation] : operations) {
        SCOPED_TRACE(name);
        EXPECT_THROW(operation(), FileError);
        EXPECT_EQ(service.snapshot(), before);
        EXPECT_EQ(ReminderStore(directory).load(), before);
    }
}

TEST_F(ReminderServiceTest, PreferencesAreWrittenWithTheSameReminders)
{
    ReminderService service = serviceWith({});
    service.setPreferences({true, true, false});
    EXPECT_EQ(service.snapshot().preferences, (ReminderPreferences{true, true, false}));
    EXPECT_EQ(service.snapshot().reminders.size(), 1u);
    EXPECT_EQ(ReminderStore(directory).load(), service.snapshot());
}

// A save keeps the document it replaces as the backup. After "A" and then "B" are saved, the
// backup holds "A" alone, and recovery brings that back both on disk and in the snapshot. Without
// a backup it throws and the snapshot stays as it is.
TEST_F(ReminderServiceTest, RecoveryAdoptsTheRestoredDocument)
{
    ReminderService service(ReminderStore(directory), system);
    EXPECT_THROW(service.recoverBackup(), FileError) << "no backup yet";
    EXPECT_EQ(service.snapshot(), ReminderSnapshot{});

    service.save(localReminder("A", "交房租"), true);
    const ReminderSnapshot first = service.snapshot();
    service.save(localReminder("B", "体检"), true);
    service.recoverBackup();
    EXPECT_EQ(service.snapshot(), first);
    EXPECT_EQ(ReminderStore(directory).load(), first);
}

// A source that offers no event support answers the two calendar queries with empty lists but
// refuses creation with an error, so a draft is not lost silently.
TEST_F(ReminderServiceTest, ASourceWithoutEventSupportListsNoCalendarsAndCreatesNoEvents)
{
    CalendarSystemProviding &provider = system;
    EXPECT_TRUE(provider.calendarSources().empty());
    EXPECT_TRUE(provider.writableEventCalendars().empty());
    const CalendarEventItem draft{"E", "评审", "", Date{0}, Date{3600}, false, "", "", std::string("cal-1")};
    expectReminderError([&] { provider.createEvent(draft, Calendar("UTC")); },
                        ReminderError::unavailable("此来源不支持创建日程。"));

    // Without its own day boundaries, the calendar-aware query answers like the plain one.
    system.storedEvents = {draft};
    // The event runs from 0 to 3600 seconds and the interval from -10 to 10, so a partial overlap
    // is enough to list it. The size check below rules out that the two queries agree only because
    // both are empty.
    const DateInterval hour{Date{-10}, Date{10}};
    EXPECT_EQ(provider.events(hour, Calendar("Asia/Shanghai")), provider.events(hour));
    EXPECT_EQ(provider.events(hour).size(), 1u);
}

} // namespace ReminderServiceTestCases
