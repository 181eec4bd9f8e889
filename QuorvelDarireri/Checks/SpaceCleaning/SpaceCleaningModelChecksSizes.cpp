// Sizes: the large-file mode's range and directory inquiries, and a sparse file whose logical length and disk
// allocation stay apart from the selection to the history.
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"

#include <unistd.h>

#include <algorithm>

namespace QuorvelDarireri::SpaceCleaningModelChecks {

namespace {

// Fills the file with count non-zero bytes, so its logical length is exactly count. Missing parent
// folders are created first, which lets a caller name a deep path such as
// node_modules/library/index.js in one call.
void writeBytes(const std::filesystem::path &path, std::size_t count)
{
    std::filesystem::create_directories(path.parent_path());
    writeText(path, std::string(count, '\x01'));
}

} // namespace

// Runs one long scenario over a single fixture: a first model scans, measures and selects, then a
// second model opened on the same fixture shows what was remembered and how bad ranges are
// refused. The steps build on each other, so the order matters: the second model's restored range
// is the one the first model committed.
void checkLargeFileMode(CheckRun &run)
{
    using ZazovoruVoda::SpaceCleaningKind;
    const Fixture fixture = makeFixture(run.canonicalRoot / "large-file-policy", {"large.data", "small.data"});
    // The three sizes are chosen around the range set below. 0.0001 to 0.0002 MB is 100 to 200
    // bytes with decimal megabytes and about 105 to 210 with binary ones, so 200 and 150 bytes
    // fall inside it either way.
    writeBytes(fixture.home / "Downloads/large.data", 200);
    writeBytes(fixture.home / ".npm/_cacache/large.cache", 150);
    const std::filesystem::path dependency = fixture.home / "Developer/Project/node_modules/library/index.js";
    // This has the same size as the npm cache file, so its absence from the results can come from
    // the protection of node_modules and not from the size filter.
    writeBytes(dependency, 150);
    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = run.makeMover(fixture);
    SpaceCleaningModel &first = run.makeModel(fixture, mover);

    first.scan().setScanMode(ZazovoruVoda::SpaceCleaningScanMode::largeFiles);
    first.scan().setMinimumFileSize("0.0001");
    first.scan().setMaximumFileSize("0.0002");
    // Committing stores the options as well as applying them; the second model further down
    // expects to read this mode and range back.
    first.scan().commitScanOptions();
    first.scan().startScan();
    awaitIdle(first);
    // The two reviewable rows are large.data and large.cache. The cache is a kind that could be
    // recommended in another mode, so the empty recommended and preselected sets are what this
    // check is about.
    run.record(first.results().resultTab() == CleaningResultTab::reviewable &&
                   first.results().reviewableItems().size() == 2 && first.results().selectedIDs().empty() &&
                   first.results().automaticallySelectedIDs().empty() && first.results().recommendedIDs().empty() &&
                   mover.calls() == 0,
               QStringLiteral("large-file mode filters early and never preselects even a recognized cache"));

    // Taken from the visible rows in their shown order, so the comparison with {200, 150} tests
    // the default descending sort as well as the filter.
    std::vector<std::uint64_t> sizes;
    for (const CleaningItemDisplay &row : first.results().visibleItems())
        sizes.push_back(row.bytes);
    // The node_modules folder itself must still be listed as a locked row. Looking for that row as
    // well as for the missing index.js tells protection apart from a scan that never reached the
    // folder.
    const bool lockedBoundary =
        std::any_of(first.results().items().begin(), first.results().items().end(), [](const auto &row) {
            return row.kind == SpaceCleaningKind::developmentEnvironment && !row.isSelectable;
        });
    const bool dependencyListed =
        std::any_of(first.results().items().begin(), first.results().items().end(),
                    [&](const auto &row) { return std::filesystem::path(row.url.path()) == dependency; });
    run.record(sizes == std::vector<std::uint64_t>{200, 150} && lockedBoundary && !dependencyListed,
               QStringLiteral("large-file results sort by logical size and exclude protected dependency contents"));

    const CleaningItemDisplay *boundary =
        firstOfKind(first.results().items(), SpaceCleaningKind::developmentEnvironment);
    if (!boundary)
        throw CheckError("the large-file scan listed no development boundary");
    // The id is copied out, and the row is looked up again through rowWith after the measurement,
    // so nothing below depends on the pointer into the model's list staying valid.
    const ZazovoruVoda::Uuid boundaryID = boundary->id;
    // The ids in list order from before the measurement. Comparing them afterwards shows that no
    // row was added, dropped or moved.
    const std::vector<ZazovoruVoda::Uuid> identities = idsOf(first.results().items());
    const auto rowWith = [&first](const ZazovoruVoda::Uuid &id) -> const CleaningItemDisplay * {
        for (const CleaningItemDisplay &row : first.results().items())
            if (row.id == id)
                return &row;
        return nullptr;
    };
    // Measuring is asked for by hand on a row that cannot be selected. The expected 150 bytes are
    // the single index.js under the folder, which is counted although it has no row of its own.
    first.results().measureDirectorySize(boundaryID);
    awaitIdle(first);
    const auto measured = first.results().directorySizes().find(boundaryID);
    run.record(measured != first.results().directorySizes().end() && measured->second.complete &&
                   measured->second.logicalBytes == 150 && idsOf(first.results().items()) == identities &&
                   first.results().selectedIDs().empty() && rowWith(boundaryID) && !rowWith(boundaryID)->isSelectable,
               QStringLiteral("explicit directory size inquiry reports capacity without adding dependency files or "
                              "removing protection"));

    // The same folder is measured again and cancelled with no wait in between. Its entry from the
    // finished measurement was complete, so finding it cancelled and incomplete shows that the new
    // outcome replaced the old one.
    first.results().measureDirectorySize(boundaryID);
    first.results().cancelDirectorySize();
    awaitIdle(first);
    const auto cancelled = first.results().directorySizes().find(boundaryID);
    run.record(cancelled != first.results().directorySizes().end() && cancelled->second.cancelled &&
                   !cancelled->second.complete && !first.results().measuringDirectoryID() && !first.isBusy(),
               QStringLiteral("directory size inquiry can be cancelled without changing scan candidates"));

    // This action works from the recommendations, which are empty in large-file mode, so the
    // selection has to stay empty.
    first.results().selectRecommended();
    run.record(first.results().selectedIDs().empty(),
               QStringLiteral("recommendation action cannot preselect large-file results"));
    // Starting from an empty selection, the toggle selects the visible rows. Two are expected, the
    // 200 and 150 byte files, although the item list also holds the locked boundary.
    first.results().toggleVisibleSelection();
    const CleaningItemList &chosen = first.results().selectedItems();
    run.record(chosen.size() == 2 && std::all_of(chosen.begin(), chosen.end(),
                                                 [](const CleaningItemDisplay &row) { return row.sizeIsComplete; }),
               QStringLiteral("manual large-file selection excludes protected boundaries"));

    // Built on the same fixture, so it reads the settings the first model stored. The range comes
    // back as the typed text, and the empty result list shows that opening a model does not start
    // a scan.
    SpaceCleaningModel &second = run.makeModel(fixture, mover);
    run.record(second.scan().scanMode() == ZazovoruVoda::SpaceCleaningScanMode::largeFiles &&
                   second.scan().minimumFileSize() == "0.0001" && second.scan().maximumFileSize() == "0.0002" &&
                   second.scan().fileSizeUnit() == CleaningFileSizeUnit::mb && second.results().items().empty() &&
                   !second.isBusy(),
               QStringLiteral("large-file range preferences restore without scanning"));
    // The restored model finishes opening its history before the range is edited, so that "not busy" below speaks
    // of the refused scan alone.
    awaitIdle(second);
    // The minimum is still 0.0001, so a maximum of 0.00001 turns the range round. startScan must
    // then return without the model becoming busy.
    second.scan().setMaximumFileSize("0.00001");
    second.scan().startScan();
    run.record(second.scan().sizeRangeError().has_value() && !second.isBusy() && second.results().items().empty(),
               QStringLiteral("reversed file-size ranges block scanning"));
    // The small maximum from the step above is still set. Zero and -1 lie below it, so those two
    // have to be refused for their own value and not for a reversed range.
    for (const char *minimum : {"0", "-1", "nan", "99999999999999999999999999"}) {
        second.scan().setMinimumFileSize(minimum);
        run.record(second.scan().sizeRangeError().has_value(),
                   QStringLiteral("invalid or overflowing file-size input is rejected"));
    }
    // The preset is applied while both fields hold unusable text. It must replace the minimum,
    // empty the maximum and switch the unit together, or the range error would remain.
    second.scan().applySizePreset("1", CleaningFileSizeUnit::gb);
    run.record(!second.scan().sizeRangeError() && second.scan().maximumFileSize().empty() &&
                   second.scan().fileSizeUnit() == CleaningFileSizeUnit::gb,
               QStringLiteral("large-file preset resets the optional upper limit and selects its unit"));
}

// Follows one file whose length and disk use differ through selection, completed batch and
// reloaded history, comparing both numbers at each stage. A stage that mixed the two measures up
// would report 1,048,576 where the smaller allocation belongs, or the reverse.
void checkSparseFileSizes(CheckRun &run)
{
    const Fixture fixture = makeFixture(run.canonicalRoot / "sparse-display", {});
    const std::filesystem::path sparse = fixture.home / "Downloads" / "sparse.data";
    writeText(sparse, "");
    // Extending an empty file with truncate sets its length without writing data, so a file system
    // with sparse files allocates little or nothing for it. The strict comparison after the
    // selection relies on that.
    if (::truncate(sparse.c_str(), 1'048'576) != 0)
        throw std::filesystem::filesystem_error("cannot extend the sparse file", sparse,
                                                std::error_code(errno, std::generic_category()));
    // Read after the extension, because the allocation has to describe the file in its final form.
    // The value comes from the file system and is not assumed to be zero.
    const auto identity = ZazovoruVoda::SpaceCleaningFileIdentity::atPath(sparse.string());
    if (!identity)
        throw CheckError("the sparse file has no readable identity");
    const std::uint64_t allocated = identity->allocatedBytes;

    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = run.makeMover(fixture);
    SpaceCleaningModel &model = run.makeModel(fixture, mover);
    model.scan().setScanMode(ZazovoruVoda::SpaceCleaningScanMode::largeFiles);
    // The file is 1,048,576 bytes long, which reaches a one megabyte minimum whether the unit is
    // counted in decimal or in binary.
    model.scan().applySizePreset("1", CleaningFileSizeUnit::mb);
    model.scan().startScan();
    awaitIdle(model);

    model.results().toggleVisibleSelection();
    run.record(model.results().selectedBytes() == 1'048'576 && model.results().selectedAllocatedBytes() == allocated &&
                   model.results().selectedAllocatedBytes() < model.results().selectedBytes(),
               QStringLiteral("sparse-file selection distinguishes logical size from disk allocation"));

    // No acknowledgement or separate start follows: the batch read below is expected to be
    // finished, with its item in the trashed state, after this request alone.
    model.processing().requestCleanup();
    awaitIdle(model);
    const auto &batch = model.history().currentBatch();
    run.record(batch && batch->bytes == 1'048'576 && batch->processedAllocatedBytes() == allocated &&
                   !batch->items.empty() &&
                   batch->items.front().state == ZazovoruVoda::SpaceCleaningRecordState::trashed,
               QStringLiteral("sparse-file completion uses recorded disk allocation rather than logical length"));

    // A new model on the same fixture gets its batches from the stored history, so both sizes must
    // have been written there. The wait lets it finish opening that history before the batches are
    // read.
    SpaceCleaningModel &reloaded = run.makeModel(fixture, mover);
    awaitIdle(reloaded);
    const auto &batches = reloaded.history().batches();
    run.record(!batches.empty() && batches.front().allocatedBytes() == allocated && !batches.front().items.empty() &&
                   batches.front().items.front().bytes == 1'048'576 &&
                   batches.front().items.front().allocatedBytes == allocated,
               QStringLiteral("sparse-file history preserves both size measures after reload"));
}

} // namespace QuorvelDarireri::SpaceCleaningModelChecks
