#pragma once

#include "QuorvelDarireri/AIUsage/AIQuotaNotificationProviding.h"
#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleCapabilities.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleDescriptor.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchShellModule.h"

#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionProviding.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ZazovoruVoda {
class WallClock;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class RetryTimerMaking;
class TerminalLaunching;

class AIUsageModel;
class AIUsageGlanceSource;
class AIUsageStatisticsSource;
class FileChooser;
class FileChooserMaking;
class UrlOpening;

/// The AI module in the workbench shell: makes the AI usage model on `<workbench folder>/AI` over the services the
/// root hands in (the quota alerts, the Claude subscription reader), and passes the shell's navigation, quit and audit
/// on to the model. It makes no service and no platform class itself.
class AIUsageModule final : public WorkbenchShellModule, public WorkbenchDestinationOpening
{
public:
    /// The AI module's place in the shell: its page and its places in the shell's orders.
    static WorkbenchModuleDescriptor descriptor();

    struct Platform
    {
        /// Opens the data folder in the file manager.
        UrlOpening *urlOpener = nullptr;
        /// Makes the dialog that picks a sessions folder or a quota file, once, when a pick is first asked for; the
        /// module keeps it. None: no pick is shown.
        FileChooserMaking *choosers = nullptr;
        /// Posts and counts the quota alerts (the checks count deliveries on theirs); none: alerts are unavailable.
        AIQuotaNotificationProviding *notifications = nullptr;
        /// The root's alert service, which the module keeps for as long as its model; stands for `notifications`
        /// when that is none.
        std::unique_ptr<AIQuotaNotificationProviding> notificationService;
        /// The Claude subscription reader, read on every refresh; none: `subscriptionService`, else the reader of a
        /// machine without the official client.
        ZazovoruVoda::ClaudeSubscriptionProviding *claudeSubscription = nullptr;
        /// The root's reader over the official Claude Code client, which the module keeps for as long as its model
        /// and reads on every refresh.
        std::unique_ptr<ZazovoruVoda::ClaudeSubscriptionProviding> subscriptionService;
        /// Off for the self-checks: no first refresh and no timer until a check asks.
        bool automaticStart = true;
        /// Claude's configuration folder; none: the model's own choice (`claudeConfigVariable`, else `~/.claude`).
        /// A check's fixture names a folder of its own, so that nothing of the person's Claude set-up is read.
        std::optional<std::filesystem::path> claudeSettingsDirectory;
        /// The value of `CLAUDE_CONFIG_DIR` the root read; none: not set.
        std::optional<std::string> claudeConfigVariable;
        /// Makes the executors of the subscription reader and of the model's previews; none: their own.
        ExecutorMaker makeExecutor;
        /// Opens the desktop's terminal for the Claude login switch; none leaves the command on the clipboard.
        TerminalLaunching *terminalLauncher = nullptr;
        /// Makes the ticks a local connection's wait and its follow-up are paced by; none: the model's own.
        RetryTimerMaking *retryTimers = nullptr;
        /// The time of day the model and all it is made of read; none: the system's.
        const ZazovoruVoda::WallClock *clock = nullptr;
        // Every service but the chooser and the two the module keeps is the caller's and must outlive the module.
    };

    AIUsageModule(const std::filesystem::path &directory, Platform platform);
    ~AIUsageModule() override;

    AIUsageModel &model() const;
    /// What the home, the Mini and the island show of this module.
    AIUsageGlanceSource &glance() const;
    /// What the usage statistics page reads of this module and asks of it.
    AIUsageStatisticsSource &statistics() const;
    /// The module's file chooser, made on first use; none when the platform gives no way to make one.
    FileChooser *chooser();
    TerminalLaunching *terminalLauncher() const;

    bool hasOpenDialog() const override;
    void resetToRoot(ZazovoruVoda::WorkbenchRoute requested) override;
    /// Edited prices not yet saved, on the prices page: the header does not hide them.
    std::optional<QString> unsavedWorkMessage() const override;
    /// Stops the scan in flight; never fails.
    void prepareForQuit(std::function<void(std::optional<QString> error)> done) override;
    void resumeAfterCancelledQuit() override;
    /// The Codex and Claude lines of the function audit.
    std::vector<WorkbenchAuditEntry> auditEntries() const override;
    static std::vector<WorkbenchAuditEntry> auditEntries(const AIUsageModel &model);
    void observeAuditChanges(QObject *receiver, std::function<void()> changed) override;

    /// One provider's page, the providers' overview, and the sources opened from the settings.
    bool ownsDestination(const ZazovoruVoda::WorkbenchDestination &destination) const override;
    bool openDestination(const ZazovoruVoda::WorkbenchDestination &destination) override;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace QuorvelDarireri
