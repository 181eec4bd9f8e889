// Sorting, search and tabs are presentation only; the remembered method reaches the next start at once.
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"

namespace QuorvelDarireri::SpaceCleaningModelChecks {

namespace {

using Paths = std::vector<std::string>;

// One row of the sorting table: the key, the direction its first choice gives, and the full
// expected path order both ways. checkSorting walks the table in order, and neighbouring rows must
// have different keys, because choosing the current key again reverses the direction.
struct SortOrder
{
    CleaningSortKey key;
    /// The direction a first choice of the key sorts in: names, folders and types from A, dates and sizes from the
    /// newest and largest.
    bool startsAscending;
    Paths ascending;
    // This is not simply the ascending list reversed. By size, both same.data files are 20 bytes:
    // they open the ascending list as A, Z and close the descending list still as A, Z.
    Paths descending;
};

// Equal keys always fall back to the ascending relative path, in both directions.
const SortOrder kOrders[] = {
    {CleaningSortKey::name,
     true,
     {"A/alpha.txt", "Z/beta.data", "A/same.data", "Z/same.data"},
     {"A/same.data", "Z/same.data", "Z/beta.data", "A/alpha.txt"}},
    {CleaningSortKey::directory,
     true,
     {"A/alpha.txt", "A/same.data", "Z/beta.data", "Z/same.data"},
     {"Z/beta.data", "Z/same.data", "A/alpha.txt", "A/same.data"}},
    {CleaningSortKey::type,
     true,
     {"A/same.data", "Z/beta.data", "Z/same.data", "A/alpha.txt"},
     {"A/alpha.txt", "A/same.data", "Z/beta.data", "Z/same.data"}},
    {CleaningSortKey::modified,
     false,
     {"A/same.data", "Z/same.data", "A/alpha.txt", "Z/beta.data"},
     {"Z/beta.data", "A/alpha.txt", "A/same.data", "Z/same.data"}},
    {CleaningSortKey::size,
     false,
     {"A/same.data", "Z/same.data", "A/alpha.txt", "Z/beta.data"},
     {"Z/beta.data", "A/alpha.txt", "A/same.data", "Z/same.data"}},
};

} // namespace

// Scans four small files once, then changes sort key, search text and tab while comparing against
// ids and a selection taken at the start. The mover must end with no calls, which shows that none
// of these view changes touched a file.
void checkSorting(CheckRun &run)
{
    const Fixture fixture = makeFixture(run.canonicalRoot / "sorting", {});
    const std::filesystem::path &home = fixture.home;
    std::filesystem::create_directories(home / "A");
    std::filesystem::create_directories(home / "Z");
    // The two same.data files agree in name, type, size and time and differ only in folder, so
    // they tie under four of the five keys. The other two files have distinct sizes and times,
    // with the larger one also the newer.
    const struct
    {
        const char *path;
        std::size_t bytes;
        double modified;
    } files[] = {
        {"A/alpha.txt", 30, 3000}, {"A/same.data", 20, 2000}, {"Z/beta.data", 40, 4000}, {"Z/same.data", 20, 2000}};
    for (const auto &file : files) {
        writeText(home / file.path, std::string(file.bytes, 'A'));
        // Set after the content is written, since writing would move the modification time to the
        // present.
        setModified(home / file.path, file.modified);
    }
    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = run.makeMover(fixture);
    SpaceCleaningModel &model = run.makeModel(fixture, mover);
    model.scan().openScopeEditor(true);
    model.scan().addScanDirectories({folderURL(home / "A"), folderURL(home / "Z")});
    model.scan().applyScopeDraft();
    model.scan().startScan();
    awaitIdle(model);
    model.results().selectTab(CleaningResultTab::reviewable);
    const CleaningItemDisplay *hidden = rowAt(model.results().items(), home / "Z/same.data");
    if (!hidden)
        throw CheckError("the scan listed no row for Z/same.data");
    // The id outlives the row pointer, which is not used again once the list is sorted and
    // filtered. This row is the one the later search for "alpha" hides.
    const ZazovoruVoda::Uuid hiddenID = hidden->id;
    model.results().toggleItemSelection(hiddenID);
    // Both baselines are copies, and the ids are held as a set, so reordering the rows cannot make
    // the later comparisons fail while a lost or added row would.
    const CleaningIDSet identities = idSet(model.results().items());
    const CleaningIDSet selection = model.results().selectedIDs();

    run.record(identities.size() == 4 && model.results().sortKey() == CleaningSortKey::size &&
                   !model.results().sortAscending(),
               QStringLiteral("fresh results use descending file size without changing the candidate identities"));
    // The model starts on size and the table starts with name, so the first choice is a real
    // change of key. The table ends with size, which leaves the model sorted by descending size
    // for the checks after the loop.
    for (const SortOrder &order : kOrders) {
        const QString raw = QString::fromUtf8(rawValue(order.key).data(), int(rawValue(order.key).size()));
        model.results().setSortKey(order.key);
        run.record(model.results().sortKey() == order.key && model.results().sortAscending() == order.startsAscending,
                   QStringLiteral("choosing ") + raw + QStringLiteral(" uses its expected initial sort direction"));
        // Keys that start descending need one more choice to reach the ascending order. For
        // modified the sequence is descending, ascending, descending; for name it is ascending,
        // then descending.
        if (!model.results().sortAscending())
            model.results().setSortKey(order.key);
        run.record(visibleRelativePaths(model, home) == order.ascending,
                   raw + QStringLiteral(" ascending follows scanned metadata with stable equal-key paths"));
        // At this point the direction is ascending in either case, so choosing the same key again
        // must give the descending list.
        model.results().setSortKey(order.key);
        run.record(!model.results().sortAscending() && visibleRelativePaths(model, home) == order.descending,
                   QStringLiteral("clicking ") + raw +
                       QStringLiteral(" again reverses its primary order without shuffling equal-key files"));
    }

    model.results().setSearchText("alpha");
    run.record(visibleRelativePaths(model, home) == Paths{"A/alpha.txt"} && model.results().selectedIDs() == selection,
               QStringLiteral("search filters sorted results while preserving selection of a hidden file"));
    // The search still says "alpha" here, which the selected Z/same.data does not match. Unless
    // the search is cleared, the view of selected items would be empty.
    model.results().toggleOnlySelected();
    run.record(idsOf(model.results().visibleItems()) == std::vector<ZazovoruVoda::Uuid>{hiddenID} &&
                   model.results().searchText().empty() && model.results().sortKey() == CleaningSortKey::size,
               QStringLiteral("viewing selected items preserves sorting and clears an unrelated search"));
    // The fixture has no protected items, so this tab is empty while the selection made in the
    // reviewable tab has to remain.
    model.results().selectTab(CleaningResultTab::protected_);
    run.record(model.results().visibleItems().empty() && model.results().selectedIDs() == selection,
               QStringLiteral("changing result tabs never clears a selected file from another category"));
    model.results().selectTab(CleaningResultTab::reviewable);
    // Index 4 is the size row of the table, so that row must keep its place. All four files are
    // expected again, which also means the view limited to selected items has ended.
    run.record(visibleRelativePaths(model, home) == kOrders[4].descending &&
                   idSet(model.results().items()) == identities && mover.calls() == 0,
               QStringLiteral("sorting and filtering are presentation-only and retain all original candidates "
                              "without processing files"));
}

// Keeps one model running and opens a new one after each change, so each new model shows what the
// next start would read. The new models are inspected without waiting, because the preference must
// be there as soon as they are built.
void checkRememberedMethod(CheckRun &run)
{
    using ZazovoruVoda::SpaceCleaningMethod;
    const Fixture fixture = makeFixture(run.canonicalRoot / "method-preference", {});
    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = run.makeMover(fixture);
    SpaceCleaningModel &running = run.makeModel(fixture, mover);
    running.processing().setMethod(SpaceCleaningMethod::permanent);
    // The method was already permanent when the box is ticked, so ticking it has to save the
    // current method and not wait for the next change. The acknowledgement must stay off in the
    // new model, since a remembered method is not a consent.
    running.processing().setRememberMethod(true);
    const SpaceCleaningModel &afterRemember = run.makeModel(fixture, mover);
    run.record(afterRemember.processing().method() == SpaceCleaningMethod::permanent &&
                   afterRemember.processing().rememberMethod() && !afterRemember.acknowledgement() &&
                   mover.calls() == 0,
               QStringLiteral("the standalone remember checkbox saves immediately without requiring any cleanup or "
                              "consenting to deletion"));

    // The remember flag is left on and not set again: a change of method alone has to reach the
    // stored preference.
    running.processing().setMethod(SpaceCleaningMethod::trash);
    const SpaceCleaningModel &afterChange = run.makeModel(fixture, mover);
    run.record(afterChange.processing().method() == SpaceCleaningMethod::trash &&
                   afterChange.processing().rememberMethod(),
               QStringLiteral("changing a remembered method updates the next-session preference immediately"));

    // The order matters. Permanent is chosen while remembering is still on, so it becomes the
    // stored method first; finding Trash in the next model then proves that unticking dropped it,
    // and not that Trash was left over from the step before.
    running.processing().setMethod(SpaceCleaningMethod::permanent);
    running.processing().setRememberMethod(false);
    const SpaceCleaningModel &afterForget = run.makeModel(fixture, mover);
    run.record(running.processing().method() == SpaceCleaningMethod::permanent &&
                   !running.processing().rememberMethod() &&
                   afterForget.processing().method() == SpaceCleaningMethod::trash &&
                   !afterForget.processing().rememberMethod(),
               QStringLiteral("unchecking remember keeps the current method but restores Trash as the next-session "
                              "default"));
}

} // namespace QuorvelDarireri::SpaceCleaningModelChecks
