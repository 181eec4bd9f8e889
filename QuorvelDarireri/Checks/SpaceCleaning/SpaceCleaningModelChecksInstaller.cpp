// An installer-only home: a downloaded disk image is suggested, never preselected, and trashed only when chosen.
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"

namespace QuorvelDarireri::SpaceCleaningModelChecks {

// Takes the same single row through three stages: suggested but unselected, a cleanup request that
// must do nothing, and a cleanup after an explicit selection.
void checkInstallerOnlyScan(CheckRun &run)
{
    const Fixture fixture = makeFixture(run.canonicalRoot / "installer-only", {"download.deb"});
    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = run.makeMover(fixture);
    SpaceCleaningModel &model = run.makeModel(fixture, mover);
    model.scan().startScan();
    awaitIdle(model);
    // The last condition looks for the Chinese words for "select manually" in the summary, so
    // rewording that text in the model breaks this check.
    run.record(model.results().recommendedItems().size() == 1 && model.results().otherItems().empty() &&
                   model.results().selectedIDs().empty() && model.results().automaticallySelectedIDs().empty() &&
                   model.results().resultsSummary().find("手动选择") != std::string::npos,
               QStringLiteral("an installer-only scan presents a useful suggestion without claiming automatic "
                              "selection or completed installation"));

    model.processing().requestCleanup();
    run.record(mover.calls() == 0 && !model.isBusy(),
               QStringLiteral("an unselected installation image is never processed"));

    // The suggestion is the one row listed, so toggling the visible rows selects exactly it.
    model.results().toggleVisibleSelection();
    model.processing().requestCleanup();
    awaitIdle(model);
    bool trashed = false;
    // Stays false unless the mover was called exactly once. The history is then read through a
    // separate store, so the result rests on what was saved and not on the model's own view.
    if (mover.calls() == 1) {
        const auto records = historyRecords(fixture);
        trashed = !records.empty() && records.front().state == ZazovoruVoda::SpaceCleaningRecordState::trashed;
    }
    run.record(trashed, QStringLiteral("a manually selected installation image follows the same verified "
                                       "recoverable transaction"));
}

} // namespace QuorvelDarireri::SpaceCleaningModelChecks
