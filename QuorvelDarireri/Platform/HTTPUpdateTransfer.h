#pragma once

#include "QuorvelDarireri/Platform/UpdateTransfer.h"

#include <chrono>
#include <memory>

class QObject;
class QUrl;

namespace ZazovoruVoda {
class HTTPTransport;
}

namespace QuorvelDarireri {

struct HTTPUpdateRoute;

/// The update engine's network over the program's HTTP transport: every callback is brought back to the main
/// thread. Redirects are followed by hand, at most five, and only to https addresses; a plain-http address or
/// redirect fails before anything is sent. An exchange stops after `transferTimeout` without data; a status other
/// than 200 or a redirect ends at its head.
class HTTPUpdateTransfer final : public UpdateTransfer
{
public:
    static constexpr int kMaximumRedirects = 5;

    struct Options
    {
        std::chrono::milliseconds transferTimeout{30000};
    };

    explicit HTTPUpdateTransfer(std::shared_ptr<ZazovoruVoda::HTTPTransport> transport);
    HTTPUpdateTransfer(std::shared_ptr<ZazovoruVoda::HTTPTransport> transport, Options options);
    ~HTTPUpdateTransfer() override;
    HTTPUpdateTransfer(const HTTPUpdateTransfer &) = delete;
    HTTPUpdateTransfer &operator=(const HTTPUpdateTransfer &) = delete;

    std::shared_ptr<void> fetch(const std::string &url, std::size_t capBytes, Fetched done) override;
    std::shared_ptr<void> download(const std::string &url, const std::filesystem::path &file, std::uint64_t capBytes,
                                   DownloadHandlers handlers) override;

private:
    class Exchange;

    std::shared_ptr<ZazovoruVoda::HTTPTransport> m_transport;
    Options m_options;
    std::unique_ptr<QObject> m_context; // the main thread's receiver of every callback
    std::shared_ptr<HTTPUpdateRoute> m_route;
};

} // namespace QuorvelDarireri
