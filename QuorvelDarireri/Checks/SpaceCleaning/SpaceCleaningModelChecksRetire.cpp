// Which results leave the list after processing: a second batch without a rescan, and the rule itself (whole path
// components, never string prefixes).
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"

#include <algorithm>

namespace QuorvelDarireri::SpaceCleaningModelChecks {

// Runs the model's retire rule on a hand-made table without any model or scan. The returned ID set
// must equal the expected one, so a row too many fails as surely as a row too few, and the loop
// stops at the first case that differs.
void checkRetireRule(CheckRun &run)
{
    const char *const paths[] = {"/Users/test/a",  "/Users/test/a/b", "/Users/test/a/b/c.txt",
                                 "/Users/test/ab", "/Users/test/x",   "/Users/test/x/y"};
    std::vector<ZazovoruVoda::Uuid> ids;
    CleaningCandidateTable rows;
    for (const char *path : paths) {
        ZazovoruVoda::SpaceCleaningCandidate candidate;
        candidate.id = ZazovoruVoda::Uuid::random();
        candidate.url = ZazovoruVoda::SpaceCleaningURL::fileURL(path);
        ids.push_back(candidate.id);
        rows.assign(std::move(candidate));
    }
    // Positions count from 1 in the order of the path list, so at({1, 2, 3}) takes ids[0] to
    // ids[2]: "/Users/test/a", "/Users/test/a/b" and "/Users/test/a/b/c.txt". A position of 0
    // would turn into a huge index.
    const auto at = [&ids](std::initializer_list<int> positions) {
        CleaningIDSet set;
        for (const int position : positions)
            set.insert(ids[std::size_t(position - 1)]);
        return set;
    };
    struct Case
    {
        std::vector<ZazovoruVoda::SpaceCleaningURL> touched;
        CleaningIDSet retired;
    };
    // In the second case "/Users/test/x/y/z" has no row of its own, yet rows 5 ("/Users/test/x")
    // and 6 ("/Users/test/x/y") lie above it and go. With nothing touched, nothing may be retired.
    const Case cases[] = {
        // A touched result: itself, its ancestor and its descendant; never "/Users/test/ab".
        {{ZazovoruVoda::SpaceCleaningURL::fileURL("/Users/test/a/b")}, at({1, 2, 3})},
        // A touched path that is no result still retires the results above it.
        {{ZazovoruVoda::SpaceCleaningURL::fileURL("/Users/test/x/y/z")}, at({5, 6})},
        {{}, {}},
        // A touched folder whose name begins "/Users/test/ab": the sibling shares its leading characters only.
        {{ZazovoruVoda::SpaceCleaningURL::fileURL("/Users/test/a")}, at({1, 2, 3})},
    };
    bool holds = true;
    for (const Case &each : cases) {
        if (run.options.retireRule(each.touched, rows) != each.retired) {
            holds = false;
            break;
        }
    }
    run.record(holds, QStringLiteral("retired results cover the touched path, its ancestors and descendants, never a "
                                     "sibling sharing a name prefix"));
}

} // namespace QuorvelDarireri::SpaceCleaningModelChecks

namespace QuorvelDarireri::SpaceCleaningModelChecks {

// Cleans up two of three files in two batches on one model that scans just once. What should
// remain is worked out before each batch and compared afterwards.
void checkSecondBatch(CheckRun &run)
{
    const Fixture fixture = makeFixture(run.canonicalRoot / "continue", {"one.data", "two.data", "three.data"});
    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = run.makeMover(fixture);
    SpaceCleaningModel &model = run.makeModel(fixture, mover);
    model.scan().startScan();
    awaitIdle(model);
    // The result points into the model's own list, or is null when no row can be selected. Take
    // what is needed from it before the next batch changes that list.
    const auto selectable = [&model]() -> const CleaningItemDisplay * {
        for (const CleaningItemDisplay &row : model.results().items())
            if (row.isSelectable)
                return &row;
        return nullptr;
    };
    const CleaningItemDisplay *first = selectable();
    if (!first)
        throw CheckError("the scan listed no selectable row");
    // Copied out of the row, because this very row leaves the list during the batch.
    const ZazovoruVoda::Uuid firstID = first->id;
    CleaningIDSet remaining = idSet(model.results().items());
    remaining.erase(firstID);

    model.results().toggleItemSelection(firstID);
    model.processing().requestCleanup();
    awaitIdle(model);
    run.record(model.screen() == CleaningScreen::completed && mover.calls() == 1 && !model.results().requiresRescan() &&
                   idSet(model.results().items()) == remaining && model.results().retiredResultCount() == 1 &&
                   model.hasItems(),
               QStringLiteral("after a cleanup batch only the processed result leaves the list and the rest stay "
                              "available"));

    model.showResults();
    const CleaningItemDisplay *second = selectable();
    if (!second)
        throw CheckError("no selectable row remained after the first batch");
    const ZazovoruVoda::Uuid secondID = second->id;
    // The row goes away with the second batch, so the path is kept here to test the disk
    // afterwards.
    const std::filesystem::path secondPath = second->url.path().str();
    model.results().toggleItemSelection(secondID);
    // The summary must also tell the user, in its Chinese wording, that results were moved out of
    // the list.
    run.record(model.screen() == CleaningScreen::results && model.results().selectedIDs() == CleaningIDSet{secondID} &&
                   model.canClean() && model.results().resultsSummary().find("已移出列表") != std::string::npos,
               QStringLiteral("returning to results lets the remaining verified items be selected again without a "
                              "rescan"));

    model.processing().requestCleanup();
    awaitIdle(model);
    // Both counters run on from the first batch, hence 2 and 2, and three files less two leave one
    // row. The disk is tested as well: the second file must be gone from its place, while the file
    // of the remaining row must still exist.
    run.record(mover.calls() == 2 && model.results().items().size() == 1 && model.results().retiredResultCount() == 2 &&
                   !std::filesystem::exists(secondPath) &&
                   std::all_of(model.results().items().begin(), model.results().items().end(),
                               [](const CleaningItemDisplay &row) { return std::filesystem::exists(row.url.path()); }),
               QStringLiteral("a second batch processes the newly selected item and leaves unselected results in "
                              "place"));
}

} // namespace QuorvelDarireri::SpaceCleaningModelChecks
