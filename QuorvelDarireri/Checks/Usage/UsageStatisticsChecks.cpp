/*
 * Adds up the nested suites and then the page scenarios, which share one fixture, so each begins
 * with the page as the one before left it. Options can swap the registry, the folder or the
 * scenarios, and can hook in between steps. Token history, connections only and unreadable
 * displays return early with a summary line of their own or the usual one; other endings, a caught
 * exception included, reach the cleanup and summary at the bottom.
 */
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsChecks.h"

#include "QuorvelDarireri/Checks/BuiltInCheckSuites.h"
#include "QuorvelDarireri/Checks/Harness/CheckNestedSuites.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsFixture.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsScenarios.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModule.h"

#include <QUuid>
#include <exception>
#include <system_error>

namespace QuorvelDarireri {

// Built on first use and kept for the rest of the program, so the returned reference stays valid.
const std::vector<std::string> &UsageStatisticsChecks::nestedSuiteNames()
{
    static const std::vector<std::string> names = {"UsagePresentationModelChecks.run",
                                                   "UsageConnectionManagerChecks.run"};
    return names;
}

// Adds to the caller's counts and does not replace them, so earlier suites' results are kept.
void UsageStatisticsChecks::run(CheckCounts &counts, const QStringList &arguments)
{
    counts += runWith({}, arguments);
}

CheckCounts UsageStatisticsChecks::runWith(const Options &options, const QStringList &arguments)
{
    // Looked up when the run starts: the built-in registry holds this very suite.
    const CheckSuiteRegistry suites = options.suites ? options.suites() : builtInCheckSuites();
    CheckCounts counts;
    // Nested suites receive the same arguments and finish before the fixture exists.
    for (const std::string &name : nestedSuiteNames())
        counts += runNestedCheckSuite(suites, name, arguments);

    const std::filesystem::path temporary =
        options.temporaryFolder.empty() ? checkTemporaryFolder() : options.temporaryFolder;
    // The UUID gives each run a folder of its own, so runs sharing a temporary folder do not touch
    // each other's documents.
    const std::filesystem::path root =
        temporary / ("quorvel-usage-ui-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
    // With both flags present token history wins, because its branch returns before this one is
    // looked at.
    const bool connectionsOnly = arguments.contains(QStringLiteral("--connections-only"));
    const bool tokenHistory = arguments.contains(QStringLiteral("--token-history-check"));
    // The fixture is local to this block, so it is destroyed before the handler runs and before
    // the root is removed below.
    try {
        UsageStatisticsFixture fixture(root);
        // Requested before the build, which is the step that writes the documents.
        if (tokenHistory)
            fixture.includeTokenLedger();
        fixture.build(options.afterDocuments);
        if (options.afterMount)
            options.afterMount(fixture);
        // A supplied scenario replaces the shared reading check as well, but its counts still go
        // through the common cleanup and summary.
        if (options.scenario) {
            counts += options.scenario(fixture, arguments);
        } else {
            // The summaries are examined only once the wait has succeeded.
            counts.record(fixture.waitForAIReadings() && fixture.allSummariesHaveReadings(),
                          QStringLiteral("isolated AI readings load without scanning automatic sources"));
            const UsagePresentationModel &displays = fixture.modules().usageAppearance->model();
            const bool displaysLoaded = !displays.storageError() && !displays.errorMessage();
            // A guard of the fixture, told only when it fails: every later scenario hides, shows and renames cards;
            // over a display document the page refuses to write, each would fail for this one reason.
            if (!displaysLoaded) {
                counts.record(false, QStringLiteral("usage card displays load from the isolated display document"));
                // The storage error is preferred; the general message is used only when there is
                // none.
                printCheckDetail(QStringLiteral("usage card displays: ") +
                                 QString::fromStdString(displays.storageError().value_or(
                                     displays.errorMessage().value_or(std::string()))));
                printCheckLine(CheckDispatch::summaryLine("Usage UI checks: ", counts));
                // Returning from here still destroys the fixture, but skips the cleanup and
                // summary at the bottom, hence the summary printed just above.
                return counts;
            }
            // Filled by position, so the order must match what Run expects.
            UsageStatisticsScenarios::Run run{
                fixture, counts, arguments, options.connector, options.afterConnectorWrite, options.afterDraftsParked};
            if (tokenHistory) {
                UsageStatisticsScenarios::tokenHistory(run);
                printCheckLine(CheckDispatch::summaryLine("Token history: ", counts));
                return counts;
            }
            UsageStatisticsScenarios::cardHeaders(run);
            UsageStatisticsScenarios::surfaceGrid(run);
            UsageStatisticsScenarios::emptyStateAndSwitches(run);
            UsageStatisticsScenarios::connectionManager(run);
            // The flag is tested only after the first four scenarios, so a connections run also
            // includes headers, grid, empty state and switches.
            if (connectionsOnly) {
                printCheckLine(CheckDispatch::summaryLine("Usage connection UI checks: ", counts));
                return counts;
            }
            UsageStatisticsScenarios::categoryCatalog(run);
            UsageStatisticsScenarios::balanceDetail(run);
            UsageStatisticsScenarios::aiDisplayDraft(run);
            UsageStatisticsScenarios::serviceDetail(run);
            UsageStatisticsScenarios::trafficEditor(run);
            UsageStatisticsScenarios::bandwagonDetail(run);
            UsageStatisticsScenarios::settingsAndHome(run);
            UsageStatisticsScenarios::browserConnector(run);
            UsageStatisticsScenarios::quitPreparation(run);
        }
    } catch (const std::exception &error) {
        // Checks recorded before the exception stay in the counts; the scenarios after it are not
        // run.
        counts.record(false, QStringLiteral("isolated usage fixture: ") + QString::fromUtf8(error.what()));
    }
    // The fixture removed its root; a root it never got to make is gone too.
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing out of the suite; a root that
    // does not exist is not an error.
    std::filesystem::remove_all(root, ignored);
    printCheckLine(CheckDispatch::summaryLine("Usage UI checks: ", counts));
    return counts;
}

} // namespace QuorvelDarireri
