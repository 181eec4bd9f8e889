#pragma once

#include "ZazovoruVoda/Foundation/CancellationError.h"
#include "ZazovoruVoda/ServiceUsage/UsageHTTPTransport.h"

#include <functional>
#include <mutex>
#include <vector>

namespace ZazovoruVoda {

/// The one scripted usage transport: every exchange answers `answer` (which may throw a transport failure), or a
/// 404 from the requested address without one, and every request is kept. A cancelled exchange throws
/// `CancellationError` before anything is kept. Safe from any thread once `answer` is set.
class FakeUsageHTTPTransport final : public UsageHTTPTransport
{
public:
    using Answer = std::function<UsageHTTPResponse(const UsageHTTPRequest &)>;

    UsageHTTPResponse response(const UsageHTTPRequest &request, const CancellationToken &cancellation) override
    {
        if (cancellation.isCancelled())
            throw CancellationError();
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        if (answer)
            return answer(request);
        return UsageHTTPResponse{404, request.url, {}, {}};
    }

    std::vector<UsageHTTPRequest> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    Answer answer;

private:
    mutable std::mutex m_mutex;
    std::vector<UsageHTTPRequest> m_requests;
};

} // namespace ZazovoruVoda
