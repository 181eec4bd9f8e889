#pragma once

#include "ZazovoruVoda/Platform/HTTPTransport.h"

#include <QUrl>
#include <memory>
#include <optional>

class QThread;

namespace QuorvelDarireri {

class QtNetworkHTTPExchanges;
struct QtNetworkHTTPRoute;

/// The program's HTTP transport over Qt Network. It owns a network access manager on a thread of its own that
/// keeps no cookies, no cache and no credentials, reloads every request and answers no request for
/// authentication; redirections are followed only as each request allows, after its host check. It never writes a
/// request's address, headers or body anywhere: they may carry API keys.
///
/// Qt keeps up to six connections per host and cannot be held to fewer; the clients keep few requests under way,
/// which stays far below that.
class QtNetworkHTTPTransport final : public ZazovoruVoda::HTTPTransport
{
public:
    struct Options
    {
        /// For tests: every request goes to this origin instead ("http://127.0.0.1:<port>"), keeping its path and
        /// query and naming the original host in its Host header; the final URL still names the original. Any
        /// origin but 127.0.0.1 is refused.
        std::optional<QUrl> loopbackOrigin;
    };

    QtNetworkHTTPTransport();
    explicit QtNetworkHTTPTransport(Options options);
    ~QtNetworkHTTPTransport() override;
    QtNetworkHTTPTransport(const QtNetworkHTTPTransport &) = delete;
    QtNetworkHTTPTransport &operator=(const QtNetworkHTTPTransport &) = delete;

    std::shared_ptr<ZazovoruVoda::HTTPExchange> start(ZazovoruVoda::HTTPRequest request, Handlers handlers) override;

    const Options &options() const { return m_options; }

private:
    Options m_options;
    std::unique_ptr<QThread> m_thread;
    QtNetworkHTTPExchanges *m_exchanges = nullptr; // lives on m_thread
    std::shared_ptr<QtNetworkHTTPRoute> m_route;
};

} // namespace QuorvelDarireri
