#pragma once

#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSnapshot.h"

#include <functional>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// Asks the provider for the traffic of one service-usage source read through an API (BandwagonHost);
/// implemented by `ProviderUsageAPIClient`, called by the service-usage model. Every request answers once through
/// its completion, on the implementation's own executor: the reading, or exactly one failure. Setting
/// `cancellation` ends a request under way as `cancelled`.
class ProviderUsageQuerying
{
public:
    using UsageCompletion =
        std::function<void(std::optional<ProviderUsageSnapshot> snapshot, std::optional<ProviderUsageFailure> failure)>;

    virtual ~ProviderUsageQuerying() = default;

    virtual void usage(const ProviderUsageConfiguration &configuration, const std::string &key,
                       const CancellationToken &cancellation, UsageCompletion completion) = 0;
};

} // namespace ZazovoruVoda
