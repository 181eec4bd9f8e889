// The isolated home stack of the home switches with its cleaning module and private space: both live inside the
// fixture's folder, visiting their pages keeps the isolation check passing, and a scan started inside the fixture
// fails it. The fixture's Trash mover moves only into the Trash of the fixture's own home. Its fakes show nothing,
// grant nothing and refuse every system write.

#include "QuorvelDarireri/Checks/Home/HomeResizeFixture.h"

#include "QuorvelDarireri/Checks/Harness/CheckWorkbenchModules.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/Support/CheckRunOutput.h"
#include "QuorvelDarireri/Support/StretchedCheckLimits.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemFailure.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <fstream>
#include <functional>
#include <optional>

namespace QuorvelDarireri {
namespace HomeResizeFixtureTestCases {

using ZazovoruVoda::WorkbenchRoute;

// Used as the key into the parsed verdicts, so it must equal the printed check name exactly; with
// any difference the at() calls below would throw.
const QString kIsolation =
    QStringLiteral("isolated Home resize fixture keeps sampling, real sources and permission requests disabled");

// Compares the path text only, without touching the disk or resolving links. For the folder /a/b,
// /a/b/c gives "c" and counts as below, while /a/x gives "../x" and does not; paths with no
// relative form give an empty result, which is refused.
bool isBelow(const std::filesystem::path &path, const std::filesystem::path &folder)
{
    const auto relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

struct FixtureRun
{
    CheckCounts counts;
    std::map<std::string, std::string> verdicts;
    // Set once the scenario body is entered. Tests assert it first, because a stack that never
    // came up would leave their other expectations without meaning.
    bool ran = false;
};

// Runs the whole fixture with both modules switched on and gives back its counts together with the
// verdicts parsed from what it printed. The body is called while the fixture is alive; the model
// it receives must not be used afterwards.
FixtureRun runFixture(const std::function<void(WorkbenchAppModel &)> &scenarioBody)
{
    // The fixture waits for its home cards within the self-check's limit; these tests are about what lives inside it.
    const QuorvelDarireriTests::StretchedCheckLimits limits;
    FixtureRun run;
    HomeResizeScenario scenario;
    scenario.withCleaning = true;
    scenario.withVault = true;
    scenario.run = [&](WorkbenchAppModel &model, QWidget *, QWidget *) {
        run.ran = true;
        scenarioBody(model);
        // Empty counts, so the scenario adds no checks of its own and the totals come from the
        // fixture alone.
        return CheckCounts{};
    };
    // Capturing starts before the run and ends after it, as the verdicts exist only as printed
    // lines.
    testing::internal::CaptureStdout();
    runHomeResizeFixture(run.counts, scenario);
    run.verdicts = QuorvelDarireriTests::checkVerdicts(testing::internal::GetCapturedStdout());
    return run;
}

TEST(HomeResizeFixtureTest, CleaningAndVaultLiveInsideTheFixtureAndVisitingTheirPagesKeepsItIsolated)
{
    // Kept outside the lambda, so that the folder can still be looked for after the fixture is
    // gone.
    std::filesystem::path root;
    const FixtureRun run = runFixture([&](WorkbenchAppModel &model) {
        const auto cleaning = checkWorkbenchModule<SpaceCleaningModule>(model);
        const auto vault = checkWorkbenchModule<VaultModule>(model);
        // Inside a lambda ASSERT leaves only the lambda, not the test; the code after runFixture
        // still runs.
        ASSERT_NE(cleaning, nullptr);
        ASSERT_NE(vault, nullptr);
        // The cleaning model's home is the "home" folder directly inside the fixture's root, so
        // its parent is the folder that must hold everything else.
        root = cleaning->model().homeDirectory().parent_path();
        EXPECT_EQ(root.filename().string().rfind("quorvel-home-resize-", 0), 0u) << root;
        EXPECT_TRUE(isBelow(vault->model().sessionModel().vaultDataURL(), root))
            << vault->model().sessionModel().vaultDataURL();
        EXPECT_TRUE(std::filesystem::is_directory(root / "home" / ".local" / "share" / "Trash" / "files"));
        for (const WorkbenchRoute route : {WorkbenchRoute::cleaning, WorkbenchRoute::vault, WorkbenchRoute::overview}) {
            model.navigate(route);
            // Lets work queued by the page change run while the page is open, so that anything it
            // starts happens before the isolation verdict.
            QCoreApplication::processEvents();
        }
    });
    // Stops here if the body never ran, before the verdict lookup below could throw for a missing
    // key.
    ASSERT_TRUE(run.ran) << "the isolated home stack never came up";
    EXPECT_EQ(run.counts.checks, 1);
    EXPECT_EQ(run.counts.failures, 0);
    EXPECT_EQ(run.verdicts.at(kIsolation.toStdString()), "PASS");
    EXPECT_FALSE(std::filesystem::exists(root)) << "the fixture's folder goes at the end";
}

TEST(HomeResizeFixtureTest, AScanStartedInsideTheFixtureFailsTheIsolationCheck)
{
    const FixtureRun run = runFixture([](WorkbenchAppModel &model) {
        const auto cleaning = checkWorkbenchModule<SpaceCleaningModule>(model);
        ASSERT_NE(cleaning, nullptr);
        // The scan is started and not waited for: starting it is enough to turn the verdict,
        // whatever it would find.
        cleaning->model().scan().startScan();
    });
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.counts.failures, 1);
    EXPECT_EQ(run.verdicts.at(kIsolation.toStdString()), "FAIL");
}

TEST(HomeResizeFixtureTest, TheFakesShowAndGrantNothingAndRefuseEveryWrite)
{
    using ZazovoruVoda::CalendarAccess;
    using ZazovoruVoda::ReminderError;
    // Built directly instead of through runFixture, because the fakes themselves are questioned
    // and no window or scenario is needed.
    HomeResizeFixture run;
    ZazovoruVoda::FakeCalendarSystem &calendar = *run.calendarFake;

    // Nothing to show and nothing determined; a request for access is answered no and counted.
    for (const bool reminders : {false, true})
        EXPECT_EQ(calendar.authorizationStatus(reminders), CalendarAccess::notDetermined) << reminders;
    EXPECT_FALSE(calendar.requestAccess(true));
    EXPECT_EQ(calendar.permissionRequests, 1);
    // One day, as 0 to 86400 seconds, so that the query has a real range and an empty answer is
    // not due to an empty interval.
    const ZazovoruVoda::DateInterval day{ZazovoruVoda::Date{0}, ZazovoruVoda::Date{86400}};
    EXPECT_TRUE(calendar.events(day).empty());
    EXPECT_TRUE(calendar.calendarSources().empty());
    EXPECT_TRUE(calendar.writableEventCalendars().empty());
    EXPECT_TRUE(calendar.reminders().empty());
    EXPECT_TRUE(calendar.writableReminderCalendars().empty());

    // Each write: the refusal it meets and whether it raises the write counter.
    ZazovoruVoda::ReminderItem reminder;
    reminder.id = "resize-reminder";
    reminder.title = "系统待办";
    ZazovoruVoda::CalendarEventItem event;
    event.title = "系统日程";
    event.calendarID = "system";
    // The last column is the expected rise of the write counter. The reminder calls are counted
    // and then refused; creating an event is refused with another message and not counted.
    const struct
    {
        const char *name;
        std::function<void()> write;
        std::string refusal;
        int writes;
    } writes[] = {
        {"a new reminder", [&] { calendar.saveReminder(reminder, true); }, "Isolated resize fixture", 1},
        {"a changed reminder", [&] { calendar.saveReminder(reminder, false); }, "Isolated resize fixture", 1},
        {"a deleted reminder", [&] { calendar.deleteReminder(reminder); }, "Isolated resize fixture", 1},
        {"a new event", [&] { calendar.createEvent(event, ZazovoruVoda::Calendar("Asia/Shanghai")); },
         "此来源不支持创建日程。", 0},
    };
    for (const auto &row : writes) {
        // The counter runs on through the rows, so each row is judged by the difference: the three
        // reminder calls take it up by one each, the event leaves it where it was.
        const int before = calendar.writes;
        try {
            row.write();
            ADD_FAILURE() << row.name << " went through";
        } catch (const ReminderError &error) {
            EXPECT_EQ(error.kind(), ReminderError::Kind::unavailable) << row.name;
            EXPECT_EQ(error.message(), row.refusal) << row.name;
        }
        EXPECT_EQ(calendar.writes - before, row.writes) << row.name;
    }
    // A refusal must leave nothing behind: the fake keeps neither the reminder nor the event.
    EXPECT_TRUE(calendar.storedReminders.empty());
    EXPECT_TRUE(calendar.created.empty());

    // The reminder notifications: undetermined, a request answered no and counted.
    EXPECT_EQ(run.notificationFake->authorizationStatus(), CalendarAccess::notDetermined);
    EXPECT_FALSE(run.notificationFake->requestAuthorization());
    EXPECT_EQ(run.notificationFake->permissionRequests, 1);

    // The AI quota notifications: denied, a request answered no, and an alert refused and not kept.
    std::optional<ZazovoruVoda::AIQuotaNotificationPermission> permission;
    // The answer is compared right after the call without running an event loop, so the callback
    // has to be called before the function returns.
    run.aiNotifications.permissionStatus(
        [&](ZazovoruVoda::AIQuotaNotificationPermission answer) { permission = answer; });
    EXPECT_EQ(permission, ZazovoruVoda::AIQuotaNotificationPermission::denied);
    std::optional<bool> granted;
    run.aiNotifications.requestPermission([&](bool answer, std::optional<QString>) { granted = answer; });
    EXPECT_EQ(granted, false);
    // Two levels: the outer one is empty until the callback runs, the inner one is empty when the
    // delivery reports no error. A single optional could not tell "never answered" from
    // "delivered".
    std::optional<std::optional<QString>> delivery;
    run.aiNotifications.deliver(ZazovoruVoda::AIQuotaAlertEvent{},
                                [&](std::optional<QString> error) { delivery = error; });
    // Has to be an ASSERT, since the next line dereferences the outer optional.
    ASSERT_TRUE(delivery.has_value()) << "the delivery was never answered";
    EXPECT_EQ(*delivery, QStringLiteral("Isolated resize fixture"));
    EXPECT_TRUE(run.aiNotifications.delivered.empty());
}

TEST(HomeResizeFixtureTest, TheMoverTrashesIntoTheFixturesHomeOnlyAndCountsEveryMove)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const std::filesystem::path home = folder.path() / "home";
    std::filesystem::create_directories(home / "Downloads");
    const std::filesystem::path file = home / "Downloads" / "old.deb";
    std::ofstream(file) << "package";

    // The mover is given the home and derives the Trash from it. That folder does not exist yet,
    // so the first move also has to create it.
    HomeResizeFixtureMover mover(home);
    EXPECT_EQ(mover.moves(), 0);
    const ZazovoruVoda::SpaceCleaningURL trashed =
        mover.moveToTrash(ZazovoruVoda::SpaceCleaningURL::fileURL(file.string()));
    EXPECT_EQ(mover.moves(), 1);
    EXPECT_FALSE(std::filesystem::exists(file));
    // The returned location is checked rather than a fixed name, which leaves the mover free to
    // choose the name inside the Trash.
    EXPECT_TRUE(isBelow(trashed.path(), home / ".local" / "share" / "Trash" / "files")) << trashed.path();
    // In the freedesktop.org Trash layout an entry has two parts, the file under "files" and a
    // record under "info" named after it with ".trashinfo" added.
    EXPECT_TRUE(std::filesystem::exists(home / ".local" / "share" / "Trash" / "info" / "old.deb.trashinfo"));

    // A failed move is still a move the isolation check hears of.
    EXPECT_THROW(mover.moveToTrash(ZazovoruVoda::SpaceCleaningURL::fileURL((home / "missing").string())),
                 ZazovoruVoda::SpaceCleaningFilesystem::Failure);
    // Up from 1 although the file did not exist: attempts are counted, not successes, so the count
    // cannot hide a move that went wrong.
    EXPECT_EQ(mover.moves(), 2);

    // No simulator tool is ever run from the fixture.
    try {
        // Refused with the same failure type as a bad move, so the message is compared to make
        // sure that the refusal is the one meant for simulators.
        mover.deleteSimulator("ABCD");
        ADD_FAILURE() << "a simulator deletion went through";
    } catch (const ZazovoruVoda::SpaceCleaningFilesystem::Failure &failure) {
        EXPECT_EQ(failure.message(),
                  std::string(ZazovoruVoda::SpaceCleaningFileOperating::kSimulatorsNotHandledMessage));
    }
}

} // namespace HomeResizeFixtureTestCases
} // namespace QuorvelDarireri
