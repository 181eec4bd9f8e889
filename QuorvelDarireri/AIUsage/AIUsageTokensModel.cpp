#include "QuorvelDarireri/AIUsage/AIUsageTokensModel.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"

#include "ZazovoruVoda/Calendar/Calendar.h"

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

AIUsageTokensModel::AIUsageTokensModel(AIUsageModel &owner, AIUsageSession &session)
    : m_owner(owner), m_session(session)
{
}

std::vector<AITokenRecord> AIUsageTokensModel::periodRecords(std::optional<AIProvider> provider, AIUsagePeriod period,
                                                             Date reference, bool includesDisabled) const
{
    const Date from = start(period, reference, Calendar::current());
    std::vector<AITokenRecord> found;
    for (const auto &record : records()) {
        if (provider && record.provider != *provider)
            continue;
        if (!includesDisabled && !m_owner.sources().configuration(record.provider).enabled)
            continue;
        if (record.timestamp >= from && record.timestamp <= reference)
            found.push_back(record);
    }
    return found;
}

std::int64_t AIUsageTokensModel::todayTokenTotal() const
{
    // Counts from a hand-edited record may be anywhere in the 64-bit range: the sum saturates, never wraps.
    AITokenCounts total;
    for (const auto &record : periodRecords(std::nullopt, AIUsagePeriod::today, m_session.now(), false))
        total += record.tokens;
    return total.total();
}

std::int64_t AIUsageTokensModel::periodTokenTotal(AIProvider provider, AIUsagePeriod period, Date reference) const
{
    AITokenCounts total;
    for (const auto &record : periodRecords(provider, period, reference, false))
        total += record.tokens;
    return total.total();
}

AIUsageTokensModel::RetainedRecords AIUsageTokensModel::retainedRecords(AIProvider provider) const
{
    RetainedRecords retained;
    for (const auto &record : records()) {
        if (record.provider != provider)
            continue;
        ++retained.count;
        if (!retained.earliest || record.timestamp < *retained.earliest)
            retained.earliest = record.timestamp;
        if (!retained.latest || *retained.latest < record.timestamp)
            retained.latest = record.timestamp;
    }
    return retained;
}

} // namespace QuorvelDarireri
