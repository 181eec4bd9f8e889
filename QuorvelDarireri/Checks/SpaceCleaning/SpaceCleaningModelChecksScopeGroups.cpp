// The six scope groups against the scanner's global scopes: the custom draft, the saved range in "scope.json", older
// documents without groups, and a real scan of the grouped scopes with an explicit data folder beside them. Its own
// fixture and counters; the suite's wind-down adds its counts.
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <set>

namespace QuorvelDarireri::SpaceCleaningModelChecks {

namespace {

using ZazovoruVoda::SpaceCleaningScope;
using ZazovoruVoda::SpaceCleaningScopeKind;
using ZazovoruVoda::SpaceCleaningURL;
using Groups = std::set<CleaningScopeGroup>;

// The roles of the fixture's files; where the Linux places moved a location the fixture uses the Linux one (videos
// for movies, the XDG cache and data folders for the library's caches and application support).
const char *const kGroupFixtureFiles[] = {
    "Downloads/download.txt",
    "Documents/document.txt",
    "Public/shared.txt",
    "Desktop/desktop.txt",
    "Pictures/photo.txt",
    "Music/audio.txt",
    "Videos/movie.txt",
    "Extra/selected.txt",
    ".cache/pip/http-v2/cache",
    "Developer/Project/node_modules/library/index.js",
    "Applications/Keep.app/Contents/keep.data",
    "ReleaseArchives/release.dmg",
    ".local/share/ScopeApp/user-note.txt",
    ".local/share/ScopeApp/ReleaseArchives/1.0/release.dmg",
};

// Turns each scope into "path|kind|title" so that two lists compare as plain text. Order and
// duplicates count: the same scopes in another order are a difference.
std::vector<std::string> scopeDefinitions(const std::vector<SpaceCleaningScope> &scopes)
{
    std::vector<std::string> texts;
    for (const SpaceCleaningScope &scope : scopes)
        texts.push_back(scope.directory.standardized().path() + "|" + std::string(ZazovoruVoda::rawValue(scope.kind)) +
                        "|" + scope.title);
    return texts;
}

// Keeps order and duplicates, so comparing two results also tests that folders come back in the
// order they were saved.
std::vector<std::string> standardizedPaths(const std::vector<SpaceCleaningURL> &urls)
{
    std::vector<std::string> paths;
    for (const SpaceCleaningURL &url : urls)
        paths.push_back(url.standardized().path());
    return paths;
}

// Drops order and duplicates, for comparisons where just the set of folders matters.
std::set<std::string> pathSet(const std::vector<SpaceCleaningURL> &urls)
{
    const auto paths = standardizedPaths(urls);
    return {paths.begin(), paths.end()};
}

// An empty list gives false, so a negated call says nothing about whether the scan found anything
// at all.
bool hasCandidate(const std::vector<ZazovoruVoda::SpaceCleaningCandidate> &candidates,
                  const std::function<bool(const ZazovoruVoda::SpaceCleaningCandidate &)> &test)
{
    return std::any_of(candidates.begin(), candidates.end(), test);
}

// State handed from segment to segment, which must run in order: the draft segment fills the
// context and both scope lists, the saved-range segment reads them and fills the expected files,
// and the grouped scan reads those again at the end. The models hold a bare pointer to the mover,
// and being declared after it they are destroyed before it.
struct GroupRun
{
    std::int64_t checks = 0;
    std::int64_t failures = 0;
    std::filesystem::path root;
    std::filesystem::path home;
    std::filesystem::path state;
    std::unique_ptr<ZazovoruVoda::FakeSpaceCleaningFileOperator> mover;
    std::vector<std::unique_ptr<CheckedModel>> models;
    // Every call that turns a selection into scan scopes gets this same context. Otherwise two
    // scope lists could differ for reasons that have nothing to do with the selection.
    ZazovoruVoda::SpaceCleaningContext context;
    std::vector<SpaceCleaningScope> globalScopes;
    std::vector<SpaceCleaningScope> savedScopes;
    std::set<std::string> expectedFiles;

    void record(bool passed, const char *title)
    {
        recordCheckResult(passed, QString::fromUtf8(title), checks, failures);
    }

    // Builds a model whose saved range lives in the given folder; a second call with the same
    // folder makes a model that must restore what the first one saved. The mover has to exist
    // before the first call, since its pointer is taken here. Returned references stay valid as
    // more models are added, because the vector holds pointers and not the models themselves.
    SpaceCleaningModel &makeModel(const std::filesystem::path &data)
    {
        auto checked = std::make_unique<CheckedModel>();
        SpaceCleaningServices services;
        services.mover = mover.get();
        // Both executors belong to the same holder as the model that uses them, so they stay alive
        // as long as the holder does.
        services.workExecutor = checked->work.get();
        services.projectionExecutor = checked->projections.get();
        services.environment = ZazovoruVoda::SpaceCleaningEnvironment{};
        // Fixed empty readings keep tools and applications that happen to run on the checking
        // machine from influencing the results.
        services.toolActivity = [] { return SpaceCleaningToolReading{}; };
        services.runningApplications = [] { return std::vector<SpaceCleaningURL>{}; };
        services.progressIntervalSeconds = 0;
        checked->model = std::make_unique<SpaceCleaningModel>(data, home, std::move(services));
        models.push_back(std::move(checked));
        return *models.back()->model;
    }
    bool sameDefinitions(const std::vector<SpaceCleaningScope> &a, const std::vector<SpaceCleaningScope> &b) const
    {
        return scopeDefinitions(a) == scopeDefinitions(b);
    }
};

// Takes the scope editor through a refused save, a cancel and a real save, testing after each step
// that the active range and "scope.json" changed only when they should. It ends with a finished
// scan of Downloads, Documents and Extra, whose rows the next segment reads.
void segmentDraft(GroupRun &run, SpaceCleaningModel &primary)
{
    // The home folder and the protected archives must be set before the global scopes are derived
    // from the context below.
    run.context.homeDirectory = folderURL(run.home);
    run.context.protectedReleaseURLs = {folderURL(run.home / "ReleaseArchives")};
    run.context.simulatorToolAvailable = true;
    run.globalScopes = ZazovoruVoda::SpaceCleaningScanner::globalScopes(run.context);

    // Passing false asks about the active range, passing true about the draft. Under the global
    // choice all six groups read as included although the set of selected groups is empty.
    run.record(
        kCleaningScopeGroups.size() == 6 && primary.scan().isScopeValid() &&
            primary.scan().selectedScopeGroups().empty() &&
            std::all_of(kCleaningScopeGroups.begin(), kCleaningScopeGroups.end(),
                        [&](CleaningScopeGroup group) { return primary.scan().includesScopeGroup(group, false); }),
        "global scanning displays all six groups without creating a custom selection");
    // Exactly one group must claim each scope. With none, the scope would vanish from a grouped
    // selection; with two, unticking one group would not decide whether it is scanned.
    const bool partitioned = std::all_of(run.globalScopes.begin(), run.globalScopes.end(), [&](const auto &scope) {
        return std::count_if(kCleaningScopeGroups.begin(), kCleaningScopeGroups.end(),
                             [&](CleaningScopeGroup group) { return includes(group, scope, run.context); }) == 1;
    });
    run.record(run.sameDefinitions(primary.scan().makeScanScopes(run.context), run.globalScopes) && partitioned,
               "the six presentation groups partition the complete unchanged global scope definitions");
    const auto &documents = facts(CleaningScopeGroup::documents).locations;
    // The public-share folder is shown under its Chinese desktop name.
    bool policies = std::find(documents.begin(), documents.end(), std::string_view("~/公共")) != documents.end();
    // One flag gathers the rules over all scopes, so a single exception fails the check. The
    // caches group may hold only browser caches, package caches and diagnostics; build data,
    // release archives and installed applications must fall under development.
    for (const SpaceCleaningScope &scope : run.globalScopes) {
        if (includes(CleaningScopeGroup::caches, scope, run.context))
            policies = policies && (scope.kind == SpaceCleaningScopeKind::browserCache ||
                                    scope.kind == SpaceCleaningScopeKind::packageCache ||
                                    scope.kind == SpaceCleaningScopeKind::diagnostics);
        if (scope.kind == SpaceCleaningScopeKind::derivedData ||
            scope.kind == SpaceCleaningScopeKind::releaseArchives ||
            scope.kind == SpaceCleaningScopeKind::installedApplications)
            policies = policies && includes(CleaningScopeGroup::development, scope, run.context);
    }
    run.record(policies, "group mapping includes Public and preserves cache, build, archive and application policies");

    // The first model keeps its data in this folder, so the absence of this file shows that
    // nothing has been saved yet.
    const std::filesystem::path scopeDocument = run.state / "scope.json";
    primary.scan().openScopeEditor(true);
    run.record(!primary.scan().isScopeDraftValid() && primary.scan().draftScopeGroups().empty() &&
                   !primary.scan().includesScopeGroup(CleaningScopeGroup::downloads, true),
               "an empty custom draft does not silently inherit all global groups");
    // The draft is still invalid, so this must do nothing: the editor stays open, the choice stays
    // global and no file appears.
    primary.scan().applyScopeDraft();
    run.record(primary.scan().scopeChoice() == CleaningScopeChoice::global &&
                   primary.screen() == CleaningScreen::scope && !std::filesystem::exists(scopeDocument),
               "saving an empty custom draft cannot replace or persist the active global range");
    // The refused save left the editor open, so this still changes the same draft. The active
    // selection has to stay empty until a save.
    primary.scan().toggleDraftScopeGroup(CleaningScopeGroup::downloads);
    run.record(primary.scan().isScopeDraftValid() &&
                   primary.scan().draftScopeGroups() == Groups{CleaningScopeGroup::downloads} &&
                   primary.scan().selectedScopeGroups().empty(),
               "group toggles update only the editable draft");
    // No scan has run yet, so cancelling leads back to the start screen. The next segment cancels
    // with results present and expects the results screen instead.
    primary.scan().cancelScopeEditor();
    run.record(primary.scan().scopeChoice() == CleaningScopeChoice::global &&
                   primary.screen() == CleaningScreen::start && primary.scan().selectedScopeGroups().empty() &&
                   !std::filesystem::exists(scopeDocument),
               "cancelling the group draft preserves the active range and saved configuration");

    primary.scan().openScopeEditor(true);
    primary.scan().setDraftScopeGroup(CleaningScopeGroup::downloads, true);
    primary.scan().setDraftScopeGroup(CleaningScopeGroup::documents, true);
    // Downloads is given twice here and is also chosen as a group. Two custom folders must remain,
    // Extra and Downloads, and the scan scopes must still hold Downloads once.
    primary.scan().addScanDirectories(
        {folderURL(run.home / "Extra"), folderURL(run.home / "Downloads"), folderURL(run.home / "Downloads")});
    primary.scan().applyScopeDraft();
    // Kept so that a model restored from disk can later be compared with this exact list.
    run.savedScopes = primary.scan().makeScanScopes(run.context);
    run.record(primary.scan().scopeChoice() == CleaningScopeChoice::custom &&
                   primary.scan().selectedScopeGroups() ==
                       Groups{CleaningScopeGroup::downloads, CleaningScopeGroup::documents} &&
                   primary.scan().isScopeValid() && primary.scan().customDirectories().size() == 2,
               "saving combines selected groups with bookmarked arbitrary folders without starting a scan");
    // A vector and not a set, so that a second Downloads scope would show up. The one entry must
    // have the built-in downloads kind, not the custom one. Public appears among the names because
    // the documents group covers it along with Documents.
    std::vector<SpaceCleaningScopeKind> downloadKinds;
    std::set<std::string> names;
    for (const SpaceCleaningScope &scope : run.savedScopes) {
        if (scope.directory.lastPathComponent() == "Downloads")
            downloadKinds.push_back(scope.kind);
        names.insert(scope.directory.lastPathComponent());
    }
    run.record(downloadKinds == std::vector{SpaceCleaningScopeKind::downloads} &&
                   names == std::set<std::string>{"Downloads", "Documents", "Public", "Extra"},
               "duplicate extra folders cannot replace a selected built-in scope or change its kind");
    primary.scan().startScan();
    awaitIdle(primary);
}

// Needs the finished scan left by the draft segment. It checks those rows, tries to empty the
// saved range, and then reads "scope.json" back through new models: as saved, without its groups,
// and with nothing selected. It leaves the first model with all six groups and no extra folder,
// which is the selection the last segment scans.
void segmentSavedRange(GroupRun &run, SpaceCleaningModel &primary)
{
    const Groups saved{CleaningScopeGroup::downloads, CleaningScopeGroup::documents};
    // One file for each of the four folders in the saved range. Fixture files in unchecked places
    // such as Desktop, Pictures or Music would make the found set larger and fail the comparison.
    for (const char *path :
         {"Downloads/download.txt", "Documents/document.txt", "Public/shared.txt", "Extra/selected.txt"})
        run.expectedFiles.insert(SpaceCleaningURL::fileURL((run.home / path).string()).standardized().path());
    std::set<std::string> found;
    for (const CleaningItemDisplay &row : primary.results().items())
        found.insert(row.url.standardized().path());
    const auto download = std::find_if(primary.results().items().begin(), primary.results().items().end(),
                                       [](const CleaningItemDisplay &row) { return row.name == "download.txt"; });
    // The end test must come before the iterator is read. The kind shows that Downloads was
    // scanned under its built-in scope, even though it had also been added as an extra folder.
    const bool exact = found == run.expectedFiles && download != primary.results().items().end() &&
                       download->kind == ZazovoruVoda::SpaceCleaningKind::downloadedFile && run.mover->calls() == 0;
    run.record(exact, "the production scanner reads exactly the saved groups and extra folder without scanning "
                      "unchecked categories or moving files");
    if (!exact)
        std::printf("DETAIL saved-range actual=[%s]; expected=[Documents/document.txt, Downloads/download.txt, "
                    "Extra/selected.txt, Public/shared.txt]\n",
                    describeItems(primary.results().items(), run.home).c_str());

    // IDs taken in list order show later whether rows were replaced, dropped or reordered while
    // the editor was in use.
    const std::vector<ZazovoruVoda::Uuid> identities = idsOf(primary.results().items());
    primary.scan().openScopeEditor(false);
    for (CleaningScopeGroup group : kCleaningScopeGroups)
        primary.scan().setDraftScopeGroup(group, false);
    // A copy, since each removal below shortens the draft list that the loop would otherwise be
    // walking.
    const auto drafts = primary.scan().draftDirectories();
    for (const SpaceCleaningURL &folder : drafts)
        primary.scan().removeDraftDirectory(folder);
    // Neither a group nor a folder is left, so the save must be refused. The saved groups and the
    // listed rows stay as they were, and the editor stays open.
    primary.scan().applyScopeDraft();
    run.record(!primary.scan().isScopeDraftValid() && primary.screen() == CleaningScreen::scope &&
                   primary.scan().selectedScopeGroups() == saved && idsOf(primary.results().items()) == identities,
               "clearing every draft choice cannot overwrite the saved range or discard existing results");
    primary.scan().cancelScopeEditor();
    // The draft had been emptied, so equal sets here mean that cancelling refilled it from the
    // saved selection.
    run.record(primary.screen() == CleaningScreen::results &&
                   primary.scan().draftScopeGroups() == primary.scan().selectedScopeGroups() &&
                   idsOf(primary.results().items()) == identities,
               "cancel restores the saved group selection and returns to the unchanged results");

    // With exceptions turned off, a parse error gives a discarded value, which the next test turns
    // into a clear message. The throw ends the remaining segments and is counted as one failure.
    const nlohmann::json document = nlohmann::json::parse(readText(run.state / "scope.json"), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        throw std::runtime_error("the saved scope.json is no JSON object");
    // Entries that are not strings are passed over, and a missing field leaves the set empty, so
    // either way the comparison below decides.
    std::set<std::string> groups;
    if (document.contains("groups") && document["groups"].is_array())
        for (const auto &group : document["groups"])
            if (group.is_string())
                groups.insert(group.get<std::string>());
    // The two bookmarks stand for Extra and Downloads. Downloads is therefore stored both as a
    // group and as a folder, and neither may push out the other.
    const bool bookmarks = document.contains("bookmarks") && document["bookmarks"].is_array() &&
                           document["bookmarks"].size() == 2 &&
                           std::all_of(document["bookmarks"].begin(), document["bookmarks"].end(),
                                       [](const auto &each) { return each.is_string(); });
    run.record(bookmarks && groups == std::set<std::string>{"downloads", "documents"},
               "scope persistence retains security bookmarks alongside explicit group identifiers");

    // A second model on the same data folder gets its range from the file alone. It is awaited
    // before its scopes are read.
    SpaceCleaningModel &restored = run.makeModel(run.state);
    awaitIdle(restored);
    run.record(restored.scan().selectedScopeGroups() == saved &&
                   standardizedPaths(restored.scan().customDirectories()) ==
                       standardizedPaths(primary.scan().customDirectories()) &&
                   run.sameDefinitions(restored.scan().makeScanScopes(run.context), run.savedScopes),
               "saved groups and existing security-scoped folders restore to the same actual scan definitions");
    // Switching to global must change the scopes and still remember the custom groups. The older
    // document further down is made from the copy already parsed, so this switch cannot affect it.
    restored.scan().selectScopeChoice(CleaningScopeChoice::global);
    run.record(run.sameDefinitions(restored.scan().makeScanScopes(run.context), run.globalScopes) &&
                   restored.scan().selectedScopeGroups() == saved,
               "returning to global restores every original scope while remembering the custom choice");

    const std::filesystem::path legacyState = run.root / "LegacyState";
    std::filesystem::create_directories(legacyState);
    // The saved document without its groups, written to a folder of its own so that the current
    // state is left alone. The bookmarks for Extra and Downloads remain.
    nlohmann::json legacy = document;
    legacy.erase("groups");
    writeText(legacyState / "scope.json", legacy.dump());
    SpaceCleaningModel &legacyModel = run.makeModel(legacyState);
    awaitIdle(legacyModel);
    std::vector<SpaceCleaningURL> legacyFolders;
    for (const SpaceCleaningScope &scope : legacyModel.scan().makeScanScopes(run.context))
        legacyFolders.push_back(scope.directory);
    // A missing field must mean no groups, not all six. If it were read as all six, an old setting
    // for two folders would grow into a scan of the whole global range.
    run.record(legacyModel.scan().scopeChoice() == CleaningScopeChoice::custom &&
                   legacyModel.scan().selectedScopeGroups().empty() &&
                   standardizedPaths(legacyModel.scan().customDirectories()) ==
                       standardizedPaths(primary.scan().customDirectories()) &&
                   pathSet(legacyFolders) == pathSet(primary.scan().customDirectories()),
               "legacy custom settings without a groups field restore only their previously authorized directories");

    const std::filesystem::path emptyState = run.root / "EmptyLegacyState";
    std::filesystem::create_directories(emptyState);
    // A list of pairs that each begin with a string becomes a JSON object. The choice is custom,
    // but there are no groups, bookmarks or requested paths, so nothing is left to scan.
    writeText(emptyState / "scope.json", nlohmann::json{{"format", 1},
                                                        {"choice", "custom"},
                                                        {"bookmarks", nlohmann::json::array()},
                                                        {"requestedPaths", nlohmann::json::array()}}
                                             .dump());
    SpaceCleaningModel &emptyModel = run.makeModel(emptyState);
    emptyModel.scan().startScan();
    // The scope list is tested along with validity, so that an empty custom range cannot quietly
    // fall back to the global one.
    run.record(!emptyModel.scan().isScopeValid() && !emptyModel.isBusy() && emptyModel.results().items().empty() &&
                   emptyModel.scan().makeScanScopes(run.context).empty(),
               "an empty restored custom scope cannot trigger a global scan");

    primary.scan().openScopeEditor(true);
    for (CleaningScopeGroup group : kCleaningScopeGroups)
        primary.scan().setDraftScopeGroup(group, true);
    // The extra folders have to go too: Extra is not among the global scopes, and a scope for it
    // would spoil the exact comparison below.
    const auto folders = primary.scan().draftDirectories();
    for (const SpaceCleaningURL &folder : folders)
        primary.scan().removeDraftDirectory(folder);
    primary.scan().applyScopeDraft();
    run.record(run.sameDefinitions(primary.scan().makeScanScopes(run.context), run.globalScopes),
               "selecting all six groups produces the original global scope order and policies exactly");
}

// Scans the six groups directly through the scanner to see the candidates before the model handles
// them. It then selects development plus the data folder in the model and scans again. The user
// note must be absent from the first scan and present in the second.
void segmentGroupedScan(GroupRun &run, SpaceCleaningModel &primary)
{
    const std::vector<SpaceCleaningScope> grouped = primary.scan().makeScanScopes(run.context);
    const ZazovoruVoda::SpaceCleaningContext context = run.context;
    // The direct scan runs off the GUI thread, as the model's own does, with the production options.
    ZazovoruVoda::SerialExecutor worker;
    // The scopes and the context are captured as copies, so the worker thread does not touch state
    // that this thread also uses. The scan is never cancelled and its progress is dropped.
    auto scan = worker.submit([grouped, context](const ZazovoruVoda::CancellationToken &) {
        return ZazovoruVoda::SpaceCleaningScanner::scan(
            grouped, context,
            ZazovoruVoda::SpaceCleaningOptions::make(100'000, std::nullopt, 32, 2'592'000,
                                                     ZazovoruVoda::SpaceCleaningScanMode::cleanup, 100'000'000,
                                                     std::nullopt),
            ZazovoruVoda::Date::now(), [] { return false; }, [](const ZazovoruVoda::SpaceCleaningProgress &) {});
    });
    CheckWait::until([&scan] { return scan.isFinished(); }, scaledCheckTime(std::chrono::seconds(30)));
    const ZazovoruVoda::SpaceCleaningReport report = scan.get();
    const auto &candidates = report.candidates;
    using ZazovoruVoda::SpaceCleaningGroup;
    using ZazovoruVoda::SpaceCleaningKind;
    // Each condition has a matching place in the fixture: the pip cache, node_modules,
    // ReleaseArchives and Keep.app. The package cache must be rebuildable, and the other three
    // must be protected.
    run.record(hasCandidate(candidates,
                            [](const auto &each) {
                                return each.kind == SpaceCleaningKind::packageCache &&
                                       each.group == SpaceCleaningGroup::rebuildable;
                            }) &&
                   hasCandidate(candidates,
                                [](const auto &each) {
                                    return each.kind == SpaceCleaningKind::developmentEnvironment &&
                                           each.group == SpaceCleaningGroup::protected_;
                                }) &&
                   hasCandidate(candidates,
                                [](const auto &each) {
                                    // The slashes on both sides match a whole folder name, so a
                                    // folder that merely begins or ends with the same words does
                                    // not count.
                                    return each.url.path().find("/ReleaseArchives/") != std::string::npos &&
                                           each.group == SpaceCleaningGroup::protected_;
                                }) &&
                   hasCandidate(candidates,
                                [](const auto &each) {
                                    return each.url.lastPathComponent() == "Keep.app" &&
                                           each.group == SpaceCleaningGroup::protected_;
                                }),
               "real grouped scanning preserves recognized caches, dependency boundaries, release archives and "
               "installed-app protection");

    // The XDG data folder stands where the original kept its application support.
    const std::filesystem::path support = run.home / ".local/share";
    // The note lies right beside an archive folder inside ScopeApp. Looking for archives passes
    // close to it, which makes it a good test that discovery does not pick up its neighbours.
    const std::filesystem::path note = support / "ScopeApp/user-note.txt";
    const std::filesystem::path archives = support / "ScopeApp/ReleaseArchives";
    const std::string notePath = SpaceCleaningURL::fileURL(note.string()).standardized().path();
    run.record(!hasCandidate(candidates, [&](const auto &each) { return each.url.standardized().path() == notePath; }),
               "release-archive discovery alone never scans unrelated Application Support user content");

    primary.scan().openScopeEditor(true);
    // The comparison gives true for development and false for the other five groups, so whatever
    // was ticked before is cleared in the same pass.
    for (CleaningScopeGroup group : kCleaningScopeGroups)
        primary.scan().setDraftScopeGroup(group, group == CleaningScopeGroup::development);
    primary.scan().addScanDirectories({folderURL(support), folderURL(support)});
    primary.scan().applyScopeDraft();
    const std::string supportPath = folderURL(support).standardized().path();
    // The data folder is expected twice, first for archive discovery and then as the custom
    // folder. Unlike Downloads, where the built-in scope stands for both, the two kinds find
    // different things here, so dropping either would lose results. Adding the folder twice above
    // must still give one custom scope.
    std::vector<SpaceCleaningScopeKind> supportKinds;
    for (const SpaceCleaningScope &scope : primary.scan().makeScanScopes(run.context))
        if (scope.directory.standardized().path() == supportPath)
            supportKinds.push_back(scope.kind);
    const bool ordered =
        supportKinds == std::vector{SpaceCleaningScopeKind::releaseArchiveDiscovery, SpaceCleaningScopeKind::custom};
    run.record(ordered, "same-root archive discovery and an explicit custom folder both remain in scan order without "
                        "duplicating ordinary scopes");
    if (!ordered) {
        std::string scopes;
        for (const SpaceCleaningScope &scope : primary.scan().makeScanScopes(run.context))
            scopes += (scopes.empty() ? "" : ", ") + fixtureRelativePath(scope.directory, run.home) + "|" +
                      std::string(ZazovoruVoda::rawValue(scope.kind));
        std::printf("DETAIL support scopes=[%s]\n", scopes.c_str());
    }

    primary.scan().startScan();
    awaitIdle(primary);
    const CleaningItemDisplay *noteRow = rowAt(primary.results().items(), note);
    const CleaningItemDisplay *archiveRow = rowAt(primary.results().items(), archives);
    // Both rows are tested for null before their fields are read. The note must be a personal file
    // left for review, while the archive folder is a row of its own that cannot be selected, and
    // the file inside it is still on disk.
    const bool found = noteRow && noteRow->kind == SpaceCleaningKind::personalFile &&
                       noteRow->group == CleaningResultGroup::review && !noteRow->isDirectory && archiveRow &&
                       archiveRow->kind == SpaceCleaningKind::releaseMaterial &&
                       archiveRow->group == CleaningResultGroup::protected_ && !archiveRow->isSelectable &&
                       std::filesystem::exists(archives / "1.0/release.dmg");
    run.record(found, "an explicit Application Support scan finds user content while its discovered release archives "
                      "remain protected");
    if (!found)
        std::printf("DETAIL support scan=[%s]\n", describeItems(primary.results().items(), run.home).c_str());

    // All models in this run share one mover, so a count of zero covers each scan and each saved
    // draft so far, not just the last step.
    run.record(run.mover->calls() == 0 &&
                   std::all_of(run.expectedFiles.begin(), run.expectedFiles.end(),
                               [](const std::string &path) { return std::filesystem::exists(path); }),
               "scope selection and verification never perform cleanup transactions");
}

} // namespace

// Builds the fixture, runs the three segments in order on one model, and winds down whether or not
// they finished. Failures are counted, and the counts go back to the caller.
CheckCounts runScopeGroupChecks()
{
    GroupRun run;
    // Declared outside the try block so that the folder can still be removed when setup fails
    // halfway.
    const std::filesystem::path made =
        checkTemporaryFolder() / ("quorvel-cleaning-groups-" + ZazovoruVoda::Uuid::random().text());
    try {
        std::filesystem::create_directories(made);
        std::error_code error;
        // Found paths are compared as text with paths built from this root. Resolving links in the
        // temporary folder first keeps the two spellings the same.
        run.root = std::filesystem::canonical(made, error);
        if (error)
            throw CheckError("the scope-group folder has no canonical path");
        run.home = run.root / "Home";
        // Kept beside Home, so that "scope.json" does not lie inside the folder being scanned.
        run.state = run.root / "State";
        for (const char *path : kGroupFixtureFiles)
            writeFile(run.home / path, "owned-scope-check");
        // Must come before the first model, which takes the pointer to this mover.
        run.mover = SpaceCleaningCheckMover::make(run.root, run.root / "UnusedTrash", false);
        SpaceCleaningModel &primary = run.makeModel(run.state);
        awaitIdle(primary);
        segmentDraft(run, primary);
        segmentSavedRange(run, primary);
        segmentGroupedScan(run, primary);
    } catch (const std::exception &error) {
        // An exception skips the remaining segments but adds one failure, so a broken setup cannot
        // pass as a short run without errors.
        recordCheckResult(
            false, QStringLiteral("scope-group fixture setup or execution: ") + QString::fromStdString(error.what()),
            run.checks, run.failures);
    }
    for (const auto &checked : run.models) {
        // Shared with the callback, so the flag still exists if the model answers only after the
        // wait has given up.
        auto finished = std::make_shared<bool>(false);
        checked->model->prepareForQuit([finished] { *finished = true; });
        CheckWait::until([finished] { return *finished; }, scaledCheckTime(std::chrono::seconds(30)));
    }
    // The models go before the folder does, so none of them is still alive when its data is
    // deleted.
    run.models.clear();
    std::error_code ignored;
    // A folder that cannot be removed does not change the counts.
    std::filesystem::remove_all(made, ignored);
    return {run.checks, run.failures};
}

} // namespace QuorvelDarireri::SpaceCleaningModelChecks
