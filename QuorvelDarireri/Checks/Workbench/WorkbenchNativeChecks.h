#pragma once

#include "QuorvelDarireri/Checks/Harness/CheckIsolatedModules.h"
#include "QuorvelDarireri/Checks/Harness/QuitCheckFixtures.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Fixtures/QuietUsageSources.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/Launcher/ButtonHoverCursor.h"

#include <QByteArray>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class QAbstractButton;
class QWidget;

namespace QuorvelDarireri {

class AIUsageModule;

class VaultModule;

class WorkbenchAppModel;
class WorkbenchCancelWindow;
class WorkbenchShortcutRecorder;
class WorkbenchWindowController;

/// A step the suite cannot do without (its folder, the configuration file it reads): the run ends early with one
/// failed check "workbench native fixture failed: " and the message.
class WorkbenchNativeFixtureError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The isolated launcher and workbench of one run: everything lives below `root`, the calendar and notification
/// interfaces behind the calendar model are counting fakes, the device model reads nothing of the machine, the
/// workbench starts no services and remembers no frame.
struct WorkbenchNativeChecksStack
{
    WorkbenchNativeChecksStack(CheckCounts &counts, QStringList arguments)
        : counts(counts), arguments(std::move(arguments))
    {
    }

    CheckCounts &counts;
    QStringList arguments;
    /// "quorvel-workbench-native-<UUID>" in the temporary folder.
    std::filesystem::path root;
    /// What the run found and puts back at its end.
    double savedOpacity = 0.7;
    bool savedLight = false;
    ZazovoruVoda::ButtonHoverCursor savedHoverCursor = ZazovoruVoda::ButtonHoverCursor::pointingHand;
    ActivationPolicy savedPolicy = ActivationPolicy::regular;
    QPointer<QWidget> savedActiveWindow;

    /// What the isolated private space copies: a clipboard of the run's own, never the desktop's.
    InMemoryVaultClipboardBackend::State vaultClipboard;
    /// The in-process centre on which the launcher announces committed configurations to the workbench model.
    std::unique_ptr<NotificationCenter> notifications;
    /// The calendar model over the counting fakes, the device model and the AI model the workbench carries. The AI
    /// model reads `Workbench/AI/AIUsage/sources.json` in the run's folder: both sources switched off and pointing
    /// into folders of the run that never exist; nothing is scanned until a check asks. Outlives the controller,
    /// which owns the workbench.
    std::unique_ptr<CheckIsolatedModules> isolated;
    /// The cleaning module the routes show, over a home of the run's own with a mover that refuses anything
    /// outside the run's folder; nothing scans it unless a check asks.
    std::unique_ptr<QuitCheckCleaning> cleaning;
    /// The service-traffic and API-balance modules of the usage page, services off, answering from fakes.
    QuietUsageSources usageSources;
    std::unique_ptr<DarireriController> controller;
    /// Owned by the controller's `workbenchController` once set-up step 15 has run.
    WorkbenchWindowController *windowController = nullptr;
    WorkbenchAppModel *appModel = nullptr;
    /// The private space of the run, over the run's folder.
    std::shared_ptr<VaultModule> vault;

    /// Records one own check.
    void record(bool passed, const QString &title) { counts.record(passed, title); }
    /// The workbench window, or null.
    WorkbenchCancelWindow *window() const;
    /// The window's content view (the root view), or null.
    QWidget *contentView() const;
    /// The bytes of the launcher's configuration.json; a failed read ends the run early.
    QByteArray configurationBytes() const;
    /// Writes `bytes` over the configuration file (plain write); a failure ends the run early.
    void writeConfigurationBytes(const QByteArray &bytes) const;
};

/// The self-check of the production workbench host, nested in `--self-check`: a complete launcher and workbench
/// stack built from the product classes over a temporary folder, the launcher outline, the workbench window as host,
/// the launcher gear and the embedded launcher settings with the shortcut recorder and its in-window dialog, a sheet
/// on the workbench window, theme, quit and opacity persistence, and the run's isolation. Suites of other areas run
/// inside the same stack; those not in this build are skipped with one line each.
class WorkbenchNativeChecks
{
public:
    /// One measurement of the launcher settings resize probe.
    struct ResizeGeometry
    {
        double contentWidth = 0;
        double triggerLeadingEdge = 0;
        double formTrailingEdge = 0;
        double trailingOffset = 0;
    };

    using NestedSuite = std::function<CheckCounts(WorkbenchNativeChecksStack &stack)>;

    /// What one run is made of; the program's run takes `standardEnvironment()`, tests replace parts.
    struct Environment
    {
        QStringList arguments;
        /// The folder the run's root is made in (the system's temporary folder).
        std::filesystem::path temporaryFolder;
        /// The suites run inside the stack, by name (`nestedSuiteNames()`); a name without one is skipped.
        std::map<std::string, NestedSuite> nestedSuites;
        /// Called once the launcher panel exists, before the launcher outline checks (tests plant faults here).
        std::function<void(WorkbenchNativeChecksStack &)> afterPanelMade;
        /// Called once the workbench shows, before the host checks.
        std::function<void(WorkbenchNativeChecksStack &)> afterWorkbenchOpened;
    };

    static Environment standardEnvironment(const QStringList &arguments);
    /// The suites of other areas the run nests, in their order.
    static const std::vector<std::string> &nestedSuiteNames();

    /// Registered as "WorkbenchNativeChecks.run": `counts` grows by the run's checks and failures.
    static void run(CheckCounts &counts, const QStringList &arguments);
    static CheckCounts run(const Environment &environment);

    // ----- shared helpers (WorkbenchNativeChecks.cpp) -----
    /// The view followed by its descendants, depth first, each before its children, children in stacking order.
    static std::vector<QWidget *> viewTree(QWidget *view);
    static std::vector<QWidget *> subtrees(const std::vector<QWidget *> &views);
    /// The first view whose accessible name is "启动器设置", or null.
    static QWidget *darireriGear(const std::vector<QWidget *> &views);
    /// A scroll area of the window, shown, with a document, both with a positive size.
    static bool pageViewportMounted(QWidget *contentView, QWidget *window);
    /// Dismantles the stack in the order the launcher and workbench expect.
    static void tearDownStack(WorkbenchNativeChecksStack &stack);
    /// Puts the palette values (and the hover-cursor preference) back and removes the root.
    static void cleanUp(WorkbenchNativeChecksStack &stack);
    /// The 25 ms pause between steps (stretched by the sanitizer time scale).
    static void pause(int times = 1);
    /// "Workbench native checks: <passed>/<total> passed".
    static std::string summaryLine(const CheckCounts &counts);

    // ----- probes (WorkbenchNativeChecksProbes.cpp) -----
    /// The first button of the window's view tree labelled "设置启动器快捷键"; null after 40 looks.
    static QAbstractButton *waitForDarireriShortcutTrigger(QWidget *window);
    /// The owner's open recorder once it shows as the 470-point in-window dialog; null after 40 looks.
    static WorkbenchShortcutRecorder *waitForShortcutRecorderDialog(DarireriController &owner);
    /// Resizes the window through 900, 1040 and 1400 points wide and judges the launcher settings page.
    static std::vector<PointerCheckResult> probeDarireriSettingsResize(QWidget *window, QAbstractButton *trigger);
    /// "(900.0, 12.0, 34.0, 0.0)" for each measurement, bracketed and joined by ", ".
    static QString geometryText(const std::vector<ResizeGeometry> &geometry);
    /// The shortest text that reads back as `value`, with at least one digit after the point ("900.0").
    static QString numberText(double value);

    // ----- stages -----
    /// Launcher outline checks 1-2 (WorkbenchNativeChecksHost.cpp).
    static void checkDarireriOutline(WorkbenchNativeChecksStack &stack);
    /// Workbench host checks 3-4.
    static void checkWorkbenchHost(WorkbenchNativeChecksStack &stack);
    /// Launcher action, gear, settings, shortcut recording and sheet checks 5-21
    /// (WorkbenchNativeChecksRecording.cpp, WorkbenchNativeChecksSheet.cpp).
    static void checkDarireriSettings(WorkbenchNativeChecksStack &stack);
    static void checkSheetNavigation(WorkbenchNativeChecksStack &stack);
    /// Theme, quit, opacity and isolation checks (WorkbenchNativeChecksIsolation.cpp).
    static void checkAppearanceAndIsolation(WorkbenchNativeChecksStack &stack);
};

} // namespace QuorvelDarireri
