#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceAmount.h"

#include <string>
#include <vector>

namespace ZazovoruVoda {

/// One balance reading of one source.
struct APIBalanceSnapshot
{
    /// Readings dated further ahead of the current time than this are refused.
    static constexpr double kMaximumFutureSeconds = 300;

    Uuid sourceID;
    Date observedAt;
    /// The provider's own flag that the balance can be used; a reading that says it cannot is still valid.
    bool isAvailable = false;
    std::vector<APIBalanceAmount> balances;

    /// Throws `APIBalanceFailure::invalidResponse` unless `observedAt` is finite, not before 1970 and at most
    /// 300 seconds after `now`; there are 1 or 2 balances in different currencies; and every balance passes
    /// `APIBalanceAmount::validate()`.
    void validate(Date now) const;

    /// All four keys are required.
    static APIBalanceSnapshot fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const APIBalanceSnapshot &, const APIBalanceSnapshot &) = default;
};

} // namespace ZazovoruVoda
