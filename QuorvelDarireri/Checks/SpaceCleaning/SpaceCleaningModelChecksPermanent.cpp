// Irreversible work: a permanent deletion with the remembered method across restarts, and a batch purge from the
// Trash; each needs its own acknowledgement.
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"

#include <algorithm>

namespace QuorvelDarireri::SpaceCleaningModelChecks {

namespace {

using ZazovoruVoda::SpaceCleaningMethod;
using ZazovoruVoda::SpaceCleaningRecord;
using ZazovoruVoda::SpaceCleaningRecordState;

// `std::all_of` answers true for an empty list, so the result says nothing about how many records
// there are.
bool allInState(const std::vector<SpaceCleaningRecord> &records, SpaceCleaningRecordState state)
{
    return std::all_of(records.begin(), records.end(),
                       [state](const SpaceCleaningRecord &record) { return record.state == state; });
}

} // namespace

// Three models over one fixture stand for three program starts. The first deletes permanently and
// remembers the method, the second must come up with that method and then cleans with remember
// off, and the third must be back at the Trash default.
void checkPermanentDeletion(CheckRun &run)
{
    const Fixture fixture = makeFixture(run.canonicalRoot / "permanent", {"remove.data"});
    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = run.makeMover(fixture);
    SpaceCleaningModel &first = run.makeModel(fixture, mover);
    first.scan().startScan();
    awaitIdle(first);
    if (first.results().items().empty())
        throw CheckError("the scan listed no result row");
    // A copy, because the row's path is still needed after the file is deleted and the list has
    // changed.
    const CleaningItemDisplay kept = first.results().items().front();

    first.results().toggleItemSelection(kept.id);
    chooseMethod(first, SpaceCleaningMethod::permanent, true);
    first.processing().requestCleanup();
    run.record(first.dialog() == CleaningDialog::confirm() && !first.isBusy() && !first.acknowledgement(),
               QStringLiteral("the permanent cleanup action still opens an explicit irreversible confirmation"));
    // Called past the dialog on purpose: without the acknowledgement the model itself must refuse,
    // whatever the arguments say.
    first.processing().beginProcessing(SpaceCleaningMethod::permanent, true);
    run.record(!first.isBusy() && std::filesystem::exists(kept.url.path()),
               QStringLiteral("choosing permanent deletion or remember preference never bypasses the "
                              "irreversible-action acknowledgement"));

    first.setAcknowledgement(true);
    first.processing().beginProcessing(SpaceCleaningMethod::permanent, true);
    awaitIdle(first);
    // Read after `awaitIdle`, when the work that writes the history has ended.
    const auto records = historyRecords(fixture);
    run.record(first.screen() == CleaningScreen::completed && first.history().currentBatch() &&
                   first.history().currentBatch()->restorableCount() == 0,
               QStringLiteral("permanent deletion also presents completion without offering recoverable receipts"));
    // Zero mover calls show that the deletion did not pass through the Trash operator; the record
    // still exists, but in the `deleted` state.
    run.record(records.size() == 1 && records.front().state == SpaceCleaningRecordState::deleted && mover.calls() == 0,
               QStringLiteral("confirmed permanent deletion uses its own verified path and creates no recoverable "
                              "Trash receipt"));

    // The first model is not destroyed here; `run.models` keeps it until the wind-down. The new
    // one can learn the method only from what was saved.
    SpaceCleaningModel &second = run.makeModel(fixture, mover);
    awaitIdle(second);
    // The method carries over, the acknowledgement does not: it has to be given anew after a
    // restart.
    run.record(second.processing().method() == SpaceCleaningMethod::permanent && second.processing().rememberMethod() &&
                   !second.acknowledgement() && !second.dialog(),
               QStringLiteral("remembered method survives restart while confirmation and acknowledgement remain "
                              "required"));

    // Puts a file back at the deleted path, since the second model needs a row to clean.
    writeText(kept.url.path(), "new removable fixture");
    second.scan().startScan();
    awaitIdle(second);
    if (!second.results().items().empty()) {
        second.results().toggleItemSelection(second.results().items().front().id);
        // `chooseMethod` saves nothing by itself, so it takes the cleanup that follows to replace
        // the stored preference.
        chooseMethod(second, SpaceCleaningMethod::trash, false);
        second.processing().requestCleanup();
        awaitIdle(second);
    }
    SpaceCleaningModel &third = run.makeModel(fixture, mover);
    awaitIdle(third);
    run.record(third.processing().method() == SpaceCleaningMethod::trash && !third.processing().rememberMethod(),
               QStringLiteral("unchecking remember removes the prior permanent preference and restores the default "
                              "Trash choice"));
}

// Two batches and one foreign file share the fake Trash. Purging the first batch must leave the
// other two alone.
void checkBatchPurge(CheckRun &run)
{
    const Fixture fixture = makeFixture(run.canonicalRoot / "purge", {"batch-one.data"});
    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = run.makeMover(fixture);
    SpaceCleaningModel &model = run.makeModel(fixture, mover);
    scanAndTrashAll(model);
    if (model.history().batches().empty())
        throw CheckError("the history lists no batch after the first cleanup");
    // Taken while the history holds a single cleanup, so the front entry is certain to be the
    // first batch.
    const ZazovoruVoda::Uuid batchID = model.history().batches().front().id;
    writeText(fixture.home / "Downloads/batch-two.data", "second batch");
    scanAndTrashAll(model);
    writeText(fixture.trash / "unrelated.data", "keep");

    model.history().presentPurge(batchID);
    // The acknowledgement is still unset, so this call must change nothing even though the purge
    // dialog was just requested.
    model.history().purgeBatch(batchID);
    run.record(!model.isBusy() && allInState(historyRecords(fixture), SpaceCleaningRecordState::trashed),
               QStringLiteral("batch purge requires its own explicit irreversible-action acknowledgement"));

    model.setAcknowledgement(true);
    model.history().purgeBatch(batchID);
    awaitIdle(model);
    std::vector<SpaceCleaningRecord> chosen;
    std::vector<SpaceCleaningRecord> others;
    // Splits the saved records by the operation they belong to: those of `batchID` must now be
    // deleted, those of the second cleanup still trashed.
    for (const SpaceCleaningRecord &record : historyRecords(fixture))
        (record.operationID == batchID ? chosen : others).push_back(record);
    run.record(allInState(chosen, SpaceCleaningRecordState::deleted) &&
                   allInState(others, SpaceCleaningRecordState::trashed),
               QStringLiteral("permanent purge affects only receipts belonging to the selected batch"));
    // Has to run before the file is read, so that a test can alter the Trash and see the next
    // check react.
    if (run.options.afterBatchPurge)
        run.options.afterBatchPurge(fixture.trash);
    // `readWrittenText` throws when the file is gone, which ends the scenarios through the error
    // path; changed content fails just this check.
    run.record(readWrittenText(fixture.trash / "unrelated.data") == "keep",
               QStringLiteral("batch purge leaves unrelated Trash content untouched"));
}

} // namespace QuorvelDarireri::SpaceCleaningModelChecks
