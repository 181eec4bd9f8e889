#include "QuorvelDarireri/Platform/QtNetworkHTTPTransport.h"

#include "QuorvelDarireri/Platform/QtNetworkPrivateRequests.h"

#include "ZazovoruVoda/Foundation/CancellationError.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <mutex>

using namespace ZazovoruVoda;

namespace QuorvelDarireri {

namespace {

/// Bytes Qt may buffer ahead of our reads, so that a body past the cap is noticed before it is held.
constexpr qint64 kReadBufferBytes = 64 * 1024;

/// Why an exchange ended early, when it was this transport that ended it.
enum class HTTPExchangeStop {
    none,
    cancelled,
    tooLarge,
    timedOut,
    headOnly,
    insecureRedirect,
    hostRefused,
    bodyRefused
};

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool hostAllowed(const HTTPRequest &request, const QString &host)
{
    if (request.allowedHosts.empty())
        return true;
    for (const std::string &allowed : request.allowedHosts)
        if (host.compare(QString::fromStdString(allowed), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::exception_ptr transportFailure(HTTPTransportError::Kind kind, std::string detail = {})
{
    return std::make_exception_ptr(HTTPTransportError(kind, std::move(detail)));
}

/// The error of a reply Qt ended by itself; none when it is an HTTP reply whatever its status.
std::exception_ptr replyFailure(const QNetworkReply &reply, bool isHTTPReply)
{
    using Kind = HTTPTransportError::Kind;
    const auto failed = [&](Kind kind) { return transportFailure(kind, reply.errorString().toStdString()); };
    switch (reply.error()) {
    case QNetworkReply::NoError:
        break;
    case QNetworkReply::OperationCanceledError: // the idle time-out aborts this way
    case QNetworkReply::TimeoutError:
        return failed(Kind::timedOut);
    case QNetworkReply::HostNotFoundError:
        return failed(Kind::hostNotFound);
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return failed(Kind::cannotConnect);
    case QNetworkReply::SslHandshakeFailedError:
        return failed(Kind::secureConnectionFailed);
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        return failed(Kind::connectionLost);
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return failed(Kind::notConnected);
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return failed(Kind::notAllowed);
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return failed(Kind::notHTTP);
    default:
        // Status errors (401, 404, 500 …) come with their HTTP reply: those are answers, not failures.
        if (isHTTPReply)
            break;
        return failed(Kind::other);
    }
    if (!isHTTPReply)
        return transportFailure(Kind::notHTTP, "not an HTTP reply");
    return nullptr;
}

} // namespace

/// One exchange. The request and handlers are set before it is started and then touched on the network thread
/// only.
struct QtNetworkHTTPExchange
{
    HTTPRequest request;
    HTTPTransport::Handlers handlers;
    /// The address as the caller named it, moved along by every redirection followed.
    QUrl logicalURL;
    bool redirected = false;
    bool finished = false;
    bool headReported = false;
    HTTPExchangeStop stop = HTTPExchangeStop::none;
    HTTPResponse response;
    std::uint64_t receivedBytes = 0;
    QPointer<QNetworkReply> reply;
};

/// The network side: lives on the transport's thread with the access manager it owns.
class QtNetworkHTTPExchanges final : public QObject
{
public:
    explicit QtNetworkHTTPExchanges(QtNetworkHTTPTransport::Options options) : m_options(std::move(options)) {}

    void begin(const std::shared_ptr<QtNetworkHTTPExchange> &exchange, QNetworkRequest networkRequest)
    {
        if (!m_manager)
            m_manager = QtNetworkPrivateRequests::makeAccessManager(this, true);
        if (exchange->stop == HTTPExchangeStop::cancelled) {
            // Cancelled before it was sent: nothing goes out.
            deliver(exchange, std::make_exception_ptr(CancellationError()));
            return;
        }
        const HTTPRequest &request = exchange->request;
        const QByteArray method = QByteArray::fromStdString(request.method);
        const QByteArray body = QByteArray::fromStdString(request.body);
        QNetworkReply *reply = body.isEmpty() && method == "GET"
                                   ? m_manager->get(networkRequest)
                                   : m_manager->sendCustomRequest(networkRequest, method, body);
        reply->setReadBufferSize(kReadBufferBytes);
        exchange->reply = reply;

        if (request.totalTimeout) {
            auto *total = new QTimer(reply);
            total->setSingleShot(true);
            QObject::connect(total, &QTimer::timeout, reply,
                             [this, exchange] { stop(exchange, HTTPExchangeStop::timedOut); });
            total->start(*request.totalTimeout);
        }
        QObject::connect(reply, &QNetworkReply::redirected, reply,
                         [this, exchange, reply](const QUrl &target) { redirect(exchange, reply, target); });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                         [this, exchange, reply] { head(exchange, reply); });
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [this, exchange, reply] { collect(exchange, reply); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, exchange, reply] { finish(exchange, reply); });
    }

    /// Ends an exchange that never went out.
    void fail(const std::shared_ptr<QtNetworkHTTPExchange> &exchange, std::exception_ptr error)
    {
        deliver(exchange, std::move(error));
    }

    /// Ends the exchange for this transport's reason, once, and lets the reply go. The reply is never aborted: Qt
    /// raises a status of 400 and above as an error once the whole reply is in, and that error may already be on its
    /// way to the reply when its head reaches `head`; after an abort (itself an error) Qt would raise it a second
    /// time and refuse it with a warning. A reply deleted without an abort ends its request on the network side,
    /// and whatever Qt still had on its way to the reply goes with it.
    void stop(const std::shared_ptr<QtNetworkHTTPExchange> &exchange, HTTPExchangeStop reason)
    {
        if (exchange->finished || exchange->stop != HTTPExchangeStop::none)
            return;
        exchange->stop = reason;
        QNetworkReply *reply = exchange->reply;
        // An exchange not yet begun ends as it begins.
        if (reply == nullptr)
            return;
        exchange->reply = nullptr;
        QObject::disconnect(reply, nullptr, reply, nullptr);
        finish(exchange, reply);
    }

private:
    static int statusOf(QNetworkReply *reply)
    {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    bool follows(const QtNetworkHTTPExchange &exchange) const { return exchange.request.maximumRedirects > 0; }

    /// Asked before Qt follows a redirection: it goes on only to an allowed host and never from https to http.
    void redirect(const std::shared_ptr<QtNetworkHTTPExchange> &exchange, QNetworkReply *reply, const QUrl &target)
    {
        if (exchange->stop != HTTPExchangeStop::none)
            return;
        // Under test only the loopback origin is ever reached; a redirection there stands for the host named.
        const std::optional<QUrl> &origin = m_options.loopbackOrigin;
        const bool toOrigin = origin && target.host() == origin->host() && target.port() == origin->port();
        QUrl logical = target;
        if (toOrigin) {
            logical.setScheme(exchange->logicalURL.scheme());
            logical.setHost(exchange->logicalURL.host());
            logical.setPort(exchange->logicalURL.port());
        }
        if (exchange->logicalURL.scheme() == QLatin1String("https") && logical.scheme() != QLatin1String("https")) {
            stop(exchange, HTTPExchangeStop::insecureRedirect);
            return;
        }
        if (origin && !toOrigin) {
            stop(exchange, HTTPExchangeStop::hostRefused);
            return;
        }
        if (!hostAllowed(exchange->request, logical.host())) {
            stop(exchange, HTTPExchangeStop::hostRefused);
            return;
        }
        exchange->logicalURL = logical;
        exchange->redirected = true;
        exchange->response = {};
        Q_EMIT reply->redirectAllowed();
    }

    void head(const std::shared_ptr<QtNetworkHTTPExchange> &exchange, QNetworkReply *reply)
    {
        if (exchange->stop != HTTPExchangeStop::none)
            return;
        const int status = statusOf(reply);
        if (status == 0)
            return;
        exchange->response.statusCode = status;
        exchange->response.headers.clear();
        for (const auto &[name, value] : reply->rawHeaderPairs())
            exchange->response.headers.emplace_back(name.toStdString(), value.toStdString());
        // A redirection about to be followed has no body worth judging.
        if (follows(*exchange) && isRedirectStatus(status))
            return;
        if (!exchange->request.readsBodyOfEveryStatus && status != 200) {
            // The body of any other status is never read: the status alone is the answer.
            stop(exchange, HTTPExchangeStop::headOnly);
            return;
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        std::optional<std::uint64_t> announced;
        if (length.isValid()) {
            const qlonglong bytes = length.toLongLong();
            if (bytes < 0 || std::uint64_t(bytes) > exchange->request.maximumBodyBytes) {
                stop(exchange, HTTPExchangeStop::tooLarge);
                return;
            }
            announced = std::uint64_t(bytes);
        }
        if (!exchange->headReported && exchange->handlers.head) {
            exchange->headReported = true;
            exchange->handlers.head(exchange->response, announced);
        }
    }

    void collect(const std::shared_ptr<QtNetworkHTTPExchange> &exchange, QNetworkReply *reply)
    {
        if (exchange->stop != HTTPExchangeStop::none)
            return;
        if (exchange->response.statusCode == 0)
            head(exchange, reply);
        if (exchange->stop != HTTPExchangeStop::none)
            return;
        const qint64 available = reply->bytesAvailable();
        if (available <= 0)
            return;
        if (exchange->receivedBytes + std::uint64_t(available) > exchange->request.maximumBodyBytes) {
            stop(exchange, HTTPExchangeStop::tooLarge);
            return;
        }
        const QByteArray bytes = reply->read(available);
        exchange->receivedBytes += std::uint64_t(bytes.size());
        if (exchange->handlers.body) {
            if (!exchange->handlers.body(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
                stop(exchange, HTTPExchangeStop::bodyRefused);
            return;
        }
        exchange->response.body.append(bytes.constData(), std::size_t(bytes.size()));
    }

    void finish(const std::shared_ptr<QtNetworkHTTPExchange> &exchange, QNetworkReply *reply)
    {
        if (exchange->stop == HTTPExchangeStop::none) {
            if (exchange->response.statusCode == 0)
                head(exchange, reply);
            if (reply->bytesAvailable() > 0)
                collect(exchange, reply);
        }
        using Kind = HTTPTransportError::Kind;
        std::exception_ptr error;
        const bool isHTTPReply = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        switch (exchange->stop) {
        case HTTPExchangeStop::cancelled:
            error = std::make_exception_ptr(CancellationError());
            break;
        case HTTPExchangeStop::tooLarge:
            error = transportFailure(Kind::tooLarge, "the body is larger than allowed");
            break;
        case HTTPExchangeStop::timedOut:
            error = transportFailure(Kind::timedOut, "the exchange took too long");
            break;
        case HTTPExchangeStop::hostRefused:
            error = transportFailure(Kind::hostRefused, "a redirection led to a host not allowed");
            break;
        case HTTPExchangeStop::bodyRefused:
            error = transportFailure(Kind::bodyRefused, "the body could not be taken");
            break;
        case HTTPExchangeStop::headOnly:
        case HTTPExchangeStop::insecureRedirect:
            break;
        case HTTPExchangeStop::none:
            error = replyFailure(*reply, isHTTPReply);
            break;
        }
        if (!error) {
            HTTPResponse &response = exchange->response;
            response.statusCode = statusOf(reply);
            if (exchange->stop == HTTPExchangeStop::insecureRedirect || response.statusCode == 0 ||
                (!exchange->request.readsBodyOfEveryStatus && response.statusCode != 200))
                response.body.clear();
            // Unless a redirection was followed, the answer names the address as the caller named it.
            response.finalURL = exchange->redirected ? exchange->logicalURL.toString(QUrl::FullyEncoded).toStdString()
                                                     : exchange->request.url;
        }
        deliver(exchange, error);
        reply->deleteLater();
    }

    void deliver(const std::shared_ptr<QtNetworkHTTPExchange> &exchange, std::exception_ptr error)
    {
        if (exchange->finished)
            return;
        exchange->finished = true;
        HTTPResponse response = error ? HTTPResponse{} : std::move(exchange->response);
        auto finished = std::move(exchange->handlers.finished);
        // Whatever the handlers hold goes now, not when the last reference to the exchange does.
        exchange->handlers = {};
        if (finished)
            finished(std::move(response), std::move(error));
    }

    QtNetworkHTTPTransport::Options m_options;
    QNetworkAccessManager *m_manager = nullptr;
};

/// The one way from any thread to the network side, closed when the transport goes; kept by the transport and
/// every handle, so that a handle outliving the transport posts nothing.
struct QtNetworkHTTPRoute
{
    std::mutex mutex;
    QtNetworkHTTPExchanges *exchanges = nullptr;

    template <class Work> void post(Work work)
    {
        std::lock_guard lock(mutex);
        if (!exchanges)
            return;
        QtNetworkHTTPExchanges *target = exchanges;
        QMetaObject::invokeMethod(
            target, [target, work = std::move(work)] { work(*target); }, Qt::QueuedConnection);
    }
};

namespace {

/// The caller's handle: `cancel`, or releasing the last copy, stops the exchange.
class QtNetworkHTTPHandle final : public HTTPExchange
{
public:
    QtNetworkHTTPHandle(std::shared_ptr<QtNetworkHTTPRoute> route, std::shared_ptr<QtNetworkHTTPExchange> exchange)
        : m_route(std::move(route)), m_exchange(std::move(exchange))
    {
    }
    ~QtNetworkHTTPHandle() override { cancel(); }

    void cancel() override
    {
        std::call_once(m_cancelled, [this] {
            m_route->post([exchange = m_exchange](QtNetworkHTTPExchanges &exchanges) {
                exchanges.stop(exchange, HTTPExchangeStop::cancelled);
            });
        });
    }

private:
    std::shared_ptr<QtNetworkHTTPRoute> m_route;
    std::shared_ptr<QtNetworkHTTPExchange> m_exchange;
    std::once_flag m_cancelled;
};

} // namespace

QtNetworkHTTPTransport::QtNetworkHTTPTransport() : QtNetworkHTTPTransport(Options{}) {}

QtNetworkHTTPTransport::QtNetworkHTTPTransport(Options options)
    : m_options(std::move(options)), m_thread(std::make_unique<QThread>()),
      m_route(std::make_shared<QtNetworkHTTPRoute>())
{
    m_thread->setObjectName(QStringLiteral("HTTPTransport"));
    m_exchanges = new QtNetworkHTTPExchanges(m_options);
    m_exchanges->moveToThread(m_thread.get());
    // Asked for by the thread itself as it finishes, the deletion always runs: the thread's end deletes what is left
    // for later deletion. A deletion queued from here could arrive after the loop had already stopped, and the
    // exchanges object with its access manager would never be freed.
    QObject::connect(m_thread.get(), &QThread::finished, m_exchanges, &QObject::deleteLater);
    m_route->exchanges = m_exchanges;
    m_thread->start();
}

QtNetworkHTTPTransport::~QtNetworkHTTPTransport()
{
    {
        std::lock_guard lock(m_route->mutex);
        m_route->exchanges = nullptr;
    }
    m_thread->quit();
    m_thread->wait();
}

std::shared_ptr<HTTPExchange> QtNetworkHTTPTransport::start(HTTPRequest request, Handlers handlers)
{
    using Kind = HTTPTransportError::Kind;
    auto exchange = std::make_shared<QtNetworkHTTPExchange>();
    exchange->handlers = std::move(handlers);
    if (request.method.empty())
        request.method = "GET";
    exchange->request = std::move(request);
    auto handle = std::make_shared<QtNetworkHTTPHandle>(m_route, exchange);
    const auto failLater = [&](std::exception_ptr error) {
        m_route->post([exchange, error](QtNetworkHTTPExchanges &exchanges) { exchanges.fail(exchange, error); });
        return handle;
    };

    QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(exchange->request.url), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return failLater(transportFailure(Kind::notHTTP, "not an HTTP address"));
    if (!hostAllowed(exchange->request, url.host()))
        return failLater(transportFailure(Kind::hostRefused, "a host not allowed"));
    exchange->logicalURL = url;

    const QString originalHost = url.host();
    if (m_options.loopbackOrigin) {
        const QUrl &origin = *m_options.loopbackOrigin;
        // A test origin never leads anywhere but this machine.
        if (QHostAddress(origin.host()) != QHostAddress(QHostAddress::LocalHost))
            return failLater(transportFailure(Kind::cannotConnect, "loopback origin refused"));
        url.setScheme(origin.scheme());
        url.setHost(origin.host());
        url.setPort(origin.port());
    }

    QNetworkRequest networkRequest = QtNetworkPrivateRequests::request(url);
    if (exchange->request.maximumRedirects > 0) {
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                    QNetworkRequest::UserVerifiedRedirectPolicy);
        networkRequest.setMaximumRedirectsAllowed(exchange->request.maximumRedirects);
    } else {
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    }
    networkRequest.setTransferTimeout(int(std::max<std::int64_t>(1, exchange->request.idleTimeout.count())));
    for (const auto &[name, value] : exchange->request.headers)
        networkRequest.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    if (m_options.loopbackOrigin)
        networkRequest.setRawHeader("Host", originalHost.toUtf8());

    m_route->post(
        [exchange, networkRequest](QtNetworkHTTPExchanges &exchanges) { exchanges.begin(exchange, networkRequest); });
    return handle;
}

} // namespace QuorvelDarireri
