/*
 * Carries a blocking usage request from the calling thread to a network thread and brings back its
 * answer or its error. `response` checks the address, builds the Qt request, queues `start` on the
 * network thread and waits on a shared exchange record. There Qt's signals drive `head`, `collect`
 * and `finish`; the last publishes the outcome and wakes the caller. Cancellation, time-outs, an
 * oversized body and a status other than 200 go through `stop`, which notes the reason and aborts
 * the reply, so that these endings too pass through `finish`.
 */
#include "QuorvelDarireri/Platform/QtNetworkUsageTransport.h"

#include "QuorvelDarireri/Platform/QtNetworkPrivateRequests.h"

#include "ZazovoruVoda/Foundation/CancellationError.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

using namespace ZazovoruVoda;

namespace QuorvelDarireri {

namespace {

/// Bytes Qt may buffer ahead of our reads, so that a body past the cap is noticed before it is held.
constexpr qint64 kUsageReadBufferBytes = 64 * 1024;

/// Why an exchange ended early, when it was this transport that ended it.
enum class UsageExchangeStop { none, cancelled, tooLarge, timedOut, headOnly };

/// One exchange as both threads see it: the caller waits on `ended`, the network thread fills in the outcome.
struct QtNetworkUsageExchange
{
    // Guards the handover: `stop` is written and the outcome published with it held. The network
    // thread reads `stop` and fills `response` without it, which relies on other threads leaving
    // them alone until `finished` is set.
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    // The first reason wins; a later one is ignored.
    UsageExchangeStop stop = UsageExchangeStop::none;
    // Null once `finished` is set means that `response` holds an answer.
    std::exception_ptr error;
    UsageHTTPResponse response;
    std::size_t maximumBodyBytes = 0;
    QPointer<QNetworkReply> reply; // network thread only
};

std::exception_ptr usageTransportFailure(UsageTransportError::Kind kind)
{
    return std::make_exception_ptr(UsageTransportError(kind));
}

} // namespace

/// The network side: lives on the transport's thread with the access manager it owns.
class QtNetworkUsageExchanges final : public QObject
{
public:
    void start(const std::shared_ptr<QtNetworkUsageExchange> &exchange, QNetworkRequest request,
               const QByteArray &method, const QByteArray &body, int totalMilliseconds)
    {
        // Made on first use, not in the constructor: an access manager must be used on the thread
        // it belongs to, and `start` runs on the network thread.
        if (!m_manager)
            m_manager = QtNetworkPrivateRequests::makeAccessManager(this, true);
        if (exchange->stop == UsageExchangeStop::cancelled) {
            // Cancelled before it was sent: nothing goes out.
            {
                std::lock_guard lock(exchange->mutex);
                exchange->error = std::make_exception_ptr(CancellationError());
                exchange->finished = true;
            }
            exchange->ended.notify_all();
            return;
        }
        // The comparison is case-sensitive: "GET" without a body takes the plain path, while
        // "get", or a GET with a body, goes out as a custom request.
        QNetworkReply *reply = body.isEmpty() && method == "GET" ? m_manager->get(request)
                                                                 : m_manager->sendCustomRequest(request, method, body);
        reply->setReadBufferSize(kUsageReadBufferBytes);
        exchange->reply = reply;

        // Limits the whole exchange however steadily data trickles in, whereas the idle time-out
        // set on the request starts again with new data. As the reply's child, the timer cannot
        // outlive it.
        auto *total = new QTimer(reply);
        total->setSingleShot(true);
        QObject::connect(total, &QTimer::timeout, reply,
                         [this, exchange] { stop(exchange, UsageExchangeStop::timedOut); });
        total->start(totalMilliseconds);

        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                         [this, exchange, reply] { head(exchange, reply); });
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [this, exchange, reply] { collect(exchange, reply); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, exchange, reply] { finish(exchange, reply); });
    }

    /// Ends the exchange for the caller's reason; the reply reports `finished` from within `abort`.
    void stop(const std::shared_ptr<QtNetworkUsageExchange> &exchange, UsageExchangeStop reason)
    {
        {
            // The lock ends with this block because `abort` runs `finish` before it returns, and
            // `finish` takes the same mutex: holding it across that call would deadlock.
            std::lock_guard lock(exchange->mutex);
            if (exchange->finished || exchange->stop != UsageExchangeStop::none)
                return;
            exchange->stop = reason;
        }
        if (exchange->reply)
            exchange->reply->abort();
    }

private:
    static int statusOf(QNetworkReply *reply)
    {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    void head(const std::shared_ptr<QtNetworkUsageExchange> &exchange, QNetworkReply *reply)
    {
        if (exchange->stop != UsageExchangeStop::none)
            return;
        const int status = statusOf(reply);
        // No status yet. The stored code stays 0, which tells `collect` and `finish` to try again.
        if (status == 0)
            return;
        exchange->response.statusCode = status;
        // Qt may report metadata more than once, so the list is rebuilt, not extended.
        exchange->response.headers.clear();
        for (const auto &[name, value] : reply->rawHeaderPairs())
            exchange->response.headers.emplace_back(name.toStdString(), value.toStdString());
        if (status != 200) {
            // The body of any other status is never read: the status alone is the answer.
            stop(exchange, UsageExchangeStop::headOnly);
            return;
        }
        // Refuses an oversized body on its announced length; without one, the check in `collect`
        // has to catch it. The cap itself is allowed: with a cap of 1000, a length of 1000 goes on
        // and 1001 stops.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > qint64(exchange->maximumBodyBytes))
            stop(exchange, UsageExchangeStop::tooLarge);
    }

    void collect(const std::shared_ptr<QtNetworkUsageExchange> &exchange, QNetworkReply *reply)
    {
        if (exchange->stop != UsageExchangeStop::none)
            return;
        if (exchange->response.statusCode == 0)
            head(exchange, reply);
        // `head` may just have stopped the exchange and run `finish` through `abort`, in which
        // case the body must be left alone.
        if (exchange->stop != UsageExchangeStop::none)
            return;
        const qint64 available = reply->bytesAvailable();
        std::string &body = exchange->response.body;
        // Counted before reading, so the stored body stays within the cap. With a cap of 1000 and
        // 900 bytes held, 100 more are taken, while 101 would make 1001 and end the exchange.
        if (qint64(body.size()) + available > qint64(exchange->maximumBodyBytes)) {
            stop(exchange, UsageExchangeStop::tooLarge);
            return;
        }
        const QByteArray bytes = reply->read(available);
        body.append(bytes.constData(), std::size_t(bytes.size()));
    }

    void finish(const std::shared_ptr<QtNetworkUsageExchange> &exchange, QNetworkReply *reply)
    {
        // Picks up a status or last bytes not handled yet. This has to come before the switch,
        // since either call can still set a stop reason.
        if (exchange->stop == UsageExchangeStop::none) {
            if (exchange->response.statusCode == 0)
                head(exchange, reply);
            if (reply->bytesAvailable() > 0)
                collect(exchange, reply);
        }
        std::exception_ptr error;
        const bool isHTTPReply = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        switch (exchange->stop) {
        case UsageExchangeStop::cancelled:
            error = std::make_exception_ptr(CancellationError());
            break;
        case UsageExchangeStop::tooLarge:
            error = usageTransportFailure(UsageTransportError::Kind::tooLarge);
            break;
        case UsageExchangeStop::timedOut:
            error = usageTransportFailure(UsageTransportError::Kind::timedOut);
            break;
        case UsageExchangeStop::headOnly:
            break;
        case UsageExchangeStop::none:
            error = failure(reply->error(), isHTTPReply);
            break;
        }
        {
            std::lock_guard lock(exchange->mutex);
            exchange->error = error;
            if (error) {
                exchange->response = {};
            } else {
                // `headOnly` leaves the error null, so a 404 or a 302 gets here as an answer with
                // its headers and an empty body.
                exchange->response.statusCode = statusOf(reply);
                if (exchange->response.statusCode != 200)
                    exchange->response.body.clear();
            }
            // Set under the same lock as the outcome, so that a waiter who sees it also sees the
            // error or response written above.
            exchange->finished = true;
        }
        exchange->ended.notify_all();
        // `finish` runs inside a signal of this reply, perhaps within its `abort`, so the deletion
        // must wait for the event loop.
        reply->deleteLater();
    }

    /// The error of a reply Qt ended by itself; none when it is an HTTP reply whatever its status.
    static std::exception_ptr failure(QNetworkReply::NetworkError code, bool isHTTPReply)
    {
        using Kind = UsageTransportError::Kind;
        switch (code) {
        case QNetworkReply::NoError:
            break;
        case QNetworkReply::OperationCanceledError: // the idle time-out aborts this way
        case QNetworkReply::TimeoutError:
            return usageTransportFailure(Kind::timedOut);
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::SslHandshakeFailedError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
            return usageTransportFailure(Kind::cannotConnect);
        // Holds even after a 200 head: a body cut short by a closed connection is reported as
        // lost, not returned as complete.
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::ProxyConnectionClosedError:
            return usageTransportFailure(Kind::connectionLost);
        case QNetworkReply::ProtocolUnknownError:
        case QNetworkReply::ProtocolInvalidOperationError:
            return usageTransportFailure(Kind::notHTTP);
        default:
            // Status errors (401, 404, 500 …) come with their HTTP reply: those are answers, not failures.
            if (isHTTPReply)
                break;
            return usageTransportFailure(Kind::other);
        }
        if (!isHTTPReply)
            return usageTransportFailure(Kind::notHTTP);
        return nullptr;
    }

    QNetworkAccessManager *m_manager = nullptr;
};

QtNetworkUsageTransport::QtNetworkUsageTransport() : QtNetworkUsageTransport(Options{}) {}

QtNetworkUsageTransport::QtNetworkUsageTransport(Options options)
    : m_options(std::move(options)), m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("UsageTransport"));
    // Created without a parent, because Qt does not move an object that has one to another thread.
    m_exchanges = new QtNetworkUsageExchanges();
    m_exchanges->moveToThread(m_thread.get());
    // Asked for by the thread itself as it finishes, the deletion always runs: the thread's end deletes what is left
    // for later deletion. A deletion queued from here could arrive after the loop had already stopped.
    QObject::connect(m_thread.get(), &QThread::finished, m_exchanges, &QObject::deleteLater);
    m_thread->start();
}

// Waits for the thread to end, as a QThread must not be destroyed while running. Calls to
// `response` must have returned by then, since their exchanges are completed by this thread's
// event loop.
QtNetworkUsageTransport::~QtNetworkUsageTransport()
{
    m_thread->quit();
    m_thread->wait();
}

UsageHTTPResponse QtNetworkUsageTransport::response(const UsageHTTPRequest &request,
                                                    const CancellationToken &cancellation)
{
    if (cancellation.isCancelled())
        throw CancellationError();
    QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(request.url), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        throw UsageTransportError(UsageTransportError::Kind::notHTTP);

    const QString originalHost = url.host();
    if (m_options.loopbackOrigin && !QtNetworkPrivateRequests::redirectToLoopback(url, *m_options.loopbackOrigin))
        throw UsageTransportError(UsageTransportError::Kind::cannotConnect);

    const auto milliseconds = [&](double seconds) {
        // Rounds up to whole milliseconds between 1 and one hour: 0.0004 s at scale 1 gives 1, and
        // 7200 s gives 3,600,000. The lower bound matters because Qt takes a transfer time-out of
        // 0 as none at all.
        return int(std::clamp(std::ceil(seconds * m_options.timeoutScale * 1000), 1.0, 3'600'000.0));
    };
    QNetworkRequest networkRequest = QtNetworkPrivateRequests::request(url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setTransferTimeout(milliseconds(request.idleTimeoutSeconds));
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    // Set after the caller's headers, so that it replaces a Host given among them.
    if (m_options.loopbackOrigin)
        networkRequest.setRawHeader("Host", originalHost.toUtf8());

    auto exchange = std::make_shared<QtNetworkUsageExchange>();
    exchange->maximumBodyBytes = request.maximumBodyBytes;
    const QByteArray method = QByteArray::fromStdString(request.method.empty() ? std::string("GET") : request.method);
    const QByteArray body = QByteArray::fromStdString(request.body);
    const int total = milliseconds(request.totalTimeoutSeconds);
    QtNetworkUsageExchanges *exchanges = m_exchanges;
    // The lambda holds the exchange by shared pointer, so the record lives as long as either
    // thread needs it. The total time starts when `start` runs, not here.
    QMetaObject::invokeMethod(
        exchanges,
        [exchanges, exchange, networkRequest, method, body, total] {
            exchanges->start(exchange, networkRequest, method, body, total);
        },
        Qt::QueuedConnection);

    // Cancelling is queued too, because the reply may be touched on its own thread only. If the
    // answer was published first, `stop` sees `finished` and does nothing.
    QtNetworkPrivateRequests::waitForAnswer(*exchange, cancellation, [exchanges, exchange] {
        QMetaObject::invokeMethod(
            exchanges, [exchanges, exchange] { exchanges->stop(exchange, UsageExchangeStop::cancelled); },
            Qt::QueuedConnection);
    });
    if (exchange->error)
        std::rethrow_exception(exchange->error);
    UsageHTTPResponse response = std::move(exchange->response);
    // Nothing is followed, so the response came from the address asked for, named as the caller named it.
    response.finalURL = request.url;
    return response;
}

} // namespace QuorvelDarireri
