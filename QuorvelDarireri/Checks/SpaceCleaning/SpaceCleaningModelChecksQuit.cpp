// Quit while a Trash move is held at the mover's gate: the move in flight ends with its record, the next never starts.
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

namespace QuorvelDarireri::SpaceCleaningModelChecks {

// Blocks the first of two selected moves at the fake mover's gate, hands the model to the quit
// routine, and samples state twice: with the gate shut, then with it open. The first sample must
// show quit still waiting on a busy model; the second must show one mover call, one trashed record
// and one file left in Downloads.
void checkQuitDuringHeldMove(CheckRun &run)
{
    const Fixture fixture = makeFixture(run.canonicalRoot / "quit", {"first.data", "second.data"});
    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = run.makeMover(fixture, true);
    SpaceCleaningModel &model = run.makeModel(fixture, mover);
    model.scan().startScan();
    awaitIdle(model);
    toggleAll(model, idsOf(model.results().items()));
    model.processing().requestCleanup();
    const bool reached = waitUntilReached(mover);

    // Shared ownership keeps the flag alive for the callback even if it runs after this function
    // has ended.
    auto returned = std::make_shared<bool>(false);
    run.options.quitHandOff(model, [returned] { *returned = true; });
    CheckWait::settle(std::chrono::milliseconds(30));
    run.record(reached && !*returned && model.isBusy() && mover.calls() == 1,
               QStringLiteral("quit waits for the current transaction and its durable result before returning"));

    mover.signalGate();
    CheckWait::until([returned] { return *returned; }, scaledCheckTime(std::chrono::seconds(20)));
    const auto records = historyRecords(fixture);
    run.record(*returned && !model.isBusy() && mover.calls() == 1 && records.size() == 1 &&
                   records.front().state == ZazovoruVoda::SpaceCleaningRecordState::trashed,
               QStringLiteral("quit completes the current verified Trash move and does not start the next selected "
                              "item"));

    int remaining = 0;
    for (const auto &entry : std::filesystem::directory_iterator(fixture.home / "Downloads"))
        remaining += entry.path().filename().string().rfind('.', 0) == 0 ? 0 : 1;
    run.record(remaining == 1 && !mover.expired(),
               QStringLiteral("the unstarted item remains intact after cancellation during a move"));
}

} // namespace QuorvelDarireri::SpaceCleaningModelChecks
