#pragma once

#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceNotifications.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Fixtures/MachineDeviceServices.h"
#include "QuorvelDarireri/Updates/AppUpdateController.h"

#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"
#include "ZazovoruVoda/Calendar/ReminderNotificationProviding.h"
#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"
#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QByteArray>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {
class FakeWeatherProvider;
class VaultFileSystem;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class AIUsageModule;
class BindingHotKeyForm;

class CalendarModel;
class DarireriController;
class DeviceStatusModel;
class DeviceStatusModule;
class SpaceCleaningModel;
class SpaceCleaningModule;
class UserDefaults;
class VaultModule;
class WorkbenchAppModel;
class WorkbenchContextModel;

/// The exit-lifecycle suite's own failures. They carry no sentence of their own: their text names the kind and the
/// case number, as an error value without a description does.
enum class QuitCheckError { missingReport, missingDraft, cancellationFailed, unsafePath, timeout };

class QuitCheckFailure final : public std::exception
{
public:
    explicit QuitCheckFailure(QuitCheckError error);
    QuitCheckError error() const { return m_error; }
    const char *what() const noexcept override { return m_text.c_str(); }

private:
    QuitCheckError m_error;
    std::string m_text;
};

/// What a held clear of the quit stacks' reminder notifications throws when it is released failing.
std::exception_ptr quitCheckClearFailure();

/// The Trash of the cleaning scenario: the one fixture Trash, accepting only items below `root` (whose Trash must lie
/// below it too) and holding every accepted move at its gate until `openGate()`, for at most the gate time; it
/// moves an item into the Trash under a fresh upper-case UUID. Refusals and an expired gate throw `QuitCheckFailure`.
namespace QuitCheckMover {

constexpr std::chrono::seconds kGateTimeout{8};

std::shared_ptr<ZazovoruVoda::FakeSpaceCleaningFileOperator>
make(std::filesystem::path root, std::filesystem::path trash, std::chrono::milliseconds gateTimeout = kGateTimeout);

} // namespace QuitCheckMover

/// The unsaved launcher form of the quit stacks: a web binding "D" named `name` at `location` saved in `owner`'s
/// configuration, its hot-key form opened and its hot key cleared, so the form holds an unsaved change. `saved`
/// receives the configuration file's bytes from before the edit. Null when the form did not open.
QPointer<BindingHotKeyForm> quitCheckUnsavedBindingForm(DarireriController &owner, const std::string &name,
                                                        const std::string &location, QByteArray &saved);

/// The cleaning module of the cleaning scenario with what it works on: the gated mover, its own two workers, and
/// its folders (data `storage`, home `home`). The module goes first when this ends, then the workers run their
/// queues out, then the mover goes; the stacks that share the module end before it.
struct QuitCheckCleaning
{
    QuitCheckCleaning(std::shared_ptr<ZazovoruVoda::FakeSpaceCleaningFileOperator> mover,
                      const std::filesystem::path &storage, const std::filesystem::path &home);
    QuitCheckCleaning(const QuitCheckCleaning &) = delete;
    QuitCheckCleaning &operator=(const QuitCheckCleaning &) = delete;
    ~QuitCheckCleaning();

    SpaceCleaningModel &model() const;

    std::shared_ptr<ZazovoruVoda::FakeSpaceCleaningFileOperator> mover;
    ZazovoruVoda::SerialExecutor work;
    ZazovoruVoda::SerialExecutor projections;
    std::shared_ptr<SpaceCleaningModule> module;
};

/// One complete application stack of the quit checks, every outward service a fake: the launcher controller with
/// its panel and its own update controller, the workbench model and window, the calendar, device, context and
/// private-space modules. The stack ends in the right order when it is destroyed (the workbench before the
/// controller, the fakes last).
struct QuitCheckApp
{
    QuitCheckApp() = default;
    QuitCheckApp(const QuitCheckApp &) = delete;
    QuitCheckApp &operator=(const QuitCheckApp &) = delete;
    ~QuitCheckApp();

    // Fakes first: they outlive everything that calls them.
    std::shared_ptr<ZazovoruVoda::FakeReminderNotifications> notifier;
    std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> system;
    std::unique_ptr<FakeDeviceNotifications> deviceNotifications;
    /// The device module's readers and clock, this machine's as the program's are.
    MachineDeviceServices deviceMachine;
    /// The AI usage model's quota notifications: denied, every permission request counted.
    std::unique_ptr<FakeAIQuotaNotifications> aiNotifications;
    std::shared_ptr<ZazovoruVoda::FakeWeatherProvider> weather;
    InMemoryVaultClipboardBackend::State vaultClipboard;
    /// The defaults the stack's update controller reads and writes, in the stack's own folder ("Updates"): a
    /// stack never touches the user's.
    std::unique_ptr<UserDefaults> updateDefaults;

    std::shared_ptr<CalendarModel> calendar;
    std::shared_ptr<DeviceStatusModule> deviceModule;
    /// The AI module over the stack's switched-off sources, with automatic start off.
    std::shared_ptr<AIUsageModule> ai;
    std::shared_ptr<WorkbenchContextModel> context;
    /// The cleaning module in the stack's cleaning slot, shared with the scenario; none leaves the slot empty.
    std::shared_ptr<SpaceCleaningModule> cleaning;
    /// The private space on "Darireri/Workbench/Vault", where the workbench would make its own.
    std::shared_ptr<VaultModule> vault;
    std::unique_ptr<DarireriController> owner;
    /// Owned by the owner's workbench window controller.
    WorkbenchAppModel *model = nullptr;
    /// The update controller the stack made and handed to the owner's siblings, which own it.
    AppUpdateController *updateController = nullptr;

    DeviceStatusModel &device() const;
    /// The launcher's update controller: channel-less, it never makes an engine; its relaunch consent is the
    /// launcher's `preparingUpdateRelaunch`.
    AppUpdateController &updates() const;
};

/// How a stack is made beyond its folder.
struct QuitCheckAppOptions
{
    /// Put in the workbench's cleaning slot, so that the workbench's quit waits for it; none leaves the slot empty.
    std::shared_ptr<SpaceCleaningModule> cleaning;
    /// Bounds the quit's wait for the update controller (the product's 10 s unless a test shortens it).
    std::chrono::milliseconds updateHandOffTimeout = std::chrono::seconds(10);
    /// Changes the update controller's options just before it is made.
    std::function<void(AppUpdateController::Options &)> adjustUpdates;
    /// The private space's file calls (not owned); none: this machine's.
    ZazovoruVoda::VaultFileSystem *vaultFileSystem = nullptr;
    /// The page the workbench opens on.
    ZazovoruVoda::WorkbenchRoute route = ZazovoruVoda::WorkbenchRoute::settings;
    /// The id and the title of the one reminder the stack's calendar holds.
    std::string reminderID = "exit-reminder";
    std::string reminderTitle = "隔离退出提醒";
    /// What the fake system calendar answers a write and a removal of a system reminder with.
    std::string systemWriteRefusal = "退出检查不写系统提醒";
    std::string systemDeleteRefusal = "退出检查不删系统提醒";
};

using QuitCheckApps = std::vector<std::unique_ptr<QuitCheckApp>>;

/// The shared routines of the exit-lifecycle suite.
namespace QuitCheckFixtures {

/// Builds one stack whose files all lie in `folder`: the controller on "Darireri" with its panel, not scanning, its
/// default configuration saved; "Calendar/reminders.json" with one local reminder due tomorrow and notifications
/// on; "AI/AIUsage/sources.json" with both providers disabled; the device module on "Device" and the context on
/// "Context" (weather from a fixture, never the network); the private space on "Darireri/Workbench/Vault"; the
/// update controller on defaults in "Updates"; the workbench model with those modules, starting no services, on the
/// options' page (the settings unless told), and its window controller without a remembered frame. The controller's
/// termination hooks do nothing. Throws what a step throws.
std::unique_ptr<QuitCheckApp> makeApp(const std::filesystem::path &folder, QuitCheckAppOptions options);
/// `updateHandOffTimeout` bounds the quit's wait for the update controller (the product's 10 s unless a test
/// shortens it).
std::unique_ptr<QuitCheckApp> makeApp(const std::filesystem::path &folder,
                                      std::chrono::milliseconds updateHandOffTimeout = std::chrono::seconds(10));
/// The same with `cleaning` in the workbench's cleaning slot (none leaves the slot empty), so that the workbench's
/// quit waits for it.
std::unique_ptr<QuitCheckApp> makeApp(const std::filesystem::path &folder,
                                      std::shared_ptr<SpaceCleaningModule> cleaning,
                                      std::chrono::milliseconds updateHandOffTimeout = std::chrono::seconds(10));

/// How long the cleaning scenario's mover holds a move at most: `QuitCheckMover::kGateTimeout`, stretched in a
/// sanitizer build as the waits are.
std::chrono::milliseconds gateTimeout();
/// Lets queued main-thread work run: 20 passes of the event loop.
void settleMainThread();
/// The suite's polled wait: true as soon as `condition` holds, else the condition at the last look once 3 s
/// (stretched in a sanitizer build) have passed, looking every 2 ms.
bool polledWait(const std::function<bool()> &condition);
/// Waits for the quit to have been undone: not quitting, own notifications resumed, exactly one pending.
bool waitForQuitRecovery(const QuitCheckApp &app);
/// Waits until the counter holds exactly 1.
bool waitForSingleTermination(const std::shared_ptr<int> &counter);
/// True when no stack samples its device or asked for calendar, device or AI notification permission.
bool fixturesStayIsolated(const std::vector<std::unique_ptr<QuitCheckApp>> &apps);
/// Runs `CalendarModel::refresh` and waits (polled) for it to finish; true when it did.
bool refreshAndWait(CalendarModel &calendar);
/// Waits (polled) for a call that reports its end through a callback; true when it did.
bool awaitCallback(const std::function<void(std::function<void()>)> &start);

/// The tree of a gated cleaning scenario: `folder` made, R its real path, R/home/Downloads with "a.cache" and
/// "b.cache" (each `contentPrefix` followed by its name), R/fake-trash and R/storage. Answers R, or none when the
/// folder's real path cannot be read; throws what a file step throws.
std::optional<std::filesystem::path> makeCleaningTree(const std::filesystem::path &folder,
                                                      const std::string &contentPrefix);

/// How far a held cleanup got: started (its first move at the mover's gate), or where it stopped.
enum class HeldCleanup { started, scanFailed, selectionTimedOut };
/// Scans the cleaning's default scope, which must show its results with exactly two items, selects both on the
/// reviewable tab and requests their cleanup; `entered` tells whether the first move reached the gate in time.
HeldCleanup startHeldCleanup(SpaceCleaningModel &cleaning, ZazovoruVoda::FakeSpaceCleaningFileOperator &mover,
                             bool &entered);

} // namespace QuitCheckFixtures

/// What a quit suite owns: its temporary root and every stack, mover and cleaning module built so far, which the
/// teardown walks whether the suite ended normally or early. The cleaning modules are declared before the stacks
/// that share them, so that the stacks end first.
struct QuitCheckStacks
{
    explicit QuitCheckStacks(std::filesystem::path root) : root(std::move(root)) {}

    std::filesystem::path root;
    std::vector<std::unique_ptr<QuitCheckCleaning>> cleanings;
    QuitCheckApps apps;
    std::vector<std::shared_ptr<ZazovoruVoda::FakeSpaceCleaningFileOperator>> movers;

    /// A stack on root/`folder`, kept with the others.
    QuitCheckApp &build(const std::filesystem::path &folder, QuitCheckAppOptions options = {});
    /// The gated mover and cleaning module of a tree made by `makeCleaningTree`, kept with the others; the gate
    /// gives up after `gate` (the quit suite's own when none is given).
    QuitCheckCleaning &makeCleaning(const std::filesystem::path &tree,
                                    std::optional<std::chrono::milliseconds> gate = std::nullopt);
    /// Runs once, after the last scenario or the first error: opens every gate and held clear, silences the hooks,
    /// lets running preparations end, shuts every stack down and removes the root.
    void tearDown();
};

} // namespace QuorvelDarireri
