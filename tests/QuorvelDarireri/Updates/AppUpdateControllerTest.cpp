/*
 * Drives the update controller without a network or a real engine: the tests start an action on
 * the controller and then call its engine callbacks by hand, in the order a session would deliver
 * them. The fixture supplies stored defaults, a stepped clock and scripted engines that record the
 * sessions asked of them. A cycle runs from the feed load through an answer to the end of the
 * session and then the end of the cycle, and much of the booking is checked only after that last
 * step. Controllers made in one test share the same defaults, which is how persistence across
 * restarts is exercised. Counters in the fixture show what the controller asked of its owner and
 * how often it cancelled.
 */
#include "QuorvelDarireri/Updates/AppUpdateController.h"

#include "QuorvelDarireri/Fixtures/ScriptedAppUpdateEngine.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"

#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/Migration/LegacyIdentityMigration.h"
#include "ZazovoruVoda/Updates/AppUpdateChannel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace QuorvelDarireri;
using ZazovoruVoda::AppUpdateRelease;
using ZazovoruVoda::Date;
using ZazovoruVoda::Json;
using ZazovoruVoda::PropertyListValue;
using ZazovoruVoda::UpdateMode;
namespace Channel = ZazovoruVoda::AppUpdateChannel;

namespace AppUpdateControllerTestCases {

namespace {

// Describes a configured channel for a program at build 100. That number is the baseline of the
// tests: releases such as 101 or 100.1 count as newer, while 100 and 99.9 do not. All automatic
// switches are false, so the policy under test comes from the stored defaults and the chosen mode.
Json channelInfo()
{
    return {
        {"CFBundleVersion", "100"},
        {Channel::kFeedKey, "https://updates.example.org/quorvel/feed.json"},
        {Channel::kPublicKeyKey, "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo="},
        {Channel::kAutomaticChecksKey, false},
        {Channel::kAutomaticUpdatingKey, false},
        {Channel::kAllowsAutomaticUpdatesKey, false},
        {Channel::kVerifyBeforeExtractionKey, true},
        {Channel::kRequireSignedFeedKey, true},
    };
}

AppUpdateRelease releaseOf(std::string build, bool informationOnly = false)
{
    AppUpdateRelease release;
    release.build = build;
    release.version = "2.0." + build;
    release.informationOnly = informationOnly;
    return release;
}

// Stores the encoded release as data, the type from which the controller restores an offer. The
// same text stored as a string is not restored, as the "text" row of the stored release test
// shows.
PropertyListValue storedRelease(const AppUpdateRelease &release)
{
    const std::string encoded = release.encoded();
    return PropertyListValue::data(ZazovoruVoda::Bytes(encoded.begin(), encoded.end()));
}

/// Every answer a reply was given, in order.
struct Answers
{
    std::vector<AppUpdateChoice> given;
    // The reply captures this object by address, so an `Answers` must stay in place and outlive
    // every use of the reply. Repeated answers are all kept, which lets a test prove that a reply
    // was given exactly once or not at all.
    AppUpdateController::Reply reply()
    {
        return [this](AppUpdateChoice choice) { given.push_back(choice); };
    }
};

/// A controller over real user defaults in a temporary folder, a stepped clock and scripted engines; the first
/// `failingStarts` engines cannot start.
class AppUpdateControllerTest : public ::testing::Test
{
public:
    // Each call stands for a program start over the same `defaults`, so a later controller sees
    // what an earlier one stored. The callbacks capture the fixture, which outlives the
    // controllers that the tests hold locally.
    std::unique_ptr<AppUpdateController> makeController(Json info = channelInfo())
    {
        AppUpdateController::Options options;
        options.owner.bringWorkbenchForward = [this] { ++broughtForward; };
        options.owner.setPreparingUpdateRelaunch = [this](bool preparing) { preparingRelaunch = preparing; };
        options.monitorsNetwork = false;
        // Read when the controller is made, so a test sets the flag before the call and may clear
        // it straight afterwards.
        options.installationFailed = restartedAfterFailedInstallation;
        options.clock = &wallClock;
        options.engineFactory = [this](AppUpdateController &) {
            auto engine = std::make_unique<ScriptedAppUpdateEngine>();
            // The size is read before the new engine is added. With `failingStarts` at 1, the
            // first engine sees 0 and fails to start, and the second sees 1 and starts. Clearing
            // `engines` begins this count again.
            if (int(engines.size()) < failingStarts)
                engine->startError = AppUpdateError::engine(1);
            // The address is noted before ownership passes to the controller. It is valid only
            // while that controller keeps the engine, so entries left by a destroyed controller
            // must not be used.
            engines.push_back(engine.get());
            return engine;
        };
        return std::make_unique<AppUpdateController>(*defaults, std::move(info), std::move(options));
    }
    std::unique_ptr<UserDefaults> reread() const
    {
        // Opens the same location through a second object, so expectations are about what was
        // stored there and not about the state held by `defaults`.
        return std::make_unique<UserDefaults>(UserDefaults::locationIn(folder.path().toStdString()));
    }
    // Gives the engine built last, whichever controller asked for it. At least one engine must
    // have been built since the list was cleared, because `back()` on an empty vector is
    // undefined.
    ScriptedAppUpdateEngine &engine() { return *engines.back(); }
    /// Back to a fresh install: no policy, no history, no offered release, no engine.
    void forgetSchedule()
    {
        // Only the schedule and the offered release are removed. The skipped-version keys and the
        // old automatic check switch stay, so a test that sets those handles them itself.
        for (const char *key :
             {UpdateSchedule::kModeKey, UpdateSchedule::kLastSuccessKey, UpdateSchedule::kRetryAfterKey,
              UpdateSchedule::kRetryCountKey, UpdateSchedule::kRetryOnReconnectKey, UpdateSchedule::kReconnectUsedKey,
              AppUpdateController::kAvailableUpdateKey})
            defaults->removeValue(key);
        // Drops the recorded addresses without touching the engines themselves. A controller that
        // is still alive keeps its engine, but `engine()` no longer reaches it.
        engines.clear();
    }

    /// A confirmed policy whose start-up information check has ended up to date, so the next probe is due only
    /// a day later.
    std::unique_ptr<AppUpdateController> startedController(UpdateMode mode)
    {
        auto controller = makeController();
        // Choosing a probing mode starts the information check at once, without `startSchedule()`.
        // That is session number one, and tests that use this helper count from there.
        controller->chooseMode(mode);
        EXPECT_EQ(engine().sessions("informationCheck"), 1);
        finishCycle(*controller, [&] { controller->didNotFindUpdate(); });
        return controller;
    }
    // Plays the end of a cycle in the order the controller relies on: feed, answer, session end,
    // cycle end. The session closes before `didFinishUpdateCycle`, so the engine is free when the
    // controller decides whether to begin another session. An empty `answer` is skipped, and
    // `verified` false stands for a feed that failed its check.
    void finishCycle(AppUpdateController &controller, const std::function<void()> &answer,
                     std::optional<AppUpdateError> error = std::nullopt, bool verified = true)
    {
        controller.didLoadFeed(verified);
        if (answer)
            answer();
        engine().endSession();
        controller.didFinishUpdateCycle(error);
    }
    /// An install-mode controller whose silent check found build 101 and whose own download session now runs.
    std::unique_ptr<AppUpdateController> automaticSession()
    {
        // Clears the stored policy first so that `chooseMode` really starts a fresh check, even
        // when the helper is called several times in one test.
        forgetSchedule();
        auto controller = makeController();
        controller->chooseMode(UpdateMode::install);
        finishCycle(*controller, [&] { controller->didFindValidUpdate(releaseOf("101"), true); });
        // The download session is expected only after the event loop has run. Without this call
        // the following expectation could be checked before the controller's follow-up work.
        QCoreApplication::processEvents();
        EXPECT_TRUE(controller->automaticDownload());
        return controller;
    }
    /// A user session that offers `release` and, when `download`, starts downloading it.
    void offer(AppUpdateController &controller, const AppUpdateRelease &release, Answers &answers, bool download)
    {
        // The calls follow the order of a real user check. `updateFound` comes last because it
        // hands over the reply that `downloadUpdate` then answers. Its stage argument 1 stands for
        // a release not yet downloaded; the resumed offer test passes 2 and lands in
        // `readyToInstall` instead.
        controller.checkForUpdatesNow();
        controller.didLoadFeed(true);
        // The check and the download register separate cancel callbacks, but both raise the same
        // counter. A test therefore sees how many cancellations ran, not which one.
        controller.userCheckStarted([this] { ++cancellations; });
        controller.didFindValidUpdate(release, true);
        controller.updateFound(release, true, 1, answers.reply());
        if (download) {
            controller.downloadUpdate();
            controller.downloadStarted([this] { ++cancellations; });
        }
    }

    // Must be declared before `defaults`, whose initializer asks for the folder's path. Members
    // are also destroyed in reverse, so the defaults go before the folder is removed.
    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults =
        std::make_unique<UserDefaults>(UserDefaults::locationIn(folder.path().toStdString()));
    // Time moves only through `advance`, so due times and `lastChecked` can be compared exactly.
    // One day is 86400 seconds.
    ZazovoruVoda::FakeWallClock wallClock{ZazovoruVoda::Date{800000000}};
    // These are non-owning addresses in the order of creation, across all controllers of a test
    // since the last clear.
    std::vector<ScriptedAppUpdateEngine *> engines;
    int failingStarts = 0;
    bool restartedAfterFailedInstallation = false;
    int broughtForward = 0;
    int cancellations = 0;
    bool preparingRelaunch = false;
};

} // namespace

TEST_F(AppUpdateControllerTest, AFreshInstallNeedsAChoiceAndBuildsNoEngine)
{
    auto controller = makeController();
    EXPECT_TRUE(controller->needsModeChoice());
    EXPECT_EQ(controller->mode(), UpdateMode::notify);
    EXPECT_EQ(controller->status(), "尚未检查更新");
    EXPECT_TRUE(controller->canCheck());
    // Both calls would normally lead to a check. Until the user has chosen a policy they must
    // build nothing, so that no request goes out before consent.
    controller->backgroundCheck();
    controller->startSchedule();
    EXPECT_TRUE(engines.empty());
    EXPECT_EQ(controller->phase(), AppUpdatePhase::idle);

    // Without a channel there is no choice, no check command and still no engine.
    auto bare = makeController(Json{{"CFBundleVersion", "100"}});
    EXPECT_FALSE(bare->needsModeChoice());
    EXPECT_FALSE(bare->canCheck());
    EXPECT_FALSE(bare->hasUpdateChannel());
    EXPECT_EQ(bare->status(), "当前构建尚未配置更新通道");
    // Choosing a mode without a channel is ignored: the policy stays unconfirmed, and the program
    // does not ask for a choice either.
    bare->chooseMode(UpdateMode::notify);
    EXPECT_TRUE(bare->needsModeChoice() == false && !bare->schedule().confirmed());
    // An explicit check is still answered. It ends in `failed` with a text of its own, in place of
    // the idle notice seen before, and no engine is built for it.
    bare->checkForUpdatesNow();
    EXPECT_TRUE(engines.empty());
    EXPECT_EQ(bare->status(), "更新通道配置不完整，请使用维护者提供的安装包。");
    EXPECT_EQ(bare->phase(), AppUpdatePhase::failed);
}

TEST_F(AppUpdateControllerTest, TheFallbackPolicyFollowsTheOldAutomaticCheckSwitch)
{
    const std::string key(ZazovoruVoda::LegacyIdentityMigration::automaticUpdateChecksKey);
    // Only a stored boolean false turns the fallback into `manual`. The string "NO" and the
    // integer 0 are not read as false, so like a missing value they fall back to `notify`.
    const std::pair<std::optional<PropertyListValue>, UpdateMode> rows[] = {
        {std::nullopt, UpdateMode::notify},
        {PropertyListValue::boolean(false), UpdateMode::manual},
        {PropertyListValue::boolean(true), UpdateMode::notify},
        {PropertyListValue::string("NO"), UpdateMode::notify},
        {PropertyListValue::integer(0), UpdateMode::notify},
    };
    for (const auto &[stored, mode] : rows) {
        // Clears the value of the previous row, so a row without a stored value is tested with the
        // key truly absent.
        defaults->removeValue(key);
        if (stored)
            defaults->setValue(key, *stored);
        auto controller = makeController();
        EXPECT_EQ(controller->mode(), mode);
        // The fallback only preselects a mode. It does not count as the user's choice, so the
        // question is still asked.
        EXPECT_TRUE(controller->needsModeChoice());
    }
}

TEST_F(AppUpdateControllerTest, AManualChoiceIsKeptAndNeverProbes)
{
    // This controller is destroyed at the end of the statement. The next one can know the choice
    // only from the stored defaults.
    makeController()->chooseMode(UpdateMode::manual);
    EXPECT_TRUE(engines.empty());
    auto controller = makeController();
    EXPECT_FALSE(controller->needsModeChoice());
    EXPECT_EQ(controller->mode(), UpdateMode::manual);
    controller->startSchedule();
    controller->backgroundCheck();
    EXPECT_TRUE(engines.empty());
    EXPECT_FALSE(controller->schedule().started());
}

// The old program brought back by `--update-failed` opens on the failure with the dialog up; a due probe does not
// overwrite it, and the user's retry checks the release again in a session of its own.
TEST_F(AppUpdateControllerTest, AProgramRestartedAfterAFailedInstallationOpensOnTheFailure)
{
    struct Row
    {
        const char *name;
        bool restarted;
        AppUpdatePhase phase;
        const char *status;
        bool dialog;
        int informationChecks;
    };
    const Row rows[] = {
        {"restarted after a failed installation", true, AppUpdatePhase::failed,
         "更新未能完成，当前版本仍可使用，请重试。", true, 0},
        {"an ordinary start", false, AppUpdatePhase::checking, "正在后台检查更新", false, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        forgetSchedule();
        // The counter belongs to the fixture and would otherwise carry the first row's call into
        // the second.
        broughtForward = 0;
        // A confirmed policy that has never succeeded (a probe is due), and the release the quit was for.
        makeController()->chooseMode(UpdateMode::notify);
        // Choosing the mode started an engine for a controller that is already gone. Clearing the
        // list drops that stale address and lets the later size check count only the engine of the
        // restarted program.
        engines.clear();
        defaults->setValue(AppUpdateController::kAvailableUpdateKey, storedRelease(releaseOf("101")));

        restartedAfterFailedInstallation = row.restarted;
        auto controller = makeController();
        // The controller has already taken the flag with its options, so it is reset here to keep
        // it from reaching the next row.
        restartedAfterFailedInstallation = false;
        EXPECT_EQ(controller->hasError(), row.restarted);
        EXPECT_EQ(controller->isDialogPresented(), row.dialog);
        ASSERT_TRUE(controller->release().has_value());
        EXPECT_EQ(controller->release()->build, std::optional<std::string>("101"));
        // The request to come forward is deferred to the event loop. The count is still 0 right
        // after construction and becomes 1 only once events have run, and it stays 0 for an
        // ordinary start.
        EXPECT_EQ(broughtForward, 0) << "nothing is brought forward while the launcher is still starting";
        QCoreApplication::processEvents();
        EXPECT_EQ(broughtForward, row.restarted ? 1 : 0);

        // The launcher's start: the schedule's engine starts and its probe runs unless the failure is on screen.
        controller->startSchedule();
        // An engine is built in both rows. What the failure on screen holds back is the probe, so
        // the restarted row has an engine with 0 information checks and the ordinary row has 1.
        ASSERT_EQ(engines.size(), 1u);
        EXPECT_EQ(engine().sessions("informationCheck"), row.informationChecks);
        EXPECT_EQ(controller->phase(), row.phase);
        EXPECT_EQ(controller->status(), row.status);
        // An ordinary start has no failure to dismiss or retry, so its row ends here.
        if (!row.restarted)
            continue;
        EXPECT_EQ(controller->retryAction(), AppUpdateController::RetryAction::check);
        controller->dismissDialog();
        EXPECT_EQ(controller->status(), row.status) << "the failure stays on the settings card";
        // The retry opens a user session, not a silent probe, and only at this point does the
        // error give way to the checking phase.
        controller->retry();
        EXPECT_EQ(engine().sessions("userCheck"), 1);
        EXPECT_EQ(controller->phase(), AppUpdatePhase::checking);
        EXPECT_FALSE(controller->hasError());
    }
}

TEST_F(AppUpdateControllerTest, TheUsersCheckStartsOneSession)
{
    auto controller = makeController();
    controller->checkForUpdatesNow();
    // The second request and `showUpdates` find a session already running and join it. The engine
    // sees one start and one check, while the window is brought forward for each of the three
    // calls.
    controller->checkForUpdatesNow();
    controller->showUpdates();
    ASSERT_EQ(engines.size(), 1u);
    EXPECT_EQ(engine().calls, (std::vector<std::string>{"start", "userCheck"}));
    EXPECT_TRUE(controller->isDialogPresented());
    EXPECT_EQ(broughtForward, 3);
    EXPECT_EQ(controller->phase(), AppUpdatePhase::checking);
    EXPECT_EQ(controller->status(), "正在检查更新");
    EXPECT_FALSE(controller->canCheck());
    // Checking by hand does not confirm a policy, so the choice is still open afterwards.
    EXPECT_TRUE(controller->needsModeChoice());
}

TEST_F(AppUpdateControllerTest, ObserversHearPhaseAndReleaseChangesWhileHeld)
{
    auto controller = makeController();
    int heard = 0;
    auto handle = controller->observeState([&] { ++heard; });
    controller->checkForUpdatesNow();
    // Starting the check is heard once although several properties change with it. Closing the
    // dialog changes neither phase nor release and is not heard. The loaded feed and the found
    // release together add one more, which gives 2.
    EXPECT_EQ(heard, 1);
    controller->dismissDialog();
    EXPECT_EQ(heard, 1);
    controller->didLoadFeed(true);
    controller->didFindValidUpdate(releaseOf("101"), true);
    EXPECT_EQ(heard, 2);
    // Dropping the handle ends the observation, so the phase change that follows leaves the count
    // at 2.
    handle.reset();
    controller->updateNotFound();
    EXPECT_EQ(heard, 2);
}

TEST_F(AppUpdateControllerTest, AProbeStartsNothingWhileSomethingElseHoldsTheEngine)
{
    struct Row
    {
        const char *name;
        std::function<void(AppUpdateControllerTest &, AppUpdateController &)> setUp;
        int informationChecks;
    };
    // The counts include the check made by `startedController`. A 1 therefore means that nothing
    // was started afterwards, and a 2 means one further information check.
    const Row rows[] = {
        {"nothing in the way", [](auto &, auto &) {}, 2},
        {"dialog shown", [](auto &, auto &c) { c.showUpdates(); }, 1},
        {"information check pending",
         [](auto &t, auto &c) {
             // Here the set-up itself starts the second check. Its session has ended but its cycle
             // has not, so only the pending state can stop the later probe; without that guard the
             // count would be 3.
             c.probeForUpdates(false);
             t.engine().endSession();
         },
         2},
        {"withdrawing",
         [](auto &t, auto &c) {
             // Leaves the controller between two ends: the quit has withdrawn the download and the
             // session is over, but the cycle is not finished. A free engine alone must not be
             // enough for a probe to start.
             Answers answers;
             t.offer(c, releaseOf("101"), answers, true);
             c.dismissDialog();
             c.prepareForTermination([] {});
             t.engine().endSession();
             ASSERT_TRUE(c.withdrawing());
         },
         1},
        {"not due", [](auto &t, auto &) { t.wallClock.advance(-86400); }, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        forgetSchedule();
        auto controller = startedController(UpdateMode::notify);
        // One full day after the booked success makes a probe due, so in the other rows a missing
        // check is down to the obstacle and not to the time.
        wallClock.advance(86400);
        row.setUp(*this, *controller);
        controller->probeForUpdates(false);
        EXPECT_EQ(engines.front()->sessions("informationCheck"), row.informationChecks);
    }
}

TEST_F(AppUpdateControllerTest, AFailingEngineStartIsRetriedWithASecondEngine)
{
    // Makes the first engine refuse to start. The controller then drops it, as `hasEngine()`
    // shows, because the retry needs a new one and not another start of the failed one.
    failingStarts = 1;
    auto controller = makeController();
    controller->checkForUpdatesNow();
    EXPECT_EQ(controller->status(), "更新服务暂不可用，请稍后重试。");
    EXPECT_EQ(controller->phase(), AppUpdatePhase::failed);
    EXPECT_TRUE(controller->hasError());
    EXPECT_FALSE(controller->hasEngine());

    controller->retry();
    ASSERT_EQ(engines.size(), 2u);
    EXPECT_EQ(engine().sessions("userCheck"), 1);
    EXPECT_FALSE(controller->hasError());
    EXPECT_EQ(controller->status(), "正在检查更新");
    // With a check already running, a further retry builds no third engine.
    controller->retry();
    EXPECT_EQ(engines.size(), 2u);
}

TEST_F(AppUpdateControllerTest, ASilentCheckPublishesOnlyAtItsCleanEnd)
{
    for (const auto mode : {UpdateMode::notify, UpdateMode::install}) {
        SCOPED_TRACE(std::string(ZazovoruVoda::UpdateModes::rawValue(mode)));
        forgetSchedule();
        auto controller = makeController();
        controller->chooseMode(mode);
        controller->didLoadFeed(true);
        controller->didFindValidUpdate(releaseOf("101"), true);
        // A silent check holds its result back until the cycle has ended without an error. Until
        // then neither the release nor the status shows what was found, so a check that fails late
        // leaves no offer behind.
        EXPECT_FALSE(controller->release());
        EXPECT_EQ(controller->status(), "正在后台检查更新");
        engine().endSession();
        controller->didFinishUpdateCycle(std::nullopt);
        EXPECT_EQ(controller->phase(), AppUpdatePhase::available);
        EXPECT_EQ(controller->status(), "发现新版本 v2.0.101");
        EXPECT_EQ(controller->releaseVersion(), "2.0.101");
        EXPECT_FALSE(controller->isDialogPresented());
        EXPECT_EQ(controller->lastChecked(), wallClock.now());
        EXPECT_TRUE(reread()->value(AppUpdateController::kAvailableUpdateKey));
        QCoreApplication::processEvents();
        // Both modes publish the same offer, but only `install` goes on to open a session of its
        // own for the download. In `notify` the count stays 0 and the user decides.
        EXPECT_EQ(engine().sessions("userCheck"), mode == UpdateMode::install ? 1 : 0);
        EXPECT_EQ(controller->automaticDownload(), mode == UpdateMode::install);
        if (mode == UpdateMode::install) {
            // The program's own session downloads the expected build without a click and is not probed over.
            Answers answers;
            controller->updateFound(releaseOf("101"), true, 1, answers.reply());
            EXPECT_EQ(answers.given, std::vector<AppUpdateChoice>{AppUpdateChoice::proceed});
            engine().endSession();
            // A day later a probe would be due by the clock. The download's session has ended but
            // its cycle is still open, so the information check count stays at 1.
            wallClock.advance(86400);
            controller->probeForUpdates(false);
            EXPECT_EQ(engine().sessions("informationCheck"), 1);
        }
    }
}

TEST_F(AppUpdateControllerTest, TheProgramsOwnDownloadTakesOnlyTheExpectedBuild)
{
    // The silent check found build 101, so only 101 may be downloaded without a click. If the feed
    // has moved to 102 by the time the download session asks, the offer is dismissed and the
    // session is withdrawn.
    const std::pair<const char *, AppUpdateChoice> rows[] = {
        {"101", AppUpdateChoice::proceed},
        {"102", AppUpdateChoice::dismiss},
    };
    for (const auto &[build, answer] : rows) {
        SCOPED_TRACE(build);
        auto controller = automaticSession();
        Answers answers;
        controller->updateFound(releaseOf(build), true, 1, answers.reply());
        EXPECT_EQ(answers.given, std::vector<AppUpdateChoice>{answer});
        EXPECT_EQ(controller->withdrawing(), answer == AppUpdateChoice::dismiss);
        engine().endSession();
        controller->didFinishUpdateCycle(std::nullopt);
        EXPECT_FALSE(controller->withdrawing());
        EXPECT_FALSE(controller->automaticDownload());
        EXPECT_FALSE(controller->hasError());
        // Turning down an unexpected build is a clean end, not a failure, so no retry is booked in
        // either row.
        EXPECT_FALSE(reread()->value(UpdateSchedule::kRetryCountKey));
    }
}

TEST_F(AppUpdateControllerTest, LeavingInstallWithdrawsTheRunningAutomaticDownload)
{
    auto controller = automaticSession();
    Answers answers;
    controller->updateFound(releaseOf("101"), true, 1, answers.reply());
    controller->downloadStarted([this] { ++cancellations; });
    // The prepared automatic update is installed at quit, so the quit does not wait.
    bool quit = false;
    // Contrast this with a download that the user started without agreeing to install, where the
    // quit is held until the cycle has ended.
    controller->prepareForTermination([&] { quit = true; });
    EXPECT_TRUE(quit);

    // Leaving `install` takes away the permission for the running download, so its cancel callback
    // is called at once and the first cancellation is counted.
    controller->chooseMode(UpdateMode::notify);
    EXPECT_EQ(cancellations, 1);
    EXPECT_TRUE(controller->withdrawing());
    // A download can still report its start after the withdrawal. The callback it brings is called
    // immediately, which makes 2, and the user is offered no cancel button for it.
    controller->downloadStarted([this] { ++cancellations; });
    EXPECT_EQ(cancellations, 2);
    EXPECT_FALSE(controller->canCancelUpdate());
    engine().endSession();
    controller->didFinishUpdateCycle(std::nullopt);
    EXPECT_FALSE(controller->withdrawing());
    EXPECT_FALSE(controller->hasError());
}

TEST_F(AppUpdateControllerTest, DownloadingABackgroundReleaseAsksForANewSession)
{
    auto controller = makeController();
    controller->chooseMode(UpdateMode::notify);
    // The silent session is over after this, so the controller knows a release but holds no reply
    // that could start its download.
    finishCycle(*controller, [&] { controller->didFindValidUpdate(releaseOf("101"), true); });
    controller->downloadUpdate();
    // The wanted version is remembered while a new user session looks for it. The phase goes back
    // to `checking` and not straight to `downloading`.
    EXPECT_EQ(controller->requestedDownloadVersion(), "2.0.101");
    EXPECT_EQ(engine().sessions("userCheck"), 1);
    EXPECT_EQ(controller->phase(), AppUpdatePhase::checking);

    Answers same;
    // The session offers the version that was asked for, so the request from before is answered
    // with `proceed` and no second click is needed.
    controller->updateFound(releaseOf("101"), true, 1, same.reply());
    EXPECT_EQ(same.given, std::vector<AppUpdateChoice>{AppUpdateChoice::proceed});
    EXPECT_EQ(controller->phase(), AppUpdatePhase::downloading);
    EXPECT_EQ(controller->status(), "正在下载更新");
    EXPECT_EQ(controller->retryAction(), AppUpdateController::RetryAction::download);

    // An unverified offer never becomes the release; an information-only one is never downloaded.
    Answers unverified;
    controller->updateFound(releaseOf("103"), false, 1, unverified.reply());
    EXPECT_EQ(unverified.given, std::vector<AppUpdateChoice>{AppUpdateChoice::dismiss});
    EXPECT_EQ(controller->releaseVersion(), "2.0.101");

    // A restored release asks the same way; another version offered then waits for the user.
    defaults->setValue(AppUpdateController::kAvailableUpdateKey, storedRelease(releaseOf("101")));
    auto restored = makeController();
    restored->downloadUpdate();
    EXPECT_EQ(restored->requestedDownloadVersion(), "2.0.101");
    // The call to `engine()` now reaches the engine of the restored controller, so this 1 is its
    // first user session and not the earlier one.
    EXPECT_EQ(engine().sessions("userCheck"), 1);
    Answers other;
    restored->updateFound(releaseOf("102"), true, 1, other.reply());
    // The user agreed to 2.0.101, and that consent does not carry over to 2.0.102. The reply stays
    // unanswered, the old request is dropped and the new version is shown as available.
    EXPECT_TRUE(other.given.empty());
    EXPECT_FALSE(restored->requestedDownloadVersion());
    EXPECT_EQ(restored->phase(), AppUpdatePhase::available);
    EXPECT_EQ(restored->releaseVersion(), "2.0.102");

    auto informing = makeController();
    Answers info;
    // The release is marked as information only. `downloadUpdate` therefore leaves the reply
    // untouched and the phase at `available`.
    offer(*informing, releaseOf("104", true), info, false);
    informing->downloadUpdate();
    EXPECT_TRUE(info.given.empty());
    EXPECT_EQ(informing->phase(), AppUpdatePhase::available);
}

TEST_F(AppUpdateControllerTest, CancellingKeepsAnOfferedRelease)
{
    {
        auto controller = makeController();
        Answers answers;
        offer(*controller, releaseOf("101"), answers, true);
        // Two parts of 250 out of 1000 expected bytes give 0.5. Closing the dialog does not stop
        // the download, so the value is the same afterwards.
        controller->receiveExpectedLength(1000);
        controller->receiveDownloadData(250);
        controller->receiveDownloadData(250);
        EXPECT_EQ(controller->progress(), 0.5);
        controller->dismissDialog();
        EXPECT_EQ(controller->progress(), 0.5);
        controller->cancelDownload();
        // The second cancel has nothing left to stop: the callback runs once and the counter stays
        // at 1.
        controller->cancelDownload();
        EXPECT_EQ(cancellations, 1);
        EXPECT_EQ(controller->phase(), AppUpdatePhase::available);
        EXPECT_EQ(controller->status(), "已取消下载，可稍后重新下载");
        EXPECT_EQ(controller->releaseVersion(), "2.0.101");
        EXPECT_FALSE(controller->canCancelUpdate());
    }
    {
        auto controller = makeController();
        controller->checkForUpdatesNow();
        controller->userCheckStarted([this] { ++cancellations; });
        EXPECT_TRUE(controller->canCancelUpdate());
        controller->cancelDownload();
        // The counter still holds the 1 from the block above, so 2 means one cancellation here. No
        // release was offered in this session, and the phase ends as `cancelled` and not as
        // `available`.
        EXPECT_EQ(cancellations, 2);
        EXPECT_EQ(controller->phase(), AppUpdatePhase::cancelled);
        EXPECT_EQ(controller->status(), "已取消检查");
    }
}

TEST_F(AppUpdateControllerTest, AQuitWithoutConsentWithdrawsThePreparedInstallationAndCompletesOnce)
{
    auto controller = makeController();
    Answers offered;
    offer(*controller, releaseOf("101"), offered, true);
    controller->extractionStarted();
    Answers install;
    controller->readyToInstall(install.reply());
    EXPECT_EQ(controller->status(), "更新已下载，等待你确认安装");
    std::vector<int> completed;
    // The user has downloaded the update but not agreed to install it. The first request answers
    // the prepared installation with `skip`; the second joins the wait, and the reply is not given
    // again.
    controller->prepareForTermination([&] { completed.push_back(1); });
    controller->prepareForTermination([&] { completed.push_back(2); });
    EXPECT_EQ(install.given, std::vector<AppUpdateChoice>{AppUpdateChoice::skip});
    EXPECT_TRUE(completed.empty());
    engine().endSession();
    // Ending the cycle releases the waiting quits in the order they were asked for, which gives 1
    // and 2. They must not run earlier, because the engine could still hold the prepared
    // installation.
    controller->didFinishUpdateCycle(std::nullopt);
    EXPECT_EQ(completed, (std::vector<int>{1, 2}));
    EXPECT_EQ(controller->phase(), AppUpdatePhase::available);
    // A repeated cycle end finds no completion left, so the size stays at 2 and the quit is not
    // carried out twice.
    controller->didFinishUpdateCycle(std::nullopt);
    EXPECT_EQ(completed.size(), 2u);

    // With the user's consent the quit goes ahead at once.
    auto consented = makeController();
    Answers again;
    offer(*consented, releaseOf("101"), again, true);
    Answers yes;
    consented->readyToInstall(yes.reply());
    // Consent is given before the quit is asked for. The reply is answered with `proceed`, and the
    // quit has nothing to withdraw and completes inside the call.
    consented->installUpdate();
    EXPECT_EQ(yes.given, std::vector<AppUpdateChoice>{AppUpdateChoice::proceed});
    EXPECT_EQ(consented->status(), "正在安装更新");
    bool done = false;
    consented->prepareForTermination([&] { done = true; });
    EXPECT_TRUE(done);
}

TEST_F(AppUpdateControllerTest, AStoredReleaseIsRestoredOnlyWhenNewer)
{
    AppUpdateRelease buildless = releaseOf("101");
    // Only the build is removed; the version still reads 2.0.101. Without a build there is nothing
    // to compare with the running build, so the release is not restored.
    buildless.build.reset();
    // The running build is 100. Builds are compared by their numeric parts: as plain text "99.9"
    // would sort after "100" and be taken for newer, while by number 99 is below 100. In "100.1"
    // the first part is equal and the extra part makes it newer.
    const std::tuple<const char *, std::optional<PropertyListValue>, bool> rows[] = {
        {"same build", storedRelease(releaseOf("100")), false},
        {"older build", storedRelease(releaseOf("99.9")), false},
        {"newer build", storedRelease(releaseOf("100.1")), true},
        {"no build", storedRelease(buildless), false},
        {"damaged", PropertyListValue::data(ZazovoruVoda::Bytes{'{', 'x'}), false},
        {"text", PropertyListValue::string(releaseOf("101").encoded()), false},
    };
    for (const auto &[name, stored, restored] : rows) {
        SCOPED_TRACE(name);
        defaults->setValue(AppUpdateController::kAvailableUpdateKey, *stored);
        auto controller = makeController();
        EXPECT_EQ(controller->phase(), restored ? AppUpdatePhase::available : AppUpdatePhase::idle);
        EXPECT_EQ(controller->status(), restored ? "发现新版本 v2.0.100.1" : "尚未检查更新");
        // Restoring only reads. Even a value that is refused as old or damaged is left in the
        // defaults as it was.
        EXPECT_EQ(reread()->value(AppUpdateController::kAvailableUpdateKey), stored);
    }
}

TEST_F(AppUpdateControllerTest, AVerifiedFeedWithoutUpdateBooksSuccessAndForgetsTheOffer)
{
    defaults->setValue(AppUpdateController::kAvailableUpdateKey, storedRelease(releaseOf("101")));
    auto controller = makeController();
    ASSERT_EQ(controller->phase(), AppUpdatePhase::available);
    controller->checkForUpdatesNow();
    finishCycle(*controller, [&] {
        // A user session reports the result twice, to the updater side and to the dialog side.
        // Both calls belong to one cycle and lead to a single booked success.
        controller->didNotFindUpdate();
        controller->updateNotFound();
    });
    EXPECT_EQ(controller->phase(), AppUpdatePhase::upToDate);
    EXPECT_EQ(controller->status(), "已是最新版本");
    EXPECT_EQ(controller->lastChecked(), wallClock.now());
    EXPECT_FALSE(controller->release());
    EXPECT_FALSE(reread()->value(AppUpdateController::kAvailableUpdateKey));

    // An unverified feed's not-found is a failure, and the earlier value stays.
    defaults->setValue(AppUpdateController::kAvailableUpdateKey, storedRelease(releaseOf("101")));
    // Moves the clock so that the time of the earlier success differs from now. Otherwise a
    // wrongly booked success could not be told from the old one.
    wallClock.advance(60);
    controller->checkForUpdatesNow();
    finishCycle(
        *controller, [&] { controller->updateNotFound(); }, std::nullopt, false);
    EXPECT_EQ(controller->status(), "无法验证或读取更新信息，请稍后重试。");
    // The clock stands 60 seconds past the verified check, so now minus 60 is exactly that earlier
    // time. The unverified cycle has not moved it.
    EXPECT_EQ(controller->lastChecked(), wallClock.now().addingSeconds(-60));
    EXPECT_TRUE(reread()->value(AppUpdateController::kAvailableUpdateKey));
}

TEST_F(AppUpdateControllerTest, AConnectivityErrorCountsUpToTheEighthOfItsChain)
{
    for (int depth = 1; depth <= 9; ++depth) {
        SCOPED_TRACE(depth);
        forgetSchedule();
        // The network error is the innermost link, and each pass of the loop below wraps it once
        // more. At depth 8 there are 7 wrappers and it is the eighth error, still counted; at
        // depth 9 it is the ninth and no longer looked at.
        auto error = std::make_shared<AppUpdateError>(
            AppUpdateError{AppUpdateError::kNetworkDomain, AppUpdateError::kNetworkTimedOut, {}, nullptr});
        for (int level = 1; level < depth; ++level)
            error = std::make_shared<AppUpdateError>(AppUpdateError{"QuorvelFeed", level, {}, error});
        const bool network = depth <= 8;
        EXPECT_EQ(AppUpdateController::isNetworkFailure(*error), network);

        auto controller = makeController();
        controller->chooseMode(UpdateMode::notify);
        engine().endSession();
        // The abort carries the error and the cycle end carries none, so the failed phase shows
        // that the controller remembers the abort until the cycle is finished.
        controller->didAbort(*error);
        controller->didFinishUpdateCycle(std::nullopt);
        EXPECT_EQ(controller->status(),
                  network ? "连接更新服务器失败，请检查网络后重试。" : "无法验证或读取更新信息，请稍后重试。");
        EXPECT_EQ(controller->phase(), AppUpdatePhase::failed);
        // Only a failure taken for a network failure is booked for a retry when the connection
        // returns. The text shown and this flag follow the same decision.
        EXPECT_EQ(reread()->value(UpdateSchedule::kRetryOnReconnectKey), PropertyListValue::boolean(network));
    }
    // The domain alone is not enough. An error of the network domain with another code is treated
    // like any other failure.
    const AppUpdateError otherCode{AppUpdateError::kNetworkDomain, -1100, {}, nullptr};
    EXPECT_FALSE(AppUpdateController::isNetworkFailure(otherCode));
}

TEST_F(AppUpdateControllerTest, ErrorsOfACycleAndTheirTexts)
{
    {
        // A cancelled installation is no failure, and the release stays on offer.
        auto controller = makeController();
        Answers answers;
        offer(*controller, releaseOf("101"), answers, true);
        controller->updaterError(AppUpdateError::engine(AppUpdateError::kInstallationCancelled));
        EXPECT_FALSE(controller->hasError());
        EXPECT_EQ(controller->phase(), AppUpdatePhase::available);
        EXPECT_EQ(controller->status(), "已取消更新，当前版本继续使用");
        engine().endSession();
        // The cycle end must not turn the cancellation into an error afterwards.
        controller->didFinishUpdateCycle(std::nullopt);
        EXPECT_FALSE(controller->hasError());
    }
    {
        // A download failure reported by the driver and again by the abort keeps the download retry.
        auto controller = makeController();
        Answers answers;
        offer(*controller, releaseOf("101"), answers, true);
        const AppUpdateError failure = AppUpdateError::engine(2001);
        controller->updaterError(failure);
        EXPECT_EQ(controller->status(), "更新未能完成，当前版本仍可使用，请重试。");
        controller->didAbort(failure);
        EXPECT_EQ(controller->retryAction(), AppUpdateController::RetryAction::download);
        engine().endSession();
        // The same failure now arrives for the third time. Each report must leave the retry on the
        // download, since falling back to `check` would lose what the user had asked for.
        controller->didFinishUpdateCycle(failure);
        EXPECT_EQ(controller->retryAction(), AppUpdateController::RetryAction::download);
        EXPECT_TRUE(controller->hasError());
        controller->retry();
        // The retry remembers the version it wants and looks for it again, just as a download of a
        // background release does.
        EXPECT_EQ(controller->requestedDownloadVersion(), "2.0.101");
    }
    {
        // "No update" as an abort changes nothing the user sees; the answered cycle still ends clean.
        auto controller = makeController();
        controller->checkForUpdatesNow();
        controller->didLoadFeed(true);
        controller->didNotFindUpdate();
        // This error only repeats the answer that the cycle has already given. It is ignored both
        // here and at the cycle end, so the check is booked as a success at the current time.
        controller->didAbort(AppUpdateError::engine(AppUpdateError::kNoUpdate));
        EXPECT_EQ(controller->status(), "已是最新版本");
        engine().endSession();
        controller->didFinishUpdateCycle(AppUpdateError::engine(AppUpdateError::kNoUpdate));
        EXPECT_FALSE(controller->hasError());
        EXPECT_EQ(controller->lastChecked(), wallClock.now());
        // The result is an optional error: an unverified item yields one with its own description,
        // and a verified item yields none, which lets the update go on.
        const auto refused = controller->requireVerifiedItem(false);
        ASSERT_TRUE(refused);
        EXPECT_TRUE(refused->isEngine(AppUpdateError::kFailedVerification));
        EXPECT_EQ(refused->description, "更新信息未通过验证，请稍后重试。");
        EXPECT_FALSE(controller->requireVerifiedItem(true));
    }
}

// A refusal keeps the text that says what was refused through the end of its cycle, in a user session and in a
// silent check, is booked as a failure that no reconnect retries, and offers no retry; the next failure that is no
// refusal has its usual text and its retry again.
TEST_F(AppUpdateControllerTest, ARefusalKeepsItsOwnTextThroughTheCycleEndAndOffersNoRetry)
{
    // A refusal brings its own text along. The controller shows that text as it stands and does
    // not replace it with the general message for failures.
    const AppUpdateError forged = AppUpdateError::refusal("更新信息的签名无效，已拒绝。");
    {
        auto controller = makeController();
        controller->checkForUpdatesNow();
        controller->didLoadFeed(false);
        controller->updaterError(forged);
        EXPECT_EQ(controller->status(), "更新信息的签名无效，已拒绝。");
        EXPECT_TRUE(controller->refused());
        engine().endSession();
        // The same refusal comes back with the cycle end. The general failure handling there must
        // not overwrite the specific text or the refused state.
        controller->didFinishUpdateCycle(forged);
        EXPECT_EQ(controller->phase(), AppUpdatePhase::failed);
        EXPECT_TRUE(controller->hasError());
        EXPECT_EQ(controller->status(), "更新信息的签名无效，已拒绝。");
        EXPECT_TRUE(controller->refused());
        EXPECT_EQ(reread()->value(UpdateSchedule::kRetryOnReconnectKey), PropertyListValue::boolean(false));

        // The user's own next check that fails otherwise reads as any failure, with its retry.
        controller->checkForUpdatesNow();
        // The refused state is cleared as soon as a new check starts, not at its result. The
        // failure that follows therefore cannot inherit the earlier text.
        EXPECT_FALSE(controller->refused());
        finishCycle(
            *controller, [&] { controller->updateNotFound(); }, std::nullopt, false);
        EXPECT_EQ(controller->status(), "无法验证或读取更新信息，请稍后重试。");
        EXPECT_FALSE(controller->refused());
    }
    {
        // A refused download (a tampered archive) during a user's download.
        auto controller = makeController();
        Answers answers;
        offer(*controller, releaseOf("101"), answers, true);
        const AppUpdateError tampered = AppUpdateError::refusal("下载的更新校验不符，已删除。");
        controller->updaterError(tampered);
        controller->didAbort(tampered);
        engine().endSession();
        controller->didFinishUpdateCycle(tampered);
        EXPECT_EQ(controller->status(), "下载的更新校验不符，已删除。");
        EXPECT_TRUE(controller->refused());
        EXPECT_EQ(controller->release()->version, "2.0.101") << "the release stays known";
    }
    {
        // A silent check refused: booked at the cycle end with the refusal's own text.
        forgetSchedule();
        auto controller = makeController();
        controller->chooseMode(UpdateMode::notify);
        ASSERT_TRUE(controller->informationCheckPending());
        engine().endSession();
        // During a silent check no dialog callback reports the error. The refusal arrives only
        // through the abort and the cycle end, and the text has to survive both.
        controller->didAbort(forged);
        controller->didFinishUpdateCycle(forged);
        EXPECT_EQ(controller->phase(), AppUpdatePhase::failed);
        EXPECT_EQ(controller->status(), "更新信息的签名无效，已拒绝。");
        EXPECT_TRUE(controller->refused());
        EXPECT_EQ(reread()->value(UpdateSchedule::kRetryOnReconnectKey), PropertyListValue::boolean(false));
    }
}

// After a refused download the dialog offers only closing; asking to see the updates again (查看更新, the header's
// entry) checks again, while any other failure reopens its dialog with its retry.
TEST_F(AppUpdateControllerTest, ShowingTheUpdatesAfterARefusalChecksAgain)
{
    struct Row
    {
        const char *name;
        AppUpdateError error;
        bool checksAgain;
    };
    // Both rows fail in the middle of a download and end in the same phase. They differ only in
    // whether the error is a refusal, so that alone decides what `showUpdates` does.
    const Row rows[] = {
        {"a refused download", AppUpdateError::refusal("下载的更新不是本程序的安装包，已删除。"), true},
        {"a network failure", AppUpdateError::engine(2), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        forgetSchedule();
        auto controller = makeController();
        Answers answers;
        offer(*controller, releaseOf("101"), answers, true);
        controller->updaterError(row.error);
        controller->didAbort(row.error);
        engine().endSession();
        controller->didFinishUpdateCycle(row.error);
        ASSERT_EQ(controller->phase(), AppUpdatePhase::failed);
        controller->dismissDialog();
        // The offer above has already used a user session, so the count is taken here and only the
        // difference made by `showUpdates` is compared.
        const int userChecks = engine().sessions("userCheck");
        controller->showUpdates();
        EXPECT_TRUE(controller->isDialogPresented());
        EXPECT_EQ(engine().sessions("userCheck"), userChecks + (row.checksAgain ? 1 : 0));
        EXPECT_EQ(controller->phase(), row.checksAgain ? AppUpdatePhase::checking : AppUpdatePhase::failed);
        EXPECT_FALSE(controller->refused()) << "the new check no longer shows the refusal";
    }
}

TEST_F(AppUpdateControllerTest, ADeclinedResumedOfferLeavesNoSkippedVersionBehind)
{
    // Stands for a version the user skipped earlier. It has to survive, because the skip answered
    // below is the controller's way of dropping an installation and not a wish of the user.
    defaults->setValue(AppUpdateController::kSkippedVersionKey, PropertyListValue::string("99"));
    auto controller = makeController();
    controller->checkForUpdatesNow();
    controller->didLoadFeed(true);
    controller->didFindValidUpdate(releaseOf("101"), true);
    bool quit = false;
    Answers resumed;
    // Stage 2 is an update prepared in an earlier run, so the phase goes straight to
    // `readyToInstall`. Quitting from there without consent answers `skip`.
    controller->updateFound(releaseOf("101"), true, 2, resumed.reply());
    EXPECT_EQ(controller->phase(), AppUpdatePhase::readyToInstall);
    controller->prepareForTermination([&] { quit = true; });
    EXPECT_EQ(resumed.given, std::vector<AppUpdateChoice>{AppUpdateChoice::skip});
    // The engine records the skip as it is answered.
    defaults->setValue(AppUpdateController::kSkippedVersionKey, PropertyListValue::string("101"));
    defaults->setValue(AppUpdateController::kSkippedMajorVersionKey, PropertyListValue::string("2"));
    engine().endSession();
    controller->didFinishUpdateCycle(std::nullopt);
    EXPECT_TRUE(quit);
    auto stored = reread();
    // The state from before the controller's own skip is back. The first key returns from "101" to
    // "99", and the second, which was absent before, is removed and not left at "2".
    EXPECT_EQ(stored->value(AppUpdateController::kSkippedVersionKey), PropertyListValue::string("99"));
    EXPECT_FALSE(stored->value(AppUpdateController::kSkippedMajorVersionKey));
}

TEST_F(AppUpdateControllerTest, ProgressFollowsTheReportedBytesAndFractions)
{
    auto controller = makeController();
    Answers answers;
    offer(*controller, releaseOf("101"), answers, true);
    // Without an expected length there is nothing to divide by, so the bytes are counted but no
    // progress is shown.
    controller->receiveDownloadData(400);
    EXPECT_FALSE(controller->progress());
    controller->receiveExpectedLength(100);
    // The 400 bytes received against 100 expected would give 4.0; the shown value is capped at
    // 1.0.
    EXPECT_EQ(controller->progress(), 1.0);
    // Adding the largest value to the 400 bytes already counted must stop at the maximum. Plain
    // unsigned addition would wrap round to 399.
    controller->receiveDownloadData(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(controller->downloadedBytes(), std::numeric_limits<std::uint64_t>::max());
    controller->extractionStarted();
    EXPECT_EQ(controller->status(), "正在验证并准备更新");
    // Finite fractions are brought into the range 0 to 1, so -0.2 becomes 0.0 and 1.7 becomes 1.0.
    // NaN and infinity say nothing about progress and yield no value, not even a full bar for
    // infinity.
    const std::pair<double, std::optional<double>> rows[] = {
        {-0.2, 0.0}, {0.4, 0.4}, {1.7, 1.0}, {std::nan(""), std::nullopt}, {INFINITY, std::nullopt}};
    for (const auto &[fraction, shown] : rows) {
        controller->receiveExtractionProgress(fraction);
        EXPECT_EQ(controller->progress(), shown);
    }
    Answers install;
    controller->readyToInstall(install.reply());
    bool retried = false;
    controller->installUpdate();
    // The installer has started while the program is still running. The callback it hands over is
    // what `retry()` calls in this state, in place of a new check or download.
    controller->installationStarted(false, [&] { retried = true; });
    EXPECT_EQ(controller->status(), "正在等待 Quorvel 完成保存并重新启动");
    EXPECT_TRUE(controller->canRetryInstallation());
    controller->retry();
    EXPECT_TRUE(retried);
    EXPECT_TRUE(preparingRelaunch);
    // The owner was already told to prepare for the relaunch, and the final notice must leave that
    // setting in place.
    controller->willRelaunch();
    EXPECT_TRUE(preparingRelaunch);
}

} // namespace AppUpdateControllerTestCases
