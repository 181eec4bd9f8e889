#pragma once

#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"

#include <chrono>
#include <filesystem>
#include <memory>

namespace QuorvelDarireri {

/// The Trash and simulator tool of the cleaning model suite: the one fixture Trash, accepting only items below
/// `root` (and keeping its own Trash below it too), moving them into `trash` under a fresh name, and handing the
/// deletion of a simulator device to the simulator tool the environment names, as the production mover does. With
/// `gateFirst` the first Trash move waits at the gate until `signalGate()`, for at most the gate time. Refusals and
/// an expired gate throw `CheckMoverFailure`.
namespace SpaceCleaningCheckMover {

/// The longest a held move waits before it gives up (stretched in a sanitizer build).
constexpr std::chrono::seconds kGateTimeout{10};
/// The longest a simulator deletion waits for the tool before the outcome counts as unknown.
constexpr std::chrono::duration<double> kSimulatorToolTimeout{30};

std::unique_ptr<ZazovoruVoda::FakeSpaceCleaningFileOperator> make(std::filesystem::path root,
                                                                  std::filesystem::path trash, bool gateFirst,
                                                                  std::chrono::milliseconds gateTimeout = kGateTimeout);

} // namespace SpaceCleaningCheckMover
} // namespace QuorvelDarireri
