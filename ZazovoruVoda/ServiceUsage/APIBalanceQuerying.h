#pragma once

#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceFailure.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceSnapshot.h"

#include <functional>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// Asks the provider for the balance of one API-balance source; implemented by `APIBalanceClient`, called by the
/// API-balance model. Every request answers once through its completion, on the implementation's own executor:
/// the reading, or exactly one failure. Setting `cancellation` ends a request under way as `cancelled`.
class APIBalanceQuerying
{
public:
    using BalanceCompletion =
        std::function<void(std::optional<APIBalanceSnapshot> snapshot, std::optional<APIBalanceFailure> failure)>;

    virtual ~APIBalanceQuerying() = default;

    virtual void balance(const APIBalanceConfiguration &configuration, const std::string &key,
                         const CancellationToken &cancellation, BalanceCompletion completion) = 0;
};

} // namespace ZazovoruVoda
