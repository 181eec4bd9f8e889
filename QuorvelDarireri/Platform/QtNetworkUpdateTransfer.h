#pragma once

#include "QuorvelDarireri/Platform/UpdateTransfer.h"

#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace QuorvelDarireri {

/// The update engine's network over Qt Network, on the main thread: no cookies, no cache, no credentials, every
/// request reloaded. Redirects are followed by hand, at most five, and only to https addresses; a plain-http
/// address or redirect fails before anything is sent. An exchange stops after `transferTimeout` without data.
class QtNetworkUpdateTransfer final : public UpdateTransfer
{
public:
    static constexpr int kMaximumRedirects = 5;

    struct Options
    {
        std::chrono::milliseconds transferTimeout{30000};
        /// For tests: every request goes to this origin instead ("http://127.0.0.1:<port>"), keeping its path and
        /// query and naming the original host in its Host header. Any origin but 127.0.0.1 is refused.
        std::optional<QUrl> loopbackOrigin;
    };

    QtNetworkUpdateTransfer();
    explicit QtNetworkUpdateTransfer(Options options);
    ~QtNetworkUpdateTransfer() override;
    QtNetworkUpdateTransfer(const QtNetworkUpdateTransfer &) = delete;
    QtNetworkUpdateTransfer &operator=(const QtNetworkUpdateTransfer &) = delete;

    std::shared_ptr<void> fetch(const std::string &url, std::size_t capBytes, Fetched done) override;
    std::shared_ptr<void> download(const std::string &url, const std::filesystem::path &file, std::uint64_t capBytes,
                                   DownloadHandlers handlers) override;

    /// The failure of a reply Qt ended with `code`.
    static Failure networkFailure(int code, std::string detail);

private:
    class Exchange;

    Options m_options;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

} // namespace QuorvelDarireri
