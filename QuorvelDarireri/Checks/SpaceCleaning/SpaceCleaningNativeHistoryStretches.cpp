#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeProbes.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeRun.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeVerdicts.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"

#include <QWidget>
#include <fstream>
#include <iterator>

namespace QuorvelDarireri {

namespace Layout = SpaceCleaningNativeLayout;
namespace Probes = SpaceCleaningNativeProbes;
namespace Verdicts = SpaceCleaningNativeVerdicts;

namespace {

void setAppearance(SpaceCleaningNativeRun &run, ZazovoruVoda::DarireriAppearance appearance)
{
    auto configuration = run.launcher->configuration();
    configuration.settings.workbenchAppearance = appearance;
    run.launcher->setConfiguration(configuration);
    run.appModel->applyAppearance();
}

} // namespace

// What the real transaction did through the fixture Trash, the completion page, and the history page.
void spaceCleaningTransactionStretch(SpaceCleaningNativeRun &run)
{
    QWidget *window = run.window();
    QWidget *root = run.root();
    SpaceCleaningModel &model = run.model();
    if (model.history().currentBatch())
        run.recoverableItem = Verdicts::firstRestorableHistoryItem(*model.history().currentBatch());
    if (!run.recoverableItem)
        throw SpaceCleaningFixtureError("isolated Trash transaction produced no recoverable record");
    run.latestBatch = model.history().currentBatch();
    const CleaningHistoryItemDisplay recoverable = *run.recoverableItem;
    const ZazovoruVoda::Uuid batch = run.latestBatch->id;

    run.record(!spaceCleaningPathExists(run.home / "Downloads/installer.deb") &&
                   Verdicts::isInFixtureTrash(recoverable.resultURL, run.fixtureRoot),
               QStringLiteral("real transaction moves only the selected fixture into the injected temporary Trash"));
    run.record(spaceCleaningPathExists(run.home / "Downloads/screen-recording.mov") &&
                   spaceCleaningPathExists(run.home / ".local/share/Fixture/ReleaseArchives/1.0/release.dmg"),
               QStringLiteral("unselected download and protected release materials remain untouched"));

    for (const SpaceCleaningViewport &viewport : kSpaceCleaningViewports) {
        run.setContentSize(viewport.size);
        CheckWait::untilLaidOut(window, Probes::hasContentSize(root, viewport.size));
        CheckWait::untilLaidOut(window, Probes::shows(QStringLiteral("space-cleaning-completed"), root));
        const Layout::Frame card = spaceCleaningFrame(QStringLiteral("space-cleaning-completed"), root);
        run.record(model.screen() == CleaningScreen::completed &&
                       !spaceCleaningFrame(QStringLiteral("space-cleaning-start"), root) &&
                       !spaceCleaningFrame(QStringLiteral("space-cleaning-home-surface"), root),
                   viewportLabel(viewport) +
                       QStringLiteral(" cleanup opens a dedicated completion page rather than the scan home"));
        run.record(
            Layout::containedIn(card, spaceCleaningFrame(QStringLiteral("space-cleaning-completed-home"), root), 0)
                    .value_or(false) &&
                spaceCleaningFrame(QStringLiteral("space-cleaning-completed-summary"), root),
            viewportLabel(viewport) +
                QStringLiteral(" completion shows actual counts and an in-card return-home button"));
        run.record(
            Layout::containedIn(card, spaceCleaningFrame(QStringLiteral("space-cleaning-completed-results"), root), 0)
                    .value_or(false) &&
                spaceCleaningFrame(QStringLiteral("space-cleaning-completed-remaining"), root),
            viewportLabel(viewport) +
                QStringLiteral(" completion offers an in-card return to the remaining scan results"));
        run.image(QStringLiteral("completed-") + viewportLabel(viewport));
    }
    // Still at the large size: the return home is judged there.
    run.record(Probes::clickElement(QStringLiteral("space-cleaning-completed-home"), root),
               QStringLiteral("completion return-home button has a clickable background"));
    CheckWait::untilLaidOut(window, [&] { return model.screen() == CleaningScreen::start; });
    run.record(model.screen() == CleaningScreen::start &&
                   !spaceCleaningFrame(QStringLiteral("space-cleaning-completion-receipt"), root) &&
                   !spaceCleaningFrame(QStringLiteral("space-cleaning-completed"), root),
               QStringLiteral("explicit return opens a fresh scan home without any processing receipt"));
    run.image(QStringLiteral("home-after-return"));

    run.setContentSize(kSpaceCleaningViewports[0].size);
    model.history().openHistory();
    run.waitUntilIdle();
    const QString expand = spaceCleaningIdentifier("space-cleaning-history-expand-", batch);
    const QString table = spaceCleaningIdentifier("space-cleaning-history-table-", batch);
    CheckWait::untilLaidOut(window, Probes::shows(expand, root));
    run.record(spaceCleaningFrame(table, root).has_value(),
               QStringLiteral("the latest history batch opens its item details by default"));
    run.record(Probes::clickElement(expand, root),
               QStringLiteral("history batch collapse responds across its summary background"));
    CheckWait::untilLaidOut(window, Probes::lacks(table, root));
    run.record(!spaceCleaningFrame(table, root),
               QStringLiteral("clicking the expanded history summary folds its details"));
    run.record(Probes::clickElement(expand, root),
               QStringLiteral("the same history summary reopens the recorded items"));

    const QString status = spaceCleaningIdentifier("space-cleaning-history-status-", recoverable.id);
    const QString restore = spaceCleaningIdentifier("space-cleaning-history-restore-item-", recoverable.id);
    const QString reveal = spaceCleaningIdentifier("space-cleaning-history-reveal-", recoverable.id);
    for (const SpaceCleaningViewport &viewport : kSpaceCleaningViewports) {
        run.setContentSize(viewport.size);
        CheckWait::untilLaidOut(window, Probes::hasContentSize(root, viewport.size));
        CheckWait::untilLaidOut(window, Probes::shows(restore, root));
        std::vector<QRectF> controls;
        for (const QString &identifier : {status, restore, reveal})
            if (const Layout::Frame found = spaceCleaningFrame(identifier, root))
                controls.push_back(*found);
        run.record(controls.size() == 3 && Layout::centersAligned(controls),
                   viewportLabel(viewport) +
                       QStringLiteral(" history status, restore and file manager controls share the "
                                      "same horizontal center"));
        run.record(Layout::isStyledButton(
                       spaceCleaningFrame(spaceCleaningIdentifier("space-cleaning-history-purge-", batch), root))
                       .value_or(false),
                   viewportLabel(viewport) + QStringLiteral(" batch permanent deletion is a visible styled button"));
        run.image(QStringLiteral("history-expanded-") + viewportLabel(viewport));
    }
    run.setContentSize(kSpaceCleaningViewports[0].size);
    CheckWait::untilLaidOut(window, Probes::hasContentSize(root, kSpaceCleaningViewports[0].size));
    setAppearance(run, ZazovoruVoda::DarireriAppearance::light);
    CheckWait::untilLaidOut(
        window, Probes::shows(spaceCleaningIdentifier("space-cleaning-history-item-", recoverable.id), root));
    run.image(QStringLiteral("history-light"));
    setAppearance(run, ZazovoruVoda::DarireriAppearance::dark);
}

// The batch purge opens a fresh confirmation without deleting, and a keep-both restore onto an occupied path
// leaves the occupying file alone.
void spaceCleaningPurgeAndRestoreStretch(SpaceCleaningNativeRun &run)
{
    QWidget *window = run.window();
    QWidget *root = run.root();
    SpaceCleaningModel &model = run.model();
    const ZazovoruVoda::Uuid batch = run.latestBatch->id;
    const CleaningHistoryItemDisplay recoverable = *run.recoverableItem;

    run.record(Probes::clickElement(spaceCleaningIdentifier("space-cleaning-history-purge-", batch), root),
               QStringLiteral("the batch purge button responds across its background"));
    CheckWait::untilLaidOut(window, [&] { return model.dialog() == CleaningDialog::purge(batch); });
    const auto [fresh, freshTitle] = Verdicts::purgeDialogIsFresh(
        model.dialog(), batch, model.acknowledgement(),
        recoverable.resultURL.has_value() && spaceCleaningPathExists(recoverable.resultURL->path()));
    run.record(fresh, freshTitle);
    model.dismissDialog();
    run.setContentSize(kSpaceCleaningViewports[0].size);

    const std::filesystem::path cleaned = run.home / "Downloads/installer.deb";
    const std::string conflict = "existing destination";
    {
        std::ofstream out(cleaned, std::ios::binary);
        out << conflict;
        if (!out)
            throw SpaceCleaningFixtureError("could not write the restore conflict at " + cleaned.string());
    }
    model.history().presentRestoreItem(recoverable.id);
    CheckWait::untilLaidOut(window, Probes::shows(QStringLiteral("space-cleaning-restore-dialog"), root));
    run.record(model.history().pendingHistoryItems().size() == 1 &&
                   spaceCleaningFrame(QStringLiteral("space-cleaning-confirm-restore"), root),
               QStringLiteral("per-item history opens its real restore conflict dialog"));
    run.image(QStringLiteral("restore-conflict"));
    model.history().restorePendingItems(batch, true);
    run.waitUntilIdle();

    Verdicts::RestoreOutcome outcome;
    for (const CleaningHistoryBatchDisplay &entry : model.history().batches())
        if (entry.id == batch)
            for (const CleaningHistoryItemDisplay &item : entry.items)
                if (item.id == recoverable.id)
                    outcome.item = item;
    {
        std::ifstream in(cleaned, std::ios::binary);
        if (!in)
            throw SpaceCleaningFixtureError("could not read the restore conflict at " + cleaned.string());
        outcome.cleanedContent.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const auto cleanedURL = ZazovoruVoda::SpaceCleaningURL::fileURL(cleaned.string());
    const auto [kept, keptTitle] = Verdicts::restoreKeepsNamesake(outcome, conflict, cleanedURL);
    run.record(kept, keptTitle);
    const auto recordingURL =
        ZazovoruVoda::SpaceCleaningURL::fileURL((run.home / "Downloads/screen-recording.mov").string()).standardized();
    bool staleRow = false;
    bool recordingListed = false;
    for (const CleaningItemDisplay &item : model.results().items()) {
        staleRow = staleRow || item.url.standardized() == cleanedURL.standardized();
        recordingListed = recordingListed || item.url.standardized() == recordingURL;
    }
    run.record(!model.results().requiresRescan() && model.results().selectedCount() == 0 && !staleRow &&
                   recordingListed,
               QStringLiteral("restoration never re-offers the restored file under its stale identity and keeps "
                              "unrelated results"));
    run.record(run.calendarSystem->permissionRequests == 0 && run.calendarNotifications->permissionRequests == 0 &&
                   run.device && !run.device->model().isSampling(),
               QStringLiteral("cleaning UI fixtures do not request calendar access or start device sampling"));
    run.appModel->navigate(ZazovoruVoda::WorkbenchRoute::cleaning);
    bool prepared = false;
    model.prepareForQuit([&prepared] { prepared = true; });
    CheckWait::untilLaidOut(window, [&prepared] { return prepared; });
}

} // namespace QuorvelDarireri
