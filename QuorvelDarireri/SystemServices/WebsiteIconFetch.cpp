#include "QuorvelDarireri/SystemServices/WebsiteIconFetch.h"

#include "QuorvelDarireri/Platform/QtNetworkPrivateRequests.h"
#include "QuorvelDarireri/SystemServices/WebsiteIconService.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace QuorvelDarireri {

WebsiteIconFetch::WebsiteIconFetch(const QUrl &root, QObject *parent) : QObject(parent), m_root(root)
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(resourceTimeoutMilliseconds);
    connect(&m_deadline, &QTimer::timeout, this, [this] { completeRequest(std::nullopt); });
    // Started from the event loop, so that a caller connects to `finished` before anything can be reported.
    QTimer::singleShot(0, this, &WebsiteIconFetch::start);
}

WebsiteIconFetch::~WebsiteIconFetch()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void WebsiteIconFetch::start()
{
    if (m_finished)
        return;
    if (!m_root.isValid() || m_root.isRelative()) {
        finish({});
        return;
    }
    // Sites never see a cookie from this program. Redirects are followed here, not by Qt: each target is checked
    // against the site (and never from https to http, at most three) before it is requested. A check made after Qt
    // had already followed a redirect let a request reach the other site whenever the follow-up was quicker than
    // the check.
    m_network = QtNetworkPrivateRequests::makeAccessManager(this, true);
    m_network->setAutoDeleteReplies(false);
    // Credentials are never supplied: a site asking for them gets none and the request fails.
    connect(m_network, &QNetworkAccessManager::authenticationRequired, this,
            [](QNetworkReply *reply, auto *) { reply->abort(); });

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
    m_buffer.clear();
    m_buffer.reserve(static_cast<qsizetype>(std::min<qint64>(maximumBytes, 8192)));
    m_limit = maximumBytes;
    m_redirects.emplace(m_root);
    // The time limit covers the request with its redirects.
    m_deadline.start();
    send(url);
}

void WebsiteIconFetch::send(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "image/*,text/html;q=0.5");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(requestTimeoutMilliseconds);

    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        // The body of a redirect is never read; the end of the reply decides where it leads.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300 && status <= 399)
            return;
        if (m_reply == reply && !readAvailable(reply))
            completeRequest(std::nullopt);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (m_reply != reply)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status >= 300 && status <= 399) {
            const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
            const QUrl target = reply->url().resolved(location);
            if (location.isEmpty() || !m_redirects->follows(target)) {
                completeRequest(std::nullopt);
                return;
            }
            m_reply.clear();
            reply->disconnect(this);
            reply->deleteLater();
            m_buffer.clear();
            send(target);
            return;
        }
        if (reply->error() != QNetworkReply::NoError || !readAvailable(reply)) {
            completeRequest(std::nullopt);
            return;
        }
        completeRequest(m_buffer);
    });
}

bool WebsiteIconFetch::acceptable(QNetworkReply *reply, qint64 maximumBytes)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() < 200 || status.toInt() > 299)
        return false;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    return !length.isValid() || length.toLongLong() <= maximumBytes;
}

bool WebsiteIconFetch::readAvailable(QNetworkReply *reply)
{
    if (!acceptable(reply, m_limit))
        return false;
    const qint64 available = reply->bytesAvailable();
    if (m_buffer.size() + available > m_limit)
        return false;
    m_buffer.append(reply->read(available));
    return true;
}

void WebsiteIconFetch::completeRequest(std::optional<QByteArray> body)
{
    m_deadline.stop();
    if (QNetworkReply *reply = m_reply.data()) {
        m_reply.clear();
        reply->disconnect(this);
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }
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
    if (m_network) {
        m_network->deleteLater();
        m_network = nullptr;
    }
    Q_EMIT finished(icon);
    deleteLater();
}

} // namespace QuorvelDarireri
