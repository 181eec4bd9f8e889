/*
 * Drives a WorkbenchAppModel through the stages of leaving the program and checks, by the order of
 * recorded calls, what each stage may do. A quit runs from the request through the confirmation,
 * the launcher's answer about unsaved changes, the calendar freeze, six asynchronous module steps
 * and the updater hand-off, and ends in finishTermination or in a recovery. The fixture keeps two
 * records to compare: owner.calls for the launcher, and log for modules, window and dialogs. The
 * steps start from the Qt event loop, so a test has to serve events, for example through
 * waitForPreparation, before it looks at their result.
 */
#include "QuorvelDarireri/Fakes/WorkbenchAppModelFixture.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace WorkbenchAppModelQuitTestCases {

using QuorvelDarireri::WorkbenchAppModel;
using QuorvelDarireri::TestSupport::processUntil;
using QuorvelDarireriTests::WorkbenchAppModelFixture;
using ZazovoruVoda::WorkbenchRoute;
using Calls = std::vector<std::string>;

const QString kFailurePrefix = QStringLiteral("退出前数据保存或提醒暂停未完成：");

// One freeze followed by six prepare steps. The calendar appears twice, because it is frozen first
// but prepared second, after cleaning. The failure test compares against a leading part of this
// list, so the position of an entry matters.
const Calls kPreparationOrder = {
    "calendar.freezeForQuit", "cleaning.prepareForQuit",      "calendar.prepareForQuit",   "device.prepareForQuit",
    "ai.prepareForQuit",      "providerUsage.prepareForQuit", "apiBalance.prepareForQuit",
};
// Recovery starts with the calendar and then cleaning, so it is neither the preparation order nor
// its reverse.
const Calls kRecoveryOrder = {
    "calendar.resumeAfterCancelledQuit",      "cleaning.resumeAfterCancelledQuit",
    "device.resumeAfterCancelledQuit",        "ai.resumeAfterCancelledQuit",
    "providerUsage.resumeAfterCancelledQuit", "apiBalance.resumeAfterCancelledQuit",
};

class WorkbenchAppModelQuitTest : public ::testing::Test, public WorkbenchAppModelFixture
{
protected:
    /// Confirms the quit and runs the event loop until the preparation has ended.
    void confirmAndWait(WorkbenchAppModel &model)
    {
        // A failed ASSERT returns from this helper alone; the calling test carries on with its
        // next line.
        ASSERT_TRUE(model.requestQuit());
        model.confirmQuit();
        waitForPreparation(model);
    }

    void waitForPreparation(WorkbenchAppModel &model)
    {
        // The callback sets a flag, so the wait works whether the model answers at once or from a
        // later event.
        bool ended = false;
        model.awaitQuitPreparation([&ended] { ended = true; });
        ASSERT_TRUE(processUntil([&ended] { return ended; }));
    }

    bool ownerCalled(const std::string &call) const
    {
        return std::find(owner.calls.begin(), owner.calls.end(), call) != owner.calls.end();
    }
};

// ----- request -----

TEST_F(WorkbenchAppModelQuitTest, ARequestRevealsTheWindowAndShowsTheConfirmationAgainWhenAsked)
{
    const auto model = makeModel();
    QSignalSpy quitState(model.get(), &WorkbenchAppModel::quitStateChangedSignal);

    EXPECT_TRUE(model->requestQuit());
    EXPECT_TRUE(model->confirmingQuit());
    EXPECT_EQ(quitState.count(), 1);

    EXPECT_TRUE(model->requestQuit());
    EXPECT_TRUE(model->confirmingQuit());
    EXPECT_EQ(count("shell.revealWindow"), 2);
    EXPECT_FALSE(ownerCalled("cancelPendingSystemTermination"));
}

TEST_F(WorkbenchAppModelQuitTest, ARequestWithAnOpenDialogAsksItToCloseFirst)
{
    for (const bool closes : {true, false}) {
        SCOPED_TRACE(closes ? "the dialog closes" : "the dialog declines");
        const auto model = makeModel();
        presentDialog(*model, closes);

        EXPECT_EQ(model->requestQuit(), closes);

        // The confirmation and the dialog exclude each other here: with closes true the dialog is
        // gone and the confirmation is up; with false the dialog stays, no confirmation appears
        // and the request is refused.
        EXPECT_EQ(model->confirmingQuit(), closes);
        EXPECT_EQ(model->modals().isPresenting(), !closes);
        EXPECT_FALSE(model->quitting());
        EXPECT_EQ(count("dialog.requestDismiss"), 1);
    }
}

TEST_F(WorkbenchAppModelQuitTest, ARequestWithAnAttachedSheetFrontsItAndStops)
{
    const auto model = makeModel();
    sheetAttached = true;

    EXPECT_FALSE(model->requestQuit());

    EXPECT_FALSE(model->confirmingQuit());
    EXPECT_EQ(callsOf({"revealWindow", "frontSheet"}), (Calls{"shell.revealWindow", "shell.frontSheet"}));
}

TEST_F(WorkbenchAppModelQuitTest, DismissingTheConfirmationRefusesAPendingSystemRequestOnEveryWrite)
{
    const auto model = makeModel();
    model->setConfirmingQuit(true);
    EXPECT_TRUE(owner.calls.empty());

    model->setConfirmingQuit(false);
    // The value is already false, yet the launcher is told again. A shortcut for unchanged values
    // in the setter would lose this second refusal.
    model->setConfirmingQuit(false);
    EXPECT_EQ(owner.calls, (Calls{"cancelPendingSystemTermination", "cancelPendingSystemTermination"}));
}

// ----- confirmation and preparation -----

TEST_F(WorkbenchAppModelQuitTest, UnresolvedLauncherFormsKeepTheProgramRunning)
{
    owner.mayQuit = false;
    const auto model = makeModel();
    ASSERT_TRUE(model->requestQuit());

    model->confirmQuit();
    // Gives queued work a chance to run, so that the empty list below proves that no preparation
    // was started, rather than that it was not yet due.
    QCoreApplication::processEvents();

    EXPECT_FALSE(model->confirmingQuit());
    EXPECT_FALSE(model->quitting());
    EXPECT_FALSE(model->isPreparingQuit());
    EXPECT_EQ(owner.calls, (Calls{"resolveUnsavedChangesBeforeQuit", "cancelPendingSystemTermination"}));
    // Not even the calendar freeze may appear, since the launcher is asked about unsaved changes
    // before any module is touched.
    EXPECT_TRUE(callsOf({"freezeForQuit", "prepareForQuit"}).empty());
}

TEST_F(WorkbenchAppModelQuitTest, AConfirmedQuitPreparesEveryModuleInOrderThenHandsOffToTheUpdaterAndTerminates)
{
    const auto model = makeModel();
    ASSERT_TRUE(model->requestQuit());

    model->confirmQuit();
    // The calendar freezes at once; the steps start from the event loop.
    EXPECT_TRUE(model->quitting());
    EXPECT_TRUE(model->confirmingQuit());
    EXPECT_TRUE(model->isPreparingQuit());
    EXPECT_EQ(callsOf({"freezeForQuit", "prepareForQuit"}), Calls{"calendar.freezeForQuit"});

    waitForPreparation(*model);

    // The filter includes resumeAfterCancelledQuit although none is expected, so a stray resume
    // would make the lists differ.
    EXPECT_EQ(callsOf({"freezeForQuit", "prepareForQuit", "resumeAfterCancelledQuit"}), kPreparationOrder);
    EXPECT_EQ(owner.calls,
              (Calls{"resolveUnsavedChangesBeforeQuit", "prepareUpdateForTermination", "finishTermination"}));
    EXPECT_TRUE(model->quitting());
    EXPECT_FALSE(model->confirmingQuit());
    EXPECT_FALSE(model->isPreparingQuit());
    EXPECT_FALSE(model->message().has_value());
}

TEST_F(WorkbenchAppModelQuitTest, AnUpdateRelaunchSkipsTheUpdateHandOff)
{
    owner.updateRelaunch = true;
    // If the model did ask for the hand-off, the answer would be held back and the quit could not
    // finish normally. The setting makes a wrongly taken path visible.
    owner.holdUpdateHandOff = true;
    const auto model = makeModel();

    // The launcher confirms directly for an accepted update.
    model->confirmQuit();
    waitForPreparation(*model);

    EXPECT_EQ(owner.calls, (Calls{"resolveUnsavedChangesBeforeQuit", "finishTermination"}));
    EXPECT_EQ(callsOf({"prepareForQuit"}).size(), 6u);
}

TEST_F(WorkbenchAppModelQuitTest, EmptySlotsAreSkippedAndTheQuitStillCompletes)
{
    const auto model = makeModel(QuorvelDarireri::WorkbenchModuleSlots{});
    confirmAndWait(*model);
    EXPECT_TRUE(ownerCalled("finishTermination"));
    EXPECT_TRUE(log->size() == 1 && log->front() == "shell.revealWindow");
}

struct FailureCase
{
    const char *name;
    // A pointer to member lets the static table name a module that exists only once a test's
    // fixture is built; this->*row.failing resolves it there.
    WorkbenchAppModelFixture::Module WorkbenchAppModelFixture::*failing;
    // Number of prepare steps started up to and including the failing one, without the freeze.
    std::size_t stepsRun;
};

const FailureCase kFailureCases[] = {
    {"cleaning", &WorkbenchAppModelFixture::cleaning, 1},
    {"calendar", &WorkbenchAppModelFixture::calendar, 2},
    {"device", &WorkbenchAppModelFixture::device, 3},
    {"AI usage", &WorkbenchAppModelFixture::ai, 4},
    {"service usage", &WorkbenchAppModelFixture::providerUsage, 5},
    {"API balances", &WorkbenchAppModelFixture::apiBalance, 6},
};

TEST_F(WorkbenchAppModelQuitTest, AFailingStepAtAnyPlaceResumesEveryModuleAndRefusesTheQuit)
{
    for (const FailureCase &row : kFailureCases) {
        for (const bool later : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (later ? " failing later" : " failing at once"));
            // The fixture lives through all twelve runs (six modules, failing at once or later),
            // so its records have to be emptied, or the exact comparisons below would include the
            // previous run.
            log->clear();
            owner.calls.clear();
            // The module that failed in the previous run may still carry its error or hold;
            // without this reset the quit could stop at the wrong step.
            for (auto member : {&WorkbenchAppModelFixture::cleaning, &WorkbenchAppModelFixture::calendar,
                                &WorkbenchAppModelFixture::device, &WorkbenchAppModelFixture::ai,
                                &WorkbenchAppModelFixture::providerUsage, &WorkbenchAppModelFixture::apiBalance}) {
                (this->*member)->prepareError.reset();
                (this->*member)->holdPreparation = false;
            }
            auto &failing = this->*row.failing;
            if (later)
                failing->holdPreparation = true;
            else
                failing->prepareError = QStringLiteral("写入失败");
            const auto model = makeModel();
            ASSERT_TRUE(model->requestQuit());
            model->confirmQuit();
            if (later) {
                ASSERT_TRUE(processUntil([&failing] { return bool(failing->pendingPreparation); }));
                failing->finishPreparation(QStringLiteral("写入失败"));
            }
            waitForPreparation(*model);

            const Calls prepared = callsOf({"freezeForQuit", "prepareForQuit"});
            // The expected part is the freeze plus stepsRun steps. For device, stepsRun is 3, so
            // four entries are compared: the calendar freeze, then the steps of cleaning, calendar
            // and device.
            EXPECT_EQ(prepared, Calls(kPreparationOrder.begin(), kPreparationOrder.begin() + 1 + row.stepsRun));
            // All six modules resume, including those whose step was not reached. When cleaning
            // fails first, the other five are resumed without having been prepared.
            EXPECT_EQ(callsOf({"resumeAfterCancelledQuit"}), kRecoveryOrder);
            EXPECT_FALSE(model->quitting());
            EXPECT_FALSE(model->confirmingQuit());
            EXPECT_EQ(model->message(), kFailurePrefix + QStringLiteral("写入失败"));
            EXPECT_EQ(owner.calls, (Calls{"resolveUnsavedChangesBeforeQuit", "cancelPendingSystemTermination"}));

            // The program stays usable: pages can be changed and a new quit can be asked for.
            model->navigate(WorkbenchRoute::calendar);
            EXPECT_EQ(model->route(), WorkbenchRoute::calendar);
            EXPECT_TRUE(model->requestQuit());
        }
    }
}

// A termination the system asks for: a dialog that declines to close and a step that fails hold nothing. The
// dialog is invalidated, every module still prepares, none resumes, the failure goes to the launcher, and the quit
// finishes.
TEST_F(WorkbenchAppModelQuitTest, ASystemQuitClosesADecliningDialogAndEndsDespiteAFailingStepAtAnyPlace)
{
    for (const FailureCase &row : kFailureCases) {
        SCOPED_TRACE(row.name);
        log->clear();
        owner.calls.clear();
        owner.failureReports.clear();
        for (auto member : {&WorkbenchAppModelFixture::cleaning, &WorkbenchAppModelFixture::calendar,
                            &WorkbenchAppModelFixture::device, &WorkbenchAppModelFixture::ai,
                            &WorkbenchAppModelFixture::providerUsage, &WorkbenchAppModelFixture::apiBalance})
            (this->*member)->prepareError.reset();
        (this->*row.failing)->prepareError = QStringLiteral("写入失败");
        const auto model = makeModel();
        presentDialog(*model, false);

        model->confirmSystemQuit();
        // Checked before any event is served: the dialog has to be gone when confirmSystemQuit
        // returns.
        EXPECT_FALSE(model->modals().isPresenting());
        EXPECT_EQ(count("dialog.invalidate"), 1);
        EXPECT_EQ(count("dialog.requestDismiss"), 0);
        waitForPreparation(*model);

        EXPECT_EQ(callsOf({"freezeForQuit", "prepareForQuit", "resumeAfterCancelledQuit"}), kPreparationOrder);
        // The report precedes the updater hand-off and the termination, so the launcher has the
        // failure text before the program ends.
        EXPECT_EQ(owner.calls, (Calls{"resolveUnsavedChangesBeforeQuit", "reportFailedQuitPreparation",
                                      "prepareUpdateForTermination", "finishTermination"}));
        EXPECT_EQ(owner.failureReports, std::vector<QString>{kFailurePrefix + QStringLiteral("写入失败")});
        EXPECT_TRUE(model->quitting());
        EXPECT_FALSE(model->message().has_value());
    }
}

// The user's quit failed and its message is on screen; the system's quit that follows closes it and ends. A
// system request during a user's running quit makes that quit's later failure end the program too.
TEST_F(WorkbenchAppModelQuitTest, ASystemQuitAfterOrDuringAUsersFailedQuitStillEnds)
{
    for (const bool during : {false, true}) {
        SCOPED_TRACE(during ? "during the user's quit" : "after the user's quit failed");
        log->clear();
        owner.calls.clear();
        owner.failureReports.clear();
        device->prepareError.reset();
        // With during set, the answer is held so that the system request can arrive in the middle
        // of the device step; otherwise the step fails at once.
        device->holdPreparation = during;
        if (!during)
            device->prepareError = QStringLiteral("网络记录保存失败");
        const auto model = makeModel();
        ASSERT_TRUE(model->requestQuit());
        model->confirmQuit();
        if (during) {
            ASSERT_TRUE(processUntil([this] { return bool(device->pendingPreparation); }));
            model->confirmSystemQuit();
            device->holdPreparation = false;
            device->finishPreparation(QStringLiteral("网络记录保存失败"));
        } else {
            waitForPreparation(*model);
            ASSERT_EQ(model->message(), kFailurePrefix + QStringLiteral("网络记录保存失败"));
            // The second quit has to meet the same failure, otherwise it would prove only that a
            // quit without errors ends.
            device->prepareError = QStringLiteral("网络记录保存失败");
            owner.calls.clear();
            model->confirmSystemQuit();
            EXPECT_FALSE(model->message().has_value());
        }
        waitForPreparation(*model);

        // Exactly one report in both runs: a failure of the user's own quit goes to message() and
        // not to the launcher, so the earlier failed quit adds none.
        EXPECT_EQ(owner.failureReports, std::vector<QString>{kFailurePrefix + QStringLiteral("网络记录保存失败")});
        EXPECT_EQ(owner.calls.back(), "finishTermination");
        EXPECT_TRUE(model->quitting());
    }
}

TEST_F(WorkbenchAppModelQuitTest, AnUpdaterThatNeverAnswersFailsTheQuitAfterTheTimeOutAndALateAnswerIsIgnored)
{
    environment.updateHandOffTimeout = std::chrono::milliseconds(30);
    owner.holdUpdateHandOff = true;
    const auto model = makeModel();
    QSignalSpy messages(model.get(), &WorkbenchAppModel::messageChanged);

    ASSERT_TRUE(model->requestQuit());
    model->confirmQuit();
    // No answer comes from the updater, so the new message is the sign that the time-out has
    // struck; 5000 ms is just the limit for waiting on it.
    ASSERT_TRUE(messages.wait(5000));

    ASSERT_TRUE(model->message().has_value());
    EXPECT_TRUE(model->message()->startsWith(kFailurePrefix));
    EXPECT_GT(model->message()->size(), kFailurePrefix.size());
    // The six module steps had already succeeded, so a failure as late as the hand-off still has
    // to undo every module.
    EXPECT_EQ(callsOf({"resumeAfterCancelledQuit"}), kRecoveryOrder);
    EXPECT_FALSE(model->quitting());
    EXPECT_FALSE(model->confirmingQuit());
    EXPECT_FALSE(model->isPreparingQuit());
    EXPECT_FALSE(ownerCalled("finishTermination"));

    // The update controller finally answers: the quit it belonged to is over.
    ASSERT_TRUE(owner.pendingUpdateCompletion);
    owner.pendingUpdateCompletion();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ownerCalled("finishTermination"));
    EXPECT_FALSE(model->quitting());
}

TEST_F(WorkbenchAppModelQuitTest, AnUpdaterThatAnswersInTimeLetsTheQuitFinish)
{
    environment.updateHandOffTimeout = std::chrono::minutes(10);
    owner.holdUpdateHandOff = true;
    const auto model = makeModel();
    ASSERT_TRUE(model->requestQuit());
    model->confirmQuit();
    ASSERT_TRUE(processUntil([this] { return bool(owner.pendingUpdateCompletion); }));
    // The hand-off counts as part of the preparation, so the model stays in that state until the
    // updater has answered.
    EXPECT_TRUE(model->isPreparingQuit());

    owner.pendingUpdateCompletion();
    waitForPreparation(*model);

    EXPECT_TRUE(ownerCalled("finishTermination"));
    EXPECT_TRUE(model->quitting());
    EXPECT_FALSE(model->message().has_value());
}

TEST_F(WorkbenchAppModelQuitTest, WhileQuittingTheModelRefusesNavigationAndRepeatedConfirmations)
{
    device->holdPreparation = true;
    const auto model = makeModel();
    ASSERT_TRUE(model->requestQuit());
    model->confirmQuit();
    ASSERT_TRUE(processUntil([this] { return bool(device->pendingPreparation); }));
    bool waited = false;
    // Registered before the repeated confirmation, so the flag shows that the second confirmQuit
    // does not end the running preparation.
    model->awaitQuitPreparation([&waited] { waited = true; });

    model->confirmQuit();
    // requestQuit and handleEscape still answer true, but nothing moves: the route stays on
    // overview and the confirmation stays open.
    EXPECT_TRUE(model->requestQuit());
    EXPECT_FALSE(model->selectPrimaryRoute(WorkbenchRoute::ai));
    model->navigate(WorkbenchRoute::ai);
    EXPECT_TRUE(model->handleEscape());
    EXPECT_EQ(model->route(), WorkbenchRoute::overview);
    EXPECT_TRUE(model->confirmingQuit());
    EXPECT_EQ(count("calendar.freezeForQuit"), 1);
    EXPECT_EQ(count("device.prepareForQuit"), 1);
    EXPECT_FALSE(waited);

    device->finishPreparation();
    ASSERT_TRUE(processUntil([&waited] { return waited; }));
    EXPECT_TRUE(ownerCalled("finishTermination"));
}

TEST_F(WorkbenchAppModelQuitTest, AStepThatAnswersTwiceCountsOnce)
{
    // A module that, against its contract, reports success and then a failure.
    class TwiceAnsweringModule final : public QuorvelDarireri::WorkbenchShellModule
    {
    public:
        void prepareForQuit(std::function<void(std::optional<QString>)> done) override
        {
            // Both answers come from inside the call, before prepareForQuit has returned to the
            // model. The first has to settle the step; the second must not turn the success into a
            // failure.
            done(std::nullopt);
            done(QStringLiteral("迟到的错误"));
        }
    };
    auto modules = slots();
    modules.device = std::make_shared<TwiceAnsweringModule>();
    const auto model = makeModel(modules);

    confirmAndWait(*model);

    EXPECT_TRUE(ownerCalled("finishTermination"));
    EXPECT_FALSE(model->message().has_value());
    // The replaced device module writes nothing to log, so this check speaks for the other five
    // modules.
    EXPECT_TRUE(callsOf({"resumeAfterCancelledQuit"}).empty());
}

TEST_F(WorkbenchAppModelQuitTest, TheLauncherGoingAwayMidQuitEndsThePreparationQuietly)
{
    ai->holdPreparation = true;
    const auto model = makeModel();
    ASSERT_TRUE(model->requestQuit());
    model->confirmQuit();
    ASSERT_TRUE(processUntil([this] { return bool(ai->pendingPreparation); }));

    // The owner goes while the ai step is open. The step is then answered with success, so what
    // stops the sequence is the lost owner and not a failure.
    model->forgetOwner();
    ai->finishPreparation();
    waitForPreparation(*model);

    EXPECT_FALSE(ownerCalled("finishTermination"));
    EXPECT_EQ(count("providerUsage.prepareForQuit"), 0);
}

TEST_F(WorkbenchAppModelQuitTest, AModelDestroyedMidQuitIgnoresTheLateAnswer)
{
    ai->holdPreparation = true;
    auto model = makeModel();
    ASSERT_TRUE(model->requestQuit());
    model->confirmQuit();
    ASSERT_TRUE(processUntil([this] { return bool(ai->pendingPreparation); }));

    model.reset();
    // The fixture holds ai as well, so the module and its stored callback outlive the model. An
    // error is the stricter answer, because a living model would resume the modules on it.
    ai->finishPreparation(QStringLiteral("写入失败"));
    QCoreApplication::processEvents();

    EXPECT_FALSE(ownerCalled("finishTermination"));
    EXPECT_TRUE(callsOf({"resumeAfterCancelledQuit"}).empty());
}

// ----- shutdown -----

TEST_F(WorkbenchAppModelQuitTest, ShutdownStopsTheServicesInOrderAndLocksThePrivateSpaceWithoutAWindow)
{
    const auto model = makeModel();
    presentDialog(*model, true);
    log->clear();

    model->shutdown();

    // No events are served before this comparison, so shutdown has to make these calls before it
    // returns. The lock entry carries its reason after a colon.
    EXPECT_EQ(callsOf({"shutdown", "invalidate", "lock"}),
              (Calls{"apiBalance.shutdown", "dialog.invalidate", "context.shutdown", "cleaning.shutdown",
                     "vault.lock:退出 Quorvel", "device.shutdown", "widgets.shutdown"}));
    EXPECT_FALSE(model->modals().isPresenting());
    EXPECT_TRUE(model->modals().presentations().empty());
}

} // namespace WorkbenchAppModelQuitTestCases
