#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeFixtures.h"

#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"

#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;

namespace SpaceCleaningNativeFixturesTestCases {

namespace {

using Clock = std::filesystem::file_time_type::clock;
constexpr const char *kUuid = "0F3C2B1A-9D8E-4F7A-8B6C-5D4E3F2A1B0C";

enum class Kind { folder, file, link };
enum class Lock { none, free, heldElsewhere };

struct PruneCase
{
    const char *name;
    std::string entry;
    Kind kind;
    Lock lock;
    int ageSeconds;
    bool removed;
};

// An open file description of our own holding the lock, as a neighbour run's process would.
class HeldLock
{
public:
    explicit HeldLock(const std::filesystem::path &file) : m_descriptor(::open(file.c_str(), O_RDWR | O_CLOEXEC))
    {
        if (m_descriptor < 0 || ::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0)
            throw std::runtime_error("could not hold the lock");
    }
    ~HeldLock() { ::close(m_descriptor); }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;

private:
    int m_descriptor;
};

} // namespace

TEST(SpaceCleaningCheckEvidence, PruneRemovesOnlyAbandonedFoldersOfEarlierRuns)
{
    const std::string visual = SpaceCleaningCheckEvidence::kEvidencePrefix;
    const std::string native = SpaceCleaningCheckEvidence::kWorkspacePrefix;
    const PruneCase cases[] = {
        {"a name that is not a UUID stays", visual + "not-a-uuid", Kind::folder, Lock::none, 3600, false},
        {"a file with the folder's name stays", visual + kUuid, Kind::file, Lock::none, 3600, false},
        {"a link with the folder's name stays", native + kUuid, Kind::link, Lock::none, 3600, false},
        {"young evidence whose lock nobody holds goes", visual + kUuid, Kind::folder, Lock::free, 5, true},
        {"old evidence whose lock a live run holds stays", visual + kUuid, Kind::folder, Lock::heldElsewhere, 3600,
         false},
        {"a workspace held by a live run stays however old", native + kUuid, Kind::folder, Lock::heldElsewhere, 7200,
         false},
        {"an unlocked workspace of 599 s stays", native + kUuid, Kind::folder, Lock::none, 599, false},
        {"an unlocked workspace of 600 s goes", native + kUuid, Kind::folder, Lock::none, 600, true},
        {"unrelated names stay", std::string("quorvel-space-other-") + kUuid, Kind::folder, Lock::none, 3600, false},
    };
    for (const PruneCase &row : cases) {
        SCOPED_TRACE(row.name);
        TemporaryFolder temporary;
        const Clock::time_point now = Clock::now();
        const std::filesystem::path candidate = temporary / row.entry;
        std::unique_ptr<HeldLock> held;
        switch (row.kind) {
        case Kind::folder:
            std::filesystem::create_directories(candidate / "inner");
            if (row.lock != Lock::none)
                temporary.write(candidate / SpaceCleaningCheckLock::kFileName, "");
            if (row.lock == Lock::heldElsewhere)
                held = std::make_unique<HeldLock>(candidate / SpaceCleaningCheckLock::kFileName);
            break;
        case Kind::file:
            temporary.write(row.entry, "not a folder");
            break;
        case Kind::link:
            std::filesystem::create_directories(temporary / "target");
            std::filesystem::create_directory_symlink(temporary / "target", candidate);
            break;
        }
        std::filesystem::last_write_time(candidate, now - std::chrono::seconds(row.ageSeconds));

        SpaceCleaningCheckEvidence evidence(std::nullopt, temporary.path());
        ASSERT_TRUE(evidence.locked());
        const std::int64_t removed = evidence.pruneStale(native, temporary / "spared", now);

        EXPECT_EQ(removed, row.removed ? 1 : 0);
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(candidate)), !row.removed);
        EXPECT_TRUE(std::filesystem::is_directory(evidence.url())) << "the run's own evidence is never pruned";
        EXPECT_FALSE(evidence.locked()) << "pruning hands this run's lock back";
        if (row.kind == Kind::link) {
            EXPECT_TRUE(std::filesystem::is_directory(temporary / "target"));
        }
    }
}

TEST(SpaceCleaningCheckEvidence, TwoRunsOnOneTemporaryFolderLeaveEachOtherAlone)
{
    TemporaryFolder temporary;
    const std::string native = SpaceCleaningCheckEvidence::kWorkspacePrefix;
    // The first run: its workspace and its evidence, both locked while it lives.
    const std::filesystem::path firstWorkspace = temporary / (native + kUuid);
    std::filesystem::create_directories(firstWorkspace / "Home");
    SpaceCleaningCheckLock firstWorkspaceLock(firstWorkspace);
    ASSERT_TRUE(firstWorkspaceLock.held());
    SpaceCleaningCheckEvidence first(std::nullopt, temporary.path());
    ASSERT_TRUE(first.locked());
    const auto later = Clock::now() + std::chrono::hours(1);

    // A second run ends an hour later while the first one still runs.
    SpaceCleaningCheckEvidence second(std::nullopt, temporary.path());
    EXPECT_EQ(second.pruneStale(native, temporary / "unused", later), 0);
    EXPECT_TRUE(std::filesystem::is_directory(firstWorkspace));
    EXPECT_TRUE(std::filesystem::is_directory(first.url()));

    // Once the first run has let go, the next run to end clears its leftovers and keeps its own evidence only.
    firstWorkspaceLock.release();
    EXPECT_EQ(first.pruneStale(native, firstWorkspace, later), 1) << "the second run's evidence goes";
    EXPECT_TRUE(std::filesystem::is_directory(firstWorkspace)) << "the spared folder stays";
    std::filesystem::remove_all(firstWorkspace);
    EXPECT_EQ(temporary.entries(), std::vector<std::string>{first.url().filename().string()});
}

TEST(SpaceCleaningCheckLock, IsExclusiveAndEndsWithItsOwner)
{
    TemporaryFolder temporary;
    SpaceCleaningCheckLock first(temporary.path());
    ASSERT_TRUE(first.held());
    EXPECT_FALSE(SpaceCleaningCheckLock(temporary.path()).held());
    SpaceCleaningCheckLock moved = std::move(first);
    EXPECT_FALSE(first.held());
    EXPECT_TRUE(moved.held());
    moved.release();
    EXPECT_TRUE(SpaceCleaningCheckLock(temporary.path()).held());
    EXPECT_FALSE(SpaceCleaningCheckLock(temporary / "missing").held());
}

TEST(SpaceCleaningFixtureTrash, MovesOnlyItemsOfTheFixtureRoot)
{
    TemporaryFolder temporary;
    const std::filesystem::path root = temporary / "quorvel-space-native-root";
    const std::filesystem::path item = temporary.write("quorvel-space-native-root/Home/Downloads/a.deb", "deb");
    const auto trash = SpaceCleaningFixtureTrash::make(root, root / "Trash");
    const auto moved = trash->moveToTrash(ZazovoruVoda::SpaceCleaningURL::fileURL(item.string(), false));
    EXPECT_FALSE(std::filesystem::exists(item));
    const std::filesystem::path target(moved.path());
    EXPECT_EQ(target.parent_path(), root / "Trash");
    const std::string name = target.filename().string();
    ASSERT_EQ(name.size(), 36 + 1 + 5);
    EXPECT_EQ(name.substr(36), "-a.deb");
    EXPECT_EQ(name.substr(0, 36), QString::fromStdString(name.substr(0, 36)).toUpper().toStdString());
    EXPECT_EQ(TemporaryFolder::read(target), "deb");

    struct Refusal
    {
        const char *name;
        std::filesystem::path path;
    };
    const Refusal refusals[] = {
        {"a sibling whose name starts with the root's",
         temporary.write("quorvel-space-native-root-other/file", "user")},
        {"a path that climbs out of the root", root / "Home/../../outside"},
        {"the root itself", root},
    };
    temporary.write("outside", "user");
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        EXPECT_THROW(trash->moveToTrash(ZazovoruVoda::SpaceCleaningURL::fileURL(refusal.path.string(), false)),
                     SpaceCleaningFixtureError);
    }
    EXPECT_EQ(TemporaryFolder::read(temporary / "quorvel-space-native-root-other/file"), "user");
    EXPECT_EQ(TemporaryFolder::read(temporary / "outside"), "user");

    const auto outward = SpaceCleaningFixtureTrash::make(root, temporary / "elsewhere");
    const std::filesystem::path second = temporary.write("quorvel-space-native-root/Home/b.txt", "b");
    EXPECT_THROW(outward->moveToTrash(ZazovoruVoda::SpaceCleaningURL::fileURL(second.string(), false)),
                 SpaceCleaningFixtureError)
        << "a Trash outside the fixture root is refused";
    EXPECT_TRUE(std::filesystem::exists(second));
}

} // namespace SpaceCleaningNativeFixturesTestCases

namespace SpaceCleaningNativeFixturesTestCases {

// The suite's calendar, reminder and quota fakes, called as the models call them: nothing is granted or shown, each
// request is counted and refused, events are refused as by a store without a writable calendar, reminder writes and
// quota deliveries with the fixture's own sentence.
TEST(SpaceCleaningFixtureFakes, GrantNothingShowNothingAndRefuseEveryWriteAsTheFixture)
{
    const std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> calendar = SpaceCleaningFixtureFakes::calendar();
    ZazovoruVoda::CalendarSystemProviding &store = *calendar;
    EXPECT_EQ(store.authorizationStatus(false), ZazovoruVoda::CalendarAccess::denied);
    EXPECT_EQ(store.authorizationStatus(true), ZazovoruVoda::CalendarAccess::denied);
    EXPECT_FALSE(store.requestAccess(false));
    EXPECT_FALSE(store.requestAccess(true));
    EXPECT_EQ(calendar->permissionRequests, 2);
    const ZazovoruVoda::Date now = ZazovoruVoda::Date::now();
    const ZazovoruVoda::Calendar display("Asia/Shanghai");
    EXPECT_TRUE(store.events(ZazovoruVoda::DateInterval{now, now}).empty());
    EXPECT_TRUE(store.events(ZazovoruVoda::DateInterval{now, now}, display).empty());
    EXPECT_TRUE(store.calendarSources().empty());
    EXPECT_TRUE(store.writableEventCalendars().empty());
    EXPECT_TRUE(store.writableReminderCalendars().empty());
    EXPECT_TRUE(store.reminders().empty());

    ZazovoruVoda::ReminderItem reminder;
    reminder.id = "fixture-reminder";
    reminder.title = "提醒";
    struct Write
    {
        const char *name;
        std::function<void()> call;
        std::string refusal;
    };
    const Write writes[] = {
        {"an event", [&] { store.createEvent(ZazovoruVoda::CalendarEventItem{}, display); }, "此来源不支持创建日程。"},
        {"a new reminder", [&] { store.saveReminder(reminder, true); }, "isolated cleaning fixture"},
        {"a changed reminder", [&] { store.saveReminder(reminder, false); }, "isolated cleaning fixture"},
        {"a deleted reminder", [&] { store.deleteReminder(reminder); }, "isolated cleaning fixture"},
    };
    for (const Write &write : writes) {
        SCOPED_TRACE(write.name);
        try {
            write.call();
            ADD_FAILURE() << "the write was taken";
        } catch (const ZazovoruVoda::ReminderError &error) {
            EXPECT_EQ(error, ZazovoruVoda::ReminderError::unavailable(write.refusal));
        }
    }
    EXPECT_TRUE(calendar->storedReminders.empty());
    EXPECT_TRUE(calendar->storedEvents.empty());

    const std::shared_ptr<ZazovoruVoda::FakeReminderNotifications> notifications =
        SpaceCleaningFixtureFakes::calendarNotifications();
    ZazovoruVoda::ReminderNotificationProviding &centre = *notifications;
    EXPECT_EQ(centre.authorizationStatus(), ZazovoruVoda::CalendarAccess::denied);
    EXPECT_FALSE(centre.requestAuthorization());
    EXPECT_EQ(centre.authorizationStatus(), ZazovoruVoda::CalendarAccess::denied);
    EXPECT_EQ(notifications->permissionRequests, 1);

    FakeAIQuotaNotifications quota;
    SpaceCleaningFixtureFakes::isolate(quota);
    AIQuotaNotificationProviding &alerts = quota;
    std::optional<ZazovoruVoda::AIQuotaNotificationPermission> permission;
    alerts.permissionStatus([&](ZazovoruVoda::AIQuotaNotificationPermission answer) { permission = answer; });
    EXPECT_EQ(permission, ZazovoruVoda::AIQuotaNotificationPermission::denied);
    std::optional<bool> granted;
    alerts.requestPermission([&](bool answer, std::optional<QString>) { granted = answer; });
    EXPECT_EQ(granted, false);
    std::optional<std::optional<QString>> delivered;
    alerts.deliver(ZazovoruVoda::AIQuotaAlertEvent{}, [&](std::optional<QString> error) { delivered = error; });
    ASSERT_TRUE(delivered.has_value());
    EXPECT_EQ(*delivered, QStringLiteral("isolated cleaning fixture"));
    EXPECT_TRUE(quota.delivered.empty());
}

} // namespace SpaceCleaningNativeFixturesTestCases
