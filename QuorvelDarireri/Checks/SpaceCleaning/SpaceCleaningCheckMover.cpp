/*
 * Builds the fake file operator that plays both the Trash and the simulator tool, fully set up
 * before the caller receives it. A refused address and an expired gate raise different
 * CheckMoverError values, so a check can tell which of them stopped a move.
 */
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningCheckMover.h"

#include "QuorvelDarireri/Checks/Harness/CheckFakeTrash.h"

namespace QuorvelDarireri::SpaceCleaningCheckMover {

std::unique_ptr<ZazovoruVoda::FakeSpaceCleaningFileOperator>
make(std::filesystem::path root, std::filesystem::path trash, bool gateFirst, std::chrono::milliseconds gateTimeout)
{
    using Fake = ZazovoruVoda::FakeSpaceCleaningFileOperator;
    auto mover = std::make_unique<Fake>(std::move(root), std::move(trash));
    mover->naming = Fake::TrashNaming::uuidAndName;
    mover->trashBelowRoot = true;
    mover->marksFolders = true;
    mover->refuse = [](const ZazovoruVoda::SpaceCleaningURL &) { throw CheckMoverFailure(CheckMoverError::refused); };
    mover->gate = gateFirst ? Fake::Gate::first : Fake::Gate::open;
    mover->gateTimeout = gateTimeout;
    mover->expire = [] { throw CheckMoverFailure(CheckMoverError::expired); };
    mover->simulatorBehaviour = Fake::SimulatorBehaviour::simulatorTool;
    // The duration already counts in seconds, so count() yields 30 without a conversion.
    mover->simulatorToolTimeoutSeconds = kSimulatorToolTimeout.count();
    return mover;
}

} // namespace QuorvelDarireri::SpaceCleaningCheckMover
