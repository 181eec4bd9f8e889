// Scopes: a custom folder reached through a dependency link never exposes the link's target, before or after reload.
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"

namespace QuorvelDarireri::SpaceCleaningModelChecks {

// Selects a folder through a linked node_modules, scans, and repeats the scan in a second model
// that gets the folder from the saved scope. Both scans must list nothing and report why.
void checkDependencyLinkScope(CheckRun &run)
{
    const Fixture fixture = makeFixture(run.canonicalRoot / "scope-alias-policy", {});
    std::filesystem::create_directories(fixture.home / "Downloads/library/subdirectory");
    std::filesystem::create_directories(fixture.home / "Developer/Project");
    writeText(fixture.home / "Downloads/library/subdirectory/keep.js", "protected through selected alias");
    // The link makes "node_modules/library/subdirectory" lead to the real folder in Downloads that
    // holds keep.js.
    std::filesystem::create_directory_symlink(fixture.home / "Downloads",
                                              fixture.home / "Developer/Project/node_modules");

    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = run.makeMover(fixture);
    SpaceCleaningModel &first = run.makeModel(fixture, mover);
    first.scan().openScopeEditor(true);
    // The path is given as written, with the link unresolved; resolved, it would look like an
    // ordinary Downloads folder.
    first.scan().addScanDirectories({ZazovoruVoda::SpaceCleaningURL::fileURL(
        (fixture.home / "Developer/Project/node_modules/library/subdirectory").string(), true)});
    first.scan().applyScopeDraft();
    first.scan().startScan();
    awaitIdle(first);
    // An empty list alone could also mean an empty folder, so a coverage issue is required too.
    run.record(
        first.results().items().empty() && !first.scan().coverageIssues().empty(),
        QStringLiteral("a selected dependency-link ancestor cannot expose its physical target as cleanup files"));

    SpaceCleaningModel &second = run.makeModel(fixture, mover);
    awaitIdle(second);
    second.scan().startScan();
    awaitIdle(second);
    // The saved path must still contain node_modules. The test for an empty list protects the call
    // to front().
    run.record(second.scan().scopeChoice() == CleaningScopeChoice::custom &&
                   !second.scan().customDirectories().empty() &&
                   second.scan().customDirectories().front().path().find("/node_modules/") != std::string::npos &&
                   second.results().items().empty() && !second.scan().coverageIssues().empty(),
               QStringLiteral("saved scope bookmarks preserve the original dependency boundary after reload"));
}

} // namespace QuorvelDarireri::SpaceCleaningModelChecks
