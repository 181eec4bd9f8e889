#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"

#include "QuorvelDarireri/Checks/BuiltInCheckSuites.h"
#include "QuorvelDarireri/Checks/Harness/CheckNestedSuites.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"

#include <QUuid>
#include <cstdio>
#include <system_error>

namespace QuorvelDarireri {

namespace {

void nativeChecksWriteLine(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Runs the suite registered under `name`, or says once that this build has none and counts nothing.
std::filesystem::path nativeChecksTemporaryRoot(const std::filesystem::path &folder)
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return folder / ("quorvel-native-checks-" + uuid.toStdString());
}

// The own groups in one guarded block: the first operation that throws ends them. Answers the error's message.
std::optional<std::string> nativeChecksRunOwnGroups(NativeChecksRun &run, const NativeChecks::Environment &environment)
{
    try {
        const std::filesystem::path root = nativeChecksTemporaryRoot(environment.temporaryFolder);
        std::error_code error;
        std::filesystem::create_directories(root, error);
        if (error)
            throw NativeCheckError("Unable to create the temporary folder " + root.string() + ": " + error.message());
        run.temporaryRoot = root;
        for (const auto &group : environment.groups)
            group(run);
    } catch (const std::exception &error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

// What the groups left standing comes down also after a failed group: the nested suites must not meet the own
// fixtures' grabs, panels or controllers.
std::optional<std::string> nativeChecksTakeDown(NativeChecksRun &run)
{
    std::optional<std::string> firstError;
    for (const auto &tearDown : run.pendingTearDowns) {
        try {
            tearDown();
        } catch (const std::exception &error) {
            if (!firstError)
                firstError = std::string(error.what());
        }
    }
    run.pendingTearDowns.clear();
    run.configController.reset();
    return firstError;
}

} // namespace

NativeChecks::Environment NativeChecks::standardEnvironment()
{
    Environment environment;
    // Looked up when the run starts, not when the registry is built: the registry holds this very suite.
    environment.suites = builtInCheckSuites();
    environment.groups = {
        NativeCheckGroups::searchFieldAndPaging, NativeCheckGroups::inputModeAndViewEnablement,
        NativeCheckGroups::quitProtection,       NativeCheckGroups::layout,
        NativeCheckGroups::gridNavigation,       NativeCheckGroups::quickScripts,
        NativeCheckGroups::webBindingForm,       NativeCheckGroups::applicationBindingForm,
        NativeCheckGroups::urlVariableForm,      NativeCheckGroups::boardEditing,
        NativeCheckGroups::commandRunner,        NativeCheckGroups::iconAndRecovery,
        NativeCheckGroups::startupShortcuts,     NativeCheckGroups::sharedPrefixAndCollisions,
    };
    environment.temporaryFolder = checkTemporaryFolder();
    return environment;
}

const std::vector<std::string> &NativeChecks::nestedSuiteNames()
{
    static const std::vector<std::string> names = {
        "WorkbenchNativeChecks.run",
        "WorkbenchNativeControlHitChecks.run",
        "DeviceCardActionInteractionChecks.run",
        "WorkbenchShortcutChecks.run",
        "WorkbenchShortcutResponderChecks.run",
        "CalendarMigrationChecks.run",
        "WorkbenchModalChecks.run",
        "WorkbenchContextChecks.run",
        "NetworkRecordsPageChecks.run",
        "AppUpdateChecks.run",
        "WorkbenchDateInputChecks.run",
        "AIUsageNativeChecks.run",
        "NotificationNavigationChecks.run",
        "DarireriShortcutChecks.run",
        "DarireriPresentationNativeChecks.run",
        "WorkbenchDarireriSettingsChecks.run",
        "SpaceCleaningModelChecks.run",
        "SpaceCleaningNativeChecks.run",
        "WorkbenchQuitChecks.run",
    };
    return names;
}

void NativeChecks::run(CheckCounts &counts, const QStringList &arguments)
{
    run(counts, arguments, standardEnvironment());
}

void NativeChecks::run(CheckCounts &counts, const QStringList &arguments, const Environment &environment)
{
    counts = {};
    if (arguments.contains(QStringLiteral("--launcher-index-only"))) {
        counts = runNestedCheckSuite(environment.suites, indexSuiteName, arguments);
        nativeChecksWriteLine(CheckDispatch::summaryLine("Darireri index checks: ", counts));
        return;
    }

    {
        NativeChecksRun run{counts, arguments, {}, nullptr, {}};
        std::optional<std::string> error = nativeChecksRunOwnGroups(run, environment);
        const std::optional<std::string> tearDownError = nativeChecksTakeDown(run);
        if (!error)
            error = tearDownError;
        if (error) {
            ++counts.failures;
            nativeChecksWriteLine("FAIL native check: " + *error);
        }
        // The root is kept until the end of the run: a nested suite never looks into it, and a failure above
        // leaves it for the same removal.
        const std::filesystem::path root = run.temporaryRoot;
        for (const std::string &name : nestedSuiteNames())
            counts += runNestedCheckSuite(environment.suites, name, arguments);
        nativeChecksWriteLine(CheckDispatch::summaryLine("Native checks: ", counts));
        if (!root.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
    }
}

} // namespace QuorvelDarireri
