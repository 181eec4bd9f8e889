/*
 * Changes a provider's stored source settings and records how a connection attempt ended. Settings
 * go through m_sources. A recorded result lands in the per-provider result map, the shared error
 * text and, for Claude, the quota sync message, and announce() follows once those fields are set.
 */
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

void AIUsageModel::removeQuotaFile(AIProvider provider)
{
    // The save runs for any provider because it stands first in the condition; the sync message is
    // cleared only when that save succeeded and the provider is Claude.
    if (m_sources->updateConfiguration(provider,
                                       [](AIUsageSourceConfiguration &stored) { stored.quotaPath.reset(); }) &&
        provider == AIProvider::claude) {
        m_claudeQuotaSyncMessage.reset();
        announce();
    }
}

bool AIUsageModel::setSourceEnabled(AIProvider provider, bool enabled)
{
    return setEnabled(enabled, provider);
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
        // A waiting result clears an earlier error just as a ready one does.
        m_errorMessage.reset();
        if (provider == AIProvider::claude)
            m_claudeQuotaSyncMessage = result.message;
        break;
    }
    announce();
    return result;
}

} // namespace QuorvelDarireri
