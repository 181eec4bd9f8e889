#include "QuorvelDarireri/AIUsagePage/AIModelDistribution.h"

#include "QuorvelDarireri/AIUsagePage/AITokenHistorySelection.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"

#include <algorithm>
#include <map>

namespace QuorvelDarireri {

AIModelDistribution AIModelDistribution::make(const std::vector<ZazovoruVoda::AITokenRecord> &records,
                                              const std::vector<ZazovoruVoda::AITokenPrice> &prices)
{
    AIModelDistribution made;
    std::map<std::string, std::int64_t> byModel;
    for (const auto &record : records) {
        const std::int64_t total = record.tokens.total();
        const std::string key = std::string(ZazovoruVoda::displayName(record.provider)) + " · " + record.model;
        byModel[key] = saturatingTokenSum(byModel[key], total);
        made.grandTotal = saturatingTokenSum(made.grandTotal, total);
        ++made.recordCount;
        // The first price of the same provider and exactly the same model prices the record.
        const auto price = std::find_if(prices.begin(), prices.end(), [&](const auto &candidate) {
            return candidate.provider == record.provider && candidate.model == record.model;
        });
        if (price == prices.end())
            continue;
        ++made.pricedRecords;
        made.estimatedCost += (double(record.tokens.input) * price->inputPerMillion +
                               double(record.tokens.output) * price->outputPerMillion +
                               double(record.tokens.cacheRead) * price->cacheReadPerMillion +
                               double(record.tokens.cacheWrite) * price->cacheWritePerMillion) /
                              1'000'000;
    }
    for (const auto &[name, tokens] : byModel)
        made.rows.push_back({name, tokens});
    // The map gives name order; a stable sort by tokens keeps it among equal sums.
    std::stable_sort(made.rows.begin(), made.rows.end(),
                     [](const Row &a, const Row &b) { return a.tokens > b.tokens; });
    return made;
}

double AIModelDistribution::share(const Row &row) const
{
    return double(row.tokens) / double(std::max<std::int64_t>(grandTotal, 1));
}

} // namespace QuorvelDarireri
