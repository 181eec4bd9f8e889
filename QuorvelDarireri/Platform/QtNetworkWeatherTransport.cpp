/*
 * Performs a blocking weather request by handing it to a network thread and waiting for the
 * outcome. `response` validates the address, prepares the Qt request and queues `start`; on the
 * network thread `collect` gathers the body and `finish` turns the ended reply into a response or
 * an exception. Both sides share one exchange record, whose `finished` flag marks the handover.
 * Cancellation, the total time-out and the size limit end a reply through `stop`, whose recorded
 * reason takes precedence over the error Qt reports for the abort.
 */
#include "QuorvelDarireri/Platform/QtNetworkWeatherTransport.h"

#include "QuorvelDarireri/Platform/QtNetworkPrivateRequests.h"

#include "ZazovoruVoda/Context/WeatherServiceError.h"
#include "ZazovoruVoda/Context/WeatherTransportError.h"
#include "ZazovoruVoda/Foundation/CancellationError.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <mutex>

using namespace ZazovoruVoda;

namespace QuorvelDarireri {

namespace {

/// Bytes Qt may buffer ahead of our reads, so that a body past the limit is noticed before it is held.
constexpr qint64 kWeatherReadBufferBytes = 64 * 1024;

/// Why an exchange ended early, when it was this transport that ended it.
enum class WeatherExchangeStop { none, cancelled, tooLarge, timedOut };

/// One exchange as both threads see it: the caller waits on `ended`, the network thread fills in the outcome.
struct QtNetworkWeatherExchange
{
    // Held to set `stop` and to publish the outcome. While the exchange is under way, the body
    // grows on the network thread without it, so the caller must not read `response` before
    // `finished` is set.
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    // Written on the network thread alone, even for a cancellation, which is queued there; that is
    // why `collect` and `finish` may read it without the lock.
    WeatherExchangeStop stop = WeatherExchangeStop::none;
    std::exception_ptr error;
    WeatherHTTPResponse response;
    // Turns null by itself once the reply is deleted, so `stop` can test it.
    QPointer<QNetworkReply> reply; // network thread only
};

} // namespace

/// The network side: lives on the transport's thread with the access manager it owns.
class QtNetworkWeatherExchanges final : public QObject
{
public:
    explicit QtNetworkWeatherExchanges(QtNetworkWeatherTransport::Options options) : m_options(std::move(options)) {}

    void start(const std::shared_ptr<QtNetworkWeatherExchange> &exchange, QNetworkRequest request,
               const QByteArray &method)
    {
        // Deferred to the first request so that the manager is created on the thread that uses it;
        // the constructor of this object runs on another one.
        if (!m_manager)
            m_manager = QtNetworkPrivateRequests::makeAccessManager(this, false);
        if (exchange->stop == WeatherExchangeStop::cancelled) {
            // Cancelled before it was sent: nothing goes out.
            {
                std::lock_guard lock(exchange->mutex);
                exchange->error = std::make_exception_ptr(CancellationError());
                exchange->finished = true;
            }
            exchange->ended.notify_all();
            return;
        }
        QNetworkReply *reply = m_manager->sendCustomRequest(request, method);
        // With a bounded buffer Qt holds back further data until some is read, so `collect` must
        // empty it on each `readyRead` or the transfer would stall.
        reply->setReadBufferSize(kWeatherReadBufferBytes);
        exchange->reply = reply;

        // Parented to the reply and aimed at it, so the timer goes when the reply does. Should it
        // fire between `finish` and the deletion, `stop` finds `finished` set and returns.
        auto *total = new QTimer(reply);
        total->setSingleShot(true);
        QObject::connect(total, &QTimer::timeout, reply,
                         [this, exchange] { stop(exchange, WeatherExchangeStop::timedOut); });
        total->start(m_options.totalTimeout);

        // Judges the announced length whatever the status, since error bodies are read here as
        // well. A reply that announces none is measured as it streams.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this, exchange, reply] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > qint64(WeatherHTTPTransport::kMaximumBodyBytes))
                stop(exchange, WeatherExchangeStop::tooLarge);
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [this, exchange, reply] { collect(exchange, reply); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, exchange, reply] { finish(exchange, reply); });
    }

    /// Ends the exchange for the caller's reason; the reply reports `finished` from within `abort`.
    void stop(const std::shared_ptr<QtNetworkWeatherExchange> &exchange, WeatherExchangeStop reason)
    {
        {
            // Released before `abort`, which calls `finish` directly; that method locks this mutex
            // again, and a std::mutex cannot be locked twice by one thread.
            std::lock_guard lock(exchange->mutex);
            if (exchange->finished || exchange->stop != WeatherExchangeStop::none)
                return;
            exchange->stop = reason;
        }
        if (exchange->reply)
            exchange->reply->abort();
    }

private:
    void collect(const std::shared_ptr<QtNetworkWeatherExchange> &exchange, QNetworkReply *reply)
    {
        if (exchange->stop != WeatherExchangeStop::none)
            return;
        const qint64 available = reply->bytesAvailable();
        std::string &body = exchange->response.data;
        // A body of exactly the limit passes. With a limit of 1,048,576 and 1,048,000 bytes held,
        // 576 more are accepted, while 577 stop the exchange before they are read.
        if (qint64(body.size()) + available > qint64(WeatherHTTPTransport::kMaximumBodyBytes)) {
            stop(exchange, WeatherExchangeStop::tooLarge);
            return;
        }
        const QByteArray bytes = reply->read(available);
        body.append(bytes.constData(), std::size_t(bytes.size()));
    }

    void finish(const std::shared_ptr<QtNetworkWeatherExchange> &exchange, QNetworkReply *reply)
    {
        // The reply can end with bytes still buffered. They are taken before the reason is
        // examined, because they may be the ones that pass the limit.
        if (exchange->stop == WeatherExchangeStop::none && reply->bytesAvailable() > 0)
            collect(exchange, reply);
        std::exception_ptr error;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // An abort of our own also leaves an error on the reply, so Qt's code is consulted only
        // when no reason was recorded.
        switch (exchange->stop) {
        case WeatherExchangeStop::cancelled:
            error = std::make_exception_ptr(CancellationError());
            break;
        case WeatherExchangeStop::tooLarge:
            error = std::make_exception_ptr(WeatherServiceError::tooLarge());
            break;
        case WeatherExchangeStop::timedOut:
            error = std::make_exception_ptr(WeatherTransportError(WeatherTransportError::Kind::timedOut));
            break;
        case WeatherExchangeStop::none:
            error = failure(reply->error(), status.isValid());
            break;
        }
        {
            std::lock_guard lock(exchange->mutex);
            exchange->error = error;
            // A failed exchange gives up its partial body. Otherwise the status joins the data
            // already gathered, so a 404 keeps the body it came with.
            if (error)
                exchange->response = {};
            else
                exchange->response.statusCode = status.toInt();
            exchange->finished = true;
        }
        exchange->ended.notify_all();
        // Deleting at once would destroy the reply while its own signal, or `abort`, is still on
        // the stack.
        reply->deleteLater();
    }

    /// The error of a reply Qt ended by itself; none when it is an HTTP reply whatever its status.
    static std::exception_ptr failure(QNetworkReply::NetworkError code, bool isHTTPReply)
    {
        using Kind = WeatherTransportError::Kind;
        const auto transport = [](Kind kind) { return std::make_exception_ptr(WeatherTransportError(kind)); };
        switch (code) {
        case QNetworkReply::NoError:
            break;
        // Cancellations asked for by the caller were settled in `finish`, so what is left under
        // this code counts as a time-out.
        case QNetworkReply::OperationCanceledError: // the transfer time-out aborts this way
        case QNetworkReply::TimeoutError:
            return transport(Kind::timedOut);
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::SslHandshakeFailedError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyNotFoundError:
            return transport(Kind::cannotConnect);
        // Comes before the status is considered: a connection closed midway fails even if a 200
        // had arrived, so a truncated body is not taken for a full one.
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::ProxyConnectionClosedError:
            return transport(Kind::connectionLost);
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::BackgroundRequestNotAllowedError:
            return transport(Kind::notConnected);
        case QNetworkReply::ProtocolUnknownError:
        case QNetworkReply::ProtocolInvalidOperationError:
            return std::make_exception_ptr(WeatherServiceError::invalidResponse());
        default:
            // Status errors (404, 500 …) come with their HTTP reply: those are answers, not failures.
            if (isHTTPReply)
                break;
            return transport(Kind::other);
        }
        // Reached with NoError too: a reply that succeeded but carries no HTTP status is rejected
        // as invalid.
        if (!isHTTPReply)
            return std::make_exception_ptr(WeatherServiceError::invalidResponse());
        return nullptr;
    }

    // A copy of its own, so the network thread does not reach into the transport object.
    QtNetworkWeatherTransport::Options m_options;
    QNetworkAccessManager *m_manager = nullptr;
};

QtNetworkWeatherTransport::QtNetworkWeatherTransport() : QtNetworkWeatherTransport(Options{}) {}

QtNetworkWeatherTransport::QtNetworkWeatherTransport(Options options)
    : m_options(std::move(options)), m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("WeatherTransport"));
    m_exchanges = new QtNetworkWeatherExchanges(m_options);
    // Moved, and connected below, before the thread starts; from then on the object is to be used
    // through queued calls.
    m_exchanges->moveToThread(m_thread.get());
    // Asked for by the thread itself as it finishes, the deletion always runs: the thread's end deletes what is left
    // for later deletion. A deletion queued from here could arrive after the loop had already stopped, and the
    // exchanges object with its access manager would never be freed.
    QObject::connect(m_thread.get(), &QThread::finished, m_exchanges, &QObject::deleteLater);
    m_thread->start();
}

QtNetworkWeatherTransport::~QtNetworkWeatherTransport()
{
    // Ends the event loop, then blocks until the thread has finished, which includes deleting the
    // exchanges object. No caller may still be waiting in `response`, as its answer would need
    // that loop.
    m_thread->quit();
    m_thread->wait();
}

WeatherHTTPResponse QtNetworkWeatherTransport::response(const WeatherHTTPRequest &request,
                                                        const CancellationToken &cancellation)
{
    // An already cancelled call leaves before anything is queued.
    if (cancellation.isCancelled())
        throw CancellationError();
    QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(request.url), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        throw WeatherServiceError::invalidResponse();

    // Kept before the address is pointed at the loopback origin, for the Host header below. An
    // origin that is refused fails the call with nothing sent.
    const QString originalHost = url.host();
    if (m_options.loopbackOrigin && !QtNetworkPrivateRequests::redirectToLoopback(url, *m_options.loopbackOrigin))
        throw WeatherTransportError(WeatherTransportError::Kind::cannotConnect);

    QNetworkRequest networkRequest = QtNetworkPrivateRequests::request(url);
    networkRequest.setTransferTimeout(int(m_options.transferTimeout.count()));
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    // Comes last so that it wins over a Host among the request's own headers.
    if (m_options.loopbackOrigin)
        networkRequest.setRawHeader("Host", originalHost.toUtf8());

    auto exchange = std::make_shared<QtNetworkWeatherExchange>();
    const QByteArray method = QByteArray::fromStdString(request.method.empty() ? std::string("GET") : request.method);
    QtNetworkWeatherExchanges *exchanges = m_exchanges;
    // `start` is queued before the wait begins, so a cancellation noticed while waiting is queued
    // behind it and finds the reply to abort.
    QMetaObject::invokeMethod(
        exchanges,
        [exchanges, exchange, networkRequest, method] { exchanges->start(exchange, networkRequest, method); },
        Qt::QueuedConnection);

    QtNetworkPrivateRequests::waitForAnswer(*exchange, cancellation, [exchanges, exchange] {
        QMetaObject::invokeMethod(
            exchanges, [exchanges, exchange] { exchanges->stop(exchange, WeatherExchangeStop::cancelled); },
            Qt::QueuedConnection);
    });
    // Read without the lock, which relies on the wait having seen `finished`; `finish` changes
    // neither field after setting it. An exception made on the network thread is thrown here on
    // the caller's.
    if (exchange->error)
        std::rethrow_exception(exchange->error);
    return std::move(exchange->response);
}

} // namespace QuorvelDarireri
