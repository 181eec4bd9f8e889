/*
 * Builds the usage model from the services the platform hands over, owns it, and presents it to
 * the workbench as a module. Quit preparation, audit lines and the glance source are passed on to
 * that model, with failures turned into display text. The module itself remembers only whether a
 * quit preparation is open.
 */
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"

#include "QuorvelDarireri/Platform/RetryTimer.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageBrowserReading.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageGlance.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditLines.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleOrder.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageAPIClient.h"

namespace QuorvelDarireri {

// The client goes after the model that may still hold its requests' answers.
struct ProviderUsageModule::Parts
{
    // Members are destroyed in reverse order of declaration, so this one has to stay above
    // `model`. It is null when the platform supplies its own client.
    std::unique_ptr<ZazovoruVoda::ProviderUsageAPIClient> client;
    std::unique_ptr<ProviderUsageModel> model;
    bool preparedForQuit = false;
};

ProviderUsageModule::ProviderUsageModule(const std::filesystem::path &directory, Platform platform)
    : m_parts(std::make_unique<Parts>())
{
    ProviderUsageModel::Environment environment;
    environment.client = platform.client;
    // A supplied client is only borrowed and has to outlive this module; otherwise one is made on
    // the platform's transport and owned here.
    if (environment.client == nullptr) {
        m_parts->client = std::make_unique<ZazovoruVoda::ProviderUsageAPIClient>(platform.transport);
        environment.client = m_parts->client.get();
    }
    environment.credentials = platform.credentials;
    environment.clock = platform.clock;
    environment.browser = platform.browser;
    environment.startServices = platform.startServices;
    // Without these timers the model has no planning tick and writes every change at once instead
    // of collecting changes for 30 s.
    if (platform.startServices && platform.timers != nullptr) {
        environment.planningTimer = platform.timers->makeTimer(std::chrono::seconds(60));
        environment.saveTimer = platform.timers->makeTimer(std::chrono::seconds(30));
    }
    environment.pathMonitors = platform.pathMonitors;
    environment.sessionEvents = platform.sessionEvents;
    m_parts->model = std::make_unique<ProviderUsageModel>(directory, std::move(environment));
}

// Defined here because Parts is complete only in this file, and destroying the unique_ptr needs
// the complete type.
ProviderUsageModule::~ProviderUsageModule() = default;

WorkbenchModuleDescriptor ProviderUsageModule::descriptor()
{
    WorkbenchModuleDescriptor made;
    made.id = "providerUsage";
    WorkbenchModuleOrder::providerUsage.applyTo(made);
    made.partOf = ZazovoruVoda::WorkbenchRoute::ai;
    return made;
}

ProviderUsageModel &ProviderUsageModule::model() const
{
    return *m_parts->model;
}

void ProviderUsageModule::prepareForQuit(std::function<void(std::optional<QString> error)> done)
{
    // Set before the model answers, so a preparation that was refused or is still under way can
    // also be undone by resumeAfterCancelledQuit.
    m_parts->preparedForQuit = true;
    m_parts->model->prepareForQuit([done = std::move(done)](std::optional<ZazovoruVoda::ProviderUsageFailure> failure) {
        done(failure ? std::optional<QString>(QString::fromStdString(failure->message())) : std::nullopt);
    });
}

void ProviderUsageModule::resumeAfterCancelledQuit()
{
    // Does nothing unless a preparation came first, and a second call in a row has no effect.
    if (!m_parts->preparedForQuit)
        return;
    m_parts->preparedForQuit = false;
    m_parts->model->cancelQuitPreparation();
}

std::vector<WorkbenchAuditEntry> ProviderUsageModule::auditEntries() const
{
    const ProviderUsageModel &model = *m_parts->model;
    return {WorkbenchAuditLines::providerUsage(model.storageError().has_value(),
                                               static_cast<long long>(model.sources().size()))};
}

void ProviderUsageModule::observeAuditChanges(QObject *receiver, std::function<void()> changed)
{
    // The receiver is the connection's context, so its destruction ends both connections. The
    // callback is copied here and moved only into the last one; moving it earlier would leave the
    // second connection without a usable function.
    QObject::connect(m_parts->model.get(), &ProviderUsageModel::sourcesChanged, receiver, changed);
    QObject::connect(m_parts->model.get(), &ProviderUsageModel::messagesChanged, receiver, std::move(changed));
}

ProviderUsageGlanceSource &ProviderUsageModule::glance() const
{
    return model().glanceSource();
}

} // namespace QuorvelDarireri
