#pragma once

#include "QuorvelDarireri/Checks/Harness/CheckGuiSteps.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningCandidateTable.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningResultsIndex.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace QuorvelDarireri {

class SpaceCleaningModel;

/// The model suite of the space-cleaning module: it drives the real cleaning model, scanner and history store
/// against fixture homes in a temporary folder of its own ("quorvel-cleaning-model-<UUID>"), with a fake Trash that
/// never leaves the fixture, and records every expectation as one PASS or FAIL line.
namespace SpaceCleaningModelChecks {

using RetireRule = std::function<CleaningIDSet(const std::vector<ZazovoruVoda::SpaceCleaningURL> &touched,
                                               const CleaningCandidateTable &rows)>;
/// Filters and orders entries for a query off the GUI thread; none when `isCancelled` answered true.
using ResultProjection = std::function<std::optional<CleaningResultsProjection>(
    const CleaningResultsEntryList &entries, const CleaningResultsQuery &query,
    const std::function<bool()> &isCancelled)>;
/// Hands the model over for quit and calls `done` once the hand-off has returned.
using QuitHandOff = std::function<void(SpaceCleaningModel &model, std::function<void()> done)>;

/// The seams a test plants a fault through; the defaults are the product's own behaviour.
struct Options
{
    /// The rule that decides which results a processed path makes stale (the model's own rule by default).
    RetireRule retireRule;
    /// The quit hand-off of the quit scenario (`SpaceCleaningModel::prepareForQuit` by default).
    QuitHandOff quitHandOff;
    /// The scope-group scenario the wind-down runs (the real one by default); a test of one scenario passes a stub.
    std::function<CheckCounts()> scopeGroups;
    /// The projection that the cancellation check runs on a copy of the index (the index's own by default).
    ResultProjection projection;
    /// Observes the GUI thread's steps of the result-projection scenario (none: they just run).
    CheckGuiStepObserver guiSteps;
    /// Runs after the batch purge with the fixture Trash, before the scenario reads the unrelated file it left there
    /// (none: nothing).
    std::function<void(const std::filesystem::path &trash)> afterBatchPurge;
};

/// Called by the system Trash suite after each move with the item's original place (a test plants a clash there).
using SystemTrashSeam = std::function<void(const ZazovoruVoda::SpaceCleaningURL &original)>;

/// `SpaceCleaningModelChecks.runSystemTrash`: the opt-in suite that sends two owned items through the desktop's real
/// Trash and back. It keeps its folder, and prints where, whenever something of it may still be in the Trash.
void runSystemTrash(CheckCounts &counts, const QStringList &arguments);
CheckCounts runSystemTrash();
CheckCounts runSystemTrashWith(const SystemTrashSeam &afterMove);

/// `SpaceCleaningModelChecks.run`: the whole suite; `counts` receives its checks and failures. Never throws.
void run(CheckCounts &counts, const QStringList &arguments);
/// The same with planted seams.
CheckCounts runWith(const Options &options);

} // namespace SpaceCleaningModelChecks

} // namespace QuorvelDarireri
