#pragma once

#include "QuorvelDarireri/Checks/Harness/CheckIsolatedProgram.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeNotificationSettings.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Fixtures/MachineDeviceServices.h"
#include "QuorvelDarireri/Fixtures/QuietUsageSources.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Platform/WindowActivation.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Launcher/DarireriTheme.h"
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrashFileOperator.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace QuorvelDarireri {

class AIUsageModule;

class CalendarModel;
class DarireriController;
class DeviceStatusModule;
class SpaceCleaningModule;
class VaultModule;
class WorkbenchAppModel;
class WorkbenchWindowController;

/// The Trash operations of the fixture's cleaning module: the freedesktop Trash inside the fixture's home, every move
/// counted (the moves run on the module's worker). No volume Trash is offered, so nothing outside that home can be
/// moved anywhere.
class HomeResizeFixtureMover final : public ZazovoruVoda::FreedesktopTrashFileOperator
{
public:
    explicit HomeResizeFixtureMover(const std::filesystem::path &home);

    ZazovoruVoda::SpaceCleaningURL moveToTrash(const ZazovoruVoda::SpaceCleaningURL &url) override;

    int moves() const { return m_moves.load(); }

private:
    std::atomic<int> m_moves{0};
};

/// The sentence every system write of the fixture is refused with: a reminder save or delete, an AI quota alert.
inline constexpr const char *kHomeResizeRefusal = "Isolated resize fixture";

/// The AI quota notifications of the fixture: the permission reads denied, a request is answered no, and every
/// alert is refused with `kHomeResizeRefusal`, so nothing of the run reaches the desktop.
FakeAIQuotaNotifications homeResizeAINotifications();

/// The isolated home stack both home switches run their scenario in: a throwaway launcher controller, a calendar
/// model over quiet fakes, an application model with its services off and the production workbench window, all
/// inside a "quorvel-home-resize-<UUID>" folder of the temporary folder. The host's look and activation policy are
/// saved first and put back on every way out; the folder is removed at the end.
struct HomeResizeFixture
{
    std::filesystem::path root;
    /// Neither kind of access determined, a request answered no, nothing to show; a reminder save or delete is
    /// counted and refused, an event creation refused with the interface's own sentence.
    std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> calendarFake = std::make_shared<ZazovoruVoda::FakeCalendarSystem>(
        ZazovoruVoda::CalendarAccess::notDetermined, kHomeResizeRefusal, kHomeResizeRefusal);
    std::shared_ptr<ZazovoruVoda::FakeReminderNotifications> notificationFake =
        std::make_shared<ZazovoruVoda::FakeReminderNotifications>();
    /// The desktop's notification settings in the fixture: the notifications dialog offers its link, which opens
    /// nothing.
    FakeNotificationSettings notificationSettings;
    std::shared_ptr<CalendarModel> calendar;
    /// Only for a scenario that asks for the device module: one that never samples, its notifications counted.
    MachineDeviceServices machine;
    std::shared_ptr<FakeDeviceNotifications> deviceNotifications;
    std::shared_ptr<DeviceStatusModule> device;
    /// Only for a scenario that asks for the cleaning module: its home and Trash inside `root`, its two workers, and
    /// the count of readings of running tools (taken only when a scan or a cleanup starts). The workers outlive the
    /// module, which the teardown ends first.
    std::unique_ptr<HomeResizeFixtureMover> cleaningMover;
    std::shared_ptr<ZazovoruVoda::SerialExecutor> cleaningWork;
    std::shared_ptr<ZazovoruVoda::SerialExecutor> cleaningProjections;
    std::shared_ptr<std::atomic<int>> cleaningToolReadings = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<SpaceCleaningModule> cleaning;
    /// Only for a scenario that asks for the private space: its folder inside `root`, copying to a clipboard of its
    /// own.
    InMemoryVaultClipboardBackend::State vaultClipboard;
    std::shared_ptr<VaultModule> vault;
    /// The AI module over switched-off sources inside `root`, with its quota notifications counted and refused.
    FakeAIQuotaNotifications aiNotifications = homeResizeAINotifications();
    std::shared_ptr<AIUsageModule> ai;
    /// The service-traffic and API-balance modules inside `root`, services off.
    QuietUsageSources usageSources;
    /// The defaults of the launcher's update controller, inside `root`; they outlive the program that holds it.
    std::unique_ptr<UserDefaults> updateDefaults;
    /// The check's own program (an application root over no platform service) and its launcher.
    std::unique_ptr<CheckIsolatedProgram> program;
    DarireriController *launcher = nullptr;
    WorkbenchWindowController *windowController = nullptr;
    WorkbenchAppModel *appModel = nullptr;
    bool savedLight = false;
    double savedOpacity = 0.7;
    ZazovoruVoda::DarireriTheme savedTheme = ZazovoruVoda::DarireriTheme::qingbiMist;
    ActivationPolicy savedPolicy = ActivationPolicy::regular;
    /// The desktop's active window before the run, which gets the focus back at its end.
    std::optional<ActiveWindow> savedFrontmost;

    /// The folder the calendar model keeps its documents in.
    std::filesystem::path calendarFolder() const { return root / "Calendar"; }
    /// The home folder the cleaning module scans, with its Trash at ".local/share/Trash".
    std::filesystem::path cleaningHome() const { return root / "home"; }
};

/// What a run puts into the fixture and does in it once the window is in front.
struct HomeResizeScenario
{
    /// The switch named in the launcher's arguments.
    const char *checkSwitch = "--home-resize-check";
    /// Mounts a device module (never sampling) for scenarios that walk the device page; the isolation check then
    /// also requires that it never sampled nor asked to notify.
    bool withDevice = false;
    /// Mounts a space-cleaning module whose home and Trash lie inside the fixture; the isolation check then also
    /// requires that it never scanned nor moved anything.
    bool withCleaning = false;
    /// Mounts a private space over a folder of the fixture, copying to an in-memory clipboard.
    bool withVault = false;
    /// Runs after the folders exist and before the calendar model reads its folder; a throw ends the build.
    std::function<void(const std::filesystem::path &calendarFolder)> prepareCalendar;
    /// The scenario on the mounted home page: (model, window, its content view).
    std::function<CheckCounts(WorkbenchAppModel &, QWidget *, QWidget *)> run;
};

/// Builds the fixture, brings the window to the front on the home page, runs the scenario, adds the isolation
/// check ("isolated Home resize fixture keeps sampling, real sources and permission requests disabled"), tears the
/// stack down and restores the host. A build error, a missing window or a window that never shows its home cards
/// is one failed check and ends the run.
void runHomeResizeFixture(CheckCounts &counts, const HomeResizeScenario &scenario);

/// True when the device, storage and network cards of the home page have usable frames under `root`.
bool homeResizeFixtureReady(QWidget *root);

} // namespace QuorvelDarireri
