/*
 * Builds one AI usage model on a directory and adapts it to the calls the workbench shell makes.
 * The constructor settles which alert service and which Claude subscription reader the model gets,
 * then makes the model last. After that the methods keep little state of their own: navigation,
 * dialogs, quit and audit are answered from the model, and destinations are turned into calls on
 * its navigation part. A quit passes through a prepare step that a cancelled quit undoes, with a
 * flag pairing the two.
 */
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"

#include "QuorvelDarireri/AIUsage/AIQuotaNotificationProviding.h"
#include "QuorvelDarireri/AIUsage/AIUsageGlance.h"
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/Platform/FileChooser.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditLines.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleOrder.h"

namespace QuorvelDarireri {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIUsageState;

// The model goes before the alert service it posts through.
struct AIUsageModule::Parts
{
    /// The reader of a machine without the Claude client, for a module given neither a reader nor a way to start
    /// the client.
    ClaudeClientMissingSubscription missingClient;
    std::unique_ptr<ZazovoruVoda::ClaudeSubscriptionProviding> subscription;
    std::unique_ptr<AIQuotaNotificationProviding> service;
    FileChooserMaking *choosers = nullptr;
    std::unique_ptr<FileChooser> chooser;
    TerminalLaunching *terminalLauncher = nullptr;
    // Declared last so that it is destroyed first: members go in reverse order, and the model
    // holds plain pointers to the reader and the alert service above. Moving it up would leave it
    // alive after them.
    std::unique_ptr<AIUsageModel> model;
    // True between a prepared quit and its cancellation, so that the model's preparation is undone
    // only if it was begun.
    bool preparedForQuit = false;
};

AIUsageModule::AIUsageModule(const std::filesystem::path &directory, Platform platform)
    : m_parts(std::make_unique<Parts>())
{
    m_parts->terminalLauncher = platform.terminalLauncher;
    AIQuotaNotificationProviding *notifications = platform.notifications;
    // Ownership moves into the parts before the plain pointer is taken, so that pointer stays good
    // as long as the parts do. A service passed in `notifications` still wins, and with neither
    // one the model gets null.
    m_parts->service = std::move(platform.notificationService);
    if (notifications == nullptr)
        notifications = m_parts->service.get();
    m_parts->choosers = platform.choosers;
    AIUsageModel::Environment environment;
    environment.automaticStart = platform.automaticStart;
    environment.claudeSettingsDirectory = platform.claudeSettingsDirectory;
    environment.claudeConfigVariable = platform.claudeConfigVariable;
    environment.makeExecutor = platform.makeExecutor;
    environment.notifications = notifications;
    environment.claudeSubscription = platform.claudeSubscription;
    // A reader given by the caller is read on every refresh, also by a module that does not start by itself.
    environment.fetchesClaudeSubscription = platform.automaticStart || platform.claudeSubscription != nullptr;
    m_parts->subscription = std::move(platform.subscriptionService);
    // A reader given by the caller goes first, and the owned one is then kept but not handed to
    // the model. With `automaticStart` off and just `subscriptionService` set, the flag starts
    // false and becomes true here.
    if (environment.claudeSubscription == nullptr && m_parts->subscription != nullptr) {
        environment.fetchesClaudeSubscription = true;
        environment.claudeSubscription = m_parts->subscription.get();
    }
    if (environment.claudeSubscription == nullptr)
        environment.claudeSubscription = &m_parts->missingClient;
    environment.urlOpener = platform.urlOpener;
    environment.retryTimers = platform.retryTimers;
    environment.clock = platform.clock;
    m_parts->model = std::make_unique<AIUsageModel>(directory, std::move(environment));
}

// Defined here because `Parts` is incomplete in the header, and `std::unique_ptr` needs the full
// type to delete it.
AIUsageModule::~AIUsageModule() = default;

WorkbenchModuleDescriptor AIUsageModule::descriptor()
{
    using ZazovoruVoda::WorkbenchRoute;
    WorkbenchModuleDescriptor made;
    made.id = "ai";
    WorkbenchModuleOrder::ai.applyTo(made);
    made.route = WorkbenchRoute::ai;
    made.resetOn = WorkbenchRoute::ai;
    // Worked out from the shell's model at each call, so the page counts as visible only while the
    // window is shown and the route is this module's.
    made.visibility = [](const WorkbenchAppModel &model) {
        return WorkbenchModuleVisibility{model.windowVisible() && model.route() == WorkbenchRoute::ai, false,
                                         model.reduceMotion(), model.systemReducesMotion(), model.hostWindow()};
    };
    return made;
}

AIUsageModel &AIUsageModule::model() const
{
    return *m_parts->model;
}

TerminalLaunching *AIUsageModule::terminalLauncher() const
{
    return m_parts->terminalLauncher;
}

FileChooser *AIUsageModule::chooser()
{
    // Without a maker this stays null, so callers must check the result. Once made, the same
    // chooser is returned on later calls and remains owned by the module.
    if (!m_parts->chooser && m_parts->choosers != nullptr)
        m_parts->chooser = m_parts->choosers->makeFileChooser();
    return m_parts->chooser.get();
}

bool AIUsageModule::hasOpenDialog() const
{
    return m_parts->model->dialogs().hasOpenDialog();
}

std::optional<QString> AIUsageModule::unsavedWorkMessage() const
{
    // Both conditions are needed: edits left in the price form while another page is shown give no
    // message.
    const AIUsageModel &model = *m_parts->model;
    if (model.navigation().destination() != ZazovoruVoda::AIUsageDestination::prices() ||
        !model.prices().hasUnsavedPriceChanges())
        return std::nullopt;
    return QStringLiteral("价格设置尚未保存，请先保存更改，或使用返回按钮取消编辑。");
}

// The requested route is ignored; whichever it is, the model goes back to its overview and drops
// its dialog.
void AIUsageModule::resetToRoot(ZazovoruVoda::WorkbenchRoute)
{
    m_parts->model->navigation().resetNavigation();
}

void AIUsageModule::prepareForQuit(std::function<void(std::optional<QString> error)> done)
{
    // Set before the model is asked, so a cancellation arriving before `done` is called still
    // finds the preparation to undo.
    m_parts->preparedForQuit = true;
    m_parts->model->prepareForQuit([done = std::move(done)] { done(std::nullopt); });
}

void AIUsageModule::resumeAfterCancelledQuit()
{
    // Called for every module after a failed quit, also those never prepared.
    if (!m_parts->preparedForQuit)
        return;
    m_parts->preparedForQuit = false;
    m_parts->model->cancelQuitPreparation();
}

std::vector<WorkbenchAuditEntry> AIUsageModule::auditEntries() const
{
    return auditEntries(*m_parts->model);
}

std::vector<WorkbenchAuditEntry> AIUsageModule::auditEntries(const AIUsageModel &model)
{
    using Reading = WorkbenchAuditLines::ProviderReading;
    // A source switched off is reported as such before any summary is looked at, so a leftover
    // state cannot show through. Otherwise the first summary of the provider decides, and an
    // enabled provider without one reads as none.
    const auto reading = [&model](AIProvider provider) {
        if (!model.sources().configuration(provider).enabled)
            return Reading::switchedOff;
        for (const auto &summary : model.quotas().providerSummaries()) {
            if (summary.provider != provider)
                continue;
            switch (summary.state) {
            case AIUsageState::ready:
                return Reading::ready;
            case AIUsageState::stale:
                return Reading::stale;
            case AIUsageState::unavailable:
                return Reading::unavailable;
            case AIUsageState::disconnected:
                return Reading::disconnected;
            case AIUsageState::error:
                return Reading::error;
            }
        }
        return Reading::none;
    };
    // Taken apart from the reading, so the detail is passed on even when Codex is switched off. It
    // stays empty when there is no Codex summary.
    std::optional<QString> codexDetail;
    for (const auto &summary : model.quotas().providerSummaries())
        if (summary.provider == AIProvider::codex) {
            codexDetail = QString::fromStdString(summary.detail);
            break;
        }
    return {WorkbenchAuditLines::codex(reading(AIProvider::codex), codexDetail),
            WorkbenchAuditLines::claude(reading(AIProvider::claude))};
}

void AIUsageModule::observeAuditChanges(QObject *receiver, std::function<void()> changed)
{
    // The receiver is the connection's context object: Qt drops the connection when it is
    // destroyed, so `changed` is not called after that.
    QObject::connect(m_parts->model.get(), &AIUsageModel::changed, receiver, std::move(changed));
}

bool AIUsageModule::ownsDestination(const ZazovoruVoda::WorkbenchDestination &destination) const
{
    using ZazovoruVoda::WorkbenchDestination;
    // These three cases must match the ones `openDestination` handles, or the module would claim a
    // destination it then refuses to open.
    return destination.aiProvider() || destination.names(WorkbenchDestination::aiOverview()) ||
           destination.names(WorkbenchDestination::aiSourcesFromSettings());
}

bool AIUsageModule::openDestination(const ZazovoruVoda::WorkbenchDestination &destination)
{
    using ZazovoruVoda::WorkbenchDestination;
    auto &navigation = m_parts->model->navigation();
    if (const std::optional<AIProvider> provider = destination.aiProvider()) {
        // Resetting first leaves just the overview beneath the provider's page, so one step back
        // from it reaches the overview rather than a page of an earlier visit.
        navigation.resetNavigation();
        navigation.navigate(ZazovoruVoda::AIUsageDestination::providerPage(*provider));
        return true;
    }
    if (destination.names(WorkbenchDestination::aiOverview())) {
        navigation.resetNavigation();
        return true;
    }
    if (destination.names(WorkbenchDestination::aiSourcesFromSettings())) {
        // No reset is needed here, as `openSources(true)` clears the stack and the dialog itself.
        navigation.openSources(true);
        return true;
    }
    return false;
}

AIUsageGlanceSource &AIUsageModule::glance() const
{
    return model().glanceSource();
}

AIUsageStatisticsSource &AIUsageModule::statistics() const
{
    return model().statisticsSource();
}

} // namespace QuorvelDarireri
