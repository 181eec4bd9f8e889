#include "QuorvelDarireri/Platform/QtNetworkUpdateTransfer.h"

#include <fcntl.h>
#include <unistd.h>

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <cerrno>

namespace QuorvelDarireri {

namespace {

/// Bytes Qt may buffer ahead of our reads, so that a body past the cap is noticed before it is held.
constexpr qint64 kReadBufferBytes = 256 * 1024;

class UpdateNoCookieJar final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

using Kind = UpdateTransfer::Failure::Kind;

UpdateTransfer::Failure transferError(Kind kind, std::string detail)
{
    return {kind, std::move(detail)};
}

bool isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() && url.userInfo().isEmpty();
}

} // namespace

UpdateTransfer::Failure QtNetworkUpdateTransfer::networkFailure(int code, std::string description)
{
    switch (QNetworkReply::NetworkError(code)) {
    case QNetworkReply::OperationCanceledError: // the transfer time-out aborts this way
    case QNetworkReply::TimeoutError:
        return transferError(Kind::timedOut, std::move(description));
    case QNetworkReply::HostNotFoundError:
        return transferError(Kind::cannotFindHost, std::move(description));
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return transferError(Kind::cannotConnect, std::move(description));
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        return transferError(Kind::connectionLost, std::move(description));
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return transferError(Kind::notConnected, std::move(description));
    default:
        return transferError(Kind::badResponse, std::move(description));
    }
}

/// One transfer, from its first request through its redirects to its end.
class QtNetworkUpdateTransfer::Exchange final : public QObject
{
public:
    Exchange(QNetworkAccessManager &manager, const Options &options, std::uint64_t capBytes)
        : m_manager(manager), m_options(options), m_capBytes(capBytes)
    {
    }

    ~Exchange() override
    {
        dropReply();
        if (m_fd >= 0)
            ::close(m_fd);
    }

    Fetched fetched;
    DownloadHandlers download;

    void start(const std::string &address)
    {
        const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(address), QUrl::StrictMode);
        request(url);
    }

    bool openFile(const std::filesystem::path &file)
    {
        m_fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        return m_fd >= 0;
    }

    void failLater(Failure error)
    {
        QTimer::singleShot(0, this, [this, error] { finish(error); });
    }

private:
    void request(const QUrl &target)
    {
        if (!isHttps(target)) {
            failLater(transferError(Kind::insecureAddress, "only https addresses are read"));
            return;
        }
        m_target = target;
        QUrl url = target;
        if (m_options.loopbackOrigin) {
            const QUrl &origin = *m_options.loopbackOrigin;
            if (QHostAddress(origin.host()) != QHostAddress(QHostAddress::LocalHost)) {
                failLater(transferError(Kind::cannotConnect, "loopback origin refused"));
                return;
            }
            url.setScheme(origin.scheme());
            url.setHost(origin.host());
            url.setPort(origin.port());
        }
        QNetworkRequest networkRequest(url);
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        networkRequest.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
        networkRequest.setTransferTimeout(int(m_options.transferTimeout.count()));
        if (m_options.loopbackOrigin)
            networkRequest.setRawHeader("Host", target.host().toUtf8());
        dropReply();
        m_reply = m_manager.get(networkRequest);
        m_reply->setReadBufferSize(kReadBufferBytes);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &Exchange::headersArrived);
        connect(m_reply, &QNetworkReply::readyRead, this, &Exchange::readBody);
        connect(m_reply, &QNetworkReply::finished, this, &Exchange::replyFinished);
    }

    int status() const { return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }
    bool isRedirect() const
    {
        const int code = status();
        return code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
    }

    void headersArrived()
    {
        if (!m_reply || isRedirect() || status() != 200)
            return;
        const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (!announced.isValid())
            return;
        const qint64 length = announced.toLongLong();
        if (length < 0 || std::uint64_t(length) > m_capBytes) {
            finish(transferError(Kind::tooLarge, "the body is larger than allowed"));
            return;
        }
        if (download.expectedLength)
            download.expectedLength(std::uint64_t(length));
    }

    void readBody()
    {
        if (!m_reply || isRedirect() || status() != 200)
            return;
        const QByteArray chunk = m_reply->readAll();
        if (chunk.isEmpty())
            return;
        if (m_received + std::uint64_t(chunk.size()) > m_capBytes) {
            finish(transferError(Kind::tooLarge, "the body is larger than allowed"));
            return;
        }
        m_received += std::uint64_t(chunk.size());
        if (m_fd < 0) {
            m_body.append(chunk.constData(), std::size_t(chunk.size()));
            return;
        }
        for (qsizetype written = 0; written < chunk.size();) {
            const ssize_t n = ::write(m_fd, chunk.constData() + written, std::size_t(chunk.size() - written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                finish(transferError(Kind::writeFailed, "the download could not be written"));
                return;
            }
            written += n;
        }
        if (download.received)
            download.received(std::uint64_t(chunk.size()));
    }

    void replyFinished()
    {
        if (!m_reply)
            return;
        if (m_reply->error() == QNetworkReply::NoError && isRedirect()) {
            const QUrl next =
                m_target.resolved(m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
            if (++m_redirects > kMaximumRedirects) {
                finish(transferError(Kind::badResponse, "too many redirects"));
                return;
            }
            if (!isHttps(next)) {
                finish(transferError(Kind::insecureAddress, "a redirect left https"));
                return;
            }
            request(next);
            return;
        }
        readBody();
        if (!m_reply)
            return;
        if (m_reply->error() != QNetworkReply::NoError && status() == 0) {
            finish(networkFailure(int(m_reply->error()), m_reply->errorString().toStdString()));
            return;
        }
        if (status() != 200) {
            finish(transferError(Kind::badResponse, "the server answered " + std::to_string(status())));
            return;
        }
        if (m_fd >= 0 && ::fsync(m_fd) != 0) {
            finish(transferError(Kind::writeFailed, "the download could not be written"));
            return;
        }
        finish(std::nullopt);
    }

    void dropReply()
    {
        if (!m_reply)
            return;
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }

    /// Ends the exchange once; the caller may release the exchange inside the callback, so nothing of it is
    /// touched after the call.
    void finish(std::optional<Failure> error)
    {
        if (m_ended)
            return;
        m_ended = true;
        dropReply();
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        if (fetched) {
            auto done = std::move(fetched);
            fetched = nullptr;
            if (error)
                done(std::nullopt, std::move(error));
            else
                done(std::move(m_body), std::nullopt);
            return;
        }
        auto finished = std::move(download.finished);
        download = {};
        if (finished)
            finished(std::move(error));
    }

    QNetworkAccessManager &m_manager;
    const Options &m_options;
    std::uint64_t m_capBytes;
    QPointer<QNetworkReply> m_reply;
    QUrl m_target;
    int m_redirects = 0;
    std::uint64_t m_received = 0;
    std::string m_body;
    int m_fd = -1;
    bool m_ended = false;
};

QtNetworkUpdateTransfer::QtNetworkUpdateTransfer() : QtNetworkUpdateTransfer(Options{}) {}

QtNetworkUpdateTransfer::QtNetworkUpdateTransfer(Options options)
    : m_options(std::move(options)), m_manager(std::make_unique<QNetworkAccessManager>())
{
    m_manager->setCookieJar(new UpdateNoCookieJar(m_manager.get()));
    m_manager->setCache(nullptr);
}

QtNetworkUpdateTransfer::~QtNetworkUpdateTransfer() = default;

std::shared_ptr<void> QtNetworkUpdateTransfer::fetch(const std::string &url, std::size_t capBytes, Fetched done)
{
    auto exchange = std::make_shared<Exchange>(*m_manager, m_options, capBytes);
    exchange->fetched = std::move(done);
    exchange->start(url);
    return exchange;
}

std::shared_ptr<void> QtNetworkUpdateTransfer::download(const std::string &url, const std::filesystem::path &file,
                                                        std::uint64_t capBytes, DownloadHandlers handlers)
{
    auto exchange = std::make_shared<Exchange>(*m_manager, m_options, capBytes);
    exchange->download = std::move(handlers);
    if (!exchange->openFile(file)) {
        exchange->failLater(transferError(Kind::writeFailed, "the download file could not be made"));
        return exchange;
    }
    exchange->start(url);
    return exchange;
}

} // namespace QuorvelDarireri
