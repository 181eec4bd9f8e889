/*
 * Passes the usage page's calls on to the model or to the part of it that answers for them:
 * sources, quotas, tokens, connections or navigation. It holds no state besides the model
 * reference, so a getter shows the current value, and those returning a reference point into data
 * the model's side owns. The model's change signal is relayed as its own, which tells the page
 * when to read again. The model creates the object on first request and must outlive it.
 */
#include "QuorvelDarireri/AIUsage/AIUsageStatisticsSource.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/UsageSubscriptionAuthorization.h"

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

// Made on the first call and kept in m_statistics, so later calls return the same object and
// connections to its signal stay valid.
AIUsageStatisticsSource &AIUsageModel::statisticsSource()
{
    // A child of the model: it goes with it.
    if (m_statistics == nullptr)
        m_statistics = new AIUsageStatisticsSource(*this, this);
    return *m_statistics;
}

AIUsageStatisticsSource::AIUsageStatisticsSource(AIUsageModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    // Signal to signal: each change the model announces is emitted here at once, with no filtering
    // by which value changed.
    connect(&model, &AIUsageModel::changed, this, &AIUsageStatisticsSource::changed);
}

bool AIUsageStatisticsSource::isRefreshing() const
{
    return m_model.isRefreshing();
}

void AIUsageStatisticsSource::refresh()
{
    m_model.refresh();
}

const std::optional<std::string> &AIUsageStatisticsSource::errorMessage() const
{
    return m_model.errorMessage();
}

void AIUsageStatisticsSource::clearErrorMessage()
{
    m_model.clearErrorMessage();
}

const std::map<std::string, std::string> &AIUsageStatisticsSource::storageReadErrors() const
{
    return m_model.sources().storageReadErrors();
}

// A failed opening is reported later, through errorMessage and changed, not by this call.
void AIUsageStatisticsSource::openDataDirectory() const
{
    m_model.sources().openDataDirectory();
}

const std::vector<AIProviderSummary> &AIUsageStatisticsSource::providerSummaries() const
{
    return m_model.quotas().providerSummaries();
}

// Also false for both sources when the sources document could not be read, since load then
// switches them off.
bool AIUsageStatisticsSource::isEnabled(AIProvider provider) const
{
    return m_model.sources().configuration(provider).enabled;
}

// Goes through the connections part, unlike setDeclaredPlan, which changes the stored
// configuration directly.
bool AIUsageStatisticsSource::setSourceEnabled(AIProvider provider, bool enabled)
{
    return m_model.connections().setSourceEnabled(provider, enabled);
}

std::optional<AIAccountPlan> AIUsageStatisticsSource::declaredPlan(AIProvider provider) const
{
    return m_model.sources().configuration(provider).declaredPlan;
}

// A successful change writes the sources document and restarts the refresh; on false the old plan
// stays and errorMessage says why.
bool AIUsageStatisticsSource::setDeclaredPlan(std::optional<AIAccountPlan> plan, AIProvider provider)
{
    return m_model.sources().setDeclaredPlan(plan, provider);
}

const std::map<AIProvider, AIUsageSourceCoverage> &AIUsageStatisticsSource::coverage() const
{
    return m_model.tokens().coverage();
}

const std::set<AIProvider> &AIUsageStatisticsSource::connectingSubscriptions() const
{
    return m_model.connections().connectingSubscriptions();
}

bool AIUsageStatisticsSource::isRefreshingClaudeSubscription() const
{
    return m_model.connections().isRefreshingClaudeSubscription();
}

bool AIUsageStatisticsSource::isConnectingClaudeSubscriptionAccount() const
{
    return m_model.connections().isConnectingClaudeSubscriptionAccount();
}

void AIUsageStatisticsSource::cancelLocalSubscriptionConnection(AIProvider provider)
{
    m_model.connections().cancelLocalSubscriptionConnection(provider);
}

void AIUsageStatisticsSource::cancelClaudeSubscriptionLogin()
{
    m_model.connections().cancelClaudeSubscriptionLogin();
}

bool AIUsageStatisticsSource::claudeUsesSeparateLogin() const
{
    return m_model.quotas().claudeUsesSeparateLogin();
}

const std::optional<ClaudeLoginRemedy> &AIUsageStatisticsSource::claudeLoginRemedy() const
{
    return m_model.quotas().claudeLoginRemedy();
}

// The callback is moved on and not called here; from this point the connections part holds it.
void AIUsageStatisticsSource::connectLocalSubscription(AIProvider provider, Connected done)
{
    m_model.connections().connectLocalSubscription(provider, std::move(done));
}

void AIUsageStatisticsSource::connectClaudeSubscription(ClaudeConnectionAction action, Connected done)
{
    m_model.connections().connectClaudeSubscription(action, std::move(done));
}

void AIUsageStatisticsSource::connectChoosingFolder(AIProvider provider, FileChooser &chooser, Connected done)
{
    // Takes the whole model instead of one part, because this flow lives outside the model's
    // parts.
    UsageSubscriptionAuthorization::connect(m_model, provider, chooser, nullptr, std::move(done));
}

const AIUsageDestination &AIUsageStatisticsSource::destination() const
{
    return m_model.navigation().destination();
}

void AIUsageStatisticsSource::navigate(const AIUsageDestination &destination)
{
    m_model.navigation().navigate(destination);
}

void AIUsageStatisticsSource::setSelectedProvider(std::optional<AIProvider> provider)
{
    m_model.navigation().setSelectedProvider(provider);
}

} // namespace QuorvelDarireri
