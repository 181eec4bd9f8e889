// Recommendations against the automatic selection, then what the scope editor and a test-purpose declaration may do
// to a finished review: one global scan of a home with a package cache, an installer, a download and a test build.
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace QuorvelDarireri::SpaceCleaningModelChecks {

namespace {

constexpr double kManualDate = 1'700'000'000;

struct ScopePolicy
{
    Fixture fixture;
    ZazovoruVoda::FakeSpaceCleaningFileOperator *mover = nullptr;
    SpaceCleaningModel *model = nullptr;
    std::vector<ZazovoruVoda::Uuid> identities;
    CleaningIDSet initialSelection;
};

void checkRecommendations(CheckRun &run, ScopePolicy &policy)
{
    SpaceCleaningModel &model = *policy.model;
    const std::filesystem::path manual = policy.fixture.home / "Downloads/manual.data";
    run.record(model.selectedIDs().size() == 1 &&
                   std::all_of(model.selectedItems().begin(), model.selectedItems().end(),
                               [](const auto &row) { return row.group == CleaningResultGroup::rebuildable; }) &&
                   policy.mover->calls() == 0,
               QStringLiteral("complete scan defaults only verified cache into selection and never starts cleanup"));

    const CleaningItemDisplay *found = firstOfKind(model.items(), ZazovoruVoda::SpaceCleaningKind::installerPackage);
    if (!found)
        throw CheckError("the scan listed no installer package");
    const CleaningItemDisplay installer = *found;
    CleaningIDSet expectedRecommendations = policy.initialSelection;
    expectedRecommendations.insert(installer.id);
    run.record(model.resultTab() == CleaningResultTab::recommended &&
                   model.recommendedIDs() == expectedRecommendations &&
                   idSet(model.visibleItems()) == model.recommendedIDs() && model.recommendedItems().size() == 2 &&
                   model.automaticallySelectedIDs() == policy.initialSelection &&
                   !model.selectedIDs().contains(installer.id) && installer.isManualSuggestion(),
               QStringLiteral("recommendations include an installer for manual selection while only verified cache "
                              "is preselected"));
    run.record(model.resultsSummary().find("1 项可重建缓存已预选") != std::string::npos &&
                   model.resultsSummary().find("1 项需手动选择") != std::string::npos,
               QStringLiteral("report distinguishes cleanup suggestions from the smaller automatic selection"));
    bool preselectedUntagged = true;
    for (const CleaningItemDisplay &row : model.recommendedItems())
        if (policy.initialSelection.contains(row.id) && model.isManualRecommendation(row))
            preselectedUntagged = false;
    run.record(model.isManualRecommendation(installer) && preselectedUntagged,
               QStringLiteral("only suggestions that are never preselected carry the manual-selection row tag"));

    model.selectTab(CleaningResultTab::reviewable);
    const bool manualVisible =
        std::any_of(model.visibleItems().begin(), model.visibleItems().end(),
                    [&manual](const auto &each) { return std::filesystem::path(each.url.path()) == manual; });
    bool noneRecommended = true;
    for (const CleaningItemDisplay &row : model.visibleItems())
        noneRecommended = noneRecommended && !model.recommendedIDs().contains(row.id);
    run.record(manualVisible && noneRecommended && model.selectedIDs() == policy.initialSelection,
               QStringLiteral("other-files filtering excludes recommendations and preserves the user's selection"));

    model.toggleVisibleSelection();
    run.record(std::all_of(policy.initialSelection.begin(), policy.initialSelection.end(),
                           [&model](const auto &id) { return model.selectedIDs().contains(id); }) &&
                   model.selectedCount() == 2,
               QStringLiteral("selecting visible manual files keeps the recommended selection from the other filter"));

    model.setSearchText("no-matching-file");
    model.toggleOnlySelected();
    run.record(model.searchText().empty() && int(model.visibleItems().size()) == model.selectedCount(),
               QStringLiteral("viewing selected files clears an unrelated search and shows the entire cleanup "
                              "selection"));

    model.toggleOnlySelected();
    model.toggleVisibleSelection();
    model.selectTab(CleaningResultTab::recommended);
    run.record(model.selectedIDs() == policy.initialSelection,
               QStringLiteral("deselecting the visible manual files does not clear recommendations"));

    const CleaningItemDisplay *row = rowAt(model.items(), manual);
    if (!row)
        throw CheckError("the scan listed no row for manual.data");
    run.record(row->kind == ZazovoruVoda::SpaceCleaningKind::downloadedFile && !row->isDirectory &&
                   !row->typeLabel().empty() && std::fabs(row->modifiedDate.unixSeconds() - kManualDate) < 0.001 &&
                   row->subtitle == manual.parent_path().string(),
               QStringLiteral("result metadata exposes the scanned modification date, file type and parent folder "
                              "without repeating the file name"));
}

void checkScopeDrafts(CheckRun &run, ScopePolicy &policy)
{
    SpaceCleaningModel &model = *policy.model;
    const std::filesystem::path &home = policy.fixture.home;
    model.openScopeEditor(true);
    model.applyScopeDraft();
    run.record(model.screen() == CleaningScreen::scope && model.scopeChoice() == CleaningScopeChoice::global,
               QStringLiteral("an empty custom draft cannot replace global scanning"));

    model.addScanDirectories({folderURL(home / "Downloads"), folderURL(home / "Developer"),
                              folderURL(home / "Developer/Builds"), folderURL(home / "Downloads")});
    run.record(model.draftDirectories().size() == 2,
               QStringLiteral("custom directory draft deduplicates repeated and nested paths"));

    model.cancelScopeEditor();
    run.record(model.screen() == CleaningScreen::results && idsOf(model.items()) == policy.identities &&
                   model.selectedIDs() == policy.initialSelection,
               QStringLiteral("cancelling custom scope preserves identities, selection and results"));

    model.openScopeEditor();
    model.applyScopeDraft();
    run.record(model.screen() == CleaningScreen::results && model.selectedIDs() == policy.initialSelection,
               QStringLiteral("saving unchanged scope preserves the review"));

    const auto test = std::find_if(model.items().begin(), model.items().end(),
                                   [](const CleaningItemDisplay &row) { return row.needsPurposeConfirmation; });
    if (test == model.items().end())
        throw CheckError("the scan listed no test application that needs a purpose declaration");
    const ZazovoruVoda::Uuid testID = test->id;
    model.presentPurposeReview(testID);
    model.setAcknowledgement(true);
    model.confirmTestPurpose(testID);
    awaitIdle(model);
    const CleaningItemDisplay *declared = rowWithID(model.items(), testID);
    run.record(declared && declared->isSelectable && model.selectedIDs() == policy.initialSelection &&
                   idsOf(model.items()) == policy.identities,
               QStringLiteral("individual test declaration rechecks one package without selecting it or replacing "
                              "other identities"));

    model.openScopeEditor(true);
    model.addScanDirectories({folderURL(home / "Downloads"), folderURL(home / "Developer")});
    model.applyScopeDraft();
    run.record(model.screen() == CleaningScreen::start && model.items().empty() && model.selectedIDs().empty() &&
                   model.scopeChoice() == CleaningScopeChoice::custom,
               QStringLiteral("committing changed scope clears stale results and returns home without scanning"));

    SpaceCleaningModel &restarted = run.makeModel(policy.fixture, *policy.mover);
    awaitIdle(restarted);
    run.record(restarted.scopeChoice() == CleaningScopeChoice::custom && restarted.customDirectories().size() == 2,
               QStringLiteral("security-scoped custom directory bookmarks survive a model restart"));

    restarted.startScan();
    awaitIdle(restarted);
    run.record(restarted.items().size() == 3 && restarted.selectedIDs().empty() && policy.mover->calls() == 0 &&
                   restarted.recommendedItems().size() == 1 &&
                   restarted.recommendedItems().begin()->kind == ZazovoruVoda::SpaceCleaningKind::installerPackage,
               QStringLiteral("restored custom scope scans both folders without including global cache locations"));
    if (restarted.items().size() != 3)
        std::printf("DETAIL restored custom scope=[%s]\n", describeItems(restarted.items(), home).c_str());

    restarted.selectScopeChoice(CleaningScopeChoice::global);
    run.record(restarted.screen() == CleaningScreen::start && restarted.scopeChoice() == CleaningScopeChoice::global &&
                   restarted.customDirectories().size() == 2,
               QStringLiteral("switching back to global keeps remembered custom folders available"));
}

} // namespace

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
    policy.model->startScan();
    awaitIdle(*policy.model);
    policy.identities = idsOf(policy.model->items());
    policy.initialSelection = policy.model->selectedIDs();
    if (policy.model->items().size() != 4)
        std::printf("DETAIL scope-policy scan=[%s]\n", describeItems(policy.model->items(), home).c_str());
    checkRecommendations(run, policy);
    checkScopeDrafts(run, policy);
}

} // namespace QuorvelDarireri::SpaceCleaningModelChecks
