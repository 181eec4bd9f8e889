#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleCapabilities.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleDescriptor.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchShellModule.h"

#include <filesystem>
#include <memory>

namespace QuorvelDarireri {

class DeviceNotificationProviding;
class DeviceProcessActionService;
class DeviceStatusModel;
class SessionEvents;
class UserNotificationCenter;

/// The device module in the workbench shell: builds the samplers on this machine's /proc and /sys, their actors,
/// the alert service and the device model on `<workbench folder>/Device`, and passes the shell's visibility,
/// interval, quit and shutdown on to the model.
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
        UserNotificationCenter *userNotifications = nullptr;
        bool hasProgramIdentifier = false;
        SessionEvents *sessionEvents = nullptr;
        /// Hold the machine's sleep through logind until the traffic records are flushed.
        bool delaysSleep = false;
        /// Stands in for the alert service over `userNotifications` when set (the quit checks count requests on
        /// it); not owned, must outlive the module.
        DeviceNotificationProviding *notifications = nullptr;
    };

    DeviceStatusModule(const std::filesystem::path &directory, Platform platform);
    ~DeviceStatusModule() override;

    DeviceStatusModel &model() const;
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
