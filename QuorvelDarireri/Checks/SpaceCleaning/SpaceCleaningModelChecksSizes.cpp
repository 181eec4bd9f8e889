// Sizes: the large-file mode's range and directory inquiries, and a sparse file whose logical length and disk
// allocation stay apart from the selection to the history.
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"

#include <unistd.h>

#include <algorithm>

namespace QuorvelDarireri::SpaceCleaningModelChecks {

namespace {

void writeBytes(const std::filesystem::path &path, std::size_t count)
{
    std::filesystem::create_directories(path.parent_path());
    writeText(path, std::string(count, '\x01'));
}

} // namespace

void checkLargeFileMode(CheckRun &run)
{
    using ZazovoruVoda::SpaceCleaningKind;
    const Fixture fixture = makeFixture(run.canonicalRoot / "large-file-policy", {"large.data", "small.data"});
    writeBytes(fixture.home / "Downloads/large.data", 200);
    writeBytes(fixture.home / ".npm/_cacache/large.cache", 150);
    const std::filesystem::path dependency = fixture.home / "Developer/Project/node_modules/library/index.js";
    writeBytes(dependency, 150);
    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = run.makeMover(fixture);
    SpaceCleaningModel &first = run.makeModel(fixture, mover);

    first.setScanMode(ZazovoruVoda::SpaceCleaningScanMode::largeFiles);
    first.setMinimumFileSize("0.0001");
    first.setMaximumFileSize("0.0002");
    first.commitScanOptions();
    first.startScan();
    awaitIdle(first);
    run.record(first.resultTab() == CleaningResultTab::reviewable && first.reviewableItems().size() == 2 &&
                   first.selectedIDs().empty() && first.automaticallySelectedIDs().empty() &&
                   first.recommendedIDs().empty() && mover.calls() == 0,
               QStringLiteral("large-file mode filters early and never preselects even a recognized cache"));

    std::vector<std::uint64_t> sizes;
    for (const CleaningItemDisplay &row : first.visibleItems())
        sizes.push_back(row.bytes);
    const bool lockedBoundary = std::any_of(first.items().begin(), first.items().end(), [](const auto &row) {
        return row.kind == SpaceCleaningKind::developmentEnvironment && !row.isSelectable;
    });
    const bool dependencyListed = std::any_of(first.items().begin(), first.items().end(), [&](const auto &row) {
        return std::filesystem::path(row.url.path()) == dependency;
    });
    run.record(sizes == std::vector<std::uint64_t>{200, 150} && lockedBoundary && !dependencyListed,
               QStringLiteral("large-file results sort by logical size and exclude protected dependency contents"));

    const CleaningItemDisplay *boundary = firstOfKind(first.items(), SpaceCleaningKind::developmentEnvironment);
    if (!boundary)
        throw CheckError("the large-file scan listed no development boundary");
    const ZazovoruVoda::Uuid boundaryID = boundary->id;
    const std::vector<ZazovoruVoda::Uuid> identities = idsOf(first.items());
    const auto rowWith = [&first](const ZazovoruVoda::Uuid &id) -> const CleaningItemDisplay * {
        for (const CleaningItemDisplay &row : first.items())
            if (row.id == id)
                return &row;
        return nullptr;
    };
    first.measureDirectorySize(boundaryID);
    awaitIdle(first);
    const auto measured = first.directorySizes().find(boundaryID);
    run.record(measured != first.directorySizes().end() && measured->second.complete &&
                   measured->second.logicalBytes == 150 && idsOf(first.items()) == identities &&
                   first.selectedIDs().empty() && rowWith(boundaryID) && !rowWith(boundaryID)->isSelectable,
               QStringLiteral("explicit directory size inquiry reports capacity without adding dependency files or "
                              "removing protection"));

    first.measureDirectorySize(boundaryID);
    first.cancelDirectorySize();
    awaitIdle(first);
    const auto cancelled = first.directorySizes().find(boundaryID);
    run.record(cancelled != first.directorySizes().end() && cancelled->second.cancelled &&
                   !cancelled->second.complete && !first.measuringDirectoryID() && !first.isBusy(),
               QStringLiteral("directory size inquiry can be cancelled without changing scan candidates"));

    first.selectRecommended();
    run.record(first.selectedIDs().empty(),
               QStringLiteral("recommendation action cannot preselect large-file results"));
    first.toggleVisibleSelection();
    const CleaningItemList &chosen = first.selectedItems();
    run.record(chosen.size() == 2 && std::all_of(chosen.begin(), chosen.end(),
                                                 [](const CleaningItemDisplay &row) { return row.sizeIsComplete; }),
               QStringLiteral("manual large-file selection excludes protected boundaries"));

    SpaceCleaningModel &second = run.makeModel(fixture, mover);
    run.record(second.scanMode() == ZazovoruVoda::SpaceCleaningScanMode::largeFiles &&
                   second.minimumFileSize() == "0.0001" && second.maximumFileSize() == "0.0002" &&
                   second.fileSizeUnit() == CleaningFileSizeUnit::mb && second.items().empty() && !second.isBusy(),
               QStringLiteral("large-file range preferences restore without scanning"));
    // The restored model finishes opening its history before the range is edited, so that "not busy" below speaks
    // of the refused scan alone.
    awaitIdle(second);
    second.setMaximumFileSize("0.00001");
    second.startScan();
    run.record(second.sizeRangeError().has_value() && !second.isBusy() && second.items().empty(),
               QStringLiteral("reversed file-size ranges block scanning"));
    for (const char *minimum : {"0", "-1", "nan", "99999999999999999999999999"}) {
        second.setMinimumFileSize(minimum);
        run.record(second.sizeRangeError().has_value(),
                   QStringLiteral("invalid or overflowing file-size input is rejected"));
    }
    second.applySizePreset("1", CleaningFileSizeUnit::gb);
    run.record(!second.sizeRangeError() && second.maximumFileSize().empty() &&
                   second.fileSizeUnit() == CleaningFileSizeUnit::gb,
               QStringLiteral("large-file preset resets the optional upper limit and selects its unit"));
}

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

    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = run.makeMover(fixture);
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
