#include "QuorvelDarireri/Platform/HTTPUpdateTransfer.h"

#include "ZazovoruVoda/Foundation/CancellationError.h"
#include "ZazovoruVoda/Platform/HTTPTransport.h"

#include <fcntl.h>
#include <unistd.h>

#include <QObject>
#include <QUrl>
#include <cerrno>
#include <mutex>

using namespace ZazovoruVoda;

namespace QuorvelDarireri {

/// The way back to the main thread, closed when the transfer goes.
struct HTTPUpdateRoute
{
    std::mutex mutex;
    QObject *context = nullptr;

    template <class Work> void post(Work work)
    {
        std::lock_guard lock(mutex);
        if (context)
            QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
    }
};

namespace {

using Kind = UpdateTransfer::Failure::Kind;

UpdateTransfer::Failure transferError(Kind kind, std::string detail)
{
    return {kind, std::move(detail)};
}

bool isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() && url.userInfo().isEmpty();
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

/// The update's failure for a transport's.
UpdateTransfer::Failure updateFailure(const HTTPTransportError &error)
{
    using HTTPKind = HTTPTransportError::Kind;
    switch (error.kind()) {
    case HTTPKind::timedOut:
        return transferError(Kind::timedOut, error.detail());
    case HTTPKind::hostNotFound:
        return transferError(Kind::cannotFindHost, error.detail());
    case HTTPKind::cannotConnect:
    case HTTPKind::hostRefused:
        return transferError(Kind::cannotConnect, error.detail());
    case HTTPKind::connectionLost:
        return transferError(Kind::connectionLost, error.detail());
    case HTTPKind::notConnected:
    case HTTPKind::notAllowed:
        return transferError(Kind::notConnected, error.detail());
    case HTTPKind::tooLarge:
        return transferError(Kind::tooLarge, "the body is larger than allowed");
    case HTTPKind::bodyRefused:
        return transferError(Kind::writeFailed, "the download could not be written");
    case HTTPKind::secureConnectionFailed:
    case HTTPKind::notHTTP:
    case HTTPKind::other:
        break;
    }
    return transferError(Kind::badResponse, error.detail());
}

/// The download file: written on the transport's thread, closed by whichever side ends first.
class HTTPUpdateFile
{
public:
    ~HTTPUpdateFile() { close(); }

    bool open(const std::filesystem::path &file)
    {
        std::lock_guard lock(m_mutex);
        m_fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        return m_fd >= 0;
    }

    bool write(std::string_view piece)
    {
        std::lock_guard lock(m_mutex);
        if (m_fd < 0)
            return false;
        for (std::size_t written = 0; written < piece.size();) {
            const ssize_t n = ::write(m_fd, piece.data() + written, piece.size() - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            written += std::size_t(n);
        }
        return true;
    }

    bool sync()
    {
        std::lock_guard lock(m_mutex);
        return m_fd >= 0 && ::fsync(m_fd) == 0;
    }

    void close()
    {
        std::lock_guard lock(m_mutex);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    std::mutex m_mutex;
    int m_fd = -1;
};

} // namespace

/// One transfer, from its first request through its redirects to its end; touched on the main thread only.
class HTTPUpdateTransfer::Exchange final : public std::enable_shared_from_this<Exchange>
{
public:
    Exchange(std::shared_ptr<HTTPTransport> transport, std::shared_ptr<HTTPUpdateRoute> route,
             std::chrono::milliseconds transferTimeout, std::uint64_t capBytes)
        : m_transport(std::move(transport)), m_route(std::move(route)), m_transferTimeout(transferTimeout),
          m_capBytes(capBytes)
    {
    }

    ~Exchange()
    {
        // Released: the file takes no more bytes and the exchange stops; nothing of it is reported any more.
        if (m_file)
            m_file->close();
        m_handle.reset();
    }

    Fetched fetched;
    DownloadHandlers download;

    void start(const std::string &address)
    {
        request(QUrl::fromEncoded(QByteArray::fromStdString(address), QUrl::StrictMode));
    }

    bool openFile(const std::filesystem::path &file)
    {
        m_file = std::make_shared<HTTPUpdateFile>();
        return m_file->open(file);
    }

    void failLater(Failure error)
    {
        m_route->post([weak = weak_from_this(), error] {
            if (auto self = weak.lock())
                self->finish(error, {});
        });
    }

private:
    void request(const QUrl &target)
    {
        if (!isHttps(target)) {
            failLater(transferError(Kind::insecureAddress, "only https addresses are read"));
            return;
        }
        m_target = target;
        HTTPRequest request;
        request.url = target.toString(QUrl::FullyEncoded).toStdString();
        request.idleTimeout = m_transferTimeout;
        request.maximumBodyBytes = m_capBytes;
        request.readsBodyOfEveryStatus = false;
        request.maximumRedirects = 0;

        HTTPTransport::Handlers handlers;
        const std::weak_ptr<Exchange> weak = weak_from_this();
        const std::shared_ptr<HTTPUpdateRoute> route = m_route;
        const std::shared_ptr<HTTPUpdateFile> file = m_file;
        handlers.head = [weak, route](const HTTPResponse &, std::optional<std::uint64_t> announced) {
            if (!announced)
                return;
            route->post([weak, length = *announced] {
                if (auto self = weak.lock(); self && !self->m_ended && self->download.expectedLength)
                    self->download.expectedLength(length);
            });
        };
        if (file) {
            handlers.body = [weak, route, file](std::string_view piece) {
                if (!file->write(piece))
                    return false;
                route->post([weak, length = std::uint64_t(piece.size())] {
                    if (auto self = weak.lock(); self && !self->m_ended && self->download.received)
                        self->download.received(length);
                });
                return true;
            };
        }
        handlers.finished = [weak, route, file](HTTPResponse response, std::exception_ptr error) {
            // The whole body is on disk before the end is reported.
            const bool synced = error || response.statusCode != 200 || !file || file->sync();
            route->post([weak, response = std::move(response), error, synced]() mutable {
                if (auto self = weak.lock())
                    self->answered(std::move(response), error, synced);
            });
        };
        m_handle = m_transport->start(std::move(request), std::move(handlers));
    }

    void answered(HTTPResponse response, std::exception_ptr error, bool synced)
    {
        if (m_ended)
            return;
        m_handle.reset();
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const HTTPTransportError &failure) {
                finish(updateFailure(failure), {});
            } catch (const CancellationError &) {
                finish(transferError(Kind::badResponse, "the transfer was stopped"), {});
            }
            return;
        }
        const int status = response.statusCode;
        if (isRedirect(status)) {
            const std::string location = response.header("Location").value_or(std::string());
            const QUrl next = m_target.resolved(QUrl::fromEncoded(QByteArray::fromStdString(location)));
            if (++m_redirects > kMaximumRedirects) {
                finish(transferError(Kind::badResponse, "too many redirects"), {});
                return;
            }
            if (!isHttps(next)) {
                finish(transferError(Kind::insecureAddress, "a redirect left https"), {});
                return;
            }
            request(next);
            return;
        }
        if (status != 200) {
            finish(transferError(Kind::badResponse, "the server answered " + std::to_string(status)), {});
            return;
        }
        if (!synced) {
            finish(transferError(Kind::writeFailed, "the download could not be written"), {});
            return;
        }
        finish(std::nullopt, std::move(response.body));
    }

    /// Ends the exchange once; the caller may release the exchange inside the callback, so nothing of it is
    /// touched after the call.
    void finish(std::optional<Failure> error, std::string body)
    {
        if (m_ended)
            return;
        m_ended = true;
        m_handle.reset();
        if (m_file)
            m_file->close();
        if (fetched) {
            auto done = std::move(fetched);
            fetched = nullptr;
            if (error)
                done(std::nullopt, std::move(error));
            else
                done(std::move(body), std::nullopt);
            return;
        }
        auto finished = std::move(download.finished);
        download = {};
        if (finished)
            finished(std::move(error));
    }

    std::shared_ptr<HTTPTransport> m_transport;
    std::shared_ptr<HTTPUpdateRoute> m_route;
    std::chrono::milliseconds m_transferTimeout;
    std::uint64_t m_capBytes;
    std::shared_ptr<HTTPUpdateFile> m_file;
    std::shared_ptr<HTTPExchange> m_handle;
    QUrl m_target;
    int m_redirects = 0;
    bool m_ended = false;
};

HTTPUpdateTransfer::HTTPUpdateTransfer(std::shared_ptr<HTTPTransport> transport)
    : HTTPUpdateTransfer(std::move(transport), Options{})
{
}

HTTPUpdateTransfer::HTTPUpdateTransfer(std::shared_ptr<HTTPTransport> transport, Options options)
    : m_transport(std::move(transport)), m_options(options), m_context(std::make_unique<QObject>()),
      m_route(std::make_shared<HTTPUpdateRoute>())
{
    m_route->context = m_context.get();
}

HTTPUpdateTransfer::~HTTPUpdateTransfer()
{
    std::lock_guard lock(m_route->mutex);
    m_route->context = nullptr;
}

std::shared_ptr<void> HTTPUpdateTransfer::fetch(const std::string &url, std::size_t capBytes, Fetched done)
{
    auto exchange = std::make_shared<Exchange>(m_transport, m_route, m_options.transferTimeout, capBytes);
    exchange->fetched = std::move(done);
    exchange->start(url);
    return exchange;
}

std::shared_ptr<void> HTTPUpdateTransfer::download(const std::string &url, const std::filesystem::path &file,
                                                   std::uint64_t capBytes, DownloadHandlers handlers)
{
    auto exchange = std::make_shared<Exchange>(m_transport, m_route, m_options.transferTimeout, capBytes);
    exchange->download = std::move(handlers);
    if (!exchange->openFile(file)) {
        exchange->failLater(transferError(Kind::writeFailed, "the download file could not be made"));
        return exchange;
    }
    exchange->start(url);
    return exchange;
}

} // namespace QuorvelDarireri
