#include "QuorvelDarireri/Checks/BuiltInCheckSuites.h"

#include "QuorvelDarireri/Checks/AIUsage/AIUsageNativeChecks.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarDeadlineEditorChecks.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutNativeChecks.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarMigrationChecks.h"
#include "QuorvelDarireri/Checks/Context/WorkbenchContextChecks.h"
#include "QuorvelDarireri/Checks/Context/WorkbenchWeatherRenderChecks.h"
#include "QuorvelDarireri/Checks/Device/DeviceCardActionInteractionChecks.h"
#include "QuorvelDarireri/Checks/Device/DeviceModuleChecks.h"
#include "QuorvelDarireri/Checks/Device/DeviceMonitoringFormChecks.h"
#include "QuorvelDarireri/Checks/Device/DeviceProcessActionMenuChecks.h"
#include "QuorvelDarireri/Checks/Device/DeviceProcessPresentationChecks.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureAccessibility.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchHomeNativeChecks.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchResponsiveLayoutChecks.h"
#include "QuorvelDarireri/Checks/Launcher/DarireriPresentationNativeChecks.h"
#include "QuorvelDarireri/Checks/Launcher/DarireriShortcutChecks.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Checks/Mini/WorkbenchMiniAppearanceChecks.h"
#include "QuorvelDarireri/Checks/Mini/WorkbenchMiniDataChecks.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningHistorySearchChecks.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelChecks.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeChecks.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningWorkspaceChecks.h"
#include "QuorvelDarireri/Checks/TopEntry/WorkbenchTopEntryChecks.h"
#include "QuorvelDarireri/Checks/Updates/AppUpdateChecks.h"
#include "QuorvelDarireri/Checks/Updates/WorkbenchUpdatePresentationChecks.h"
#include "QuorvelDarireri/Checks/Usage/UsageConnectionManagerChecks.h"
#include "QuorvelDarireri/Checks/Usage/UsagePresentationModelChecks.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsChecks.h"
#include "QuorvelDarireri/Checks/Vault/VaultSigningChecks.h"
#include "QuorvelDarireri/Checks/Vault/WorkbenchVaultAppearanceChecks.h"
#include "QuorvelDarireri/Checks/Workbench/NotificationNavigationChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchAppearanceChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchChartPerformanceChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchControlSurfaceChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchDarireriSettingsChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchDateInputChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchMaterialRenderChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchModalChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchModuleNavigationChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchNativeChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchNativeControlHitChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchQuitChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchShortcutChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchShortcutResponderChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchWindowMenuChecks.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

namespace QuorvelDarireri {

CheckSuiteRegistry builtInCheckSuites()
{
    CheckSuiteRegistry registry;
    // Each suite adds one `registry.addCounted(name, run)` line here as it is built, under the name its dispatch
    // row runs ("WorkbenchControlSurfaceChecks.run"). A row whose suites are missing records no checks and fails
    // by its exit rule.
    registry.addCounted("WorkbenchShortcutResponderChecks.run", &WorkbenchShortcutResponderChecks::run);
    registry.addCounted("WorkbenchDarireriSettingsChecks.run", [](CheckCounts &counts, const QStringList &) {
        counts += WorkbenchDarireriSettingsChecks::run();
    });
    registry.addCounted("WorkbenchNativeChecks.run", [](CheckCounts &counts, const QStringList &arguments) {
        WorkbenchNativeChecks::run(counts, arguments);
    });
    registry.addCounted("DarireriShortcutChecks.run", &DarireriShortcutChecks::run);
    registry.addCounted("WorkbenchNativeControlHitChecks.run", [](CheckCounts &counts, const QStringList &) {
        counts += WorkbenchNativeControlHitChecks::run();
    });
    registry.addCounted("WorkbenchShortcutChecks.run", &WorkbenchShortcutChecks::run);
    registry.addCounted("WorkbenchTopEntryChecks.run", &WorkbenchTopEntryChecks::run);
    registry.addCounted("WorkbenchTopEntryChecks.runMiniActivation", &WorkbenchTopEntryChecks::runMiniActivation);
    registry.addCounted("DarireriPresentationNativeChecks.run", &DarireriPresentationNativeChecks::run);
    // The launcher index part alone, for `--self-check --launcher-index-only`.
    registry.addCounted("DarireriPresentationNativeChecks.runDarireriIndex",
                        &DarireriPresentationNativeChecks::runDarireriIndex);
    // The umbrella suite looks its nested suites up in this same registry when it runs.
    registry.addCounted("NativeChecks.run", [](CheckCounts &counts, const QStringList &arguments) {
        NativeChecks::run(counts, arguments);
    });
    registry.pointer["WorkbenchNativeControlHitChecks.runPointer"] = [](const QStringList &) {
        return WorkbenchNativeControlHitChecks::runPointer();
    };
    registry.addCounted("WorkbenchDateInputChecks.run", &WorkbenchDateInputChecks::run);
    registry.addCounted(AIUsageNativeChecks::suiteName, &AIUsageNativeChecks::run);
    registry.addCounted("NotificationNavigationChecks.run", &NotificationNavigationChecks::run);
    registry.addCounted("WorkbenchModuleNavigationChecks.run", &WorkbenchModuleNavigationChecks::run);
    registry.addCounted("WorkbenchMiniDataChecks.run", &WorkbenchMiniDataChecks::run);
    registry.addCounted("WorkbenchMiniAppearanceChecks.run", &WorkbenchMiniAppearanceChecks::run);
    // Shows its fixture and returns; the program then runs until it is quit.
    registry.addCounted("WorkbenchMiniAppearanceChecks.runDragFixture", &WorkbenchMiniAppearanceChecks::runDragFixture);
    // Nested in the usage statistics suite (`--usage-ui-check`).
    registry.addCounted("UsageConnectionManagerChecks.run", &UsageConnectionManagerChecks::run);
    registry.addCounted("WorkbenchModalChecks.run", &WorkbenchModalChecks::run);
    registry.addStatus("WorkbenchAppearanceChecks.run", &WorkbenchAppearanceChecks::run);
    registry.addCounted("WorkbenchControlSurfaceChecks.run", [](CheckCounts &counts, const QStringList &) {
        counts += WorkbenchControlSurfaceChecks::run();
    });
    registry.addCounted("WorkbenchWindowMenuChecks.run",
                        [](CheckCounts &counts, const QStringList &) { counts += WorkbenchWindowMenuChecks::run(); });
    registry.addCounted("WorkbenchContextChecks.run", [](CheckCounts &counts, const QStringList &arguments) {
        WorkbenchContextChecks::run(counts, arguments);
    });
    // The last suite nested in `--self-check`; it has no switch of its own.
    registry.addCounted("WorkbenchQuitChecks.run", [](CheckCounts &counts, const QStringList &arguments) {
        WorkbenchQuitChecks::run(counts, arguments);
    });
    // The first block `--appearance-check` hosts after its theme roles.
    registry.addCounted("WorkbenchAppearanceChecks.runMaterialRenders", &WorkbenchMaterialRenderChecks::run);
    registry.addCounted("WorkbenchAppearanceChecks.runWeatherAndChartRenders", &WorkbenchWeatherRenderChecks::run);
    // Also nested in `--self-check` and run first by `--space-cleaning-check`.
    registry.addCounted("SpaceCleaningModelChecks.run", &SpaceCleaningModelChecks::run);
    // Opt-in: the only suite that reaches the desktop's real Trash, with items it made itself.
    registry.addCounted("SpaceCleaningModelChecks.runSystemTrash",
                        [](CheckCounts &counts, const QStringList &arguments) {
                            SpaceCleaningModelChecks::runSystemTrash(counts, arguments);
                        });
    registry.addCounted("CalendarLayoutNativeChecks.run", &CalendarLayoutNativeChecks::run);
    registry.addCounted("CalendarDeadlineEditorChecks.run", &CalendarDeadlineEditorChecks::run);
    registry.addCounted("CalendarMigrationChecks.run", &CalendarMigrationChecks::run);
    registry.addCounted("SpaceCleaningNativeChecks.run", &SpaceCleaningNativeChecks::run);
    // With `--responsive-native` the same fixture runs the responsive layout part of the host suite instead.
    registry.addCounted("WorkbenchResponsiveLayoutChecks.run(fixed)", &WorkbenchHomeNativeChecks::runHomeResizeSwitch);
    registry.addCounted("WorkbenchResponsiveLayoutChecks.run(fluid)", &WorkbenchResponsiveLayoutChecks::runFluid);
    // `--device-check` runs the monitoring form suite first, as a nested suite whose failures count.
    registry.addStatus("DeviceModuleChecks.run", [](const QStringList &arguments) {
        DeviceModuleChecks::Options options;
        options.formSuite = [arguments] { return DeviceMonitoringFormChecks::runCounted(arguments); };
        options.topEntrySuite = [arguments] {
            CheckCounts counts;
            WorkbenchTopEntryChecks::run(counts, arguments);
            return counts;
        };
        return DeviceModuleChecks::failureAnswer(DeviceModuleChecks::runWith(options));
    });
    registry.addCounted("WorkbenchChartPerformanceChecks.run", [](CheckCounts &counts, const QStringList &) {
        counts += WorkbenchChartPerformanceChecks::run();
    });
    // The last block of `--appearance-check`.
    registry.addCounted(WorkbenchVaultAppearanceChecks::suiteName, &WorkbenchVaultAppearanceChecks::run);
    registry.addCounted("DeviceProcessPresentationChecks.run", &DeviceProcessPresentationChecks::run);
    // The first stage of the form suite, which runs it through this registry.
    registry.addCounted("DeviceProcessActionMenuChecks.run", &DeviceProcessActionMenuChecks::run);
    registry.addStatus("VaultSigningChecks.run", [](const QStringList &) { return VaultSigningChecks::run(); });
    registry.addStatus("DeviceMonitoringFormChecks.run", &DeviceMonitoringFormChecks::run);
    registry.addCounted("NetworkRecordsPageChecks.run", &NetworkRecordsPageChecks::run);
    // `--form-check --offscreen-only` asks for the records page's offscreen history: the same suite, which has no
    // checks yet either way.
    registry.addCounted("NetworkRecordsPageChecks.run(offscreen)", &NetworkRecordsPageChecks::run);
    registry.addCounted("DeviceCardActionInteractionChecks.run", [](CheckCounts &counts, const QStringList &arguments) {
        DeviceCardActionInteractionChecks::run(counts, arguments);
    });
    // The two history-search groups that `--space-cleaning-model-check` runs after the cleaning-model suite.
    registry.addCounted("SpaceCleaningHistorySearchChecks.runFilterChecks",
                        [](CheckCounts &counts, const QStringList &) {
                            counts += SpaceCleaningHistorySearchChecks::runFilterChecks();
                        });
    registry.addCounted("SpaceCleaningHistorySearchChecks.run", [](CheckCounts &counts, const QStringList &) {
        counts += SpaceCleaningHistorySearchChecks::run();
    });
    registry.addCounted("SpaceCleaningWorkspaceChecks.run", [](CheckCounts &counts, const QStringList &arguments) {
        counts += SpaceCleaningWorkspaceChecks::run(arguments);
    });
    // Run by `--usage-ui-check` and first by `--home-feedback-check`; it nests the presentation suite.
    registry.addCounted(UsageStatisticsChecks::suiteName, &UsageStatisticsChecks::run);
    registry.addCounted(UsagePresentationModelChecks::suiteName, &UsagePresentationModelChecks::run);
    // The update flow suite: first in `--update-calendar-check`, and nested in `--self-check`.
    registry.addCounted("AppUpdateChecks.run", &AppUpdateChecks::run);
    // The update interface suite of `--update-interface-check` and `--update-calendar-check`.
    registry.addCounted("WorkbenchUpdatePresentationChecks.run", &WorkbenchUpdatePresentationChecks::run);
    if (const auto menu = registry.counted.find("DeviceProcessActionMenuChecks.run"); menu != registry.counted.end())
        DeviceMonitoringFormChecks::setProcessActionMenuChecks(menu->second);
    return registry;
}

CheckSuiteRegistry BuiltInChecks::suites()
{
    return builtInCheckSuites();
}

ActivationPolicy BuiltInChecks::activationPolicy()
{
    return applicationActivationPolicy();
}

void BuiltInChecks::setActivationPolicy(ActivationPolicy policy)
{
    setApplicationActivationPolicy(policy);
}

bool BuiltInChecks::probeBridge(const QStringList &arguments, bool requiringWindow)
{
    return NativeUIFixtureAccessibility::probeBridge(arguments, requiringWindow);
}

} // namespace QuorvelDarireri
