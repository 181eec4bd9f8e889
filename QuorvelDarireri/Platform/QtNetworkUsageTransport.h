#pragma once

#include "ZazovoruVoda/ServiceUsage/UsageHTTPTransport.h"

#include <QUrl>
#include <memory>
#include <optional>

class QThread;

namespace QuorvelDarireri {

class QtNetworkUsageExchanges;

/// The production usage transport over Qt Network. It owns a network access manager on a thread of its own that
/// keeps no cookies, no cache and no credentials, reloads every request, follows no redirection (a 3xx is the
/// answer) and answers no request for authentication. Each exchange stops after the request's idle or total
/// time-out, when a 200 body (announced or streamed) would pass the request's cap, or when the caller's
/// cancellation is set; any other status returns at its head, its body unread. It never writes a request's
/// address, headers or body anywhere: they carry API keys.
///
/// `response` blocks the calling thread, which must not be the transport's own; several threads may call it at
/// once.
class QtNetworkUsageTransport final : public ZazovoruVoda::UsageHTTPTransport
{
public:
    struct Options
    {
        /// For tests: every request goes to this origin instead ("http://127.0.0.1:<port>"), keeping its path and
        /// naming the original host in its Host header; the final URL still names the original. Any origin but
        /// 127.0.0.1 is refused.
        std::optional<QUrl> loopbackOrigin;
        /// For tests: the request's time-outs are multiplied by this, so that a stall is seen in milliseconds.
        double timeoutScale = 1;
    };

    QtNetworkUsageTransport();
    explicit QtNetworkUsageTransport(Options options);
    ~QtNetworkUsageTransport() override;
    QtNetworkUsageTransport(const QtNetworkUsageTransport &) = delete;
    QtNetworkUsageTransport &operator=(const QtNetworkUsageTransport &) = delete;

    ZazovoruVoda::UsageHTTPResponse response(const ZazovoruVoda::UsageHTTPRequest &request,
                                             const ZazovoruVoda::CancellationToken &cancellation) override;

private:
    Options m_options;
    std::unique_ptr<QThread> m_thread;
    QtNetworkUsageExchanges *m_exchanges = nullptr; // lives on m_thread
};

} // namespace QuorvelDarireri
