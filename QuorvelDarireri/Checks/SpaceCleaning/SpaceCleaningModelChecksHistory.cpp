// A history that cannot be read, and one that cannot be written: scanning goes on, processing stops.
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"

#include <sys/stat.h>

namespace QuorvelDarireri::SpaceCleaningModelChecks {

// The damaged file has to be in place before the model is made, so that the model meets it from
// the start. `makeFixture` does not create the data folder, hence the explicit step.
void checkInvalidHistory(CheckRun &run)
{
    const Fixture fixture = makeFixture(run.canonicalRoot / "corrupt", {"keep.data"});
    std::filesystem::create_directories(fixture.data);
    const std::string damaged = "invalid-history";
    writeText(fixture.data / "history.json", damaged);
    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = run.makeMover(fixture);
    SpaceCleaningModel &model = run.makeModel(fixture, mover);
    model.scan().startScan();
    awaitIdle(model);
    // With the row selected, an empty selection cannot be the reason why `requestCleanup` does
    // nothing.
    toggleAll(model, idsOf(model.results().items()));
    model.processing().requestCleanup();
    // Read without waiting: the refusal must already show when `requestCleanup` returns, with no
    // dialog open and no call to the mover.
    run.record(model.results().items().size() == 1 && !model.canClean() && !model.dialog() && mover.calls() == 0,
               QStringLiteral("invalid history keeps scanning available but blocks destructive operations"));
    run.record(readText(fixture.data / "history.json") == damaged,
               QStringLiteral("invalid history is retained verbatim instead of silently replaced"));
}

// Runs in two halves. The first scan works with a usable data folder, which is then replaced so
// that the cleanup meets a failing write; afterwards the folder is restored and the same model
// must recover by scanning again.
void checkFailedHistoryWrite(CheckRun &run)
{
    const Fixture fixture = makeFixture(run.canonicalRoot / "recover", {"recover.data"});
    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = run.makeMover(fixture);
    SpaceCleaningModel &model = run.makeModel(fixture, mover);
    model.scan().startScan();
    awaitIdle(model);

    // Permission bits do not stop root, which these checks run as in CI: a regular file in the data folder's place
    // makes every history write fail for any user.
    std::filesystem::remove_all(fixture.data);
    // The path now names a regular file, so `history.json` cannot be created below it.
    writeText(fixture.data, "not a folder");
    toggleAll(model, idsOf(model.results().items()));
    // Passing the current remember flag back changes the method alone.
    chooseMethod(model, ZazovoruVoda::SpaceCleaningMethod::trash, model.processing().rememberMethod());
    model.processing().requestCleanup();
    awaitIdle(model);
    // Captured before the folder is repaired, since `canClean` is expected to turn true again
    // later. The file must still be in Downloads: no move may start without its history entry.
    const bool paused =
        !model.canClean() && mover.calls() == 0 && std::filesystem::exists(fixture.home / "Downloads/recover.data");

    std::filesystem::remove(fixture.data);
    std::filesystem::create_directory(fixture.data);
    ::chmod(fixture.data.c_str(), 0700);
    model.scan().startScan();
    awaitIdle(model);
    // One further scan is allowed when the first after the repair lists nothing; the selection
    // below needs a row.
    if (model.results().items().empty()) {
        model.scan().startScan();
        awaitIdle(model);
    }
    toggleAll(model, idsOf(model.results().items()));
    run.record(paused && model.canClean(),
               QStringLiteral("a failed history write pauses processing, and the next scan reopens the history "
                              "without a restart"));
}

// The link and its target share a folder, so the scan meets both. The target must stay an ordinary
// row, while the link shows up only as a protected count of 1 and in the coverage notes.
void checkSymbolicLinkSummary(CheckRun &run)
{
    const Fixture fixture = makeFixture(run.canonicalRoot / "links", {"target.data"});
    std::filesystem::create_symlink(fixture.home / "Downloads/target.data", fixture.home / "Downloads/alias");
    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = run.makeMover(fixture);
    SpaceCleaningModel &model = run.makeModel(fixture, mover);
    model.scan().startScan();
    awaitIdle(model);
    run.record(model.scan().summarizedProtectedCount() == 1 && !hasSymbolicLinkRow(model.results().items()) &&
                   hasRowNamed(model.results().items(), "target.data") &&
                   mentionsOneSymbolicLink(model.scan().coverageNotes()),
               QStringLiteral("symbolic links are summarized by folder in the scope notes instead of listed as "
                              "protected rows"));
}

} // namespace QuorvelDarireri::SpaceCleaningModelChecks
