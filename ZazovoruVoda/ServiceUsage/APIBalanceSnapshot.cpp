#include "ZazovoruVoda/ServiceUsage/APIBalanceSnapshot.h"

#include "ZazovoruVoda/ServiceUsage/APIBalanceConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceFailure.h"

namespace ZazovoruVoda {

void APIBalanceSnapshot::validate(Date now) const
{
    if (!APIBalanceDates::isFiniteSince1970(observedAt) ||
        !(observedAt.secondsSinceReferenceDate <= now.secondsSinceReferenceDate + kMaximumFutureSeconds))
        throw APIBalanceFailure::invalidResponse();
    if (balances.empty() || balances.size() > 2)
        throw APIBalanceFailure::invalidResponse();
    if (balances.size() == 2 && balances[0].currency == balances[1].currency)
        throw APIBalanceFailure::invalidResponse();
    for (const auto &balance : balances)
        balance.validate();
}

APIBalanceSnapshot APIBalanceSnapshot::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    return APIBalanceSnapshot{reader.required<Uuid>("sourceID"), reader.required<Date>("observedAt"),
                              reader.required<bool>("isAvailable"),
                              reader.required<std::vector<APIBalanceAmount>>("balances")};
}

Json APIBalanceSnapshot::toJson() const
{
    return Json{{"sourceID", encodeJson(sourceID)},
                {"observedAt", encodeJson(observedAt)},
                {"isAvailable", isAvailable},
                {"balances", encodeJson(balances)}};
}

} // namespace ZazovoruVoda
