/*
 * Turns a check switch on the command line into a run of named suites and an exit status. A fixed
 * table holds one row per switch; the first row whose switch is present is chosen, its host is
 * prepared, and its closure then calls back into the dispatch to run suites, print lines and judge
 * the result. Suites are found by name in the registry only when a row asks for them, and a name
 * that is not registered becomes a failure instead of being skipped. Output, activation policy and
 * the accessibility probe go through the environment passed to the constructor.
 */
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <utility>

namespace QuorvelDarireri {

namespace {

using Row = CheckDispatch::Row;
using Host = CheckDispatch::Host;

// A row that runs its suites in order, prints one summary line when it has a label, and applies a rule to
// the summed counts.
Row countedRow(int number, const char *switchName, std::optional<ActivationPolicy> policy, Host host,
               std::vector<std::string> suites, std::optional<std::string> label, int (*rule)(const CheckCounts &))
{
    Row row{number, QString::fromLatin1(switchName), policy, host, {}};
    // The closure owns its suite names and label, because the row lives on in the static table
    // after this call. It captures no dispatch and gets one as an argument, so the same table
    // serves every dispatch.
    row.run = [suites = std::move(suites), label = std::move(label), rule](CheckDispatch &dispatch,
                                                                           const QStringList &arguments) {
        CheckCounts total;
        // A failing suite does not stop the loop: later suites still run, and the rule sees only
        // the sum. Suites giving 3 checks with 0 failures and 2 checks with 1 failure are judged
        // as 5 checks with 1 failure.
        for (const std::string &suite : suites)
            total += dispatch.runCounted(suite, arguments);
        // Rows 5 and 15 have no label and so print no summary here.
        if (label)
            dispatch.printSummary(*label, total);
        return std::optional<int>(rule(total));
    };
    return row;
}

// A row for one suite that answers with a status instead of counts, so there is nothing to sum or
// summarize. With `passStatusUnchanged` (row 21) the suite's own number becomes the result;
// otherwise (rows 20 and 29) it goes through `statusRule` first.
Row statusRow(int number, const char *switchName, std::optional<ActivationPolicy> policy, Host host, std::string suite,
              bool passStatusUnchanged)
{
    Row row{number, QString::fromLatin1(switchName), policy, host, {}};
    row.run = [suite = std::move(suite), passStatusUnchanged](CheckDispatch &dispatch, const QStringList &arguments) {
        const int status = dispatch.runStatus(suite, arguments);
        return std::optional<int>(passStatusUnchanged ? status : CheckDispatch::statusRule(status));
    };
    return row;
}

int countRule(const CheckCounts &counts)
{
    // The free function has the plain pointer type `countedRow` takes; the decision itself stays
    // with the class's rule, which the handwritten rows call directly.
    return CheckDispatch::countRule(counts);
}

int failureRule(const CheckCounts &counts)
{
    return CheckDispatch::failureRule(counts);
}

// Rows 3 and 4 share one task; "--update-interface-check" selects the interface-only variant.
std::optional<int> runUpdateRows(CheckDispatch &dispatch, const QStringList &arguments)
{
    // The variant is read from the arguments, not from the chosen row. With both switches given,
    // row 3 is picked because it stands first, yet this still runs the interface-only pair of
    // suites instead of all four.
    const bool interfaceOnly = arguments.contains(QStringLiteral("--update-interface-check"));
    CheckCounts total;
    if (!interfaceOnly)
        total += dispatch.runCounted("AppUpdateChecks.run", arguments);
    total += dispatch.runCounted("WorkbenchUpdatePresentationChecks.run", arguments);
    if (!interfaceOnly)
        total += dispatch.runCounted("CalendarLayoutNativeChecks.run", arguments);
    total += dispatch.runCounted("DarireriPresentationNativeChecks.run", arguments);
    dispatch.printSummary(interfaceOnly ? "Update interface checks: " : "Update and calendar checks: ", total);
    return CheckDispatch::countRule(total);
}

// The pointer part and the card checks, up to and including the "Pointer checks: " summary (rows 26 and 27).
CheckCounts runPointerSequence(CheckDispatch &dispatch, const QStringList &arguments)
{
    // The results are printed before the card suite starts, so their lines precede whatever that
    // suite writes. An unregistered pointer suite arrives here as one failed result and is printed
    // and counted like any other.
    const auto results = dispatch.runPointer("WorkbenchNativeControlHitChecks.runPointer", arguments);
    dispatch.printPointerResults(results);
    CheckCounts total = CheckDispatch::countsOf(results);
    total += dispatch.runCounted("DeviceCardActionInteractionChecks.run", arguments);
    dispatch.printSummary("Pointer checks: ", total);
    return total;
}

std::vector<Row> makeRows()
{
    // Nothing in `run` reads the policy column: a probe row relies on its policy being set before
    // `run` is called, while a prepared row gets the accessory policy from `prepareHost`.
    const auto accessory = std::optional<ActivationPolicy>(ActivationPolicy::accessory);
    const auto prohibited = std::optional<ActivationPolicy>(ActivationPolicy::prohibited);
    const std::optional<ActivationPolicy> none;
    // The order of the rows matters as well as their content, since `rowFor` returns the first
    // match. Moving a row changes which one wins when several switches are given together.
    std::vector<Row> rows;
    rows.push_back(countedRow(1, "--control-surface-check", none, Host::none, {"WorkbenchControlSurfaceChecks.run"},
                              "Control surface checks: ", countRule));
    rows.push_back(countedRow(2, "--window-menu-check", none, Host::prepared, {"WorkbenchWindowMenuChecks.run"},
                              "Window and menu checks: ", countRule));
    rows.push_back(Row{3, QStringLiteral("--update-calendar-check"), none, Host::prepared, runUpdateRows});
    rows.push_back(Row{4, QStringLiteral("--update-interface-check"), none, Host::prepared, runUpdateRows});
    rows.push_back(countedRow(5, "--calendar-deadline-editor-check", none, Host::prepared,
                              {"CalendarDeadlineEditorChecks.run"}, std::nullopt, countRule));
    rows.push_back(countedRow(6, "--calendar-layout-check", none, Host::prepared, {"CalendarLayoutNativeChecks.run"},
                              "Calendar layout checks: ", countRule));
    rows.push_back(countedRow(7, "--mini-activation-check", none, Host::prepared,
                              {"WorkbenchTopEntryChecks.runMiniActivation"}, "Mini activation checks: ", countRule));
    rows.push_back(countedRow(8, "--process-presentation-check", none, Host::none,
                              {"DeviceProcessPresentationChecks.run"}, "Process presentation checks: ", countRule));
    // Row 9 runs synchronously before any event loop; the entry point calls its `run` directly.
    rows.push_back(countedRow(9, "--module-navigation-check", none, Host::none, {"WorkbenchModuleNavigationChecks.run"},
                              "Module navigation checks: ", countRule));
    {
        Row row{10, QStringLiteral("--interaction-feedback-check"), none, Host::prepared, {}};
        row.run = [](CheckDispatch &dispatch, const QStringList &arguments) {
            CheckCounts total = dispatch.runCounted("DeviceCardActionInteractionChecks.run", arguments);
            // The pointer lines are held back until the chart checks have run.
            const auto pointer = dispatch.runPointer("WorkbenchNativeControlHitChecks.runPointer", arguments);
            total += CheckDispatch::countsOf(pointer);
            total += dispatch.runCounted("WorkbenchChartPerformanceChecks.run", arguments);
            dispatch.printPointerResults(pointer);
            dispatch.printSummary("Interaction feedback checks: ", total);
            return std::optional<int>(CheckDispatch::countRule(total));
        };
        rows.push_back(std::move(row));
    }
    // The part in parentheses belongs to the registered name and is not parsed. "(fluid)" here and
    // "(fixed)" in the next row are two separate registry entries, and a name that differs in any
    // character is not found.
    rows.push_back(countedRow(11, "--home-fluid-check", none, Host::prepared,
                              {"WorkbenchResponsiveLayoutChecks.run(fluid)"}, "Fluid home checks: ", countRule));
    rows.push_back(countedRow(12, "--home-resize-check", none, Host::prepared,
                              {"WorkbenchResponsiveLayoutChecks.run(fixed)"}, "Home resize checks: ", countRule));
    rows.push_back(
        countedRow(13, "--home-feedback-check", accessory, Host::probe,
                   {"UsageStatisticsChecks.run", "WorkbenchDateInputChecks.run", "WorkbenchContextChecks.run",
                    "NetworkRecordsPageChecks.run", "CalendarMigrationChecks.run"},
                   "Home feedback checks: ", countRule));
    rows.push_back(countedRow(14, "--top-entry-check", none, Host::prepared, {"WorkbenchTopEntryChecks.run"},
                              "Top entry lifecycle checks: ", countRule));
    rows.push_back(countedRow(15, "--usage-ui-check", accessory, Host::probe, {"UsageStatisticsChecks.run"},
                              std::nullopt, countRule));
    rows.push_back(countedRow(16, "--mini-data-check", prohibited, Host::none, {"WorkbenchMiniDataChecks.run"},
                              std::nullopt, countRule));
    {
        Row row{17, QStringLiteral("--mini-drag-check"), accessory, Host::prepared, {}};
        row.run = [](CheckDispatch &dispatch, const QStringList &arguments) {
            // The drag fixture stays open for a person to use; the process keeps running until it is quit.
            dispatch.runCounted("WorkbenchMiniAppearanceChecks.runDragFixture", arguments);
            // An empty result means the row has no exit status to give, unlike the 0 of a passed
            // run.
            return std::optional<int>();
        };
        rows.push_back(std::move(row));
    }
    rows.push_back(countedRow(18, "--mini-appearance-check", accessory, Host::none,
                              {"WorkbenchMiniAppearanceChecks.run"}, "Mini appearance checks: ", countRule));
    rows.push_back(countedRow(19, "--context-model-check", prohibited, Host::none, {"WorkbenchContextChecks.run"},
                              "Context model checks: ", countRule));
    rows.push_back(statusRow(20, "--appearance-check", accessory, Host::none, "WorkbenchAppearanceChecks.run", false));
    // The `true` lets a status other than 0 or 1 reach the caller as the suite gave it.
    rows.push_back(statusRow(21, "--vault-signing-check", prohibited, Host::none, "VaultSigningChecks.run", true));
    rows.push_back(countedRow(22, "--space-cleaning-system-trash-check", none, Host::none,
                              {"SpaceCleaningModelChecks.runSystemTrash"},
                              "System Trash fixture checks: ", failureRule));
    rows.push_back(countedRow(23, "--space-cleaning-workspace-check", none, Host::prepared,
                              {"SpaceCleaningWorkspaceChecks.run"}, "Space cleaning workspace checks: ", countRule));
    {
        Row row{24, QStringLiteral("--space-cleaning-model-check"), prohibited, Host::none, {}};
        row.run = [](CheckDispatch &dispatch, const QStringList &arguments) {
            // The model suite's counts are kept apart from the total because the rule below also
            // asks that this suite checked something.
            const CheckCounts model = dispatch.runCounted("SpaceCleaningModelChecks.run", arguments);
            CheckCounts total = model;
            total += dispatch.runCounted("SpaceCleaningHistorySearchChecks.runFilterChecks", arguments);
            total += dispatch.runCounted("SpaceCleaningHistorySearchChecks.run", arguments);
            dispatch.printSummary("Space cleaning model checks: ", total);
            // Checks from the history suites cannot stand in for the model's. If the model suite
            // reports 0 checks and the other two 12 without a failure, the total looks fine but
            // the row still returns 1.
            return std::optional<int>(total.failures != 0 || model.checks < 1 ? 1 : 0);
        };
        rows.push_back(std::move(row));
    }
    {
        Row row{25, QStringLiteral("--space-cleaning-check"), none, Host::prepared, {}};
        row.run = [](CheckDispatch &dispatch, const QStringList &arguments) {
            CheckCounts total;
            // Both suites belong to every build: `runCounted` makes one that is missing a failed check of the
            // row, never a quiet pass.
            for (const char *suite : {"SpaceCleaningModelChecks.run", "SpaceCleaningNativeChecks.run"})
                total += dispatch.runCounted(suite, arguments);
            dispatch.printSummary("Space cleaning checks: ", total);
            return std::optional<int>(CheckDispatch::failureRule(total));
        };
        rows.push_back(std::move(row));
    }
    {
        Row row{26, QStringLiteral("--shortcut-responder-check"), none, Host::prepared, {}};
        row.run = [](CheckDispatch &dispatch, const QStringList &arguments) {
            // Only failures are added up across the two parts, as each prints its own summary.
            // Both switches together select this row, since it stands before row 27; the pointer
            // sequence then runs first, and 2 failures there plus 1 in the responder suite end as
            // status 1, not 3.
            std::int64_t failures = 0;
            if (arguments.contains(QStringLiteral("--pointer-check")))
                failures += runPointerSequence(dispatch, arguments).failures;
            const CheckCounts responder = dispatch.runCounted("WorkbenchShortcutResponderChecks.run", arguments);
            dispatch.printSummary("Shortcut responder checks: ", responder);
            failures += responder.failures;
            return std::optional<int>(failures != 0 ? 1 : 0);
        };
        rows.push_back(std::move(row));
    }
    {
        Row row{27, QStringLiteral("--pointer-check"), none, Host::prepared, {}};
        row.run = [](CheckDispatch &dispatch, const QStringList &arguments) {
            return std::optional<int>(CheckDispatch::failureRule(runPointerSequence(dispatch, arguments)));
        };
        rows.push_back(std::move(row));
    }
    {
        // The host column depends on "--offscreen-only", so this row prepares its host itself.
        Row row{28, QStringLiteral("--form-check"), none, Host::none, {}};
        row.run = [](CheckDispatch &dispatch, const QStringList &arguments) -> std::optional<int> {
            if (arguments.contains(QStringLiteral("--offscreen-only"))) {
                // This branch sets the policy without reading it back and goes on whatever the
                // probe answers, while the windowed run below stops when its host cannot be
                // prepared.
                dispatch.setActivationPolicy(ActivationPolicy::accessory);
                dispatch.probeBridge(); // its answer does not decide this run
                // The records page's offscreen history alone. It checks nothing yet, and a run that checks nothing
                // proves nothing, so it fails; every form group runs in the windowed run.
                const CheckCounts counts = dispatch.runCounted("NetworkRecordsPageChecks.run(offscreen)", arguments);
                dispatch.printSummary("Network offscreen history: ", counts);
                return CheckDispatch::countRule(counts);
            }
            // A value here means the preparation failed; it becomes the row's result and the form
            // suite is not started.
            if (const auto failed = dispatch.prepareHost(arguments))
                return failed;
            return CheckDispatch::statusRule(dispatch.runStatus("DeviceMonitoringFormChecks.run", arguments));
        };
        rows.push_back(std::move(row));
    }
    rows.push_back(statusRow(29, "--device-check", none, Host::prepared, "DeviceModuleChecks.run", false));
    {
        // The umbrella suite prints its own totals line and hands back its counts; its failures decide.
        Row row{30, QStringLiteral("--self-check"), none, Host::prepared, {}};
        row.run = [](CheckDispatch &dispatch, const QStringList &arguments) {
            // A build without the suite counts its absence as a failure, so it cannot pass.
            const CheckCounts counts = dispatch.runCounted("NativeChecks.run", arguments);
            return std::optional<int>(CheckDispatch::failureRule(counts));
        };
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

std::string CheckCounts::resultLine(bool passed, const QString &title)
{
    // The line carries no newline; callers add it. The same form serves unregistered suites, as in
    // "FAIL nested suite NativeChecks.run not in this build".
    return std::string(passed ? "PASS " : "FAIL ") + title.toStdString();
}

void CheckSuiteRegistry::addCounted(const std::string &name,
                                    std::function<void(CheckCounts &counts, const QStringList &arguments)> suite)
{
    // Adapts a suite that fills counts by reference to one that returns them. The counts start
    // anew inside each call, so running a suite twice does not carry the first run's numbers into
    // the second. Registering a name again replaces the earlier suite.
    counted[name] = [suite = std::move(suite)](const QStringList &arguments) {
        CheckCounts counts;
        suite(counts, arguments);
        return counts;
    };
}

void CheckSuiteRegistry::addStatus(const std::string &name, std::function<int(const QStringList &arguments)> suite)
{
    // Counted, status and pointer suites live in separate maps, so a suite must be registered in
    // the kind its row asks for: one added here is not found by `runCounted`, even under the same
    // name.
    status[name] = std::move(suite);
}

// The registry is taken by value: suites added to the caller's object after this do not reach the
// dispatch.
CheckDispatch::CheckDispatch(CheckSuiteRegistry suites, CheckHostEnvironment environment)
    : m_suites(std::move(suites)), m_environment(std::move(environment))
{
}

const std::vector<CheckDispatch::Row> &CheckDispatch::rows()
{
    // Built on the first call and kept until the program ends, which is why `rowFor` can hand out
    // plain pointers into it.
    static const std::vector<Row> table = makeRows();
    return table;
}

const CheckDispatch::Row *CheckDispatch::rowFor(const QStringList &arguments)
{
    // The table is walked, not the arguments, so the order on the command line has no say:
    // "--pointer-check --shortcut-responder-check" gives row 26 either way round. A switch must
    // match as a whole argument, and the caller has to handle the null returned when none does.
    for (const Row &row : rows()) {
        if (arguments.contains(row.switchName))
            return &row;
    }
    return nullptr;
}

std::optional<int> CheckDispatch::run(const Row &row, const QStringList &arguments)
{
    // The host is settled before the row's closure runs; when that fails, no suite starts and the
    // result is 2. The returned number is the exit status, and an empty result comes only from a
    // row that gives none.
    switch (row.host) {
    case Host::prepared:
        if (const auto failed = prepareHost(arguments))
            return failed;
        break;
    case Host::probe:
        // The entry point set the policy before the task started; a failed probe ends the run without a word.
        if (!m_environment.probeBridge(false))
            return 2;
        break;
    // Nothing is prepared for these rows, though row 28 calls `prepareHost` from its own closure
    // once it knows which variant runs.
    case Host::none:
        break;
    }
    return row.run(*this, arguments);
}

void CheckDispatch::setActivationPolicy(ActivationPolicy policy)
{
    m_environment.setActivationPolicy(policy);
}

bool CheckDispatch::probeBridge()
{
    return m_environment.probeBridge(false);
}

// An empty result here means the host is ready and the run may go on, whereas from `run` it means
// there is no exit status. Both failures give 2 and say why on the error output, unlike the silent
// probe rows.
std::optional<int> CheckDispatch::prepareHost(const QStringList &)
{
    if (m_environment.activationPolicy() != ActivationPolicy::accessory)
        m_environment.setActivationPolicy(ActivationPolicy::accessory);
    // The policy is read back instead of being taken as set, so a change that did not take effect
    // ends the run before the bridge is queried.
    if (m_environment.activationPolicy() != ActivationPolicy::accessory) {
        m_environment.writeError("Unable to prepare the native UI check host\n");
        return 2;
    }
    if (!m_environment.probeBridge(false)) {
        m_environment.writeError("Unable to query the native UI check process accessibility bridge\n");
        return 2;
    }
    return std::nullopt;
}

CheckCounts CheckDispatch::runCounted(const std::string &suite, const QStringList &arguments)
{
    const auto found = m_suites.counted.find(suite);
    // A suite that is not part of this build is one failed check of the row that asked for it, so that a row
    // never passes on the suites it has alone.
    if (found == m_suites.counted.end()) {
        m_missingSuites.push_back(suite);
        m_environment.writeOutput(CheckCounts::resultLine(false, missingSuiteTitle(suite)) + "\n");
        // One check and one failure, in a form the caller can add to its sum: if the other suites
        // of a row give 20 checks without a failure, the summary reads 21 checks, 1 failures.
        return {1, 1};
    }
    return found->second(arguments);
}

int CheckDispatch::runStatus(const std::string &suite, const QStringList &arguments)
{
    const auto found = m_suites.status.find(suite);
    // A suite that is not part of this build cannot pass.
    if (found == m_suites.status.end()) {
        m_missingSuites.push_back(suite);
        m_environment.writeOutput(CheckCounts::resultLine(false, missingSuiteTitle(suite)) + "\n");
        // Nonzero, so row 21, which hands the status on unchanged, fails as well.
        return 1;
    }
    return found->second(arguments);
}

std::vector<PointerCheckResult> CheckDispatch::runPointer(const std::string &suite, const QStringList &arguments)
{
    const auto found = m_suites.pointer.find(suite);
    if (found == m_suites.pointer.end()) {
        m_missingSuites.push_back(suite);
        // No line is written here, unlike in the two functions above: the failed result carries
        // the title, and `printPointerResults` writes it with the others. Printing it here too
        // would show it twice, and in row 10 ahead of the chart checks.
        return {PointerCheckResult{false, missingSuiteTitle(suite)}};
    }
    return found->second(arguments);
}

QString CheckDispatch::missingSuiteTitle(const std::string &suite)
{
    return QStringLiteral("nested suite ") + QString::fromStdString(suite) + QStringLiteral(" not in this build");
}

std::string CheckDispatch::summaryLine(const std::string &label, const CheckCounts &counts)
{
    // The label brings its own colon and space: "Pointer checks: " with 12 checks and no failure
    // gives "Pointer checks: 12 checks, 0 failures". The plural words are fixed, also for a count
    // of 1.
    return label + std::to_string(counts.checks) + " checks, " + std::to_string(counts.failures) + " failures";
}

void CheckDispatch::printLine(const std::string &line)
{
    m_environment.writeOutput(line + "\n");
}

void CheckDispatch::printSummary(const std::string &label, const CheckCounts &counts)
{
    m_environment.writeOutput(summaryLine(label, counts) + "\n");
}

void CheckDispatch::printPointerResults(const std::vector<PointerCheckResult> &results)
{
    for (const PointerCheckResult &result : results)
        m_environment.writeOutput(CheckCounts::resultLine(result.passed, result.title) + "\n");
}

CheckCounts CheckDispatch::countsOf(const std::vector<PointerCheckResult> &results)
{
    // Each result is one check, so three results with one failed give 3 checks and 1 failure, and
    // an empty list gives zero for both. Counting is separate from printing, which lets row 10 add
    // the numbers before it shows the lines.
    CheckCounts counts;
    for (const PointerCheckResult &result : results) {
        ++counts.checks;
        if (!result.passed)
            ++counts.failures;
    }
    return counts;
}

} // namespace QuorvelDarireri
