/*
 * Builds the balance model from the services the caller passes in and hands the shell's quit and
 * termination calls on to it. Construction picks the client, fills the model's environment and
 * creates the model last, so every later call can rely on a model being there. A single flag links
 * quit preparation to its cancellation.
 */
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"

#include "QuorvelDarireri/Platform/RetryTimer.h"
#include "QuorvelDarireri/UsageSources/APIBalanceGlance.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleOrder.h"

#include "ZazovoruVoda/ServiceUsage/APIBalanceClient.h"

namespace QuorvelDarireri {

// The client goes after the model that may still hold its requests' answers.
struct APIBalanceModule::Parts
{
    std::unique_ptr<ZazovoruVoda::APIBalanceClient> client;
    std::unique_ptr<APIBalanceModel> model;
    bool preparedForQuit = false;
};

APIBalanceModule::APIBalanceModule(const std::filesystem::path &directory, Platform platform)
    : m_parts(std::make_unique<Parts>())
{
    APIBalanceModel::Environment environment;
    environment.client = platform.client;
    // The module owns a client only in this branch; with a client passed in, the owned pointer
    // stays null and the transport and endpoint go unused.
    if (environment.client == nullptr) {
        m_parts->client = std::make_unique<ZazovoruVoda::APIBalanceClient>(
            platform.transport, platform.endpoint.value_or(ZazovoruVoda::APIBalanceEndpoint::deepSeek()),
            ZazovoruVoda::APIBalanceClient::kTimeouts);
        environment.client = m_parts->client.get();
    }
    environment.credentials = platform.credentials;
    environment.clock = platform.clock;
    if (platform.timers != nullptr)
        environment.refreshTimer = platform.timers->makeTimer(std::chrono::seconds(60));
    m_parts->model = std::make_unique<APIBalanceModel>(directory, std::move(environment));
}

// Defaulted here because the unique_ptr can delete Parts only where that type is complete.
APIBalanceModule::~APIBalanceModule() = default;

WorkbenchModuleDescriptor APIBalanceModule::descriptor()
{
    WorkbenchModuleDescriptor made;
    made.id = "apiBalance";
    WorkbenchModuleOrder::apiBalance.applyTo(made);
    made.partOf = ZazovoruVoda::WorkbenchRoute::ai;
    return made;
}

APIBalanceModel &APIBalanceModule::model() const
{
    return *m_parts->model;
}

void APIBalanceModule::prepareForQuit(std::function<void(std::optional<QString> error)> done)
{
    // Set before the model answers, so a preparation that is refused or still waiting can be
    // undone as well.
    m_parts->preparedForQuit = true;
    m_parts->model->prepareForQuit([done = std::move(done)](std::optional<ZazovoruVoda::APIBalanceFailure> failure) {
        // No failure becomes an empty optional, which tells the shell that the quit may go on.
        done(failure ? std::optional<QString>(QString::fromStdString(failure->message())) : std::nullopt);
    });
}

void APIBalanceModule::resumeAfterCancelledQuit()
{
    // Called for every module after a failed quit, also those never prepared.
    if (!m_parts->preparedForQuit)
        return;
    // Cleared first, so a second call without a new preparation does nothing.
    m_parts->preparedForQuit = false;
    m_parts->model->cancelQuitPreparation();
}

void APIBalanceModule::shutdown()
{
    m_parts->model->stop();
}

APIBalanceGlanceSource &APIBalanceModule::glance() const
{
    return model().glanceSource();
}

} // namespace QuorvelDarireri
