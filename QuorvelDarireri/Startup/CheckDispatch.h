#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// How the desktop treats the program while a check runs: a normal application, a background helper with
/// windows, or no windows at all.
enum class ActivationPolicy { regular, accessory, prohibited };

/// The number of checks a suite ran and how many failed: the two counters every check result is recorded into.
struct CheckCounts
{
    std::int64_t checks = 0;
    std::int64_t failures = 0;

    /// Records one check result into these counters and prints its line. The checks' harness defines it
    /// (`recordCheckResult`): only code that links the checks records results.
    void record(bool passed, const QString &title);

    /// One result line without its line break: "PASS <title>" or "FAIL <title>", the title unchanged.
    static std::string resultLine(bool passed, const QString &title);

    CheckCounts &operator+=(const CheckCounts &other)
    {
        checks += other.checks;
        failures += other.failures;
        return *this;
    }
    friend bool operator==(const CheckCounts &, const CheckCounts &) = default;
};

/// One result of the pointer sequence: whether it passed, and its title.
struct PointerCheckResult
{
    bool passed = false;
    QString title;
};

/// The self-check suites the dispatch can run, by name ("WorkbenchControlSurfaceChecks.run"). Each suite's own
/// area registers it; a row whose suites are not registered runs nothing and fails by its exit rule.
struct CheckSuiteRegistry
{
    std::map<std::string, std::function<CheckCounts(const QStringList &arguments)>> counted;
    std::map<std::string, std::function<int(const QStringList &arguments)>> status;
    std::map<std::string, std::function<std::vector<PointerCheckResult>(const QStringList &arguments)>> pointer;

    /// Adds a suite that records its checks into the counters it is handed; the dispatch sums and prints them.
    void addCounted(const std::string &name,
                    std::function<void(CheckCounts &counts, const QStringList &arguments)> suite);

    /// Adds a suite that answers one status (the exit status itself, or a count that is 0 when all passed).
    void addStatus(const std::string &name, std::function<int(const QStringList &arguments)> suite);
};

/// What the start-up needs of the checks built into the program: their suites, and the check host's activation
/// policy and accessibility probe. The checks library provides the real one and `main` hands it to the entry point,
/// so the start-up never names a suite or a fixture of its own.
class CheckSuiteProviding
{
public:
    virtual ~CheckSuiteProviding() = default;

    /// Every suite the dispatch can run.
    virtual CheckSuiteRegistry suites() = 0;
    /// The program's activation policy, which the check host and its fixture windows follow.
    virtual ActivationPolicy activationPolicy() = 0;
    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
    /// The own-process accessibility probe a native-UI check run makes before its suites start.
    virtual bool probeBridge(const QStringList &arguments, bool requiringWindow) = 0;
};

/// What a check run needs of the process around it; the entry point gives the real ones, tests give fakes.
struct CheckHostEnvironment
{
    std::function<ActivationPolicy()> activationPolicy;
    std::function<void(ActivationPolicy)> setActivationPolicy;
    std::function<bool(bool requiringWindow)> probeBridge;
    std::function<void(const std::string &)> writeOutput;
    std::function<void(const std::string &)> writeError;
};

/// The check switches in dispatch order and what each runs.
class CheckDispatch
{
public:
    enum class Host { none, prepared, probe };

    struct Row
    {
        int number = 0;
        QString switchName;
        std::optional<ActivationPolicy> policy;
        Host host = Host::none;
        /// Runs the row's suites and answers the exit status; none when the row leaves the process running.
        std::function<std::optional<int>(CheckDispatch &, const QStringList &)> run;
    };

    CheckDispatch(CheckSuiteRegistry suites, CheckHostEnvironment environment);

    /// The 30 rows in dispatch order.
    static const std::vector<Row> &rows();
    /// The first row, in table order, whose switch is among the arguments.
    static const Row *rowFor(const QStringList &arguments);
    /// True when some check switch is present.
    static bool isCheckRun(const QStringList &arguments) { return rowFor(arguments) != nullptr; }

    /// Prepares the host as the row says and runs its suites; answers the exit status (none: keep running).
    std::optional<int> run(const Row &row, const QStringList &arguments);

    /// One summary line: label, checks, " checks, ", failures, " failures".
    static std::string summaryLine(const std::string &label, const CheckCounts &counts);
    /// Status 1 when a check failed or none ran.
    static int countRule(const CheckCounts &counts) { return counts.failures != 0 || counts.checks < 1 ? 1 : 0; }
    static int failureRule(const CheckCounts &counts) { return counts.failures != 0 ? 1 : 0; }
    static int statusRule(int status) { return status != 0 ? 1 : 0; }

    // The steps rows are made of; public so each row reads as its table line.
    /// The host preparation; answers the exit status 2 when the host cannot be prepared.
    std::optional<int> prepareHost(const QStringList &arguments);
    void setActivationPolicy(ActivationPolicy policy);
    /// The accessibility probe without a window requirement.
    bool probeBridge();
    /// Runs a counted suite; one that this build lacks prints "FAIL nested suite NAME not in this build" and
    /// answers one failed check.
    CheckCounts runCounted(const std::string &suite, const QStringList &arguments);
    /// The title of the failed check that stands for a suite this build lacks.
    static QString missingSuiteTitle(const std::string &suite);
    int runStatus(const std::string &suite, const QStringList &arguments);
    /// The pointer suite's results; one that this build lacks answers its one failed result, printed with the rest.
    std::vector<PointerCheckResult> runPointer(const std::string &suite, const QStringList &arguments);
    void printSummary(const std::string &label, const CheckCounts &counts);
    /// One line of standard output (a SKIP line of a row).
    void printLine(const std::string &line);
    void printPointerResults(const std::vector<PointerCheckResult> &results);
    static CheckCounts countsOf(const std::vector<PointerCheckResult> &results);

    /// The suites a row asked for that this build does not hold, in the order they were asked for.
    const std::vector<std::string> &missingSuites() const { return m_missingSuites; }

private:
    CheckSuiteRegistry m_suites;
    CheckHostEnvironment m_environment;
    std::vector<std::string> m_missingSuites;
};

} // namespace QuorvelDarireri
