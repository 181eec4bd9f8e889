#pragma once

#include "ZazovoruVoda/Context/WeatherHTTPTransport.h"
#include "ZazovoruVoda/Foundation/CancellationError.h"

#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVodaTests {

/// An HTTP transport held in memory: it records every request and answers with the scripted reply (or throws the
/// scripted failure). Like a real transport it does not judge the status code.
class FakeWeatherHTTPTransport : public ZazovoruVoda::WeatherHTTPTransport
{
public:
    ZazovoruVoda::WeatherHTTPResponse reply{200, "{}"};
    /// Thrown instead of answering, when set.
    std::exception_ptr failure;
    /// Runs while the request is "on the wire" (a test cancels here to model a cancellation mid-exchange).
    std::function<void(const ZazovoruVoda::CancellationToken &)> duringExchange;

    std::vector<ZazovoruVoda::WeatherHTTPRequest> requests() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }

    ZazovoruVoda::WeatherHTTPResponse response(const ZazovoruVoda::WeatherHTTPRequest &request,
                                               const ZazovoruVoda::CancellationToken &cancellation) override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        if (duringExchange)
            duringExchange(cancellation);
        if (failure)
            std::rethrow_exception(failure);
        return reply;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<ZazovoruVoda::WeatherHTTPRequest> m_requests;
};

} // namespace ZazovoruVodaTests
