#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class DarireriController;

/// An operation of a scenario group failed (a fixture file, a configuration save, a cancelled wait): the frame
/// records one failure with the message and skips the remaining groups.
class NativeCheckError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// What the scenario groups of one `--self-check` run share. Lives only while the groups run.
struct NativeChecksRun
{
    CheckCounts &counts;
    QStringList arguments;
    /// "quorvel-native-checks-<UUID>" in the temporary folder; every fixture lives below it.
    std::filesystem::path temporaryRoot;
    /// The controller over "config" that the quit-protection group makes and the later groups go on using.
    std::unique_ptr<DarireriController> configController;
    /// Take-downs a group leaves for the end of the own body (controllers, external hot keys), run in order.
    std::vector<std::function<void()>> pendingTearDowns;

    /// Records one own check (`recordCheckResult`).
    void record(bool passed, const QString &title) { counts.record(passed, title); }
};

/// The broad self-check of the launcher (`--self-check`): fourteen scenario groups over real launcher controllers,
/// then the other suites of the program nested in a fixed order. `--launcher-index-only` runs the launcher index
/// checks alone.
class NativeChecks
{
public:
    /// The entry that answers the launcher index checks (`--launcher-index-only`), looked up among the suites.
    static constexpr const char *indexSuiteName = "DarireriPresentationNativeChecks.runDarireriIndex";

    /// What one run is made of. The program's run takes `standardEnvironment()`; tests replace parts of it.
    struct Environment
    {
        /// The suites nested after the own groups (and the launcher index entry), looked up by name. A suite that is
        /// not in it is skipped with one line and counts nothing.
        CheckSuiteRegistry suites;
        /// The own scenario groups in the order they run.
        std::vector<std::function<void(NativeChecksRun &)>> groups;
        /// The folder the temporary root is made in (the system's temporary folder).
        std::filesystem::path temporaryFolder;
    };

    /// The suites built into the program, the fourteen groups of `NativeCheckGroups`, the system temporary folder.
    static Environment standardEnvironment();
    /// The nested suites in the order the run takes them, after the own groups.
    static const std::vector<std::string> &nestedSuiteNames();

    /// Registered as "NativeChecks.run": `counts` ends as the run's totals, whose failures decide the exit status.
    static void run(CheckCounts &counts, const QStringList &arguments);
    static void run(CheckCounts &counts, const QStringList &arguments, const Environment &environment);
};

/// The scenario groups in the order the run takes them; each records its own checks into `run.counts` and throws
/// `NativeCheckError` (or any std::exception) only for an operation that failed.
namespace NativeCheckGroups {
void searchFieldAndPaging(NativeChecksRun &run);       // NativeChecksSearchField.cpp
void inputModeAndViewEnablement(NativeChecksRun &run); // NativeChecksViewPolicy.cpp
void quitProtection(NativeChecksRun &run);             // NativeChecksQuitProtection.cpp
void layout(NativeChecksRun &run);                     // NativeChecksLayout.cpp
void gridNavigation(NativeChecksRun &run);             // NativeChecksGridNavigation.cpp
void quickScripts(NativeChecksRun &run);               // NativeChecksQuickScripts.cpp
void webBindingForm(NativeChecksRun &run);             // NativeChecksWebForm.cpp
void applicationBindingForm(NativeChecksRun &run);     // NativeChecksApplicationForm.cpp
void urlVariableForm(NativeChecksRun &run);            // NativeChecksVariableForm.cpp
void boardEditing(NativeChecksRun &run);               // NativeChecksBoardEditing.cpp
void commandRunner(NativeChecksRun &run);              // NativeChecksCommandRunner.cpp
void iconAndRecovery(NativeChecksRun &run);            // NativeChecksRecovery.cpp
void startupShortcuts(NativeChecksRun &run);           // NativeChecksStartupShortcuts.cpp
void sharedPrefixAndCollisions(NativeChecksRun &run);  // NativeChecksCollisions.cpp
} // namespace NativeCheckGroups

} // namespace QuorvelDarireri
