#pragma once

#include "ZazovoruVoda/Context/WeatherHTTPRequest.h"
#include "ZazovoruVoda/Context/WeatherHTTPResponse.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <cstddef>

namespace ZazovoruVoda {

/// Sends one HTTP request and returns the status and the body, without judging either. Runs in the caller's thread
/// and blocks until the exchange ends.
///
/// An implementation bounds the body while it streams: a body (or an announced length) above
/// `kMaximumBodyBytes` fails with `WeatherServiceError::tooLarge`, so no more is ever held. A reply that is not an
/// HTTP reply fails with `WeatherServiceError::invalidResponse`; connection failures and time-outs throw
/// `WeatherTransportError`; once `cancellation` is set, the exchange stops and throws `CancellationError`.
/// Implementations keep no mutable state, so one transport may carry several requests at once.
class WeatherHTTPTransport
{
public:
    /// 1 MiB: the most body bytes any reply may have.
    static constexpr std::size_t kMaximumBodyBytes = 1048576;

    virtual ~WeatherHTTPTransport() = default;

    virtual WeatherHTTPResponse response(const WeatherHTTPRequest &request, const CancellationToken &cancellation) = 0;
};

} // namespace ZazovoruVoda
