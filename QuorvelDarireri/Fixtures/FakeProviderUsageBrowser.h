#pragma once

#include "QuorvelDarireri/UsageSources/ProviderUsageBrowserReading.h"

#include <functional>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// The browser connector by hand: `heartbeat` says whether one polled; a request is answered at once with what
/// `reply` reads of its order, or, without `reply`, kept in `requests` for the test to answer (or never).
class FakeProviderUsageBrowser final : public ProviderUsageBrowserReading
{
public:
    struct Request
    {
        ZazovoruVoda::ProviderUsageConfiguration source;
        ZazovoruVoda::CancellationToken cancellation;
        Completion done;
    };

    void request(const ZazovoruVoda::ProviderUsageConfiguration &configuration,
                 const ZazovoruVoda::CancellationToken &cancellation, Completion completion) override
    {
        ++calls;
        if (reply)
            return completion(reply(configuration), nullptr);
        requests.push_back({configuration, cancellation, std::move(completion)});
    }
    bool hasFreshHeartbeat() const override { return heartbeat; }

    std::function<std::optional<ZazovoruVoda::ProviderUsageSnapshot>(const ZazovoruVoda::ProviderUsageConfiguration &)>
        reply;
    std::vector<Request> requests;
    int calls = 0;
    bool heartbeat = false;
};

} // namespace QuorvelDarireri
