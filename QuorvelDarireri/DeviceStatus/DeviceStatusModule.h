#pragma once

#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleCapabilities.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleDescriptor.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchShellModule.h"

#include <filesystem>
#include <memory>

namespace ZazovoruVoda {
class DeviceLiveReading;
class DeviceMachineNameProviding;
class DevicePerformanceReading;
class DeviceProcessListReading;
class DeviceProcessRereading;
class DeviceSensorTransport;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class ApplicationWindowClosing;
class ProcessSignalling;
class DeviceApplicationCatalogSource;
class DeviceNotificationProviding;
class DeviceProcessActionService;
class DeviceSamplingClock;
class DeviceStatusModel;
class DeviceGlanceSource;
class SessionEvents;
class SleepDelayInhibiting;
class UserNotificationCenter;

/// The device module in the workbench shell: builds the samplers over the readers it is given, their actors, the
/// alert service and the device model on `<workbench folder>/Device` over the platform services it is given, and
/// passes the shell's visibility, interval, quit and shutdown on to the model. It makes no platform class itself:
/// a service the platform leaves out has a stand-in that reads nothing and closes nothing.
class DeviceStatusModule final : public WorkbenchShellModule,
                                 public WorkbenchSampling,
                                 public WorkbenchPageLeaving,
                                 public WorkbenchEscapeHandling,
                                 public WorkbenchNotificationSubject
{
public:
    /// The device module's place in the shell: its page, its places in the shell's orders, and who looks at its
    /// data (its page, the home, cleaning and network pages, a visible device desktop card or the widgets preview).
    static WorkbenchModuleDescriptor descriptor();

    struct Platform
    {
        /// The machine's fast readings (processor ticks, memory, network counters); none reads nothing. Used on the
        /// live sampler's worker only.
        const ZazovoruVoda::DeviceLiveReading *liveReader = nullptr;
        /// The detailed readings (hardware, home volume, disks, battery, thermal state); none reads nothing. Used on
        /// the sampler's worker only.
        const ZazovoruVoda::DevicePerformanceReading *performanceReader = nullptr;
        /// The name the user gave the machine; none calls it by its model. Asked once, on the sampler's worker.
        ZazovoruVoda::DeviceMachineNameProviding *machineName = nullptr;
        /// The running processes (the same reader the cleaning module reads); none leaves the process list unread.
        /// Used on the sampler's worker only.
        const ZazovoruVoda::DeviceProcessListReading *processList = nullptr;
        /// Reads a process afresh before it is quit or force-quit; none reads every process as gone, so nothing
        /// is ended.
        ZazovoruVoda::DeviceProcessRereading *processRereader = nullptr;
        /// Asks an application's windows to close; none closes nothing.
        ApplicationWindowClosing *windowCloser = nullptr;
        /// Who the process actions act as and how they signal; none is a user that owns no process and a sender
        /// that refuses every signal, so nothing is ended.
        const ProcessSignalling *processSignals = nullptr;
        /// The clocks of sampling and of the traffic records' writes; none is one whose uptime stands still and
        /// that never wakes, so nothing is sampled (dates are still the wall clock's).
        DeviceSamplingClock *clock = nullptr;
        UserNotificationCenter *userNotifications = nullptr;
        bool hasProgramIdentifier = false;
        SessionEvents *sessionEvents = nullptr;
        /// The installed applications the processes belong to (shared with the cleaning module); none leaves the
        /// processes without their application. Read on the sampler's worker through its `read`.
        DeviceApplicationCatalogSource *applicationCatalog = nullptr;
        /// The temperature and fan sensors; none leaves them unread. Used on the sampler's worker only.
        ZazovoruVoda::DeviceSensorTransport *sensorTransport = nullptr;
        /// Holds the machine's sleep until the traffic records are flushed; none lets it sleep at once.
        SleepDelayInhibiting *sleepInhibitor = nullptr;
        /// Stands in for the alert service over `userNotifications` when set (the quit checks count requests on
        /// it); not owned, must outlive the module.
        DeviceNotificationProviding *notifications = nullptr;
        /// Makes the executors of the sampler, the live sampler and the traffic recorder, which the module keeps
        /// alone; none: executors of the module's own.
        ExecutorMaker makeExecutor;
        // Every service is the caller's and must outlive the module.
    };

    DeviceStatusModule(const std::filesystem::path &directory, Platform platform);
    ~DeviceStatusModule() override;

    DeviceStatusModel &model() const;
    /// What the home, the Mini and the island show of this module.
    DeviceGlanceSource &glance() const;
    /// Quit and force-quit of processes, for the process explorer.
    DeviceProcessActionService &processActions() const;

    void updateVisibility(const WorkbenchModuleVisibility &visibility) override;
    void prepareForQuit(std::function<void(std::optional<QString> error)> done) override;
    void resumeAfterCancelledQuit() override;
    void shutdown() override;
    void startSampling(double intervalSeconds) override;
    /// Leaving or re-selecting the network page closes the traffic records page.
    void resetToRoot(ZazovoruVoda::WorkbenchRoute requested) override;
    void pageLeft(ZazovoruVoda::WorkbenchRoute left) override;
    /// Escape on the network page: the records page one level back.
    bool stepBack() override;
    /// The device model, which the device alerts' detail requests name.
    QObject *notificationSubject() override;
    /// The device, traffic, temperature and notification lines of the function audit.
    std::vector<WorkbenchAuditEntry> auditEntries() const override;
    /// The same lines for any device model.
    static std::vector<WorkbenchAuditEntry> auditEntries(const DeviceStatusModel &model);
    void observeAuditChanges(QObject *receiver, std::function<void()> changed) override;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace QuorvelDarireri
