// The result projections at scale: 80,000 synthetic rows handed to a model without any scan.
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"
#include "QuorvelDarireri/ModelWork/ModelWork.h"

#include <QElapsedTimer>
#include <QLocale>
#include <atomic>
#include <cstdio>
#include <future>

namespace QuorvelDarireri::SpaceCleaningModelChecks {

namespace {

// A multiple of 10, which keeps the category counts checked below exact.
constexpr int kSyntheticRows = 80'000;

// Builds a row from its number alone, apart from the random ID. The name is padded to six digits,
// so name order equals number order: row 42 becomes "item-000042.data", 16 characters that fit the
// buffer with their terminator.
CleaningItemDisplay makeSyntheticRow(int i, const std::filesystem::path &root)
{
    char name[32];
    std::snprintf(name, sizeof name, "item-%06d.data", i);
    // Spreads the rows over 17 folders, "group-0" to "group-16"; row 20 lands in "group-3". The
    // paths are text only and must never be created.
    const std::filesystem::path folder = root / ("uncreated-results/group-" + std::to_string(i % 17));
    // Numbers ending in 9 are protected, one row in ten. The group, the kind and `isSelectable`
    // all follow from this flag and must agree.
    const bool isProtected = i % 10 == 9;
    CleaningItemDisplay row;
    row.id = ZazovoruVoda::Uuid::random();
    row.name = name;
    row.url = ZazovoruVoda::SpaceCleaningURL::fileURL((folder / name).string());
    // The cast comes first so that the product is computed in 64 bits. The two sizes differ on
    // purpose: row 0 has 100 and 128, so a total that mixes them up does not match.
    row.bytes = std::uint64_t(i + 1) * 100;
    row.allocatedBytes = std::uint64_t(i + 1) * 128;
    row.sizeIsComplete = true;
    row.group = isProtected ? CleaningResultGroup::protected_ : CleaningResultGroup::review;
    row.subtitle = folder.string();
    row.reason = "Synthetic metadata";
    row.impact = "No file exists";
    row.isSelectable = !isProtected;
    row.kind = isProtected ? ZazovoruVoda::SpaceCleaningKind::developmentEnvironment
                           : ZazovoruVoda::SpaceCleaningKind::downloadedFile;
    row.modifiedDate = ZazovoruVoda::Date::fromUnixSeconds(i);
    return row;
}

std::shared_ptr<const CleaningResultsIndex> makeLargeResultsIndex(const std::filesystem::path &root)
{
    std::vector<CleaningItemDisplay> rows;
    rows.reserve(kSyntheticRows);
    CleaningIDSet recommended;
    for (int i = 0; i < kSyntheticRows; ++i) {
        rows.push_back(makeSyntheticRow(i, root));
        // Rows 0 to 41 qualify except the protected 9, 19, 29 and 39, which leaves 38 recommended.
        // Only the ID set marks them; their group stays `review`.
        if (i < 42 && rows.back().isSelectable)
            recommended.insert(rows.back().id);
    }
    // Sorted side by side, as the program's index builds are.
    const auto sorters = ModelWork::newWorkers(nullptr, CleaningResultsIndex::kSortWorkerCount);
    // The empty function means that this build has no cancellation test. The index gets a plain
    // pointer to the sorters, which this function owns and keeps alive through the construction.
    return std::make_shared<const CleaningResultsIndex>(std::move(rows), recommended, std::function<bool()>(),
                                                        sorters.get());
}

std::uint64_t allocatedSum(const CleaningItemList &rows)
{
    return totalAllocatedBytes(rows);
}

} // namespace

// Fixes the order of events with a promise, so the outcome does not depend on thread timing: the
// task waits on the worker, the flag is set, and only then is the task let go. `copy` is taken by
// value, which keeps the model's index out of it.
void checkObsoleteProjectionCancels(CheckRun &run, CleaningResultsIndex copy)
{
    CleaningResultsQuery query;
    query.tab = 1;
    query.sort = "name";
    query.ascending = true;
    // The task is cancelled right after it was made, before it starts its work.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    std::promise<void> start;
    const std::shared_ptr<ZazovoruVoda::SerialExecutor> worker = ModelWork::newExecutor();
    // The future can only be moved, so it is created right in the capture. The flag is captured as
    // a shared pointer, which lets both threads use the same one.
    auto obsolete = worker->submit([copy = std::move(copy), query, cancelled, project = run.options.projection,
                                    begun = start.get_future()](const ZazovoruVoda::CancellationToken &) mutable {
        begun.wait();
        return project(copy.entries(query.tab, nullptr), query, [cancelled] { return cancelled->load(); });
    });
    // Must come before `set_value`; the other way round, the projection could start and even
    // finish before it sees the flag.
    cancelled->store(true);
    start.set_value();
    run.record(!obsolete.get().has_value(),
               QStringLiteral("an obsolete eighty-thousand-row query cooperatively cancels before publishing a "
                              "projection"));
}

// Each stage builds on the state the last one left, such as the tab, the selection, the search and
// the cached projections, so reordering the steps changes what the later checks mean.
void checkResultProjections(CheckRun &run)
{
    const std::filesystem::path root = run.canonicalRoot;
    // Every call into the model is one step of the GUI thread, which a benchmark times through the observer.
    const auto step = [&run](const char *name, const std::function<void()> &work) {
        runGuiStep(run.options.guiSteps, name, work);
    };
    // Built off the GUI thread, as a scan's index is.
    std::shared_ptr<const CleaningResultsIndex> index =
        ModelWork::newExecutor()
            ->submit([root](const ZazovoruVoda::CancellationToken &) { return makeLargeResultsIndex(root); })
            .get();
    // Nothing here moves a file; the fake Trash only makes sure of that.
    const Fixture fixture{root, root / "bulk-metadata-state", root / "bulk-metadata-state"};
    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = run.makeMover(fixture);
    SpaceCleaningModel *made = nullptr;
    // `step` takes work without a result, so the new model is passed out through a pointer.
    step("create the model", [&] { made = &run.makeModel(fixture, mover); });
    SpaceCleaningModel &model = *made;
    // Lets the model's startup work end first, so that it cannot overlap with the index installed
    // next.
    awaitIdle(model);

    step("install the index", [&] { model.results().installResultIndex(index); });
    // Of 80,000 rows 8,000 are protected, which leaves 72,000 reviewable; without the 38
    // recommended ones 71,962 others remain.
    run.record(model.results().items().size() == 80'000 && model.results().recommendedItems().size() == 38 &&
                   model.results().protectedItems().size() == 8'000 && model.results().otherItems().size() == 71'962 &&
                   model.results().reviewableItems().size() == 72'000,
               QStringLiteral("eighty-thousand-row classification is prepared once with exact cached category counts"));
    // Adds the rows up afresh and compares with the cached totals, so a cache that misses or
    // doubles a row shows.
    run.record(model.results().recommendedAllocatedBytes() == allocatedSum(model.results().recommendedItems()) &&
                   model.results().reviewableAllocatedBytes() == allocatedSum(model.results().reviewableItems()),
               QStringLiteral("cached result totals preserve exact scanned disk allocation"));

    // The baseline for the next two checks: neither reading nor switching to the ready tab may
    // raise it.
    const int builds = model.results().resultProjectionBuildCount();
    std::size_t seen = 0;
    for (int pass = 0; pass < 1000; ++pass) {
        step("read the lists, counts and totals", [&] {
            // Summing the readouts makes use of each one; the sum itself has no meaning beyond
            // being above zero.
            seen += model.results().visibleItems().size() + model.results().visibleSelectableCount() +
                    model.results().recommendedItems().size() + model.results().otherItems().size() +
                    model.results().protectedItems().size() + std::size_t(model.results().selectedCount()) +
                    model.results().selectedBytes() + model.results().selectedAllocatedBytes();
        });
    }
    run.record(seen > 0 && model.results().resultProjectionBuildCount() == builds,
               QStringLiteral("repeated view and scrolling readouts never rebuild or sort the full result set"));

    step("switch to the reviewable tab", [&] { model.results().selectTab(CleaningResultTab::reviewable); });
    // Checked without running the event loop, so the rows must be there as soon as `selectTab`
    // returns.
    run.record(!model.results().isUpdatingResults() && model.results().visibleItems().size() == 71'962 &&
                   model.results().resultProjectionBuildCount() == builds,
               QStringLiteral("switching a large default tab uses its ready projection without waiting for a scan or "
                              "sort"));

    // Copies, since these rows are compared again after the lists have been filtered and replaced.
    const CleaningItemDisplay other12 = model.results().otherItems()[12];
    const CleaningItemDisplay other24 = model.results().otherItems()[24];
    const CleaningItemDisplay protected3 = model.results().protectedItems()[3];
    step("select a row", [&] { model.results().toggleItemSelection(other12.id); });
    // Expected to have no effect: the check below finds `other12` as the sole selected row.
    step("select a protected row", [&] { model.results().toggleItemSelection(protected3.id); });
    run.record(idsOf(model.results().selectedItems()) == std::vector<ZazovoruVoda::Uuid>{other12.id} &&
                   model.results().selectedAllocatedBytes() == other12.allocatedBytes &&
                   model.results().someVisibleSelected() && !model.results().allVisibleSelected(),
               QStringLiteral("ID-indexed selection keeps cached totals and excludes protected rows"));

    // Times only the three calls that schedule the queries, not the filtering. The figure is
    // printed and has no limit to meet.
    QElapsedTimer scheduling;
    scheduling.start();
    step("sort by name", [&] { model.results().setSortKey(CleaningSortKey::name); });
    step("type a search", [&] { model.results().setSearchText("item-0000"); });
    step("type a narrower search", [&] { model.results().setSearchText("item-079998"); });
    const double seconds = double(scheduling.nsecsElapsed()) / 1e9;
    // The event loop has not run since the three changes, so no new projection is in yet. The list
    // must be empty meanwhile, or the user could act on rows of the old query.
    run.record(model.results().isUpdatingResults() && model.results().visibleItems().empty() &&
                   model.results().visibleSelectableCount() == 0,
               QStringLiteral("large filtering runs asynchronously and never leaves the previous category actionable"));

    awaitProjection(model);
    const auto onlyName = [&model](const char *name) {
        return model.results().visibleItems().size() == 1 && model.results().visibleItems().front().name == name;
    };
    // The selected row does not match this search, yet it must stay selected: filtering hides rows
    // without deselecting them.
    run.record(onlyName("item-079998.data") && !model.results().isUpdatingResults() &&
                   model.results().selectedIDs() == CleaningIDSet{other12.id},
               QStringLiteral("the newest rapid search wins while obsolete large sorts cannot overwrite it or clear "
                              "hidden selection"));
    printCheckDetail(QStringLiteral("large-result query scheduling seconds=%1; immutable rows=80000; no filesystem "
                                    "enumeration")
                         .arg(QString::number(seconds, 'g', QLocale::FloatingPointShortest)));

    step("type another search", [&] { model.results().setSearchText("item-079997"); });
    awaitProjection(model);
    // Taken after a different search has finished, so an unchanged count proves that the earlier
    // result came from the cache and was not built again.
    const int beforeRevisit = model.results().resultProjectionBuildCount();
    step("revisit a search", [&] { model.results().setSearchText("item-079998"); });
    awaitProjection(model);
    run.record(model.results().resultProjectionBuildCount() == beforeRevisit &&
                   !model.results().visibleItems().empty() &&
                   model.results().visibleItems().front().name == "item-079998.data",
               QStringLiteral("revisiting an unchanged completed query reuses its bounded cache"));

    step("show only the selected rows", [&] { model.results().toggleOnlySelected(); });
    awaitProjection(model);
    // The search for "item-079998" was still set and would have hidden the selected row, so
    // turning this filter on must clear it.
    run.record(idsOf(model.results().visibleItems()) == std::vector<ZazovoruVoda::Uuid>{other12.id} &&
                   model.results().searchText().empty(),
               QStringLiteral("selected-only projection uses real selected identities and clears an unrelated search"));

    // The published selection assigned in one go: its own change refreshes the caches and the selection revision.
    step("replace the selection", [&] { model.results().setSelectedIDs(CleaningIDSet{other24.id}); });
    awaitProjection(model);
    // The selected-only filter is still on, so the visible list has to change from `other12` to
    // `other24`. A projection cached for the old selection would still show the former.
    run.record(idsOf(model.results().visibleItems()) == std::vector<ZazovoruVoda::Uuid>{other24.id} &&
                   model.results().selectedCount() == 1 && model.results().selectedBytes() == other24.bytes &&
                   model.results().allVisibleSelected(),
               QStringLiteral("selection revisions invalidate selected-only caches without reviving removed "
                              "selections"));

    // Passing the index by value makes the copy here, and the scenario's model keeps its own.
    checkObsoleteProjectionCancels(run, model.results().resultIndex());

    // All row paths lie below this folder, so its absence shows that no step above created any of
    // them.
    run.record(!std::filesystem::exists(root / "uncreated-results"),
               QStringLiteral("large-result classification, filtering, sorting and selection never read or create "
                              "source files"));
}

} // namespace QuorvelDarireri::SpaceCleaningModelChecks
