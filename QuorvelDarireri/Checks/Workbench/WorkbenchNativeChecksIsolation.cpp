/*
 * Checks that the workbench's state changes reach the places they should and stay out of those
 * they should not. The private space is locked by minimising, then theme, quit confirmation and
 * opacity are changed through the model and controller and compared with memory, the live palette
 * and a separate load of the file. Refused and failed opacity changes must leave all of these as
 * they were. The closing verdicts read the isolated modules' counters, so they take in the steps
 * before them.
 */
#include "QuorvelDarireri/Checks/Harness/CheckWorkbenchModules.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchNativeChecks.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/DisabledAIUsageModule.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <QVariant>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace QuorvelDarireri {

using ZazovoruVoda::DarireriConfiguration;
using ZazovoruVoda::DarireriTheme;
using ZazovoruVoda::WorkbenchRoute;
using ZazovoruVoda::WorkbenchSettingsTab;

namespace {

/// A fresh read of the configuration file; the controller's copy in memory is not consulted.
DarireriConfiguration isolationIndependentLoad(const DarireriController &controller)
{
    std::optional<DarireriConfiguration> loaded;
    // Standard exceptions from the store become a WorkbenchNativeFixtureError with the same
    // message, and an empty result raises one too, so callers get either a loaded configuration or
    // the suite's own error.
    try {
        loaded = controller.store().load();
    } catch (const std::exception &error) {
        throw WorkbenchNativeFixtureError(error.what());
    }
    if (!loaded)
        throw WorkbenchNativeFixtureError("测试配置未能重新加载。");
    return *loaded;
}

bool isolationNear(double value, double expected)
{
    // Allows for rounding: 0.9000005 counts as 0.9, while 0.90001 does not. A NaN compares false
    // and so fails the check.
    return std::abs(value - expected) <= 1e-6;
}

/// Key derivation takes a fraction of a second in a release build; a sanitizer build stretches it.
std::chrono::milliseconds isolationScaled(std::chrono::milliseconds base)
{
    return CheckWait::scaled(base);
}

/// The private space of the run locks when the window is minimised and stays locked when it comes back.
void checkPrivateSpaceMinimize(WorkbenchNativeChecksStack &stack)
{
    using namespace std::chrono_literals;
    WorkbenchAppModel &model = *stack.appModel;
    VaultModel &vault = stack.vault->model();
    model.navigate(WorkbenchRoute::vault);
    // Empty until the callback reports. A timeout leaves it empty, and value_or(false) below turns
    // that into a failed verdict.
    std::optional<bool> created;
    const QString password = QStringLiteral("q3-amber-thicket-pulleys");
    vault.sessionModel().createVault(password, password, std::nullopt, [&created](bool done) { created = done; });
    CheckWait::until([&created] { return created.has_value(); }, isolationScaled(10s));
    stack.record(created.value_or(false) && vault.sessionModel().isUnlocked(),
                 QStringLiteral("isolated vault is unlocked before the native minimize lifecycle"));

    WorkbenchCancelWindow *window = stack.window();
    if (window == nullptr || stack.windowController == nullptr)
        return;
    // Taken while the vault is unlocked, because locking is expected to replace the ID. An
    // unchanged one would mean that password input from before the minimise still belongs to the
    // current session.
    const QUuid session = vault.sessionModel().sessionID();
    // The window handler is called directly, so the lock is tested without depending on the
    // platform to minimise the window.
    stack.windowController->windowDidMiniaturize(window);
    stack.record(!vault.sessionModel().isUnlocked() && vault.documentsModel().documents().empty() &&
                     vault.sessionModel().sessionID() != session && !model.windowVisible(),
                 QStringLiteral("native minimize clears decrypted documents and changes the password input session"));
    stack.windowController->windowDidDeminiaturize(window);
    stack.record(model.windowVisible() && !vault.sessionModel().isUnlocked(),
                 QStringLiteral("restoring a minimized window keeps the private space locked"));
}

} // namespace

// The order matters: the accepted opacity of 0.9 is the baseline for the refused values and the
// failed save, and the file is put back before the closing verdicts.
void WorkbenchNativeChecks::checkAppearanceAndIsolation(WorkbenchNativeChecksStack &stack)
{
    DarireriController &controller = *stack.controller;
    WorkbenchAppModel &model = *stack.appModel;

    checkPrivateSpaceMinimize(stack);

    model.navigate(WorkbenchRoute::settings);
    model.setSettingsTab(WorkbenchSettingsTab::material);
    model.setTheme(DarireriTheme::thunderCabin);
    {
        const DarireriConfiguration loaded = isolationIndependentLoad(controller);
        stack.record(model.theme() == DarireriTheme::thunderCabin &&
                         loaded.settings.workbenchTheme == DarireriTheme::thunderCabin,
                     QStringLiteral("theme selection persists through the actual native model action"));
    }
    model.setTheme(DarireriTheme::arWorld);

    // Expected to raise a confirmation flag while the process keeps running. The flag is withdrawn
    // after the verdict so that the confirmation does not stay open during the later steps.
    model.requestQuit();
    {
        WorkbenchCancelWindow *window = stack.window();
        stack.record(model.confirmingQuit() && window != nullptr && window->isVisible(),
                     QStringLiteral("quit is a separate visible confirmation rather than immediate process "
                                    "termination"));
    }
    model.setConfirmingQuit(false);

    // Both ends of the accepted range: 0.5 and 0.9 must be taken, while 0.499 and 0.901 in the
    // table below must be refused. The higher value is set last because the later checks expect to
    // find it.
    const bool acceptedLow = controller.setInterfaceOpacity(0.5);
    const bool acceptedHigh = controller.setInterfaceOpacity(0.9);
    {
        const DarireriConfiguration loaded = isolationIndependentLoad(controller);
        stack.record(acceptedLow && acceptedHigh && isolationNear(loaded.settings.glassOpacity, 0.9) &&
                         isolationNear(Palette::opacity(), 0.9),
                     QStringLiteral("global opacity persists through an independent load and updates the live "
                                    "palette"));
    }
    pause();
    stack.record(isolationNear(model.opacity(), 0.9),
                 QStringLiteral("workbench appearance observes launcher configuration updates"));

    // Snapshot with 0.9 already saved. It serves as the comparison for the refused values and as
    // the content written back after the corrupt file.
    const QByteArray reference = stack.configurationBytes();
    const struct
    {
        double value;
        const char *text;
    } invalidOpacities[] = {
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {0.499, "0.499"},
        {0.901, "0.901"},
    };
    for (const auto &invalid : invalidOpacities) {
        const bool accepted = controller.setInterfaceOpacity(invalid.value);
        const QByteArray bytes = stack.configurationBytes();
        // Compared exactly, unlike the reloaded value above: a refused call must leave the 0.9 in
        // memory untouched, so there is no rounding to allow for.
        stack.record(!accepted && controller.configuration().settings.glassOpacity == 0.9 &&
                         Palette::opacity() == 0.9 && bytes == reference,
                     QStringLiteral("invalid opacity ") + QString::fromLatin1(invalid.text) +
                         QStringLiteral(" cannot mutate the palette or configuration file"));
    }

    const QByteArray corrupt("workbench opacity write failure fixture");
    stack.writeConfigurationBytes(corrupt);
    // 0.75 lies inside the accepted range, so the refusal has to come from the unreadable file.
    // The call must neither overwrite those bytes nor apply the new value in memory.
    const bool savedOverCorrupt = controller.setInterfaceOpacity(0.75);
    const QByteArray afterCorrupt = stack.configurationBytes();
    stack.record(!savedOverCorrupt && controller.configuration().settings.glassOpacity == 0.9 &&
                     Palette::opacity() == 0.9 && afterCorrupt == corrupt,
                 QStringLiteral("an opacity save failure preserves both live appearance and corrupt configuration "
                                "for recovery"));
    stack.writeConfigurationBytes(reference);
    pause();

    const CheckIsolatedModules &isolated = *stack.isolated;
    stack.record(isolated.calendarRequests() == 0 && isolated.calendarReads() == 0 && isolated.calendarWrites() == 0 &&
                     isolated.notificationRequests() == 0,
                 QStringLiteral("navigation tests never request permissions or read and write real calendar data"));
    stack.record(aiUsageStaysInside(isolated.ai(), stack.root),
                 QStringLiteral("AI navigation uses only disabled temporary sources and never real account metadata"));
    // The workbench's own device model: it exists, and building the workbench did not start its sampling.
    const auto device = checkWorkbenchModule<DeviceStatusModule>(model);
    // The module pointer is tested before it is used, so an absent device module fails the verdict
    // instead of being dereferenced.
    stack.record(!model.startServices() && device != nullptr && !device->model().isSampling(),
                 QStringLiteral("isolated workbench construction does not start the background device loop"));
}

} // namespace QuorvelDarireri
