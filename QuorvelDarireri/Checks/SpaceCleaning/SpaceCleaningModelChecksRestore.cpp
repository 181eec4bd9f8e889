// The everyday path from a fresh module to a finished Trash batch, then restores that meet a name conflict.
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"

#include <algorithm>

namespace QuorvelDarireri::SpaceCleaningModelChecks {

namespace {

using ZazovoruVoda::SpaceCleaningRecord;
using ZazovoruVoda::SpaceCleaningRecordState;

// Moves two downloaded files to the Trash and then restores them, with one fixture, fake mover and
// model carried through both halves. checkTrashReceipts drives scan, selection and processing and
// returns the history records; checkRestoreConflicts takes the first record, puts a new file at
// its original path and restores twice, first skipping the conflict and then renaming around it.
// The mover's call count must reach 2 in the cleanup and stay there, so restores and a history
// reload may not add to it.
int countInState(const std::vector<SpaceCleaningRecord> &records, SpaceCleaningRecordState state)
{
    return int(std::count_if(records.begin(), records.end(),
                             [state](const SpaceCleaningRecord &record) { return record.state == state; }));
}

// Needs a model on which nothing has been called yet, because the first check reads its defaults.
// The returned records are a snapshot from after the cleanup, with both files still in the Trash,
// and do not follow later restores.
std::vector<SpaceCleaningRecord> checkTrashReceipts(CheckRun &run, const Fixture &fixture,
                                                    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover,
                                                    SpaceCleaningModel &model)
{
    run.record(model.scan().scopeChoice() == CleaningScopeChoice::global && model.screen() == CleaningScreen::start &&
                   model.processing().method() == ZazovoruVoda::SpaceCleaningMethod::trash,
               QStringLiteral("space cleaning opens with default computer scope and recoverable Trash method"));
    model.scan().startScan();
    awaitIdle(model);
    run.record(model.screen() == CleaningScreen::results && model.results().items().size() == 2 &&
                   model.results().selectedIDs().empty() && mover.calls() == 0,
               QStringLiteral("default production scan finds fixture downloads without selecting or moving any file"));
    if (model.results().items().empty())
        throw CheckError("the scan listed no result row");
    const ZazovoruVoda::Uuid firstID = model.results().items().front().id;
    model.results().showDetails(firstID);
    // The repeated call is the point: if showDetails worked as a toggle, the second call would
    // close the sidebar and detailID would no longer be firstID.
    model.results().showDetails(firstID);
    run.record(model.results().detailID() == firstID && model.results().selectedIDs().empty(),
               QStringLiteral("reselecting a detail keeps its sidebar open without selecting a cleanup target"));
    model.results().closeDetails();
    run.record(!model.results().detailID() && model.results().selectedIDs().empty(),
               QStringLiteral("collapsing details preserves the independent cleanup selection"));
    run.record(model.scan().scanRecordedCandidates() > 0 && model.scan().scanTotalScopes() > 0 &&
                   model.scan().scanRecentPaths().size() < 5,
               QStringLiteral("scan presentation retains real candidate and scope counts with a bounded recent-path "
                              "list"));
    // The searched phrase means "selected by default". Both files are personal downloads, so
    // nothing is recommended and the summary must not contain it.
    run.record(model.results().recommendedItems().empty() && model.results().recommendedIDs().empty() &&
                   model.results().resultsSummary().find("已默认选中") == std::string::npos,
               QStringLiteral("a scan containing only personal files does not claim that recommendations were "
                              "automatically selected"));

    // Nothing is selected yet, so the request must do nothing. The check follows without a wait,
    // so a move that had merely been started would show up as a busy model.
    model.processing().beginProcessing(ZazovoruVoda::SpaceCleaningMethod::trash, false);
    model.processing().requestCleanup();
    run.record(mover.calls() == 0 && !model.isBusy(),
               QStringLiteral("cleanup remains inert without any selected file"));

    toggleAll(model, idsOf(model.results().items()));
    model.processing().requestCleanup();
    // Has to run before awaitIdle, because the processing screen and the busy state exist only
    // while the two moves are under way.
    run.record(!model.dialog() && model.screen() == CleaningScreen::processing && model.isBusy(),
               QStringLiteral("the cleanup action starts the selected Trash transaction directly without a second "
                              "review screen"));
    awaitIdle(model);
    std::vector<SpaceCleaningRecord> records = historyRecords(fixture);
    // The size is tested first because all_of would also accept an empty history. Each of the two
    // records must be trashed and restorable, with one mover call per file.
    run.record(records.size() == 2 &&
                   std::all_of(records.begin(), records.end(),
                               [](const SpaceCleaningRecord &record) {
                                   return record.state == SpaceCleaningRecordState::trashed && record.canRestore();
                               }) &&
                   mover.calls() == 2,
               QStringLiteral("verified production moves persist exactly one recoverable receipt per selected item"));

    const std::string homePath = fixture.home.string();
    run.record(!model.history().batches().empty() &&
                   std::all_of(model.history().batches().front().items.begin(),
                               model.history().batches().front().items.end(),
                               [&homePath](const CleaningHistoryItemDisplay &item) {
                                   // rfind with position 0 is a prefix test: the original path has
                                   // to begin with the fixture's home, not just contain it
                                   // somewhere.
                                   return item.isDirectory == false && item.bytes != 0 &&
                                          item.originalURL.path().rfind(homePath, 0) == 0;
                               }),
               QStringLiteral("history presentation retains each recorded file's identity, original path and size"));
    // Both rows were processed, so two results are retired and the list is empty, yet no rescan is
    // demanded. The batch shown on completion must hold the same two items.
    run.record(model.screen() == CleaningScreen::completed && !model.results().requiresRescan() &&
                   model.results().selectedIDs().empty() && model.history().currentBatch() &&
                   model.history().currentBatch()->items.size() == 2 && model.results().items().empty() &&
                   model.results().retiredResultCount() == 2 && !model.hasItems(),
               QStringLiteral("processing enters a dedicated completion state with actual receipts and retires "
                              "exactly the processed results"));
    // Going home changes the screen only: the finished batch stays the current one and is not
    // added to the history a second time.
    model.returnToStart();
    run.record(model.screen() == CleaningScreen::start && model.history().batches().size() == 1 &&
                   model.history().currentBatch() && model.history().currentBatch()->items.size() == 2 &&
                   model.results().selectedIDs().empty(),
               QStringLiteral("explicit return home preserves cleanup history without restarting a scan or restoring "
                              "stale selection"));
    return records;
}

// Expects one batch whose records are all still in the Trash. The first restore must leave exactly
// one of them there, because the second one works on it.
void checkRestoreConflicts(CheckRun &run, const Fixture &fixture, ZazovoruVoda::FakeSpaceCleaningFileOperator &mover,
                           SpaceCleaningModel &model, const std::vector<SpaceCleaningRecord> &trashed)
{
    if (model.history().batches().empty())
        throw CheckError("the history lists no batch");
    if (trashed.empty())
        throw CheckError("the history holds no record");
    const ZazovoruVoda::Uuid batchID = model.history().batches().front().id;
    const SpaceCleaningRecord record = trashed.front();
    const std::filesystem::path original = record.originalURL().path().str();
    // The cleanup emptied this path, so writing here creates a conflict for this record alone; the
    // other file's place stays free.
    writeText(original, "new occupant");

    model.history().presentRestoreBatch(batchID);
    // With false, a record whose original path is taken is skipped. Of two trashed records one
    // becomes restored and one stays trashed, ready for the renaming restore below.
    model.history().restorePendingItems(batchID, false);
    awaitIdle(model);
    const auto afterSkip = historyRecords(fixture);
    run.record(countInState(afterSkip, SpaceCleaningRecordState::restored) == 1 &&
                   countInState(afterSkip, SpaceCleaningRecordState::trashed) == 1,
               QStringLiteral("batch restore skips a name conflict while restoring other verified items"));
    run.record(readText(original) == "new occupant",
               QStringLiteral("conflict skipping never overwrites the current file"));

    // Narrows the pending items to one record. The restore below passes the same batch id as
    // before, so the pending list is what carries the choice of a single item.
    model.history().presentRestoreItem(record.id);
    std::vector<ZazovoruVoda::Uuid> pending;
    for (const CleaningHistoryItemDisplay &item : model.history().pendingHistoryItems())
        pending.push_back(item.id);
    run.record(pending == std::vector<ZazovoruVoda::Uuid>{record.id},
               QStringLiteral("history supports selecting a single receipt for restoration"));

    // With true, the conflict is solved by choosing another name, so the file goes back although
    // its original path is still occupied.
    model.history().restorePendingItems(batchID, true);
    awaitIdle(model);
    const auto afterRename = historyRecords(fixture);
    // Looked up by id in freshly read history, since the record copied above still describes the
    // state before any restore.
    const auto restored = std::find_if(afterRename.begin(), afterRename.end(),
                                       [&record](const SpaceCleaningRecord &each) { return each.id == record.id; });
    // Also guards the dereference below: restoredURL is optional and may be unset.
    if (restored == afterRename.end() || !restored->restoredURL)
        throw CheckError("the renamed restore left no restored location");
    const ZazovoruVoda::SpaceCleaningURL location = *restored->restoredURL;
    // Both paths are standardized before comparing, so another spelling of the same path does not
    // pass as a new name. Each fixture file ends in .data, and the new name must too.
    run.record(restored->state == SpaceCleaningRecordState::restored &&
                   location.standardized().path() != record.originalURL().standardized().path() &&
                   location.pathExtension() == "data",
               QStringLiteral("single-item restore uses an available name while preserving the file extension"));
    // For the title first.data the expected text is "payload-first.data". The content thus shows
    // that the right file came back, not merely that some file exists at the new name.
    const std::string expected = "payload-" + record.candidate.title;
    run.record(readText(location.path()) == expected && readText(original) == "new occupant",
               QStringLiteral("renamed restoration preserves both the original selected content and the new "
                              "occupant"));

    // The processed rows were retired, so this list must be empty. toggleAll then has nothing to
    // select, and the cleanup request must neither open a dialog nor call the mover.
    const std::vector<ZazovoruVoda::Uuid> stale = idsOf(model.results().items());
    toggleAll(model, stale);
    model.processing().requestCleanup();
    run.record(stale.empty() && model.results().selectedIDs().empty() && !model.dialog() && mover.calls() == 2,
               QStringLiteral("restored files are never offered again under their stale candidate identities"));

    // A new model on the same fixture has to take its history from storage. Restorable is 0
    // because one file came back in the batch restore and the other in the renaming one.
    SpaceCleaningModel &reloaded = run.makeModel(fixture, mover);
    awaitIdle(reloaded);
    run.record(reloaded.history().batches().size() == 1 &&
                   reloaded.history().batches().front().restorableCount() == 0 && mover.calls() == 2,
               QStringLiteral("history reload preserves restored outcomes without repeating any move"));
}

} // namespace

// The two halves must run in this order on the same model: the second needs the batch that the
// first creates, and the records it returns.
void checkTrashReceiptsAndRestore(CheckRun &run)
{
    const Fixture fixture = makeFixture(run.canonicalRoot / "restore", {"first.data", "second.data"});
    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = run.makeMover(fixture);
    SpaceCleaningModel &model = run.makeModel(fixture, mover);
    const std::vector<SpaceCleaningRecord> records = checkTrashReceipts(run, fixture, mover, model);
    checkRestoreConflicts(run, fixture, mover, model, records);
}

} // namespace QuorvelDarireri::SpaceCleaningModelChecks
