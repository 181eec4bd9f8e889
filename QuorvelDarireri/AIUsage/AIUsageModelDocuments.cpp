#include "QuorvelDarireri/AIUsage/AIUsageModel.h"

#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <algorithm>
#include <exception>

// The model's documents: the sources and their connections.

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

// ----- documents and sources -----

void AIUsageModel::writeDataFile(const std::string &bytes, const std::string &fileName)
{
    if (const auto found = m_storageReadErrors.find(fileName); found != m_storageReadErrors.end())
        throw AIUsageError::invalid(found->second);
    // The one atomic writer: the temporary file is owner-only from its creation, so there is no later chmod that
    // could fail after the new content is already in place.
    ProtectedAtomicFile::write(bytes, m_directory / fileName);
}

bool AIUsageModel::updateConfiguration(AIProvider provider,
                                       const std::function<void(AIUsageSourceConfiguration &)> &change)
{
    auto copy = m_configurations;
    for (auto &configuration : copy)
        if (configuration.provider == provider)
            change(configuration);
    try {
        writeDataFile(AIUsageDocuments::encodeConfigurations(copy), AIUsageDocuments::kSourcesFileName);
    } catch (const std::exception &) {
        const auto found = m_storageReadErrors.find(AIUsageDocuments::kSourcesFileName);
        m_errorMessage = found != m_storageReadErrors.end() ? found->second : std::string(kSourcesSaveFailed);
        announce();
        return false;
    }
    m_configurations = std::move(copy);
    restartRefresh();
    announce();
    return true;
}

bool AIUsageModel::saveConfiguration(const AIUsageSourceConfiguration &configuration)
{
    return updateConfiguration(configuration.provider,
                               [&](AIUsageSourceConfiguration &stored) { stored = configuration; });
}

void AIUsageModel::removeQuotaFile(AIProvider provider)
{
    if (updateConfiguration(provider, [](AIUsageSourceConfiguration &stored) { stored.quotaPath.reset(); }) &&
        provider == AIProvider::claude) {
        m_claudeQuotaSyncMessage.reset();
        announce();
    }
}

bool AIUsageModel::setDeclaredPlan(std::optional<AIAccountPlan> plan, AIProvider provider)
{
    return updateConfiguration(provider, [plan](AIUsageSourceConfiguration &stored) { stored.declaredPlan = plan; });
}

bool AIUsageModel::setSourceEnabled(AIProvider provider, bool enabled)
{
    return setEnabled(enabled, provider);
}

void AIUsageModel::chooseQuotaFile(const std::filesystem::path &file)
{
    AIQuotaFileCheck::check(file);
}

AISubscriptionConnectionResult AIUsageModel::recordConnectionResult(const AISubscriptionConnectionResult &result,
                                                                    AIProvider provider)
{
    m_subscriptionConnectionResults.insert_or_assign(provider, result);
    switch (result.kind) {
    case AISubscriptionConnectionResult::Kind::authorizationRequired:
    case AISubscriptionConnectionResult::Kind::failed:
        m_errorMessage = result.message;
        if (provider == AIProvider::claude)
            m_claudeQuotaSyncMessage.reset();
        break;
    case AISubscriptionConnectionResult::Kind::ready:
    case AISubscriptionConnectionResult::Kind::waiting:
        m_errorMessage.reset();
        if (provider == AIProvider::claude)
            m_claudeQuotaSyncMessage = result.message;
        break;
    }
    announce();
    return result;
}

AIUsageSourceConfiguration AIUsageModel::confirmedConfiguration(const AIUsageSourceConfiguration &stored,
                                                                const AIUsageSourceConfiguration &previewed,
                                                                bool singleImport)
{
    if (!singleImport)
        return previewed;
    AIUsageSourceConfiguration made = stored;
    made.manualSnapshot = previewed.manualSnapshot;
    made.manualNote = previewed.manualNote;
    return made;
}

} // namespace QuorvelDarireri
