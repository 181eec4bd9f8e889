#include "QuorvelDarireri/Checks/Workbench/WorkbenchQuitChecks.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Harness/QuitCheckFixtures.h"
#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"
#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Editors/BindingHotKeyForm.h"
#include "QuorvelDarireri/Editors/BindingPopoverSurface.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Launcher/DarireriAlert.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryStore.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QUuid>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace QuorvelDarireri {

namespace {

using QuitReplyLog = std::shared_ptr<std::vector<bool>>;

void quitChecksWriteLine(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

/// Everything the run owns: its counts beside the stacks, movers and cleaning modules of the run.
struct QuitChecksRun : QuitCheckStacks
{
    QuitChecksRun(CheckCounts &counts, std::filesystem::path root) : QuitCheckStacks(std::move(root)), counts(counts) {}

    CheckCounts &counts;

    void record(bool passed, const char *title) { counts.record(passed, QString::fromUtf8(title)); }

    QuitCheckApp &build(const std::filesystem::path &folder) { return build(folder, nullptr); }

    QuitCheckApp &build(const std::filesystem::path &folder, std::shared_ptr<SpaceCleaningModule> cleaning)
    {
        QuitCheckAppOptions options;
        options.cleaning = std::move(cleaning);
        return QuitCheckStacks::build(folder, std::move(options));
    }
};

/// The cleaning scenario's tree below the run's root: R (the real path of "system-quit"), two small files in
/// R/home/Downloads, the mover's R/fake-trash and the model's R/storage. Answers R.
std::filesystem::path quitChecksCleaningFixture(const QuitChecksRun &run)
{
    const std::optional<std::filesystem::path> root =
        QuitCheckFixtures::makeCleaningTree(run.root / "system-quit", "exit fixture ");
    if (!root)
        throw QuitCheckFailure(QuitCheckError::missingReport);
    return *root;
}

QuitReplyLog quitChecksRecordReplies(DarireriController &owner)
{
    auto log = std::make_shared<std::vector<bool>>();
    owner.quitActions().setReplyToSystemTermination([log](bool reply) { log->push_back(reply); });
    return log;
}

void quitChecksPostActivation()
{
    QMetaObject::invokeMethod(qGuiApp, "applicationStateChanged", Q_ARG(Qt::ApplicationState, Qt::ApplicationActive));
}

std::string quitChecksBool(bool value)
{
    return value ? "true" : "false";
}

std::string quitChecksList(const std::vector<bool> &values)
{
    std::string text = "[";
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (index > 0)
            text += ", ";
        text += quitChecksBool(values[index]);
    }
    return text + "]";
}

// Scenario 1: while the calendar's clear of its notifications is held, neither a refresh nor an activation may plan
// notifications again; once it completes the plan stays empty, and a cancelled quit restores it.
void quitChecksRefreshRace(QuitChecksRun &run)
{
    QuitCheckApp &app = run.build("refresh-race");
    CalendarModel &calendar = *app.calendar;
    ZazovoruVoda::FakeReminderNotifications &notifier = *app.notifier;

    QuitCheckFixtures::polledWait([&notifier] { return notifier.pendingCount() > 0; });
    notifier.armClearHold();
    auto suspension = std::make_shared<std::optional<std::optional<std::string>>>();
    calendar.suspendNotificationsForQuit([suspension](std::optional<std::string> error) { *suspension = error; });
    const bool entered = QuitCheckFixtures::polledWait([&notifier] { return notifier.clearEntered(); });
    const int recorded = notifier.replacements;

    // Every call of the calendar to its stores runs on its one worker, so this refresh queues behind the held clear
    // and finishes after the release; what counts is that nothing asks the notifier for a plan meanwhile.
    calendar.refresh();
    quitChecksPostActivation();
    QuitCheckFixtures::settleMainThread();
    run.record(entered && calendar.ownNotificationsSuspendedForQuit() && notifier.replacements == recorded,
               "quit notification gate rejects refresh and activation rescheduling while cancellation awaits");

    notifier.releaseClear(false);
    if (!QuitCheckFixtures::polledWait([suspension] { return suspension->has_value(); }))
        throw std::runtime_error("the calendar's notification suspension did not finish");
    if (const std::optional<std::string> &error = **suspension)
        throw std::runtime_error(*error);
    QuitCheckFixtures::refreshAndWait(calendar);
    QuitCheckFixtures::settleMainThread();
    run.record(notifier.pendingCount() == 0 && calendar.localReminders().size() == 1 &&
                   calendar.preferences().notificationsEnabled,
               "completed suspension stays empty after refresh and preserves reminders and saved preference");

    calendar.resumeNotificationsAfterCancelledQuit();
    QuitCheckFixtures::polledWait([&notifier] { return notifier.pendingCount() == 1; });
    run.record(notifier.pendingCount() == 1 && !calendar.ownNotificationsSuspendedForQuit(),
               "cancelled quit explicitly restores the prior local notification plan");
}

// Scenario 2: a system quit that meets an unsaved launcher form asks about it; "继续编辑" refuses the system's
// request once and leaves the form, the configuration and the services as they were.
void quitChecksSystemDraft(QuitChecksRun &run)
{
    QuitCheckApp &app = run.build("system-draft");
    DarireriController &owner = *app.owner;

    QByteArray saved;
    const QPointer<BindingHotKeyForm> form =
        quitCheckUnsavedBindingForm(owner, "退出草稿检查", "https://example.com/quorvel-exit-draft", saved);
    if (form.isNull())
        throw QuitCheckFailure(QuitCheckError::missingDraft);
    const std::filesystem::path file = owner.store().url();

    const QuitReplyLog replies = quitChecksRecordReplies(owner);
    auto alertSeen = std::make_shared<bool>(false);
    owner.quitActions().setQuitDraftAlertPresenter([alertSeen](const DarireriAlert &alert) {
        *alertSeen = alert.buttons == QStringList{QStringLiteral("保存并退出"), QStringLiteral("继续编辑"),
                                                  QStringLiteral("放弃并退出")};
        return DarireriAlert::secondButton;
    });

    owner.quitActions().applicationShouldTerminate();
    app.model->confirmQuit();
    const bool passed = [&] {
        if (!*alertSeen || form.isNull() || !form->hasUnsavedChanges() || *replies != std::vector<bool>{false} ||
            app.model->quitting() || app.calendar->ownNotificationsSuspendedForQuit())
            return false;
        try {
            return NativeCheckDrivers::readFileBytes(file) == saved;
        } catch (const std::exception &) {
            return false;
        }
    }();
    run.record(passed,
               "system quit preserves a dirty launcher form and honors Continue Editing before freezing services");
    owner.views().editing->closeEditor(false);
}

// Scenario 3: a system request is deferred while the confirmation shows, refused once when it is dismissed, and
// approved once when the confirmed quit has prepared: after a real cleaning run ended its item in flight with one
// durable record, and after the held notification clear let go.
void quitChecksSystemQuit(QuitChecksRun &run)
{
    // 1-2. The tree, the gated mover and a cleaning model of its own over the fixture's home.
    const std::filesystem::path root = quitChecksCleaningFixture(run);
    QuitCheckCleaning &cleaningParts = run.makeCleaning(root);
    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = *cleaningParts.mover;
    SpaceCleaningModel &cleaning = cleaningParts.model();

    // 3-5. A scan of the default scope finds the two files; both are selected and a Trash cleanup starts at once,
    // its first move held at the mover's gate.
    bool transactionEntered = false;
    switch (QuitCheckFixtures::startHeldCleanup(cleaning, mover, transactionEntered)) {
    case QuitCheckFixtures::HeldCleanup::scanFailed:
        throw QuitCheckFailure(QuitCheckError::missingReport);
    case QuitCheckFixtures::HeldCleanup::selectionTimedOut:
        throw QuitCheckFailure(QuitCheckError::timeout);
    case QuitCheckFixtures::HeldCleanup::started:
        break;
    }

    // 7. The stack shares the cleaning module: the workbench's quit waits for it.
    QuitCheckApp &app = run.build(std::filesystem::path("system-quit") / "app", cleaningParts.module);
    DarireriController &owner = *app.owner;
    WorkbenchAppModel &model = *app.model;
    CalendarModel &calendar = *app.calendar;
    ZazovoruVoda::FakeReminderNotifications &notifier = *app.notifier;

    QuitCheckFixtures::polledWait([&notifier] { return notifier.pendingCount() > 0; });
    const QuitReplyLog replies = quitChecksRecordReplies(owner);
    auto terminations = std::make_shared<int>(0);
    owner.quitActions().setTerminateApplication([terminations] { ++*terminations; });

    const DarireriController::TerminateReply reply = owner.quitActions().applicationShouldTerminate();
    run.record(reply == DarireriController::TerminateReply::later && model.confirmingQuit() &&
                   owner.quitActions().systemTerminationPending() && replies->empty(),
               "native system quit opens the shared confirmation and defers OS termination");

    model.setConfirmingQuit(false);
    run.record(*replies == std::vector<bool>{false} && !owner.quitActions().systemTerminationPending() &&
                   !model.quitting(),
               "cancelling system quit replies once and leaves the app available");

    replies->clear();
    notifier.armClearHold();
    owner.quitActions().applicationShouldTerminate();
    model.confirmQuit();
    model.confirmQuit();
    QuitCheckFixtures::settleMainThread();
    // Queued behind the quit on the calendar's worker; it publishes after the release.
    calendar.refresh();
    QuitCheckFixtures::settleMainThread();
    run.record(transactionEntered && model.quitting() && calendar.ownNotificationsSuspendedForQuit() &&
                   replies->empty() && !notifier.clearEntered() && cleaning.isBusy(),
               "confirmed system quit freezes notifications and waits for the current real cleaning transaction");

    // 16-19. The held move goes on; the run stops before the second file, and only then are the notifications
    // cleared.
    mover.openGate();
    const bool clearEntered = QuitCheckFixtures::polledWait([&notifier] { return notifier.clearEntered(); });
    const ZazovoruVoda::SpaceCleaningHistoryStore history(
        ZazovoruVoda::SpaceCleaningURL::fileURL((root / "storage" / "history.json").string()));
    const std::vector<ZazovoruVoda::SpaceCleaningRecord> records = history.records();
    std::vector<ZazovoruVoda::Uuid> shown;
    for (const CleaningHistoryBatchDisplay &batch : cleaning.history().batches())
        for (const CleaningHistoryItemDisplay &item : batch.items)
            shown.push_back(item.id);
    run.record(clearEntered && !cleaning.isBusy() && records.size() == 1 &&
                   records.front().state == ZazovoruVoda::SpaceCleaningRecordState::trashed &&
                   shown == std::vector<ZazovoruVoda::Uuid>{records.front().id} && mover.calls() == 1 &&
                   replies->empty(),
               "system exit still waits for notifications after one durable receipt and skips the next file");

    notifier.releaseClear(false);
    const bool approved = QuitCheckFixtures::polledWait([replies] { return *replies == std::vector<bool>{true}; });
    run.record(approved && *terminations == 0 && !owner.quitActions().systemTerminationPending() && model.quitting() &&
                   notifier.pendingCount() == 0,
               "prepared system quit approves its existing request exactly once without another terminate call");

    QuitCheckFixtures::refreshAndWait(calendar);
    QuitCheckFixtures::settleMainThread();
    run.record(notifier.pendingCount() == 0 && calendar.ownNotificationsSuspendedForQuit() && !mover.expired(),
               "return from the injected OS boundary cannot reopen UI or silently resume notifications");
}

// Scenario 4: a clear of the notifications that fails cancels the quit: the system hears no once, and the window,
// the quit state and the notification plan come back.
void quitChecksCancelFailure(QuitChecksRun &run)
{
    QuitCheckApp &app = run.build("cancel-failure");
    DarireriController &owner = *app.owner;
    WorkbenchAppModel &model = *app.model;
    ZazovoruVoda::FakeReminderNotifications &notifier = *app.notifier;

    QuitCheckFixtures::polledWait([&notifier] { return notifier.pendingCount() > 0; });
    const QuitReplyLog replies = quitChecksRecordReplies(owner);
    notifier.armClearHold();
    owner.quitActions().applicationShouldTerminate();
    model.confirmQuit();
    QuitCheckFixtures::polledWait([&notifier] { return notifier.clearEntered(); });
    notifier.releaseClear(true);
    const bool recovery = QuitCheckFixtures::waitForQuitRecovery(app);

    const std::optional<QString> &message = model.message();
    quitChecksWriteLine(
        "DETAIL quit-cancellation recovery=" + quitChecksBool(recovery) + " replies=" + quitChecksList(*replies) +
        " confirming=" + quitChecksBool(model.confirmingQuit()) + " quitting=" + quitChecksBool(model.quitting()) +
        " notificationsSuspended=" + quitChecksBool(app.calendar->ownNotificationsSuspendedForQuit()) +
        " pending=" + std::to_string(notifier.pendingCount()) +
        " message=" + (message ? message->toStdString() : std::string("<none>")));
    run.record(recovery && *replies == std::vector<bool>{false} && !model.confirmingQuit() && message &&
                   message->startsWith(QStringLiteral("退出前数据保存或提醒暂停未完成：")),
               "failed notification cancellation cancels native quit and restores the app and filtered schedule");
}

// Scenario 5: a quit confirmed in the window prepares once and ends through the one native termination it allows;
// then no stack of the run may have sampled or asked for a permission.
void quitChecksInAppQuit(QuitChecksRun &run)
{
    QuitCheckApp &app = run.build("in-app-quit");
    DarireriController &owner = *app.owner;
    WorkbenchAppModel &model = *app.model;

    auto terminations = std::make_shared<int>(0);
    auto lastReply = std::make_shared<std::optional<DarireriController::TerminateReply>>();
    DarireriController *ownerPointer = &owner;
    owner.quitActions().setTerminateApplication([terminations, lastReply, ownerPointer] {
        ++*terminations;
        *lastReply = ownerPointer->quitActions().applicationShouldTerminate();
    });
    model.requestQuit();
    model.confirmQuit();
    model.confirmQuit();
    const bool observed = QuitCheckFixtures::waitForSingleTermination(terminations);
    run.record(observed && *lastReply == DarireriController::TerminateReply::now &&
                   !owner.quitActions().systemTerminationPending() &&
                   app.calendar->ownNotificationsSuspendedForQuit() && app.notifier->pendingCount() == 0,
               "in-app confirmed quit prepares once then consumes one native termination permit");
    run.record(QuitCheckFixtures::fixturesStayIsolated(run.apps),
               "exit lifecycle fixtures never start sensors or request real calendar or notification access");
}

} // namespace

void WorkbenchQuitChecks::run(CheckCounts &counts, const QStringList &)
{
    counts += run(checkTemporaryFolder());
}

CheckCounts WorkbenchQuitChecks::run(const std::filesystem::path &temporaryFolder)
{
    CheckCounts counts;
    std::error_code error;
    std::filesystem::path folder = std::filesystem::weakly_canonical(temporaryFolder, error);
    if (error)
        folder = temporaryFolder;
    QuitChecksRun run(counts, folder / ("quorvel-exit-lifecycle-" +
                                        QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString()));
    const double savedOpacity = Palette::opacity();
    const bool savedLight = Palette::light();
    const ZazovoruVoda::ButtonHoverCursor savedCursor = ButtonCursorPolicy::shared().preference();

    try {
        quitChecksRefreshRace(run);
        quitChecksSystemDraft(run);
        quitChecksSystemQuit(run);
        quitChecksCancelFailure(run);
        quitChecksInAppQuit(run);
    } catch (const std::exception &failure) {
        run.record(false, ("exit lifecycle fixture: " + std::string(failure.what())).c_str());
    }
    run.tearDown();

    Palette::setOpacity(savedOpacity);
    Palette::setLight(savedLight);
    ButtonCursorPolicy::shared().refreshAll(savedCursor);
    return counts;
}

} // namespace QuorvelDarireri
