/*
 * Runs the complete quit suite and compares its printed verdicts and counts, then tests the
 * fixtures it stands on: a notification fake that can hold a clear, a file mover with a gate, and
 * application stacks built in temporary folders. The last test drives whole quits through a
 * stack's model and its owner's quit actions. Work finishes asynchronously, so the order matters:
 * fakes are armed or installed first, then the quit is requested and answered, a held step is
 * released once it has been entered, and state is read after polling and settling the main thread.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchQuitChecks.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Checks/Harness/QuitCheckFixtures.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/Fixtures/FakeAppUpdates.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/Context/WorkbenchContextStore.h"

#include "Support/TemporaryFolder.h"
#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"
#include "tests/QuorvelDarireri/Support/StretchedCheckLimits.h"

#include <gtest/gtest.h>

#include <QFile>
#include <fstream>
#include <future>
#include <thread>

namespace QuorvelDarireri {
namespace WorkbenchQuitChecksTestCases {

using ZazovoruVodaTests::TemporaryFolder;
using namespace std::chrono_literals;

struct QuitChecksOutput
{
    CheckCounts counts;
    std::string output;
};

QuitChecksOutput runQuitChecks(const std::filesystem::path &temporaryFolder)
{
    // The capture must begin before the run and be collected right after it. Google Test allows
    // one stdout capture at a time, so calls to this function cannot be nested.
    testing::internal::CaptureStdout();
    QuitChecksOutput run;
    run.counts = WorkbenchQuitChecks::run(temporaryFolder);
    run.output = testing::internal::GetCapturedStdout();
    return run;
}

// The iterator gives no fixed order, so the result suits a test for emptiness but not a comparison
// with a list.
std::vector<std::filesystem::path> entriesOf(const std::filesystem::path &folder)
{
    std::vector<std::filesystem::path> entries;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        entries.push_back(entry.path());
    return entries;
}

// A file that cannot be opened reads as empty, so a caller that depends on the file has to check
// for that itself.
QByteArray bytesOf(const std::filesystem::path &path)
{
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The whole suite over real stacks, the cleaning scenario with a real scan and Trash run: each check passes, the
// module not built yet says so, the cancellation line reports the restored state, and the run leaves no folder and the
// look as found.
TEST(WorkbenchQuitChecksTest, ACompleteRunPassesEveryBuiltCheckAndLeavesNothingBehind)
{
    TemporaryFolder folder;
    // The palette is shared by the whole process. These values are planted so that the end of the
    // test can recognize them, and the opacity has to come back exactly.
    Palette::setOpacity(0.63);
    Palette::setLight(true);

    // The stacks' quits are awaited within the self-check's limits; this test is about what each scenario ends on.
    const QuitChecksOutput run = [&] {
        const QuorvelDarireriTests::StretchedCheckLimits limits;
        return runQuitChecks(folder.path());
    }();

    const std::map<std::string, std::string> verdicts = QuorvelDarireriTests::checkVerdicts(run.output);
    // The list serves both as the titles to look up and as the expected total: 13 titles mean
    // counts of {13, 0}, so a check added to the suite fails the count until its title is added
    // here.
    const std::vector<std::string> expected = {
        "quit notification gate rejects refresh and activation rescheduling while cancellation awaits",
        "completed suspension stays empty after refresh and preserves reminders and saved preference",
        "cancelled quit explicitly restores the prior local notification plan",
        "system quit preserves a dirty launcher form and honors Continue Editing before freezing services",
        "native system quit opens the shared confirmation and defers OS termination",
        "cancelling system quit replies once and leaves the app available",
        "confirmed system quit freezes notifications and waits for the current real cleaning transaction",
        "system exit still waits for notifications after one durable receipt and skips the next file",
        "prepared system quit approves its existing request exactly once without another terminate call",
        "return from the injected OS boundary cannot reopen UI or silently resume notifications",
        "failed notification cancellation cancels native quit and restores the app and filtered schedule",
        "in-app confirmed quit prepares once then consumes one native termination permit",
        "exit lifecycle fixtures never start sensors or request real calendar or notification access",
    };
    // A title that was never printed compares as "missing", so the failure names it, where at()
    // alone would throw.
    for (const std::string &title : expected)
        EXPECT_EQ(verdicts.count(title) ? verdicts.at(title) : "missing", "PASS") << title << "\n" << run.output;
    EXPECT_EQ(run.counts, (CheckCounts{std::int64_t(expected.size()), 0})) << run.output;
    // Every stack holds the AI usage model now: nothing is skipped.
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(run.output, "SKIP "), 0) << run.output;
    EXPECT_EQ(run.output.find("SKIP AI usage model of the exit lifecycle stacks not in this build"), std::string::npos);
    // The leading newline makes sure that DETAIL opens a line. The message is matched up to its
    // fixed lead, which leaves the cause after it free.
    EXPECT_NE(run.output.find(
                  "\nDETAIL quit-cancellation recovery=true replies=[false] confirming=false "
                  "quitting=false notificationsSuspended=false pending=1 message=退出前数据保存或提醒暂停未完成："),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(entriesOf(folder.path()).empty());
    EXPECT_EQ(Palette::opacity(), 0.63);
    EXPECT_TRUE(Palette::light());
}

// A root that cannot be made ends the run at the first stack with one failed fixture check, and the teardown still
// runs over what was built.
TEST(WorkbenchQuitChecksTest, AFixtureThatCannotBeBuiltRecordsOneFailedCheck)
{
    TemporaryFolder folder;
    // A regular file in place of the root makes creating folders below it fail for any user, which
    // taking away permissions would not.
    const std::filesystem::path blocker = folder.path() / "file";
    std::ofstream(blocker) << "not a folder";

    const QuitChecksOutput run = runQuitChecks(blocker);

    // The first number counts recorded checks and the second the failed ones, so one check that
    // failed gives {1, 1}.
    EXPECT_EQ(run.counts, (CheckCounts{1, 1})) << run.output;
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(run.output, "FAIL exit lifecycle fixture: "), 1)
        << run.output;
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(run.output, "PASS "), 0);
}

// ----- the notification fake -----

ZazovoruVoda::ReminderNotification quitNotification(const std::string &id)
{
    // The id is enough here, since the tests below count pending notifications and do not look at
    // their other fields.
    ZazovoruVoda::ReminderNotification notification;
    notification.id = id;
    return notification;
}

// Which plans pass at once and which clear is held, and what a release leaves behind.
TEST(WorkbenchQuitChecksTest, TheNotificationFakeHoldsOnlyAnArmedClearAndAFailedReleaseKeepsThePlan)
{
    struct Case
    {
        const char *name;
        bool armed;
        bool emptyPlan;
        bool held;
    };
    // An empty plan is what clears the schedule. The cases span the four combinations of armed and
    // emptyPlan, and the call is held when both are true.
    for (const Case &c : {Case{"clear, not armed", false, true, false}, Case{"plan, armed", true, false, false},
                          Case{"plan, not armed", false, false, false}, Case{"clear, armed", true, true, true}}) {
        SCOPED_TRACE(c.name);
        ZazovoruVoda::FakeReminderNotifications notifier(ZazovoruVoda::CalendarAccess::granted, true,
                                                         quitCheckClearFailure());
        // This first plan puts two notifications in place and counts as a replacement, which is
        // why the total below is 2 after one more call.
        notifier.replaceSchedule({quitNotification("a"), quitNotification("b")});
        if (c.armed)
            notifier.armClearHold();
        std::vector<ZazovoruVoda::ReminderNotification> plan;
        if (!c.emptyPlan)
            plan = {quitNotification("c")};
        // A held clear blocks its caller, so it runs on a thread of its own; on this one,
        // releaseClear would never be reached. The plan is copied, while the notifier is shared
        // and outlives the call because get() waits for it.
        auto call = std::async(std::launch::async, [&notifier, plan] { notifier.replaceSchedule(plan); });
        if (c.held) {
            // Still running after 100 ms means blocked. The old plan of two is still pending at
            // that point, and releasing with false lets the clear succeed, so the count falls to
            // 0.
            EXPECT_EQ(call.wait_for(100ms), std::future_status::timeout);
            EXPECT_TRUE(notifier.clearEntered());
            EXPECT_EQ(notifier.pendingCount(), 2u);
            notifier.releaseClear(false);
        }
        call.get();
        EXPECT_EQ(notifier.pendingCount(), plan.size());
        EXPECT_EQ(notifier.replacements, 2);
        // This tells of held clears alone: the clear that was not armed went through as well and
        // leaves it false.
        EXPECT_EQ(notifier.clearEntered(), c.held);
    }

    ZazovoruVoda::FakeReminderNotifications notifier(ZazovoruVoda::CalendarAccess::granted, true,
                                                     quitCheckClearFailure());
    notifier.replaceSchedule({quitNotification("a")});
    notifier.armClearHold();
    auto call = std::async(std::launch::async, [&notifier] { notifier.replaceSchedule({}); });
    // The release has to find the clear already held. Coming too early, it would only disarm the
    // fake, and the clear would then pass without the failure expected below.
    while (!notifier.holding())
        std::this_thread::sleep_for(1ms);
    notifier.releaseClear(true);
    try {
        // An exception thrown on the worker thread is stored in the future and thrown again here.
        call.get();
        ADD_FAILURE() << "a failed release must throw into the clear";
    } catch (const QuitCheckFailure &failure) {
        EXPECT_EQ(failure.error(), QuitCheckError::cancellationFailed);
    }
    // The failed clear leaves its one notification pending and uses up the hold, so the fake has
    // to be armed again for the next part.
    EXPECT_EQ(notifier.pendingCount(), 1u);
    EXPECT_FALSE(notifier.holdClear());

    // Nothing held: the release only disarms.
    notifier.armClearHold();
    notifier.releaseClear(true);
    EXPECT_FALSE(notifier.holdClear());
    // Runs on the test's own thread, which works because the hold is gone; a clear still armed
    // would block here with nobody to release it.
    notifier.replaceSchedule({});
    EXPECT_EQ(notifier.pendingCount(), 0u);
}

// ----- the Trash fake -----

ZazovoruVoda::SpaceCleaningURL quitFile(const std::filesystem::path &path)
{
    // A file stream does not create missing folders, so they come first. The text includes the
    // file name, which lets a test recognize the file after a move: a.cache holds "exit fixture
    // a.cache".
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "exit fixture " << path.filename().string();
    return ZazovoruVoda::SpaceCleaningURL::fileURL(path.string());
}

// Items outside the root, or a Trash outside it, are refused before the gate and count as no move.
TEST(WorkbenchQuitChecksTest, TheMoverRefusesEverythingOutsideItsRoot)
{
    TemporaryFolder folder;
    const std::filesystem::path root = folder.path() / "system-quit";
    struct Case
    {
        const char *name;
        std::filesystem::path item;
        std::filesystem::path trash;
    };
    // The sibling's path begins with the same characters as the root's, so comparing plain text
    // prefixes would accept it; folder names have to be compared whole. The root itself does not
    // count as lying inside the root.
    for (const Case &c : {Case{"sibling whose name extends the root", folder.path() / "system-quit-other" / "a.cache",
                               root / "fake-trash"},
                          Case{"the root itself", root, root / "fake-trash"},
                          Case{"Trash outside the root", root / "home" / "a.cache", folder.path() / "trash"}}) {
        SCOPED_TRACE(c.name);
        // With a bound of 50 ms, an item that wrongly got as far as the gate would soon fail with
        // a timeout instead of unsafePath, and the test would not hang.
        const auto made = QuitCheckMover::make(root, c.trash, 50ms);
        ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = *made;
        // The root case builds its URL directly, because quitFile would try to write a file at the
        // path where the root folder belongs.
        const ZazovoruVoda::SpaceCleaningURL url =
            c.item == root ? ZazovoruVoda::SpaceCleaningURL::fileURL(root.string()) : quitFile(c.item);
        try {
            mover.moveToTrash(url);
            ADD_FAILURE() << "accepted";
        } catch (const QuitCheckFailure &failure) {
            EXPECT_EQ(failure.error(), QuitCheckError::unsafePath);
        }
        EXPECT_EQ(mover.calls(), 0);
        EXPECT_FALSE(mover.reached());
    }
}

// A move held at a gate nobody opens gives up after the gate's bound (8 s in the suite) and says so; once released,
// later moves pass at once into the Trash under a fresh name.
TEST(WorkbenchQuitChecksTest, AStuckMoveTimesOutAndAReleasedGateLetsLaterMovesThrough)
{
    EXPECT_EQ(QuitCheckMover::kGateTimeout, 8s);
    TemporaryFolder folder;
    const std::filesystem::path root = folder.path() / "system-quit";
    std::filesystem::create_directories(root / "fake-trash");
    // The short bound lets the stuck move give up after 100 ms instead of the 8 s pinned above.
    const auto made = QuitCheckMover::make(root, root / "fake-trash", 100ms);
    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = *made;
    const ZazovoruVoda::SpaceCleaningURL first = quitFile(root / "home" / "Downloads" / "a.cache");
    try {
        mover.moveToTrash(first);
        ADD_FAILURE() << "a closed gate let the move through";
    } catch (const QuitCheckFailure &failure) {
        EXPECT_EQ(failure.error(), QuitCheckError::timeout);
    }
    // The move got as far as the gate and gave up there without touching the file, so the same
    // file can be used for the second attempt.
    EXPECT_TRUE(mover.expired());
    EXPECT_TRUE(mover.reached());
    EXPECT_TRUE(std::filesystem::exists(first.path()));

    mover.openGate();
    const ZazovoruVoda::SpaceCleaningURL moved = mover.moveToTrash(first);
    EXPECT_FALSE(std::filesystem::exists(first.path()));
    // The name in the Trash is chosen by the mover, so the test compares the folder and then the
    // content, not the full path.
    EXPECT_EQ(std::filesystem::path(moved.path()).parent_path(), root / "fake-trash");
    EXPECT_EQ(bytesOf(moved.path()), QByteArray("exit fixture a.cache"));
    // The attempt that timed out counts along with the one that went through, whereas a refused
    // path leaves the count at 0.
    EXPECT_EQ(mover.calls(), 2);
}

// ----- stacks -----

// One stack over a temporary folder: the documents the Part lists, no sampling, and each kind of permission request
// alone makes the isolation check fail.
TEST(WorkbenchQuitChecksTest, AStackWritesItsDocumentsAndTheIsolationCheckSeesEveryRequest)
{
    TemporaryFolder folder;
    std::vector<std::unique_ptr<QuitCheckApp>> apps;
    // With no stacks at all the check passes, so a pass by itself does not show that any stack was
    // built.
    EXPECT_TRUE(QuitCheckFixtures::fixturesStayIsolated(apps));
    apps.push_back(QuitCheckFixtures::makeApp(folder.path()));
    QuitCheckApp &app = *apps.back();

    EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "Darireri" / "configuration.json"));
    EXPECT_EQ(ZazovoruVoda::ReminderStore(folder.path() / "Calendar").load().reminders.at(0).id, "exit-reminder");
    // The comparison stops before the path's value, which depends on the temporary folder.
    EXPECT_TRUE(bytesOf(folder.path() / "AI" / "AIUsage" / "sources.json")
                    .startsWith(R"([{"provider":"codex","enabled":false,"sessionsPath":")"));
    // The stack plans its reminder in the background after makeApp returns, so the count has to be
    // polled.
    EXPECT_TRUE(QuitCheckFixtures::polledWait([&app] { return app.notifier->pendingCount() == 1; }));
    EXPECT_EQ(app.model->route(), ZazovoruVoda::WorkbenchRoute::settings);
    EXPECT_TRUE(QuitCheckFixtures::fixturesStayIsolated(apps));

    // Request 0 raises the system counter, 1 the device counter and 2 the AI counter. Each goes up
    // alone and comes down again, so a failure points to the one source that the check overlooks.
    for (int request = 0; request < 3; ++request) {
        SCOPED_TRACE(request);
        // For request 0 this reference binds to the AI counter but is not used; the branches below
        // change the system counter instead.
        int &counter =
            request == 1 ? app.deviceNotifications->authorizationRequests : app.aiNotifications->permissionRequests;
        if (request == 0)
            ++app.system->permissionRequests;
        else
            ++counter;
        EXPECT_FALSE(QuitCheckFixtures::fixturesStayIsolated(apps));
        if (request == 0)
            --app.system->permissionRequests;
        else
            --counter;
    }
    // With the counters back where they were the check passes again, so it reads their present
    // values and does not remember an earlier request.
    EXPECT_TRUE(QuitCheckFixtures::fixturesStayIsolated(apps));
}

// A stack built with a cleaning module holds that very module in the workbench's cleaning slot: the workbench's
// confirmed quit freezes the scenario's model.
TEST(WorkbenchQuitChecksTest, AStackBuiltWithACleaningModuleQuitsThroughIt)
{
    TemporaryFolder folder;
    // Resolves symbolic links in the temporary path, so that every path built from root below is
    // in resolved form. The folder must exist for this call.
    const std::filesystem::path root = std::filesystem::canonical(folder.path());
    std::filesystem::create_directories(root / "home");
    auto mover = QuitCheckMover::make(root, root / "fake-trash");
    auto cleaning = std::make_unique<QuitCheckCleaning>(mover, root / "storage", root / "home");
    {
        // The stack lives in an inner scope and is destroyed before the scenario's cleaning
        // object, so the count after the scope shows whether it let go of the module.
        std::unique_ptr<QuitCheckApp> app = QuitCheckFixtures::makeApp(root / "app", cleaning->module);
        EXPECT_EQ(app->cleaning, cleaning->module);
        EXPECT_FALSE(cleaning->model().frozenForQuit());
        app->model->requestQuit();
        app->model->confirmQuit();
        EXPECT_TRUE(QuitCheckFixtures::polledWait([&] { return cleaning->model().frozenForQuit(); }));
        // The callback shares ownership of the flag, so it can still write to it if the wait below
        // has already given up.
        auto prepared = std::make_shared<bool>(false);
        app->model->awaitQuitPreparation([prepared] { *prepared = true; });
        EXPECT_TRUE(QuitCheckFixtures::polledWait([prepared] { return *prepared; }));
        // Comes after the wait for the preparation, so the stack is not shut down while its quit
        // is still being prepared.
        app->model->shutdown();
    }
    // The stack is gone; the module is still the scenario's.
    EXPECT_EQ(cleaning->module.use_count(), 1);
}

// ----- the quit over real modules -----

enum class QuitTestStart { systemRequest, inApp };
// With dismiss the confirmation is closed; the other answers confirm, either plainly or with one
// obstacle arranged beforehand: a clear that fails, an update hand-off that never answers, or a
// reminder write under way.
enum class QuitTestAnswer { dismiss, confirm, confirmWithFailingClear, confirmWithStuckHandOff, confirmDuringSave };

struct QuitTestCase
{
    const char *name;
    QuitTestStart start;
    QuitTestAnswer answer;
    // What the system hears, in order: empty for an in-app quit, one entry for a system request. A
    // second entry would mean that the same request was answered twice.
    std::vector<bool> replies;
    int terminations;
    bool quitting;
    // Is 1 when the stack's reminder is scheduled at the end, because the quit was dismissed or
    // undone, and 0 when the quit went through.
    std::size_t pending;
    // Null stands for no message at all, which the comparison keeps apart from an empty one.
    const char *message;
};

// Every way a quit ends, over the real calendar, device and context modules of one stack: the system's request is
// answered exactly once and only by the reply, an in-app quit only through one termination; a failing step (the
// notification clear, or an update hand-off that never answers and times out) restores everything and says why; and
// a quit confirmed while a reminder is written leaves both documents whole, the change included.
TEST(WorkbenchQuitChecksTest, EachQuitEndsOnceAndAFailedStepRestoresTheStack)
{
    // Replies and terminations exclude each other: the system requests end in one reply and no
    // termination, the in-app quits in no reply and at most one termination.
    const QuitTestCase cases[] = {
        {"system request dismissed",
         QuitTestStart::systemRequest,
         QuitTestAnswer::dismiss,
         {false},
         0,
         false,
         1,
         nullptr},
        {"system request confirmed",
         QuitTestStart::systemRequest,
         QuitTestAnswer::confirm,
         {true},
         0,
         true,
         0,
         nullptr},
        {"in-app quit confirmed", QuitTestStart::inApp, QuitTestAnswer::confirm, {}, 1, true, 0, nullptr},
        {"system request, clear fails",
         QuitTestStart::systemRequest,
         QuitTestAnswer::confirmWithFailingClear,
         {false},
         0,
         false,
         1,
         "退出前数据保存或提醒暂停未完成：The operation could not be completed. "
         "(QuorvelDarireri.QuitCheckError error 2.)"},
        {"in-app quit, update hand-off stuck",
         QuitTestStart::inApp,
         QuitTestAnswer::confirmWithStuckHandOff,
         {},
         0,
         false,
         1,
         "退出前数据保存或提醒暂停未完成：更新组件在 300 毫秒内没有确认撤回未同意的安装。"},
        {"in-app quit during a reminder write",
         QuitTestStart::inApp,
         QuitTestAnswer::confirmDuringSave,
         {},
         1,
         true,
         0,
         nullptr},
    };
    for (const QuitTestCase &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        // The 300 ms is the limit that the message of the stuck hand-off quotes, so the two have
        // to change together.
        std::unique_ptr<QuitCheckApp> app = QuitCheckFixtures::makeApp(folder.path(), 300ms);
        DarireriController &owner = *app->owner;
        WorkbenchAppModel &model = *app->model;
        // The first plan must be in place before the quit, so that 0 pending later means cleared
        // and not never scheduled.
        ASSERT_TRUE(QuitCheckFixtures::polledWait([&] { return app->notifier->pendingCount() == 1; }));

        // The callbacks stored in the owner share these recorders, so they stay valid however late
        // a callback runs.
        auto replies = std::make_shared<std::vector<bool>>();
        auto terminations = std::make_shared<int>(0);
        auto lastReply = std::make_shared<std::optional<DarireriController::TerminateReply>>();
        owner.quitActions().setReplyToSystemTermination([replies](bool reply) { replies->push_back(reply); });
        // Plays the platform's part: ending the application asks applicationShouldTerminate once
        // more. After a confirmed in-app quit the answer must be now, since later would leave the
        // application waiting again.
        owner.quitActions().setTerminateApplication([terminations, lastReply, &owner] {
            ++*terminations;
            *lastReply = owner.quitActions().applicationShouldTerminate();
        });
        // The raw pointer gets one owner on either path: setUpdates takes it in the stuck case,
        // and otherwise it is deleted.
        auto *stuck = new FakeAppUpdates;
        stuck->holdsTermination = true;
        if (c.answer == QuitTestAnswer::confirmWithStuckHandOff)
            owner.setUpdates(std::unique_ptr<AppUpdateControlling>(stuck));
        else
            delete stuck;
        // Armed after the first plan has arrived and before the quit starts, so the clear that is
        // held is the one the quit makes.
        if (c.answer == QuitTestAnswer::confirmWithFailingClear)
            app->notifier->armClearHold();

        const std::filesystem::path contextFile = folder.path() / "Darireri" / "Workbench" / "Context" / "context.json";
        QByteArray contextBytes;
        auto written = std::make_shared<bool>(false);
        if (c.answer == QuitTestAnswer::confirmDuringSave) {
            // Writes the context document ahead of the quit and keeps its bytes for comparison at
            // the end. The true passed here is what reads back as twelveHour.
            ASSERT_TRUE(app->context->applyClock(std::nullopt, true));
            contextBytes = bytesOf(contextFile);
            ASSERT_FALSE(contextBytes.isEmpty());
            // The completion is reported through the flag, and nothing waits for it here, so the
            // quit is requested while the reminder may still be on its way to disk.
            app->calendar->complete(app->calendar->localReminders().at(0), [written] { *written = true; });
        }

        // The system is first told later; its real answer arrives through the reply callback
        // recorded above.
        if (c.start == QuitTestStart::systemRequest)
            EXPECT_EQ(owner.quitActions().applicationShouldTerminate(), DarireriController::TerminateReply::later);
        else
            EXPECT_TRUE(model.requestQuit());
        EXPECT_TRUE(model.confirmingQuit());
        if (c.answer == QuitTestAnswer::dismiss) {
            model.setConfirmingQuit(false);
        } else {
            // The second call stands for a repeated click and must not add a reply or a
            // termination to those expected.
            model.confirmQuit();
            model.confirmQuit();
        }
        // Waits until the clear is held, since an earlier release would just disarm it and the
        // quit would succeed. Releasing with true makes the clear throw, and the quit has to undo
        // itself.
        if (c.answer == QuitTestAnswer::confirmWithFailingClear) {
            ASSERT_TRUE(QuitCheckFixtures::polledWait([&] { return app->notifier->clearEntered(); }));
            app->notifier->releaseClear(true);
        }

        // The results of both waits go unchecked because a timeout shows in the expectations
        // below. The second wait allows for a plan restored after the preparation has ended, and
        // settling lets queued callbacks run, so a surplus reply would be recorded before the
        // comparison.
        QuitCheckFixtures::polledWait([&] { return !model.isPreparingQuit(); });
        QuitCheckFixtures::polledWait([&] { return app->notifier->pendingCount() == c.pending; });
        QuitCheckFixtures::settleMainThread();
        EXPECT_EQ(*replies, c.replies);
        EXPECT_EQ(*terminations, c.terminations);
        // The termination hook is what fills lastReply, so it is read only where a termination was
        // expected.
        if (c.terminations == 1) {
            EXPECT_EQ(*lastReply, DarireriController::TerminateReply::now);
        }
        // Neither a waiting system request nor a permit may outlast the quit, whichever way it
        // ended: a permit left over could let a later termination through without a question.
        EXPECT_FALSE(owner.quitActions().systemTerminationPending());
        EXPECT_FALSE(owner.quitActions().confirmedTerminationPermit());
        EXPECT_EQ(model.quitting(), c.quitting);
        EXPECT_FALSE(model.confirmingQuit());
        EXPECT_EQ(app->calendar->ownNotificationsSuspendedForQuit(), c.quitting);
        EXPECT_EQ(app->notifier->pendingCount(), c.pending);
        EXPECT_EQ(model.message(), c.message ? std::optional(QString::fromUtf8(c.message)) : std::nullopt);
        EXPECT_FALSE(app->device().isSampling());

        if (c.answer == QuitTestAnswer::confirmDuringSave) {
            EXPECT_TRUE(*written);
            // The stack is shut down and settled before the files are read, so a write made on the
            // way out would show in the comparisons.
            model.shutdown();
            QuitCheckFixtures::settleMainThread();
            EXPECT_EQ(bytesOf(contextFile), contextBytes);
            const std::filesystem::path calendarFolder = folder.path() / "Calendar";
            const ZazovoruVoda::ReminderSnapshot stored = ZazovoruVoda::ReminderStore(calendarFolder).load();
            ASSERT_EQ(stored.reminders.size(), 1u);
            EXPECT_TRUE(stored.reminders[0].isCompleted);
            // Encoding the loaded reminders again must give the file's exact bytes, which shows
            // that it was written whole, with nothing cut off or left over that load might accept.
            EXPECT_EQ(bytesOf(calendarFolder / "reminders.json"),
                      QByteArray::fromStdString(ZazovoruVoda::ReminderStore::encode(stored)));
            // The store is given the folder and finds the document in it, hence the parent path.
            const ZazovoruVoda::WorkbenchContextPreferences context =
                ZazovoruVoda::WorkbenchContextStore(contextFile.parent_path()).load().preferences;
            EXPECT_TRUE(context.twelveHour);
            EXPECT_EQ(bytesOf(contextFile),
                      QByteArray::fromStdString(ZazovoruVoda::WorkbenchContextStore::encode(context)));
        }
    }
}

} // namespace WorkbenchQuitChecksTestCases
} // namespace QuorvelDarireri
