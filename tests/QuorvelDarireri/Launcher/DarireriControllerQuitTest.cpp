/*
 * Drives the launcher's quit handling against a fake workbench and checks that a request to end is
 * answered once, that edits are settled first and that the program ends at the right moment. A
 * request from the system or the menu goes to the workbench, which confirms or cancels; after a
 * confirmation comes a preparation, and its end lets the controller reply and exit. A termination
 * signal skips the questions but not the preparation, and it reports what was given up. The tests
 * play the workbench's part step by step and compare replies, alerts, exits and the stored
 * configuration.
 */
#include "QuorvelDarireri/Fakes/DarireriLaunchFixture.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Notifications/WorkbenchNotificationRouter.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include "ZazovoruVoda/Launcher/ConfigurationStore.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

using namespace QuorvelDarireri;
using namespace QuorvelDarireriTests;
using namespace ZazovoruVoda;

namespace DarireriControllerQuitTestCases {

namespace {

/// A started controller whose system replies are counted (and still answered as the platform would).
struct QuitFixture
{
    // Declared before the controller that is made from it, so it is constructed first and
    // destroyed last.
    DarireriLaunchFixture launch;
    std::unique_ptr<DarireriController> controller;
    std::vector<bool> replies;
    std::vector<DarireriAlert> alerts;
    // What a button means depends on the alert. The second button goes on editing when launcher
    // edits are unsaved, but it quits when private-space data cannot be written, so tests that see
    // an alert should choose the answer deliberately.
    int alertAnswer = DarireriAlert::secondButton;

    QuitFixture()
    {
        controller = launch.make();
        controller->startupActions().applicationDidFinishLaunching();
        // The hook records the answer and then passes it on. Recording alone would replace the
        // real reply, and the checks for termination and exits would have nothing to observe. The
        // lambda captures this, so the fixture has to stay where it was constructed.
        controller->quitActions().setReplyToSystemTermination([this](bool shouldTerminate) {
            replies.push_back(shouldTerminate);
            controller->quitActions().replyToApplicationShouldTerminate(shouldTerminate);
        });
        controller->quitActions().setQuitDraftAlertPresenter([this](const DarireriAlert &alert) {
            alerts.push_back(alert);
            return alertAnswer;
        });
    }

    // Dereferences the fake without a check, so it is meant for the set-up with a fake workbench.
    // The test that turns the fake off uses the launch fixture directly.
    FakeWorkbenchWindowController &workbench() { return *launch.workbench; }
};

} // namespace

TEST(DarireriControllerQuit, TwoSystemRequestsGetOneReplyWhenThePreparationEnds)
{
    QuitFixture fixture;
    fixture.controller->quitActions().terminate();
    fixture.controller->quitActions().terminate();
    // Both requests reach the workbench, but they share one pending state, and nothing is answered
    // until the preparation is over.
    EXPECT_TRUE(fixture.controller->quitActions().systemTerminationPending());
    EXPECT_EQ(fixture.workbench().quitRequests, 2);
    EXPECT_TRUE(fixture.replies.empty());

    fixture.workbench().confirmQuit();
    EXPECT_TRUE(fixture.workbench().quitting);
    // Confirming merely starts the preparation. The reply, the shutdown of the workbench and the
    // exit follow from its end, so modules have time to save.
    fixture.workbench().finishPreparation();

    EXPECT_EQ(fixture.replies, std::vector<bool>{true});
    EXPECT_TRUE(fixture.controller->quitActions().isTerminated());
    EXPECT_EQ(fixture.launch.exits, 1);
    EXPECT_EQ(fixture.workbench().shutdowns, 1);
    EXPECT_FALSE(fixture.controller->quitActions().systemTerminationPending());
    // Late state changes of the model find nothing left to answer.
    fixture.workbench().failPreparation();
    EXPECT_EQ(fixture.replies.size(), 1u);
}

TEST(DarireriControllerQuit, CancelledConfirmationAnswersNoOnceAndALaterRequestStillWorks)
{
    QuitFixture fixture;
    fixture.controller->quitActions().terminate();
    fixture.workbench().cancelQuit();
    // The second cancellation finds no pending request. Without that check the system would get
    // two refusals for one question.
    fixture.workbench().cancelQuit();
    EXPECT_EQ(fixture.replies, std::vector<bool>{false});
    EXPECT_FALSE(fixture.controller->quitActions().isTerminated());

    // The refusal has cleared the pending state, so a new request runs through all steps again and
    // adds its own reply, giving false and then true.
    fixture.controller->quitActions().terminate();
    fixture.workbench().confirmQuit();
    fixture.workbench().finishPreparation();
    EXPECT_EQ(fixture.replies, (std::vector<bool>{false, true}));
    EXPECT_TRUE(fixture.controller->quitActions().isTerminated());
    EXPECT_EQ(fixture.launch.exits, 1);
}

TEST(DarireriControllerQuit, UserQuitWhileASystemRequestIsPendingEndsWithThatOneReply)
{
    QuitFixture fixture;
    fixture.controller->quitActions().terminate();
    ASSERT_TRUE(fixture.controller->quitActions().systemTerminationPending());

    // The menu's request joins the system's pending one. The quit then ends through the reply, and
    // the check at the end makes sure no permit is left over that would let a later request pass
    // without a confirmation.
    fixture.controller->menuActions().requestQuitFromWorkbench();
    EXPECT_EQ(fixture.workbench().quitRequests, 2);
    fixture.workbench().confirmQuit();
    fixture.workbench().finishPreparation();

    EXPECT_EQ(fixture.replies, std::vector<bool>{true});
    EXPECT_EQ(fixture.launch.exits, 1);
    EXPECT_FALSE(fixture.controller->quitActions().confirmedTerminationPermit());
}

TEST(DarireriControllerQuit, ATerminationSignalQuitsWithoutAskingButAfterThePreparation)
{
    QuitFixture fixture;
    fixture.launch.terminationSignals.deliver();
    // Nobody may be at the screen: no confirmation, but the modules still prepare before the end.
    EXPECT_EQ(fixture.workbench().quitRequests, 0);
    EXPECT_TRUE(fixture.workbench().quitting);
    EXPECT_FALSE(fixture.controller->quitActions().isTerminated());
    // A repeated signal during the preparation neither ends the program early nor produces a
    // reply.
    fixture.launch.terminationSignals.deliver();
    EXPECT_TRUE(fixture.replies.empty());

    fixture.workbench().finishPreparation();
    EXPECT_EQ(fixture.replies, std::vector<bool>{true});
    EXPECT_TRUE(fixture.controller->quitActions().isTerminated());
    EXPECT_EQ(fixture.launch.exits, 1);
}

// Nobody may be at the screen to answer a termination signal: an open dialog, a sheet, unsaved launcher edits or
// private-space data that cannot be written hold nothing. Nothing is asked, what was given up is reported, the
// stored configuration stays as it was, and the program ends after the preparation.
TEST(DarireriControllerQuit, ATerminationSignalEndsWhateverIsOpenAndReportsWhatWasGivenUp)
{
    // One obstacle that would hold up or question an ordinary quit, and the report that a signal
    // leaves behind instead. A dialog or a sheet alone loses no data, so its list is empty.
    struct Case
    {
        const char *name;
        bool modal;
        bool sheet;
        bool unsavedEdits;
        bool vaultSaves;
        bool passwordChange;
        QStringList expectedReports;
    };
    const Case cases[] = {
        {"an open dialog", true, false, false, true, false, {}},
        {"an attached sheet", false, true, false, true, false, {}},
        {"unsaved launcher edits",
         false,
         false,
         true,
         true,
         false,
         {QStringLiteral("还有未保存的修改：启动器中未保存的修改已放弃。")}},
        {"private-space data that cannot be written",
         true,
         false,
         false,
         false,
         false,
         {QStringLiteral("私密资料尚未写入磁盘：本次未保存的修改已放弃，磁盘上的私密资料保持原样。")}},
        {"an unfinished password change",
         false,
         false,
         false,
         false,
         true,
         {QStringLiteral("密码更改尚未完成：密码更改的加密资料已保留在本机，下次打开时继续恢复。")}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QuitFixture fixture;
        QStringList reports;
        // Calls delivered at once, so the report does not delay the end. Whoever replaces the
        // reporter has to call it at some point, because the program waits for it.
        fixture.controller->quitActions().setFailureReporter(
            [&reports](const QString &message, std::function<void()> delivered) {
                reports.push_back(message);
                delivered();
            });
        fixture.workbench().modal = testCase.modal;
        fixture.workbench().sheet = testCase.sheet;
        fixture.workbench().vaultSaves = testCase.vaultSaves;
        fixture.workbench().passwordChangePending = testCase.passwordChange;
        // Both flags are set together: a card is open and it holds changes. An open card without
        // changes would give nothing to report.
        fixture.launch.editing->open = testCase.unsavedEdits;
        fixture.launch.editing->unsaved = testCase.unsavedEdits;
        // The file is read before the signal and compared at the end, which proves that giving up
        // the edits writes nothing to the configuration.
        const std::string stored = ZazovoruVodaTests::TemporaryFolder::read(fixture.launch.configurationFile());

        fixture.launch.terminationSignals.deliver();
        // A signal arrives at the workbench as a system quit and not as a quit request, which is
        // why no confirmation appears although the preparation is running.
        EXPECT_EQ(fixture.workbench().systemQuits, 1);
        EXPECT_TRUE(fixture.workbench().quitting);
        EXPECT_TRUE(fixture.alerts.empty());
        EXPECT_FALSE(fixture.controller->quitActions().isTerminated());

        fixture.workbench().finishPreparation();
        EXPECT_EQ(fixture.replies, std::vector<bool>{true});
        EXPECT_TRUE(fixture.controller->quitActions().isTerminated());
        EXPECT_EQ(fixture.launch.exits, 1);
        // Losses are joined by line breaks into a single message, so at most one report is
        // expected. When nothing was lost, the reporter must not have been called at all.
        EXPECT_EQ(reports, testCase.expectedReports.isEmpty() ? QStringList{}
                                                              : QStringList{testCase.expectedReports.join('\n')});
        EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(fixture.launch.configurationFile()), stored);
    }
}

// What the workbench could not save reaches the user before the end: the program ends only once the report is
// delivered. The same holds when the workbench gives up, a second signal arrives meanwhile, or nothing answers
// before the deadline.
TEST(DarireriControllerQuit, ATerminationSignalEndsOnlyAfterItsFailureReportWhateverTheWorkbenchDoes)
{
    // The three ways a preparation can turn out: it completes, the workbench abandons it, or it
    // stays silent until the deadline. After a signal, each of them must lead to the end of the
    // program.
    enum class End { finished, gaveUp, neverAnswers };
    struct Case
    {
        const char *name;
        End end;
        bool secondSignal;
        QString expectedReportStart;
    };
    const QString failure = QStringLiteral("退出前数据保存或提醒暂停未完成：网络记录保存失败：只读");
    const Case cases[] = {
        {"the preparation finishes with a failed step", End::finished, false, failure},
        {"a second signal while the report is out", End::finished, true, failure},
        {"the workbench gives the quit up", End::gaveUp, false, failure},
        {"the preparation never answers", End::neverAnswers, false,
         failure + QStringLiteral("\n退出前数据保存或提醒暂停未完成：")},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QuitFixture fixture;
        LauncherQuitActions &quit = fixture.controller->quitActions();
        // Set before the signal is delivered, and short so that the case without an answer takes
        // about 50 milliseconds instead of the regular waiting time.
        quit.setSystemTerminationDeadline(std::chrono::milliseconds(50));
        QStringList reports;
        std::function<void()> deliver;
        // Keeps the delivered callback instead of calling it, so the test decides when the report
        // counts as delivered and can look at the state before that.
        quit.setFailureReporter([&](const QString &message, std::function<void()> delivered) {
            reports.push_back(message);
            deliver = std::move(delivered);
        });

        fixture.launch.terminationSignals.deliver();
        ASSERT_TRUE(fixture.workbench().quitting);
        // The failure is announced while the preparation is still running. It is held back and
        // joined with what comes later, since exactly one report is expected in the end.
        quit.reportFailedQuitPreparation(failure);
        if (testCase.end == End::finished)
            fixture.workbench().finishPreparation();
        else if (testCase.end == End::gaveUp)
            fixture.workbench().failPreparation();
        else
            ASSERT_TRUE(QuorvelDarireri::TestSupport::processUntil([&reports] { return !reports.isEmpty(); }));
        if (testCase.secondSignal)
            fixture.launch.terminationSignals.deliver();

        // Also holds after a second signal: it must neither repeat the report nor end the program
        // while the first report is still out.
        ASSERT_EQ(reports.size(), 1);
        // Only the beginning is compared, because for the missed deadline the second line goes on
        // after the colon with text that is left open here.
        EXPECT_TRUE(reports.front().startsWith(testCase.expectedReportStart)) << reports.front().toStdString();
        EXPECT_FALSE(fixture.controller->quitActions().isTerminated()) << "ended before the report was out";
        ASSERT_TRUE(deliver);
        // This call is the last step the program waits for. Termination, one exit, one shutdown
        // and one positive reply all follow from it, even when the workbench gave up.
        deliver();
        EXPECT_TRUE(fixture.controller->quitActions().isTerminated());
        EXPECT_EQ(fixture.launch.exits, 1);
        EXPECT_EQ(fixture.workbench().shutdowns, 1);
        EXPECT_EQ(fixture.replies, std::vector<bool>{true});
    }
}

TEST(DarireriControllerQuit, MenuQuitEndsThroughThePermitWithoutAReply)
{
    QuitFixture fixture;
    // A quit from the menu has no system request behind it, so there is nobody to reply to. The
    // confirmed permit takes the place of the reply in letting the termination through, and it is
    // used up afterwards.
    fixture.controller->menuActions().requestQuitFromWorkbench();
    EXPECT_FALSE(fixture.controller->quitActions().systemTerminationPending());
    fixture.workbench().confirmQuit();
    fixture.workbench().finishPreparation();
    EXPECT_TRUE(fixture.replies.empty());
    EXPECT_TRUE(fixture.controller->quitActions().isTerminated());
    EXPECT_EQ(fixture.launch.exits, 1);
    EXPECT_FALSE(fixture.controller->quitActions().confirmedTerminationPermit());
}

TEST(DarireriControllerQuit, ARequestWhileASheetStaysIsCancelledAtOnce)
{
    QuitFixture fixture;
    fixture.workbench().sheet = true;
    // The refusal is the return value itself. Since nothing stays pending, a later reply through
    // the hook would be one too many, and the list of replies must remain empty.
    EXPECT_EQ(fixture.controller->quitActions().applicationShouldTerminate(),
              DarireriController::TerminateReply::cancel);
    EXPECT_FALSE(fixture.controller->quitActions().systemTerminationPending());
    fixture.controller->quitActions().terminate();
    EXPECT_FALSE(fixture.controller->quitActions().isTerminated());
    EXPECT_TRUE(fixture.replies.empty());
}

TEST(DarireriControllerQuit, UpdateRelaunchSkipsTheConfirmationButSettlesTheEdits)
{
    QuitFixture fixture;
    // The flag marks a quit that belongs to an update. The workbench is then not asked for a
    // confirmation, but unsaved launcher edits still raise the alert, and its answer can stop the
    // quit.
    fixture.controller->testing().setPreparingUpdateRelaunch(true);
    fixture.launch.editing->unsaved = true;
    fixture.alertAnswer = DarireriAlert::secondButton;
    EXPECT_EQ(fixture.controller->quitActions().applicationShouldTerminate(),
              DarireriController::TerminateReply::cancel);
    EXPECT_EQ(fixture.workbench().quitRequests, 0);
    EXPECT_EQ(fixture.alerts.size(), 1u);

    // The third button discards the edits. The quit then goes on with the answer later, which
    // means a request is pending and a reply has to follow once the preparation is over.
    fixture.alertAnswer = DarireriAlert::thirdButton;
    EXPECT_EQ(fixture.controller->quitActions().applicationShouldTerminate(),
              DarireriController::TerminateReply::later);
    EXPECT_TRUE(fixture.controller->quitActions().systemTerminationPending());
}

TEST(DarireriControllerQuit, SessionQuitRequestWaitsForItsOneReply)
{
    struct Case
    {
        const char *name;
        bool confirm;
        bool expectedAnswer;
    };
    const Case cases[] = {{"the user confirms", true, true}, {"the user cancels", false, false}};
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QuitFixture fixture;
        FakeWorkbenchWindowController &workbench = fixture.workbench();
        // The answer arrives from the event loop while the session's request waits.
        QTimer::singleShot(0, [&workbench, confirm = testCase.confirm] {
            if (confirm) {
                workbench.confirmQuit();
                workbench.finishPreparation();
            } else {
                workbench.cancelQuit();
            }
        });
        // The return value, the recorded reply and the termination must agree: true with one exit,
        // or false with none.
        EXPECT_EQ(fixture.controller->quitActions().answerSessionQuitRequest(), testCase.expectedAnswer);
        EXPECT_EQ(fixture.replies, std::vector<bool>{testCase.expectedAnswer});
        EXPECT_EQ(fixture.controller->quitActions().isTerminated(), testCase.expectedAnswer);
        EXPECT_EQ(fixture.launch.exits, testCase.expectedAnswer ? 1 : 0);
    }
}

TEST(DarireriControllerQuit, UnsavedLauncherEditsAskBeforeQuitting)
{
    // One answer to the alert and what it leads to. Two of the rows press the same button and
    // differ in whether saving works: a failed save refuses the quit, so that no edit is lost
    // without the user's consent.
    struct Case
    {
        const char *name;
        int answer;
        bool saveSucceeds;
        bool expectedQuit;
        bool expectSave;
    };
    const Case cases[] = {
        {"save and quit", DarireriAlert::firstButton, true, true, true},
        {"save fails: the quit is refused and the card stays", DarireriAlert::firstButton, false, false, true},
        {"keep editing", DarireriAlert::secondButton, true, false, false},
        {"discard and quit", DarireriAlert::thirdButton, true, true, false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QuitFixture fixture;
        FakeDarireriEditing &editing = *fixture.launch.editing;
        editing.open = true;
        editing.unsaved = true;
        editing.saveSucceeds = testCase.saveSucceeds;
        fixture.alertAnswer = testCase.answer;
        const std::string stored = ZazovoruVodaTests::TemporaryFolder::read(fixture.launch.configurationFile());

        // Checked first, since an alert is expected only where a form edit is pending.
        EXPECT_TRUE(fixture.controller->quitActions().pendingFormEdit());
        EXPECT_EQ(fixture.controller->quitActions().resolveUnsavedChangesBeforeQuit(), testCase.expectedQuit);
        ASSERT_EQ(fixture.alerts.size(), 1u);
        EXPECT_EQ(fixture.alerts[0].message, QStringLiteral("还有未保存的修改"));
        EXPECT_EQ(fixture.alerts[0].informativeText, QStringLiteral("退出前可以保存，也可以返回继续编辑。"));
        EXPECT_EQ(fixture.alerts[0].buttons, (QStringList{QStringLiteral("保存并退出"), QStringLiteral("继续编辑"),
                                                          QStringLiteral("放弃并退出")}));
        // The fake records its calls by name, so this tells whether a save was asked for,
        // independent of whether it succeeded.
        const bool saved = std::count(editing.calls.begin(), editing.calls.end(), "saveForQuit") > 0;
        EXPECT_EQ(saved, testCase.expectSave);
        EXPECT_TRUE(fixture.controller->views().panel->isVisible());
        // Even a successful save leaves the file unchanged here, because the card editor is a fake
        // that receives the save. Writing a real draft to disk is covered by the test for the
        // binding draft.
        EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(fixture.launch.configurationFile()), stored);
    }
}

TEST(DarireriControllerQuit, UnchangedCardsAndAnUnchangedDraftDoNotBlockQuitting)
{
    QuitFixture fixture;
    // The card is open but has no unsaved changes, and the draft equals the stored bindings. Being
    // open is not enough to ask the user; there must be a difference.
    fixture.launch.editing->open = true;
    fixture.controller->state().setDraft(BindingEditor(fixture.controller->configuration().bindings));
    EXPECT_FALSE(fixture.controller->quitActions().pendingFormEdit());
    EXPECT_TRUE(fixture.controller->quitActions().resolveUnsavedChangesBeforeQuit());
    EXPECT_TRUE(fixture.alerts.empty());

    LaunchTarget website;
    website.kind = TargetKind::web;
    website.name = "Example";
    website.location = "https://example.com";
    // The change goes through the state with a callback that edits the draft in place and returns
    // true. After it the draft differs from the stored bindings and counts as a pending edit.
    fixture.controller->state().changeDraft([&](BindingEditor &draft) {
        draft.bindings["Q"] = KeyBinding(website, "");
        return true;
    });
    EXPECT_TRUE(fixture.controller->quitActions().pendingFormEdit());
    // Keeping the draft: it stays as it is.
    fixture.alertAnswer = DarireriAlert::secondButton;
    EXPECT_FALSE(fixture.controller->quitActions().resolveUnsavedChangesBeforeQuit());
    ASSERT_TRUE(fixture.controller->state().draft());
    EXPECT_TRUE(fixture.controller->state().draft()->bindings.contains("Q"));
}

TEST(DarireriControllerQuit, SaveAndQuitCommitsTheBindingDraftOrKeepsItWhenTheSaveFails)
{
    struct Case
    {
        const char *name;
        bool damageFile;
        bool expectedQuit;
    };
    const Case cases[] = {{"the draft is written before the quit", false, true},
                          {"an unwritable file keeps the draft and refuses the quit", true, false}};
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QuitFixture fixture;
        LaunchTarget website;
        website.kind = TargetKind::web;
        website.name = "Example";
        website.location = "https://example.com";
        fixture.controller->state().setDraft(BindingEditor(fixture.controller->configuration().bindings));
        fixture.controller->state().changeDraft([&](BindingEditor &draft) {
            draft.bindings["Q"] = KeyBinding(website, "");
            return true;
        });
        // The file is overwritten with text that is not a configuration, after the controller has
        // loaded the real one. The save then fails, while the configuration in memory stays
        // usable.
        if (testCase.damageFile)
            fixture.launch.folder.write("data/configuration.json", "quit draft save failure");
        // Read after the damage on purpose: in the failing case the file must still hold exactly
        // that text, so a refused save has not replaced content it could not read.
        const std::string before = ZazovoruVodaTests::TemporaryFolder::read(fixture.launch.configurationFile());
        fixture.alertAnswer = DarireriAlert::firstButton;

        EXPECT_EQ(fixture.controller->quitActions().resolveUnsavedChangesBeforeQuit(), testCase.expectedQuit);
        // The draft and the quit exclude each other: it is gone once it has been saved, and it is
        // still there when the quit was refused, so the user can try again.
        EXPECT_EQ(fixture.controller->state().draft().has_value(), !testCase.expectedQuit);
        EXPECT_EQ(fixture.controller->configuration().bindings.contains("Q"), testCase.expectedQuit);
        if (testCase.expectedQuit) {
            // Loads the file through a separate store, which checks what is really on the disk and
            // not what the controller holds in memory.
            const auto stored = ConfigurationStore(fixture.launch.configurationFile()).load();
            ASSERT_TRUE(stored);
            EXPECT_TRUE(stored->bindings.contains("Q"));
        } else {
            EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(fixture.launch.configurationFile()), before);
        }
    }
}

TEST(DarireriControllerQuit, PrivateSpaceThatCannotBeWrittenAsksFirst)
{
    // Here the first button returns for another try and the second one quits. An unfinished
    // password change has its own wording, since its data is kept and resumed later, while an
    // unwritten draft is given up.
    struct Case
    {
        const char *name;
        bool passwordChange;
        int answer;
        QString message;
        QString quitButton;
        bool expectedQuit;
    };
    const Case cases[] = {
        {"unwritten draft, retry", false, DarireriAlert::firstButton, QStringLiteral("私密资料尚未写入磁盘"),
         QStringLiteral("放弃未保存修改并退出"), false},
        {"unwritten draft, discard", false, DarireriAlert::secondButton, QStringLiteral("私密资料尚未写入磁盘"),
         QStringLiteral("放弃未保存修改并退出"), true},
        {"password change, continue later", true, DarireriAlert::secondButton, QStringLiteral("密码更改尚未完成"),
         QStringLiteral("退出后继续恢复"), true},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QuitFixture fixture;
        fixture.workbench().vaultSaves = false;
        fixture.workbench().passwordChangePending = testCase.passwordChange;
        fixture.alertAnswer = testCase.answer;
        EXPECT_EQ(fixture.controller->quitActions().resolveUnsavedChangesBeforeQuit(), testCase.expectedQuit);
        ASSERT_EQ(fixture.alerts.size(), 1u);
        EXPECT_EQ(fixture.alerts[0].message, testCase.message);
        EXPECT_EQ(fixture.alerts[0].buttons, (QStringList{QStringLiteral("返回重试"), testCase.quitButton}));
        // The private space is brought to the front with the question whatever the answer is, so
        // the user sees what the alert is about.
        ASSERT_FALSE(fixture.workbench().shows.empty());
        EXPECT_EQ(fixture.workbench().shows.back().first, WorkbenchRoute::vault);
    }
}

TEST(DarireriControllerQuit, AnOpenModalRefusesTheQuitAndShowsTheWorkbench)
{
    QuitFixture fixture;
    // An open dialog is checked before the unsaved edits. The quit is refused without an alert,
    // and showing the workbench leads the user to the dialog that has to be closed first. A
    // termination signal does not stop at this point.
    fixture.workbench().modal = true;
    fixture.launch.editing->unsaved = true;
    EXPECT_FALSE(fixture.controller->quitActions().resolveUnsavedChangesBeforeQuit());
    EXPECT_TRUE(fixture.alerts.empty());
    EXPECT_EQ(fixture.workbench().shows.size(), 1u);
}

TEST(DarireriControllerQuit, TerminationReleasesEverythingTheStartUpTook)
{
    QuitFixture fixture;
    // The two preconditions make sure that hot keys and the event monitor exist at all. Otherwise
    // the checks for their release would pass without anything having been released.
    ASSERT_FALSE(fixture.launch.hotKeys.live.empty());
    ASSERT_TRUE(fixture.controller->services().eventMonitor);
    fixture.controller->quitActions().applicationWillTerminate();
    EXPECT_TRUE(fixture.launch.hotKeys.live.empty());
    EXPECT_FALSE(fixture.controller->services().eventMonitor);
    EXPECT_TRUE(fixture.controller->services().observers.empty());
    EXPECT_FALSE(fixture.controller->services().notificationRouter->isObserving());
    EXPECT_EQ(fixture.workbench().shutdowns, 1);
    // Signals that arrive afterwards are no longer observed.
    fixture.launch.terminationSignals.deliver();
    EXPECT_EQ(fixture.workbench().quitRequests, 0);
}

TEST(DarireriControllerQuit, WithoutAWorkbenchShellTheQuitStillSettlesEditsAndEnds)
{
    DarireriLaunchFixture launch;
    // Has to be set before make(), which builds the controller with the workbench chosen here.
    launch.fakeWorkbench = false;
    auto controller = launch.make();
    controller->startupActions().applicationDidFinishLaunching();
    std::vector<bool> replies;
    controller->quitActions().setReplyToSystemTermination([&](bool shouldTerminate) {
        replies.push_back(shouldTerminate);
        controller->quitActions().replyToApplicationShouldTerminate(shouldTerminate);
    });
    // The unsaved edit is there to show that the signal gives it up with a report. The presenter
    // would agree to discard it, but its counter must stay at 0.
    launch.editing->unsaved = true;
    int alerts = 0;
    controller->quitActions().setQuitDraftAlertPresenter([&alerts](const DarireriAlert &) {
        ++alerts;
        return DarireriAlert::thirdButton;
    });
    QStringList reports;
    controller->quitActions().setFailureReporter([&reports](const QString &message, std::function<void()> delivered) {
        reports.push_back(message);
        delivered();
    });
    launch.terminationSignals.deliver();
    // The stand-in confirms at once and finishes on the next turn; a signal asks nothing.
    for (int turn = 0; turn < 4 && !controller->quitActions().isTerminated(); ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(alerts, 0);
    EXPECT_EQ(reports, QStringList{QStringLiteral("还有未保存的修改：启动器中未保存的修改已放弃。")});
    EXPECT_EQ(replies, std::vector<bool>{true});
    EXPECT_TRUE(controller->quitActions().isTerminated());
    EXPECT_EQ(launch.exits, 1);
}

} // namespace DarireriControllerQuitTestCases
