// Recommendations against the automatic selection, then what the scope editor and a test-purpose declaration may do
// to a finished review: one global scan of a home with a package cache, an installer, a download and a test build.
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace QuorvelDarireri::SpaceCleaningModelChecks {

namespace {

// Scans a fixture home once, then runs two groups of checks on the same finished review through a
// shared ScopePolicy. Their order matters: checkRecommendations must end with the selection back
// at its initial value, because checkScopeDrafts compares against that value. checkScopeDrafts in
// turn ends by committing a custom scope, which empties the results, and continues on a second
// model built over the same fixture. Nothing here requests a cleanup, so the fake mover's call
// count is expected to stay at zero.
constexpr double kManualDate = 1'700'000'000;

struct ScopePolicy
{
    Fixture fixture;
    // Neither pointer owns its object; both are taken from references that the run hands out, and
    // both must be set before a check group dereferences them.
    ZazovoruVoda::FakeSpaceCleaningFileOperator *mover = nullptr;
    SpaceCleaningModel *model = nullptr;
    // Row ids taken right after the scan. They are compared as a sequence, so a changed order
    // fails just like a changed id.
    std::vector<ZazovoruVoda::Uuid> identities;
    // What the scan selected by itself, captured before any check toggles a row; it is the
    // baseline for both groups.
    CleaningIDSet initialSelection;
};

// Every selection made here is undone before the function ends. A missing row throws instead of
// recording a failure, because the code after it reads that row.
void checkRecommendations(CheckRun &run, ScopePolicy &policy)
{
    SpaceCleaningModel &model = *policy.model;
    const std::filesystem::path manual = policy.fixture.home / "Downloads/manual.data";
    // The size test is needed beside all_of, which is also true for an empty selection.
    run.record(model.results().selectedIDs().size() == 1 &&
                   std::all_of(model.results().selectedItems().begin(), model.results().selectedItems().end(),
                               [](const auto &row) { return row.group == CleaningResultGroup::rebuildable; }) &&
                   policy.mover->calls() == 0,
               QStringLiteral("complete scan defaults only verified cache into selection and never starts cleanup"));

    const CleaningItemDisplay *found =
        firstOfKind(model.results().items(), ZazovoruVoda::SpaceCleaningKind::installerPackage);
    if (!found)
        throw CheckError("the scan listed no installer package");
    // Copied, so the row's values stay usable below whatever happens to the model's own list.
    const CleaningItemDisplay installer = *found;
    // The one preselected cache plus the installer makes two ids, matching the two recommended
    // rows required below. The installer must appear in this set but not in the selection.
    CleaningIDSet expectedRecommendations = policy.initialSelection;
    expectedRecommendations.insert(installer.id);
    run.record(model.results().resultTab() == CleaningResultTab::recommended &&
                   model.results().recommendedIDs() == expectedRecommendations &&
                   idSet(model.results().visibleItems()) == model.results().recommendedIDs() &&
                   model.results().recommendedItems().size() == 2 &&
                   model.results().automaticallySelectedIDs() == policy.initialSelection &&
                   !model.results().selectedIDs().contains(installer.id) && installer.isManualSuggestion(),
               QStringLiteral("recommendations include an installer for manual selection while only verified cache "
                              "is preselected"));
    // The phrases say that 1 rebuildable cache is preselected and 1 item needs manual selection.
    // Searching for substrings leaves the rest of the summary free to change.
    run.record(model.results().resultsSummary().find("1 项可重建缓存已预选") != std::string::npos &&
                   model.results().resultsSummary().find("1 项需手动选择") != std::string::npos,
               QStringLiteral("report distinguishes cleanup suggestions from the smaller automatic selection"));
    bool preselectedUntagged = true;
    for (const CleaningItemDisplay &row : model.results().recommendedItems())
        if (policy.initialSelection.contains(row.id) && model.results().isManualRecommendation(row))
            preselectedUntagged = false;
    run.record(model.results().isManualRecommendation(installer) && preselectedUntagged,
               QStringLiteral("only suggestions that are never preselected carry the manual-selection row tag"));

    model.results().selectTab(CleaningResultTab::reviewable);
    const bool manualVisible =
        std::any_of(model.results().visibleItems().begin(), model.results().visibleItems().end(),
                    [&manual](const auto &each) { return std::filesystem::path(each.url.path()) == manual; });
    // Stays true for an empty list, so the result only means something together with
    // manualVisible, which proves that at least one row is shown.
    bool noneRecommended = true;
    for (const CleaningItemDisplay &row : model.results().visibleItems())
        noneRecommended = noneRecommended && !model.results().recommendedIDs().contains(row.id);
    run.record(manualVisible && noneRecommended && model.results().selectedIDs() == policy.initialSelection,
               QStringLiteral("other-files filtering excludes recommendations and preserves the user's selection"));

    // Acts on the rows of the current tab only. The selected count goes from 1 to 2: one file
    // joins the cache, which is hidden on this tab and must keep its selection.
    model.results().toggleVisibleSelection();
    run.record(std::all_of(policy.initialSelection.begin(), policy.initialSelection.end(),
                           [&model](const auto &id) { return model.results().selectedIDs().contains(id); }) &&
                   model.results().selectedCount() == 2,
               QStringLiteral("selecting visible manual files keeps the recommended selection from the other filter"));

    // This text is meant to match nothing. If switching to the selected-only view kept it, the
    // list would be empty while two items are selected, and the size comparison would fail.
    model.results().setSearchText("no-matching-file");
    model.results().toggleOnlySelected();
    run.record(model.results().searchText().empty() &&
                   int(model.results().visibleItems().size()) == model.results().selectedCount(),
               QStringLiteral("viewing selected files clears an unrelated search and shows the entire cleanup "
                              "selection"));

    // The selected-only view has to be left first. It shows the cache as well, so toggling the
    // visible rows there would act on the whole selection and not just on the manual file.
    model.results().toggleOnlySelected();
    model.results().toggleVisibleSelection();
    model.results().selectTab(CleaningResultTab::recommended);
    run.record(model.results().selectedIDs() == policy.initialSelection,
               QStringLiteral("deselecting the visible manual files does not clear recommendations"));

    const CleaningItemDisplay *row = rowAt(model.results().items(), manual);
    if (!row)
        throw CheckError("the scan listed no row for manual.data");
    // The date was set on the file before the scan and comes back as floating-point seconds, hence
    // a tolerance of a millisecond instead of equality. The subtitle must be the parent folder
    // alone.
    run.record(row->kind == ZazovoruVoda::SpaceCleaningKind::downloadedFile && !row->isDirectory &&
                   !row->typeLabel().empty() && std::fabs(row->modifiedDate.unixSeconds() - kManualDate) < 0.001 &&
                   row->subtitle == manual.parent_path().string(),
               QStringLiteral("result metadata exposes the scanned modification date, file type and parent folder "
                              "without repeating the file name"));
}

// Needs the selection exactly as the scan made it. Edits that must keep the review come first
// (empty draft, cancel, unchanged save, test declaration); the save that discards it follows,
// since the earlier steps still need its rows.
void checkScopeDrafts(CheckRun &run, ScopePolicy &policy)
{
    SpaceCleaningModel &model = *policy.model;
    const std::filesystem::path &home = policy.fixture.home;
    model.scan().openScopeEditor(true);
    // No folder has been added yet, so applying must be refused: the editor stays on screen and
    // the scope remains global.
    model.scan().applyScopeDraft();
    run.record(model.screen() == CleaningScreen::scope && model.scan().scopeChoice() == CleaningScopeChoice::global,
               QStringLiteral("an empty custom draft cannot replace global scanning"));

    // Four entries must shrink to two: Downloads is given twice, and Developer/Builds already lies
    // inside Developer.
    model.scan().addScanDirectories({folderURL(home / "Downloads"), folderURL(home / "Developer"),
                                     folderURL(home / "Developer/Builds"), folderURL(home / "Downloads")});
    run.record(model.scan().draftDirectories().size() == 2,
               QStringLiteral("custom directory draft deduplicates repeated and nested paths"));

    model.scan().cancelScopeEditor();
    run.record(model.screen() == CleaningScreen::results && idsOf(model.results().items()) == policy.identities &&
                   model.results().selectedIDs() == policy.initialSelection,
               QStringLiteral("cancelling custom scope preserves identities, selection and results"));

    // The cancelled draft never took effect, so the scope in force is still global and applying it
    // changes nothing. A save that always cleared the results would fail here.
    model.scan().openScopeEditor();
    model.scan().applyScopeDraft();
    run.record(model.screen() == CleaningScreen::results && model.results().selectedIDs() == policy.initialSelection,
               QStringLiteral("saving unchanged scope preserves the review"));

    const auto test = std::find_if(model.results().items().begin(), model.results().items().end(),
                                   [](const CleaningItemDisplay &row) { return row.needsPurposeConfirmation; });
    if (test == model.results().items().end())
        throw CheckError("the scan listed no test application that needs a purpose declaration");
    // The id is copied because the confirmation below starts a recheck that may replace rows. The
    // iterator is not used after that; the row is looked up again by id.
    const ZazovoruVoda::Uuid testID = test->id;
    model.results().presentPurposeReview(testID);
    model.setAcknowledgement(true);
    model.results().confirmTestPurpose(testID);
    awaitIdle(model);
    const CleaningItemDisplay *declared = rowWithID(model.results().items(), testID);
    // The null test comes first, so a vanished row fails the check instead of being dereferenced.
    // The package must become selectable while the selection itself stays as it was.
    run.record(declared && declared->isSelectable && model.results().selectedIDs() == policy.initialSelection &&
                   idsOf(model.results().items()) == policy.identities,
               QStringLiteral("individual test declaration rechecks one package without selecting it or replacing "
                              "other identities"));

    // The folders drafted earlier went away with the cancel, so they are added again. There is no
    // wait after applying: the commit must return to the start screen without beginning a scan.
    model.scan().openScopeEditor(true);
    model.scan().addScanDirectories({folderURL(home / "Downloads"), folderURL(home / "Developer")});
    model.scan().applyScopeDraft();
    run.record(model.screen() == CleaningScreen::start && model.results().items().empty() &&
                   model.results().selectedIDs().empty() && model.scan().scopeChoice() == CleaningScopeChoice::custom,
               QStringLiteral("committing changed scope clears stale results and returns home without scanning"));

    // A second model over the same fixture. It is never told about the custom scope, so the two
    // folders it reports must come from what the first model stored.
    SpaceCleaningModel &restarted = run.makeModel(policy.fixture, *policy.mover);
    awaitIdle(restarted);
    run.record(restarted.scan().scopeChoice() == CleaningScopeChoice::custom &&
                   restarted.scan().customDirectories().size() == 2,
               QStringLiteral("security-scoped custom directory bookmarks survive a model restart"));

    restarted.scan().startScan();
    awaitIdle(restarted);
    // Three rows are the four of the global scan minus the pip cache, which lies under .cache,
    // outside both folders. With the cache gone nothing is preselected and the installer is the
    // only recommendation. The size test precedes begin(), so an empty list is never dereferenced.
    run.record(restarted.results().items().size() == 3 && restarted.results().selectedIDs().empty() &&
                   policy.mover->calls() == 0 && restarted.results().recommendedItems().size() == 1 &&
                   restarted.results().recommendedItems().begin()->kind ==
                       ZazovoruVoda::SpaceCleaningKind::installerPackage,
               QStringLiteral("restored custom scope scans both folders without including global cache locations"));
    if (restarted.results().items().size() != 3)
        std::printf("DETAIL restored custom scope=[%s]\n", describeItems(restarted.results().items(), home).c_str());

    restarted.scan().selectScopeChoice(CleaningScopeChoice::global);
    run.record(restarted.screen() == CleaningScreen::start &&
                   restarted.scan().scopeChoice() == CleaningScopeChoice::global &&
                   restarted.scan().customDirectories().size() == 2,
               QStringLiteral("switching back to global keeps remembered custom folders available"));
}

} // namespace

// Sets up a home that should yield four rows: a manual file, an installer, a pip cache and a test
// build. All files and dates must be in place before startScan, since the checks read what that
// one scan found.
void checkRecommendationsAndScopeDrafts(CheckRun &run)
{
    ScopePolicy policy;
    policy.fixture = makeFixture(run.canonicalRoot / "scope-policy", {"manual.data", "installer.deb"});
    const std::filesystem::path &home = policy.fixture.home;
    // The pip cache lives in the XDG cache folder here; a test build keeps its .desktop-less bundle layout.
    writeFile(home / ".cache/pip/http-v2/cache", "owned fixture");
    writeFile(home / "Developer/Builds/OnlyTest.app/Contents/MacOS/OnlyTest", "owned fixture");
    setModified(home / "Downloads/manual.data", kManualDate);
    policy.mover = &run.makeMover(policy.fixture);
    policy.model = &run.makeModel(policy.fixture, *policy.mover);
    policy.model->scan().startScan();
    awaitIdle(*policy.model);
    // Both snapshots are taken once the model is idle and before the first check, because the
    // checks change the selection.
    policy.identities = idsOf(policy.model->results().items());
    policy.initialSelection = policy.model->results().selectedIDs();
    // An unexpected row count is only printed here, not recorded as a failure; the listing helps
    // explain the checks that then fail.
    if (policy.model->results().items().size() != 4)
        std::printf("DETAIL scope-policy scan=[%s]\n", describeItems(policy.model->results().items(), home).c_str());
    checkRecommendations(run, policy);
    checkScopeDrafts(run, policy);
}

} // namespace QuorvelDarireri::SpaceCleaningModelChecks
