/*
 * Drives the model suite inside one frame: the options get their defaults, a temporary root is
 * made, the scenarios run one after another on a shared `CheckRun`, and a wind-down follows
 * whether they finished or threw. The scenarios leave their movers and models in that run, so
 * these live on until the wind-down. There the models must quit before they are destroyed, and be
 * destroyed before their folders go. The counts handed back join the run's own with those of the
 * scope-group scenario.
 */
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningRetireRule.h"

#include "ZazovoruVoda/Foundation/Uuid.h"

#include <exception>
#include <system_error>

namespace QuorvelDarireri::SpaceCleaningModelChecks {

namespace {

void prepareRoot(CheckRun &run)
{
    std::filesystem::create_directories(run.root);
    std::error_code error;
    // The folder must exist before it can be resolved. Fixtures are built below this form, so
    // their paths hold no symbolic link from the temporary folder's own location.
    run.canonicalRoot = std::filesystem::canonical(run.root, error);
    if (error)
        throw CheckError("the suite's temporary folder has no canonical path");
}

// A check that fails is only recorded and the next scenario still runs; an exception skips all
// scenarios after it.
void runScenarios(CheckRun &run)
{
    checkResultProjections(run);
    checkLargeFileMode(run);
    checkSparseFileSizes(run);
    checkDependencyLinkScope(run);
    checkRecommendationsAndScopeDrafts(run);
    checkInstallerOnlyScan(run);
    checkSorting(run);
    checkRememberedMethod(run);
    checkTrashReceiptsAndRestore(run);
    checkSecondBatch(run);
    checkRetireRule(run);
    checkPermanentDeletion(run);
    checkSimulatorInTrashBatch(run);
    checkBatchPurge(run);
    checkInvalidHistory(run);
    checkFailedHistoryWrite(run);
    checkSymbolicLinkSummary(run);
    checkQuitDuringHeldMove(run);
}

// Returns the scope-group scenario's counts, which the run adds to its own.
CheckCounts windDown(CheckRun &run)
{
    for (const auto &checked : run.models) {
        // Shared with the callback, because the wait can run out first and a late call must still
        // find a flag to set.
        auto finished = std::make_shared<bool>(false);
        // Goes to the model directly and not through `quitHandOff`, so a planted hand-off has no
        // part in the teardown.
        checked->model->prepareForQuit([finished] { *finished = true; });
        // A move held at a gate ends by itself when its gate time runs out; the wait outlasts it.
        CheckWait::until([finished] { return *finished; },
                         scaledCheckTime(SpaceCleaningCheckMover::kGateTimeout + std::chrono::seconds(5)));
    }
    const CheckCounts groups = run.options.scopeGroups ? run.options.scopeGroups() : runScopeGroupChecks();
    for (const auto &mover : run.movers)
        mover->signalGate();
    // The models end before their movers and before their folders go.
    run.models.clear();
    std::error_code ignored;
    // The error code keeps a folder that cannot be removed from throwing here, outside the `try`
    // of `runFramed`.
    std::filesystem::remove_all(run.root, ignored);
    return groups;
}

} // namespace

CheckCounts runFramed(const Options &options, const std::function<void(CheckRun &)> &scenarios)
{
    CheckRun run;
    run.options = options;
    // Only empty seams are filled, so a test can plant one and keep the defaults for the rest.
    if (!run.options.retireRule)
        run.options.retireRule = &CleaningRetireRule::retired;
    if (!run.options.projection)
        run.options.projection = [](const CleaningResultsEntryList &entries, const CleaningResultsQuery &query,
                                    const std::function<bool()> &isCancelled) {
            return CleaningResultsIndex::project(entries, query, isCancelled);
        };
    if (!run.options.quitHandOff)
        run.options.quitHandOff = [](SpaceCleaningModel &model, std::function<void()> done) {
            model.prepareForQuit(std::move(done));
        };
    run.root = checkTemporaryFolder() / ("quorvel-cleaning-model-" + ZazovoruVoda::Uuid::random().text());
    try {
        prepareRoot(run);
        scenarios(run);
    } catch (const std::exception &error) {
        // An exception counts as one failed check, so a run cut short cannot end with zero
        // failures.
        run.record(false, QStringLiteral("space cleaning model check setup or execution: ") +
                              QString::fromStdString(error.what()));
    }
    const CheckCounts groups = windDown(run);
    return {run.checks + groups.checks, run.failures + groups.failures};
}

CheckCounts runWith(const Options &options)
{
    return runFramed(options, &runScenarios);
}

void run(CheckCounts &counts, const QStringList &)
{
    // Assigns rather than adds: whatever `counts` held before is replaced.
    counts = runWith({});
}

} // namespace QuorvelDarireri::SpaceCleaningModelChecks
