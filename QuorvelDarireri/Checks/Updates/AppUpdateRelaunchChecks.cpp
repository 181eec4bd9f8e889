/*
 * Runs four quit scenarios in a row, each on an application stack of its own, and checks what an
 * accepted update's relaunch does to unfinished work. A scenario sets the relaunch consent, calls
 * applicationShouldTerminate in the system's place, and then compares three things: the value
 * returned at once, the replies that arrive later through a recorded callback, and the model's
 * quit flags. RelaunchRun carries the options, the counts and the built fixtures from one scenario
 * to the next. The reply recorder and any alert presenter have to be installed before the quit
 * request they observe. A fixture that cannot be prepared throws, which ends the remaining
 * scenarios and becomes one failed check, and the teardown follows either way.
 */
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Harness/QuitCheckFixtures.h"
#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"
#include "QuorvelDarireri/Checks/Updates/AppUpdateChecks.h"
#include "QuorvelDarireri/Editors/BindingHotKeyForm.h"
#include "QuorvelDarireri/Editors/BindingPopoverSurface.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Launcher/DarireriAlert.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/Vault/VaultModel.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryStore.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QUuid>
#include <stdexcept>
#include <string>
#include <system_error>

namespace QuorvelDarireri {

// Named, so that the relaunch suite's helpers stay apart from the flow suite's in a unity batch.
namespace UpdateRelaunchRun {

using Reply = DarireriController::TerminateReply;
using Replies = std::shared_ptr<std::vector<bool>>;

/// The relaunch run's one wait: the condition looked at every 2 ms for at most 4 s, and once more at the end.
bool relaunchWait(const std::function<bool()> &condition)
{
    QElapsedTimer clock;
    clock.start();
    // The limit goes through CheckWait::scaled, so the 4000 here is the unscaled figure; the
    // result is compared with elapsed milliseconds.
    const qint64 deadline = CheckWait::scaled(std::chrono::milliseconds(4000)).count();
    while (clock.elapsed() < deadline) {
        // The condition is tested before the first pause, so one that already holds costs no
        // waiting.
        if (condition())
            return true;
        CheckWait::settle(std::chrono::milliseconds(2));
    }
    // The last pause can carry the clock past the deadline, so a condition that became true during
    // it is still accepted. Callers may ignore the result when they test the outcome themselves.
    return condition();
}

/// The update suites' own fixture failures, in their order: an engine that refused to start, a fixture object the
/// relaunch checks need that is absent, a move outside the mover's root, a mover's gate that was not opened in time.
/// They carry no sentence of their own: their text names the kind and the case's number, as an error value without
/// a description does.
enum class UpdateCheckError { engineStart, missingFixture, unsafePath, timedOut };

// Derives from std::runtime_error so that the single catch in runRelaunchChecks receives it like
// any library exception and puts its text into the title of a failed check.
class UpdateCheckFailure final : public std::runtime_error
{
public:
    // The number is the enumerator's position, counted from zero: missingFixture gives "error 1"
    // and timedOut gives "error 3". Reordering UpdateCheckError or inserting a case therefore
    // changes the text.
    explicit UpdateCheckFailure(UpdateCheckError error)
        : std::runtime_error("The operation could not be completed. (QuorvelDarireri.UpdateCheckError error " +
                             std::to_string(static_cast<int>(error)) + ".)")
    {
    }
};

// Given for both leading arguments of createVault, so the two entries agree.
constexpr const char *kVaultPassword = "plover-amber-kite-lantern";

/// The suite's state: its counts beside the stacks, movers and cleaning modules it built.
struct RelaunchRun : QuitCheckStacks
{
    // The root is moved into the base, while the options are only referred to.
    RelaunchRun(const AppUpdateChecks::RelaunchOptions &options, std::filesystem::path root)
        : QuitCheckStacks(std::move(root)), options(options)
    {
    }

    // A reference, not a copy: the caller's options must outlive the run. The default argument of
    // runRelaunchChecks meets this, because a temporary lives until the full call expression ends.
    const AppUpdateChecks::RelaunchOptions &options;
    CheckCounts counts;

    void record(bool passed, const QString &title) { counts.record(passed, title); }

    // Builds one application stack with the planted seams of the options and the synthetic texts
    // shared by the scenarios. The cleaning module is optional; only the gated scenario passes
    // one, and the others leave it null.
    QuitCheckApp &stack(const std::filesystem::path &folder, std::shared_ptr<SpaceCleaningModule> cleaning = nullptr)
    {
        QuitCheckAppOptions made;
        made.cleaning = std::move(cleaning);
        made.adjustUpdates = options.adjustController;
        made.vaultFileSystem = options.vaultFileSystem;
        made.route = ZazovoruVoda::WorkbenchRoute::overview;
        made.reminderID = "update-relaunch";
        made.reminderTitle = "Synthetic update reminder";
        made.systemWriteRefusal = "Synthetic update check";
        made.systemDeleteRefusal = "Synthetic update check";
        return build(folder, std::move(made));
    }
};

// Installs a callback that appends each answer to a pending termination, true for approval and
// false for refusal. The list is shared with the callback, so an answer that comes after the
// scenario has returned or thrown still has somewhere to go. It keeps the order and the number of
// answers, which is how a duplicate shows up.
Replies recordReplies(DarireriController &owner)
{
    auto replies = std::make_shared<std::vector<bool>>();
    owner.quitActions().setReplyToSystemTermination([replies](bool reply) { replies->push_back(reply); });
    return replies;
}

/// The reply wait: true when the replies are exactly [true] before the deadline (or at the last look after it).
bool waitForSingleApproval(const Replies &replies)
{
    // The whole list is compared, so [false] or [true, true] never matches and runs to the
    // deadline. The wait returns at the first match, however, so a second reply arriving later is
    // not seen here; callers compare the list again in their check.
    return relaunchWait([replies] { return *replies == std::vector<bool>{true}; });
}

bool sameFile(const std::filesystem::path &path, const QByteArray &bytes)
{
    // A file that cannot be read counts as different, so a vanished file fails the check at hand
    // instead of ending the scenario through the outer catch.
    try {
        return NativeCheckDrivers::readFileBytes(path) == bytes;
    } catch (const std::exception &) {
        return false;
    }
}

// ----- "active-dialog": checks 1 to 3 -----

void activeDialog(RelaunchRun &run)
{
    QuitCheckApp &a = run.stack("active-dialog");
    DarireriController &owner = *a.owner;
    WorkbenchAppModel &model = *a.model;

    // Check 1: the user's cancel of the installation takes the relaunch consent back and is no error.
    owner.state().setPreparingUpdateRelaunch(true);
    AppUpdateController &updates = a.updates();
    // Nothing is awaited between this call and the check, so the consent has to be gone by the
    // time didAbort returns.
    updates.didAbort(AppUpdateError::engine(AppUpdateError::kInstallationCancelled));
    run.record(!owner.state().preparingUpdateRelaunch() && !updates.hasError(),
               QStringLiteral("cancelled installation authorization also revokes the earlier install-and-relaunch "
                              "consent"));

    // Check 2: a dialog that refuses to close holds the relaunch back without a second question.
    const Replies replies = recordReplies(owner);
    // This flag stands for the dialog being on screen. requestDismiss does nothing, which models a
    // dialog that ignores a request to close, while invalidate lowers the flag, so a forced
    // removal would be visible in check 2.
    auto presented = std::make_shared<bool>(true);
    WorkbenchModalCoordinator::Presentation dialog;
    dialog.id = QUuid::createUuid();
    dialog.width = 470;
    dialog.content = new QLabel(QStringLiteral("Synthetic unsaved dialog"));
    dialog.requestDismiss = [] {};
    dialog.isStillPresented = [presented] { return *presented; };
    dialog.invalidate = [presented] { *presented = false; };
    // The id is copied first because the presentation is moved into the coordinator on the next
    // line and must not be read afterwards.
    const QUuid dialogID = dialog.id;
    model.modals().present(std::move(dialog));
    // Check 1 ended with the consent revoked, so it has to be given again.
    owner.state().setPreparingUpdateRelaunch(true);
    const Reply first = owner.quitActions().applicationShouldTerminate();
    const std::optional<WorkbenchModalCoordinator::Presentation> topmost = model.modals().topmostPresentation();
    // A cancel is the complete answer to the request, so no termination may stay pending and no
    // later reply may come. The consent has to survive, because check 3 relies on it without
    // setting it again.
    run.record(first == Reply::cancel && topmost && topmost->id == dialogID && *presented && replies->empty() &&
                   !owner.quitActions().systemTerminationPending() && owner.state().preparingUpdateRelaunch() &&
                   !model.quitting(),
               QStringLiteral("install-and-relaunch preserves an active dialog and cancels termination without a "
                              "second generic quit confirmation"));

    // Check 3: once the dialog is closed the same consent goes through the safety chain and is answered once.
    *presented = false;
    // The flag is lowered before this call, so the dialog already reports itself as gone when the
    // coordinator is told to drop it.
    model.modals().dismiss(dialogID);
    // The consent is left as it was: this request passes only if the first one kept it. The
    // expected return is later, with the approval following through the recorder.
    const Reply second = owner.quitActions().applicationShouldTerminate();
    const bool approved = waitForSingleApproval(replies);
    run.record(approved && second == Reply::later && !model.confirmingQuit() && model.quitting() &&
                   *replies == std::vector<bool>{true},
               QStringLiteral("after the blocking dialog closes, update engine's same relaunch intent retries the "
                              "safety chain without a new delegate notification or generic quit prompt"));
}

// ----- "dirty-launcher": checks 4 and 5 -----

void dirtyLauncher(RelaunchRun &run)
{
    QuitCheckApp &b = run.stack("dirty-launcher");
    DarireriController &owner = *b.owner;
    WorkbenchAppModel &model = *b.model;

    QByteArray persisted;
    // A QPointer becomes null when the form is destroyed, so dirty() then reads false instead of
    // touching a dead object. The bytes in persisted are the reference against which the store's
    // file is compared after both quits.
    const QPointer<BindingHotKeyForm> form =
        quitCheckUnsavedBindingForm(owner, "Synthetic draft", "https://example.com/quorvel-update-draft", persisted);
    if (form.isNull())
        throw UpdateCheckFailure(UpdateCheckError::missingFixture);
    const std::filesystem::path file = owner.store().url();
    const auto dirty = [&form] { return !form.isNull() && form->hasUnsavedChanges(); };

    // True only if the most recent alert offered exactly these three buttons in this order. The
    // order matters because the presenter answers by position: the second button is the one that
    // continues editing.
    auto alertSeen = std::make_shared<bool>(false);
    const Replies replies = recordReplies(owner);
    owner.quitActions().setQuitDraftAlertPresenter([alertSeen](const DarireriAlert &alert) {
        *alertSeen = alert.buttons == QStringList{QStringLiteral("保存并退出"), QStringLiteral("继续编辑"),
                                                  QStringLiteral("放弃并退出")};
        return DarireriAlert::secondButton;
    });

    // Check 4.
    owner.state().setPreparingUpdateRelaunch(true);
    const Reply first = owner.quitActions().applicationShouldTerminate();
    // The draft must survive in both places: the form still has its unsaved changes, and the file
    // on disk still has its earlier bytes, so nothing was saved behind the user's answer.
    run.record(first == Reply::cancel && *alertSeen && dirty() && replies->empty() && !model.quitting() &&
                   !model.confirmingQuit() && !owner.quitActions().systemTerminationPending() &&
                   sameFile(file, persisted),
               QStringLiteral("install-and-relaunch honors Continue Editing and preserves a dirty launcher form and "
                              "its persisted source"));

    // Check 5: the cycle ends without an install; the next quit is an ordinary one, and the user cancels it.
    b.updates().didFinishUpdateCycle(std::nullopt);
    // Read before the next quit request, so that the value shows the effect of the finished cycle
    // alone and not of anything the quit does.
    const bool consent = owner.state().preparingUpdateRelaunch();
    const Reply second = owner.quitActions().applicationShouldTerminate();
    // Captured while the confirmation is open. The next step closes it and brings the reply, after
    // which these conditions no longer hold.
    const bool asked = model.confirmingQuit() && owner.quitActions().systemTerminationPending() && !model.quitting() &&
                       replies->empty();
    // Plays the user's cancel. No wait follows, so the check expects the single false reply to
    // have been delivered by the time this setter returns.
    model.setConfirmingQuit(false);
    run.record(!consent && second == Reply::later && asked && *replies == std::vector<bool>{false} &&
                   !owner.quitActions().systemTerminationPending() && !model.confirmingQuit() && !model.quitting() &&
                   dirty() && sameFile(file, persisted),
               QStringLiteral("finishing a refused update cycle revokes its relaunch consent, so the next ordinary "
                              "quit requires cancellable confirmation and preserves the unsaved draft"));
    // The draft is still unsaved at this point; the editor is closed only after the last check has
    // read dirty(), which needs the form alive.
    owner.views().editing->closeEditor(false);
}

// ----- "pending-vault": checks 1 to 3 of the encrypted save -----

void pendingVault(RelaunchRun &run)
{
    QuitCheckApp &c = run.stack("pending-vault");
    DarireriController &owner = *c.owner;
    WorkbenchAppModel &model = *c.model;
    VaultModel &vault = c.vault->model();

    // Empty means that the callback has not come yet, false that creation failed, true that it
    // succeeded. It is shared so that a callback arriving after a timeout still writes to live
    // memory.
    auto created = std::make_shared<std::optional<bool>>();
    vault.sessionModel().createVault(QString::fromLatin1(kVaultPassword), QString::fromLatin1(kVaultPassword),
                                     std::nullopt, [created](bool done) { *created = done; });
    relaunchWait([created] { return created->has_value(); });
    // The result of the wait is not needed: value_or(false) treats a timeout and a reported
    // failure alike.
    if (!created->value_or(false))
        throw UpdateCheckFailure(UpdateCheckError::missingFixture);
    // Creating and saving a document first gives the vault a known content, whose bytes become the
    // baseline for the failed write below.
    vault.documentsModel().newDocument();
    if (!vault.documentsModel().savePendingChanges())
        throw UpdateCheckFailure(UpdateCheckError::missingFixture);
    const std::filesystem::path vaultFile = vault.sessionModel().vaultDataURL();
    const QByteArray saved = NativeCheckDrivers::readFileBytes(vaultFile);

    // A folder where the previous generation goes makes the next real write fail before the vault file is touched.
    std::filesystem::path previous = vaultFile;
    // Appends to the file name instead of adding a path component, so "folder/name" becomes
    // "folder/name.previous", a sibling of the vault file.
    previous += ".previous";
    std::error_code ignored;
    // Anything an earlier save left under that name has to go first, since a directory cannot be
    // created over a regular file. A missing entry is not an error here.
    std::filesystem::remove_all(previous, ignored);
    std::filesystem::create_directories(previous);
    // The edit comes after the obstacle is in place; made earlier, it could be saved before the
    // failure is set up, and nothing would be pending at the quit.
    vault.documentsModel().setSelectedDocumentBody(QStringLiteral("Synthetic update write must be preserved"));

    // The counter runs across both quit requests. It must still be 1 at the end, which shows that
    // the second request raised no further alert.
    auto alerts = std::make_shared<int>(0);
    auto titlesMatched = std::make_shared<bool>(false);
    owner.quitActions().setQuitDraftAlertPresenter([alerts, titlesMatched](const DarireriAlert &alert) {
        ++*alerts;
        *titlesMatched =
            alert.buttons == QStringList{QStringLiteral("返回重试"), QStringLiteral("放弃未保存修改并退出")};
        // The first button is the one that returns to retry, so the unsaved text has to stay
        // pending.
        return DarireriAlert::firstButton;
    });
    const Replies replies = recordReplies(owner);
    owner.state().setPreparingUpdateRelaunch(true);

    const Reply first = owner.quitActions().applicationShouldTerminate();
    // The bytes on disk must equal the baseline while the newer text is still pending in memory:
    // the failed write may neither damage the old vault nor drop the edit. The consent must remain
    // for the second request.
    run.record(first == Reply::cancel && *titlesMatched && vault.documentsModel().hasPendingSave() &&
                   !model.quitting() && owner.state().preparingUpdateRelaunch() && replies->empty() &&
                   sameFile(vaultFile, saved),
               QStringLiteral("install-and-relaunch cannot discard encrypted pending text when a real atomic write "
                              "fails and the user returns to retry"));

    // Takes the obstacle away so that the same save can now succeed. This overload throws on
    // failure, which would end the scenario.
    std::filesystem::remove_all(previous);
    const bool retried = vault.documentsModel().savePendingChanges();
    run.record(retried && !vault.documentsModel().hasPendingSave(),
               QStringLiteral("a cancelled update relaunch preserves the latest encrypted revision for a successful "
                              "save retry"));

    // The engine asks again with the relaunch intent it kept.
    const Reply second = owner.quitActions().applicationShouldTerminate();
    const bool approved = waitForSingleApproval(replies);
    // The request right before this relies on the consent set ahead of the first quit; it was not
    // set again after the retry.
    run.record(approved && second == Reply::later && *alerts == 1 && !model.confirmingQuit() &&
                   *replies == std::vector<bool>{true},
               QStringLiteral("after the encrypted save succeeds, update engine retries its retained relaunch intent "
                              "and replies once without another save or generic quit prompt"));
}

// ----- "gated-processing": checks 4 to 9 of the cleaning receipt -----

void gatedProcessing(RelaunchRun &run)
{
    // Holds a cleanup in the middle of a move, asks for the relaunch, and then releases one stage
    // at a time: first the move, then the clearing of notifications. Each check looks at the state
    // between two releases, so moving a release forward would remove what the check observes.
    const std::optional<std::filesystem::path> tree =
        QuitCheckFixtures::makeCleaningTree(run.root / "gated-processing", "synthetic update ");
    if (!tree)
        throw UpdateCheckFailure(UpdateCheckError::missingFixture);
    const std::filesystem::path &r = *tree;
    // The relaunch's mover holds a move for at most 12 s.
    QuitCheckCleaning &parts = run.makeCleaning(r, CheckWait::scaled(std::chrono::milliseconds(12000)));
    // This suite's mover refuses and gives up with this suite's own failures.
    parts.mover->refuse = [](const ZazovoruVoda::SpaceCleaningURL &) {
        throw UpdateCheckFailure(UpdateCheckError::unsafePath);
    };
    // Both handlers are replaced before the cleanup starts, so they already apply to its first
    // move.
    parts.mover->expire = [] { throw UpdateCheckFailure(UpdateCheckError::timedOut); };
    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = *parts.mover;
    SpaceCleaningModel &cleaning = parts.model();
    // Both conditions are required: the cleanup has started and its move has entered the mover.
    // Otherwise the cleaning might not be under way when the quit arrives, and a wait for it would
    // prove nothing.
    bool entered = false;
    if (QuitCheckFixtures::startHeldCleanup(cleaning, mover, entered) != QuitCheckFixtures::HeldCleanup::started ||
        !entered)
        throw UpdateCheckFailure(UpdateCheckError::missingFixture);

    // The stack is built while the cleanup is already held. With cleaningInWorkbench false the
    // cleanup still runs, but the workbench receives a null module instead.
    QuitCheckApp &g = run.stack(std::filesystem::path("gated-processing") / "app",
                                run.options.cleaningInWorkbench ? parts.module : nullptr);
    DarireriController &owner = *g.owner;
    WorkbenchAppModel &model = *g.model;
    CalendarModel &calendar = *g.calendar;
    ZazovoruVoda::FakeReminderNotifications &notifier = *g.notifier;

    // At least one notification should be pending before the quit, or a count of zero at the end
    // would say nothing about clearing.
    relaunchWait([&notifier] { return notifier.pendingCount() > 0; });
    // Armed before the quit request, because the clearing must stop at the hold for the
    // intermediate state to be observed.
    notifier.armClearHold();
    const Replies replies = recordReplies(owner);
    // The real terminate call is replaced by a counter, which has to stay at zero: the request
    // already pending is answered by its reply, not by a new termination.
    auto terminations = std::make_shared<int>(0);
    owner.quitActions().setTerminateApplication([terminations] { ++*terminations; });
    owner.state().setPreparingUpdateRelaunch(true);

    const Reply first = owner.quitActions().applicationShouldTerminate();
    // Suspension of the calendar's own notifications is the sign that the quit preparation has
    // begun. The result is not tested; the check that follows judges the state itself.
    relaunchWait([&calendar] { return calendar.ownNotificationsSuspendedForQuit(); });
    // The order of the stages shows here: the cleaning is still busy and the clearing has not been
    // entered, so no reply may have been sent.
    run.record(first == Reply::later && model.quitting() && !model.confirmingQuit() &&
                   owner.quitActions().systemTerminationPending() && replies->empty() && !notifier.clearEntered() &&
                   cleaning.isBusy(),
               QStringLiteral("explicit Install and Relaunch skips generic quit consent but waits for the current "
                              "cleaning transaction before notifications"));

    // The first request is still unanswered, so this one must join it: later again, with no reply
    // added to the list.
    const Reply repeated = owner.quitActions().applicationShouldTerminate();
    run.record(repeated == Reply::later && !model.confirmingQuit() && replies->empty(),
               QStringLiteral("a repeated native termination request during update preparation cannot start another "
                              "confirmation or reply early"));

    // Lets the held move finish. Reaching the notification clearing then shows that the quit has
    // gone past the cleaning stage; if that never happens, the later checks have no basis and the
    // scenario ends.
    mover.openGate();
    if (!relaunchWait([&notifier] { return notifier.clearEntered(); }))
        throw UpdateCheckFailure(UpdateCheckError::missingFixture);
    // A separate store opened on the history file reads the receipt from disk, independently of
    // what the cleaning model holds in memory.
    const ZazovoruVoda::SpaceCleaningHistoryStore history(
        ZazovoruVoda::SpaceCleaningURL::fileURL((r / "storage" / "history.json").string()));
    const std::vector<ZazovoruVoda::SpaceCleaningRecord> records = history.records();
    // The displayed batches are flattened into one list of ids. Comparing it with the recorded ids
    // covers number and order as well as content.
    std::vector<ZazovoruVoda::Uuid> shown;
    for (const CleaningHistoryBatchDisplay &batch : cleaning.history().batches())
        for (const CleaningHistoryItemDisplay &item : batch.items)
            shown.push_back(item.id);
    std::vector<ZazovoruVoda::Uuid> recorded;
    for (const ZazovoruVoda::SpaceCleaningRecord &record : records)
        recorded.push_back(record.id);
    // One mover call and one trashed record mean that the held file was completed and no further
    // file was begun. The reply list is still empty because the clearing is held.
    run.record(!cleaning.isBusy() && mover.calls() == 1 && records.size() == 1 &&
                   records.front().state == ZazovoruVoda::SpaceCleaningRecordState::trashed && shown == recorded &&
                   replies->empty(),
               QStringLiteral("update relaunch waits for a durable cleaning receipt, cancels the next file and still "
                              "defers its OS reply for notification clearing"));

    // Ends the hold on the clearing, the last stage this scenario keeps back before the approval
    // can arrive.
    notifier.releaseClear(false);
    const bool approved = waitForSingleApproval(replies);
    // The approval alone does not show that the preparation has finished, so its completion is
    // awaited before the final state is read.
    QuitCheckFixtures::awaitCallback(
        [&model](std::function<void()> done) { model.awaitQuitPreparation(std::move(done)); });
    // An expired mover would mean that the move ended by its time limit and not by the opened
    // gate, which would undermine the ordering shown above.
    run.record(approved && *replies == std::vector<bool>{true} && *terminations == 0 &&
                   !owner.quitActions().systemTerminationPending() && model.quitting() &&
                   notifier.pendingCount() == 0 && !mover.expired(),
               QStringLiteral("safe update preparation approves its pending native termination exactly once without "
                              "another terminate call or installer"));

    // A calendar refresh is the step that could schedule reminders again after the quit was
    // approved. Settling afterwards gives late work a chance to run before the replies and the
    // pending count are read once more.
    QuitCheckFixtures::refreshAndWait(calendar);
    QuitCheckFixtures::settleMainThread();
    run.record(*replies == std::vector<bool>{true} && notifier.pendingCount() == 0 &&
                   calendar.ownNotificationsSuspendedForQuit(),
               QStringLiteral("returning from the injected update termination boundary cannot duplicate replies or "
                              "recreate pending notifications"));
    // Looks at run.apps, which gathers the stacks of the earlier scenarios too, so this check
    // belongs at the very end of the last one.
    run.record(QuitCheckFixtures::fixturesStayIsolated(run.apps),
               QStringLiteral("all update relaunch fixtures avoid real sensors, system reminder authorization, "
                              "notifications and OS termination"));
}

} // namespace UpdateRelaunchRun

// Prepares a root folder, runs the scenarios in order and returns their counts. A std::exception
// from a scenario does not reach the caller but is turned into a failed check.
CheckCounts AppUpdateChecks::runRelaunchChecks(const RelaunchOptions &options)
{
    using namespace UpdateRelaunchRun;
    std::filesystem::path temporary =
        options.temporaryFolder.empty() ? checkTemporaryFolder() : options.temporaryFolder;
    std::error_code error;
    // Resolves links in the part of the path that exists and accepts a missing remainder. On an
    // error the path stays as given, so the run still goes ahead.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(temporary, error);
    if (!error)
        temporary = resolved;
    // A fresh UUID in the name keeps simultaneous or repeated runs from sharing a folder.
    RelaunchRun run(options, temporary / ("quorvel-update-relaunch-" +
                                          QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString()));
    // One try block spans all the scenarios, so a throw skips the rest. If pendingVault throws
    // before its first check, the counts hold the five checks of the first two scenarios and this
    // one failure, and gatedProcessing does not run.
    try {
        activeDialog(run);
        dirtyLauncher(run);
        pendingVault(run);
        gatedProcessing(run);
    } catch (const std::exception &failure) {
        run.record(false, QStringLiteral("update relaunch fixture: ") + QString::fromUtf8(failure.what()));
    }
    // Placed after the catch, so the stacks are taken down after a failed fixture as well, while
    // the options they were built from are still alive.
    run.tearDown();
    return run.counts;
}

} // namespace QuorvelDarireri
