#include "QuorvelDarireri/SystemServices/WebsiteIconFetch.h"

#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/SystemServices/WebsiteIconService.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"

#include <QPointer>
#include <chrono>
#include <string>

namespace QuorvelDarireri {
namespace {

bool isRedirect(int status)
{
    return status >= 300 && status <= 399;
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

} // namespace

WebsiteIconFetch::WebsiteIconFetch(const QUrl &root, std::shared_ptr<ZazovoruVoda::HTTPTransport> transport,
                                   QObject *parent)
    : QObject(parent), m_root(root), m_transport(std::move(transport))
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(resourceTimeoutMilliseconds);
    connect(&m_deadline, &QTimer::timeout, this, [this] { completeRequest(std::nullopt); });
    // Started from the event loop, so that a caller connects to `finished` before anything can be reported.
    QTimer::singleShot(0, this, &WebsiteIconFetch::start);
}

WebsiteIconFetch::~WebsiteIconFetch()
{
    if (m_exchange)
        m_exchange->cancel();
}

void WebsiteIconFetch::start()
{
    if (m_finished)
        return;
    if (!m_transport || !m_root.isValid() || m_root.isRelative()) {
        finish({});
        return;
    }
    fetch(m_root.resolved(QUrl(QStringLiteral("favicon.ico"))), WebsiteIconService::maximumImageBytes,
          [this](std::optional<QByteArray> body) {
              if (body)
                  if (auto icon = normalized(*body)) {
                      finish(*icon);
                      return;
                  }
              fetch(m_root, WebsiteIconService::maximumPageBytes, [this](std::optional<QByteArray> page) {
                  if (!page) {
                      finish({});
                      return;
                  }
                  m_candidates = WebsiteIconService::iconCandidates(QString::fromUtf8(*page), m_root);
                  m_nextCandidate = 0;
                  tryCandidate();
              });
          });
}

void WebsiteIconFetch::tryCandidate()
{
    if (m_nextCandidate >= m_candidates.size() || m_nextCandidate >= WebsiteIconService::maximumCandidates) {
        finish({});
        return;
    }
    const QUrl candidate = m_candidates.at(m_nextCandidate++);
    fetch(candidate, WebsiteIconService::maximumImageBytes, [this](std::optional<QByteArray> body) {
        if (body)
            if (auto icon = normalized(*body)) {
                finish(*icon);
                return;
            }
        tryCandidate();
    });
}

void WebsiteIconFetch::fetch(const QUrl &url, qint64 maximumBytes, BodyHandler handler)
{
    m_handler = std::move(handler);
    if (!WebsiteIconService::isAllowed(url, m_root)) {
        completeRequest(std::nullopt);
        return;
    }
    m_requested.append(url);
    m_limit = maximumBytes;
    m_redirects.emplace(m_root);
    // The time limit covers the request with its redirects.
    m_deadline.start();
    send(url);
}

void WebsiteIconFetch::send(const QUrl &url)
{
    ZazovoruVoda::HTTPRequest request;
    request.url = url.toString(QUrl::FullyEncoded).toStdString();
    request.headers = {{"Accept", "image/*,text/html;q=0.5"}};
    request.idleTimeout = std::chrono::milliseconds(requestTimeoutMilliseconds);
    request.maximumBodyBytes = static_cast<std::uint64_t>(m_limit);
    // Redirects are followed here, not by the transport: each target is checked against the site (same host and
    // port, never from https to http, at most three) before it is requested.
    request.maximumRedirects = 0;
    // Nothing but the site's own host is ever reached, whatever slipped past the checks above.
    request.allowedHosts = {m_root.host().toStdString()};

    const std::uint64_t serial = ++m_serial;
    // Made here, on the GUI thread; the transport's thread only carries it back.
    const QPointer<WebsiteIconFetch> self(this);
    auto answer = std::make_shared<Answer>();
    ZazovoruVoda::HTTPTransport::Handlers handlers;
    handlers.head = [answer](const ZazovoruVoda::HTTPResponse &head, std::optional<std::uint64_t>) {
        answer->status = head.statusCode;
        answer->location = head.header("Location");
    };
    // The body of a redirect, or of any status that is not a success, is never read.
    handlers.body = [answer](std::string_view piece) {
        if (!isSuccess(answer->status))
            return false;
        answer->body.append(piece);
        return true;
    };
    handlers.finished = [self, serial, url, answer](ZazovoruVoda::HTTPResponse response, std::exception_ptr error) {
        if (!error) {
            answer->status = response.statusCode;
            if (!answer->location)
                answer->location = response.header("Location");
        }
        // A redirect whose body was refused has still told where it leads.
        answer->failed = static_cast<bool>(error) && !isRedirect(answer->status);
        ModelWork::post(
            self, [serial, url, answer](WebsiteIconFetch &fetch) { fetch.answered(serial, url, std::move(*answer)); });
    };
    m_exchange = m_transport->start(std::move(request), std::move(handlers));
}

void WebsiteIconFetch::answered(std::uint64_t serial, const QUrl &url, Answer answer)
{
    if (m_finished || serial != m_serial || !m_exchange)
        return;
    m_exchange.reset();
    if (answer.failed) {
        completeRequest(std::nullopt);
        return;
    }
    if (isRedirect(answer.status)) {
        const QUrl location = answer.location ? QUrl::fromEncoded(QByteArray::fromStdString(*answer.location)) : QUrl();
        const QUrl target = url.resolved(location);
        if (location.isEmpty() || !m_redirects->follows(target)) {
            completeRequest(std::nullopt);
            return;
        }
        send(target);
        return;
    }
    if (!isSuccess(answer.status)) {
        completeRequest(std::nullopt);
        return;
    }
    completeRequest(QByteArray::fromStdString(answer.body));
}

void WebsiteIconFetch::completeRequest(std::optional<QByteArray> body)
{
    m_deadline.stop();
    // Whatever the request still has on its way is dropped.
    ++m_serial;
    if (std::shared_ptr<ZazovoruVoda::HTTPExchange> exchange = std::move(m_exchange))
        exchange->cancel();
    if (m_finished)
        return;
    BodyHandler handler = std::move(m_handler);
    m_handler = nullptr;
    if (handler)
        handler(std::move(body));
}

std::optional<QByteArray> WebsiteIconFetch::normalized(const QByteArray &data)
{
    try {
        return WebsiteIconService::normalizedIcon(data);
    } catch (const ZazovoruVoda::DarireriError &) {
        return std::nullopt;
    }
}

void WebsiteIconFetch::cancel()
{
    finish({});
}

void WebsiteIconFetch::finish(QByteArray icon)
{
    if (m_finished)
        return;
    m_finished = true;
    m_handler = nullptr;
    completeRequest(std::nullopt);
    Q_EMIT finished(icon);
    deleteLater();
}

} // namespace QuorvelDarireri
