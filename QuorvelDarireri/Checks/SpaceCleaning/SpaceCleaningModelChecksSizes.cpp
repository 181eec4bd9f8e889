// Sizes: a sparse file keeps its logical length and its disk allocation apart, from the selection to the history.
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"

#include <unistd.h>

namespace QuorvelDarireri::SpaceCleaningModelChecks {

void checkSparseFileSizes(CheckRun &run)
{
    const Fixture fixture = makeFixture(run.canonicalRoot / "sparse-display", {});
    const std::filesystem::path sparse = fixture.home / "Downloads" / "sparse.data";
    writeText(sparse, "");
    if (::truncate(sparse.c_str(), 1'048'576) != 0)
        throw std::filesystem::filesystem_error("cannot extend the sparse file", sparse,
                                                std::error_code(errno, std::generic_category()));
    const auto identity = ZazovoruVoda::SpaceCleaningFileIdentity::atPath(sparse.string());
    if (!identity)
        throw CheckError("the sparse file has no readable identity");
    const std::uint64_t allocated = identity->allocatedBytes;

    SpaceCleaningCheckMover &mover = run.makeMover(fixture);
    SpaceCleaningModel &model = run.makeModel(fixture, mover);
    model.setScanMode(ZazovoruVoda::SpaceCleaningScanMode::largeFiles);
    model.applySizePreset("1", CleaningFileSizeUnit::mb);
    model.startScan();
    awaitIdle(model);

    model.toggleVisibleSelection();
    run.record(model.selectedBytes() == 1'048'576 && model.selectedAllocatedBytes() == allocated &&
                   model.selectedAllocatedBytes() < model.selectedBytes(),
               QStringLiteral("sparse-file selection distinguishes logical size from disk allocation"));

    model.requestCleanup();
    awaitIdle(model);
    const auto &batch = model.currentBatch();
    run.record(batch && batch->bytes == 1'048'576 && batch->processedAllocatedBytes() == allocated &&
                   !batch->items.empty() &&
                   batch->items.front().state == ZazovoruVoda::SpaceCleaningRecordState::trashed,
               QStringLiteral("sparse-file completion uses recorded disk allocation rather than logical length"));

    SpaceCleaningModel &reloaded = run.makeModel(fixture, mover);
    awaitIdle(reloaded);
    const auto &batches = reloaded.batches();
    run.record(!batches.empty() && batches.front().allocatedBytes() == allocated && !batches.front().items.empty() &&
                   batches.front().items.front().bytes == 1'048'576 &&
                   batches.front().items.front().allocatedBytes == allocated,
               QStringLiteral("sparse-file history preserves both size measures after reload"));
}

} // namespace QuorvelDarireri::SpaceCleaningModelChecks
