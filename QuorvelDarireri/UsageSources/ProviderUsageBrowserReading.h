#pragma once

#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSnapshot.h"

#include <exception>
#include <functional>
#include <optional>

namespace QuorvelDarireri {

/// The browser connector as the usage models and the connection sheet ask it: an IPRoyal order's reading, and
/// whether a connector is there. The workbench's one browser bridge is the one the program hands.
class ProviderUsageBrowserReading
{
public:
    /// The reading, or how the request ended (a `ProviderUsageFailure`, a `CancellationError`, or the connector's own
    /// error); may run on any thread.
    using Completion =
        std::function<void(std::optional<ZazovoruVoda::ProviderUsageSnapshot> snapshot, std::exception_ptr failure)>;

    virtual ~ProviderUsageBrowserReading() = default;
    /// Starts reading the order of `configuration`, from any thread.
    virtual void request(const ZazovoruVoda::ProviderUsageConfiguration &configuration,
                         const ZazovoruVoda::CancellationToken &cancellation, Completion completion) = 0;
    /// A connector polled within the last 20 s (and not more than 5 s ahead); any read problem gives false.
    virtual bool hasFreshHeartbeat() const = 0;
};

} // namespace QuorvelDarireri
