#pragma once

#include "QuorvelDarireri/SystemServices/WebsiteRedirectPolicy.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace QuorvelDarireri {

/// One icon lookup of `WebsiteIconService::fetchIcon`: its own network session (no cookie jar, no credential or
/// cache storage), at most six requests, each bounded before and while its body is read.
class WebsiteIconFetch : public QObject
{
    Q_OBJECT

public:
    /// Idle time allowed within one request, and the whole time one request may take.
    static constexpr int requestTimeoutMilliseconds = 5000;
    static constexpr int resourceTimeoutMilliseconds = 8000;

    /// `root` is the site's root address; an invalid one finishes with nothing.
    explicit WebsiteIconFetch(const QUrl &root, QObject *parent = nullptr);
    ~WebsiteIconFetch() override;

    /// Ends the lookup now: the running request is aborted and `finished` reports nothing.
    void cancel();
    bool isFinished() const { return m_finished; }
    /// The addresses requested so far, in order.
    const QList<QUrl> &requested() const { return m_requested; }

Q_SIGNALS:
    /// Exactly once: the normalised PNG, or empty.
    void finished(const QByteArray &icon);

private:
    using BodyHandler = std::function<void(std::optional<QByteArray>)>;

    void start();
    void fetch(const QUrl &url, qint64 maximumBytes, BodyHandler handler);
    /// One request of a fetch: the address itself or a redirect's target already checked against the site.
    void send(const QUrl &url);
    bool readAvailable(QNetworkReply *reply);
    void completeRequest(std::optional<QByteArray> body);
    void tryCandidate();
    void finish(QByteArray icon);
    static bool acceptable(QNetworkReply *reply, qint64 maximumBytes);
    static std::optional<QByteArray> normalized(const QByteArray &data);

    QUrl m_root;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    std::optional<WebsiteRedirectPolicy> m_redirects;
    QByteArray m_buffer;
    qint64 m_limit = 0;
    BodyHandler m_handler;
    QTimer m_deadline;
    QList<QUrl> m_candidates;
    int m_nextCandidate = 0;
    QList<QUrl> m_requested;
    bool m_finished = false;
};

} // namespace QuorvelDarireri
