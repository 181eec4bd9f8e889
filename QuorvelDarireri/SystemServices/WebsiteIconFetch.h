#pragma once

#include "QuorvelDarireri/SystemServices/WebsiteRedirectPolicy.h"

#include "ZazovoruVoda/Platform/HTTPTransport.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// One icon lookup of `WebsiteIconService::fetchIcon`, sent through the program's one HTTP transport (no cookie,
/// cache or credential is used or kept): at most six requests, each bounded before and while its body is read.
/// Redirects are followed here, not by the transport, so that each target is checked against the site first.
class WebsiteIconFetch : public QObject
{
    Q_OBJECT

public:
    /// Idle time allowed within one request, and the whole time one request may take.
    static constexpr int requestTimeoutMilliseconds = 5000;
    static constexpr int resourceTimeoutMilliseconds = 8000;

    /// `root` is the site's root address; an invalid one, or no transport, finishes with nothing.
    WebsiteIconFetch(const QUrl &root, std::shared_ptr<ZazovoruVoda::HTTPTransport> transport,
                     QObject *parent = nullptr);
    ~WebsiteIconFetch() override;

    /// Ends the lookup now: the running request is cancelled and `finished` reports nothing.
    void cancel();
    bool isFinished() const { return m_finished; }
    /// The addresses requested so far, in order.
    const QList<QUrl> &requested() const { return m_requested; }

Q_SIGNALS:
    /// Exactly once: the normalised PNG, or empty.
    void finished(const QByteArray &icon);

private:
    using BodyHandler = std::function<void(std::optional<QByteArray>)>;
    /// What one exchange told: gathered on the transport's thread, where its handlers run one at a time, and read
    /// on the GUI thread once it has ended.
    struct Answer
    {
        int status = 0;
        std::optional<std::string> location;
        std::string body;
        bool failed = false;
    };

    void start();
    void fetch(const QUrl &url, qint64 maximumBytes, BodyHandler handler);
    /// One request of a fetch: the address itself or a redirect's target already checked against the site.
    void send(const QUrl &url);
    /// The transport's answer to the request numbered `serial`, back on the GUI thread.
    void answered(std::uint64_t serial, const QUrl &url, Answer answer);
    void completeRequest(std::optional<QByteArray> body);
    void tryCandidate();
    void finish(QByteArray icon);
    static std::optional<QByteArray> normalized(const QByteArray &data);

    QUrl m_root;
    std::shared_ptr<ZazovoruVoda::HTTPTransport> m_transport;
    std::shared_ptr<ZazovoruVoda::HTTPExchange> m_exchange;
    /// Numbers the requests: an answer of one no longer under way is dropped.
    std::uint64_t m_serial = 0;
    std::optional<WebsiteRedirectPolicy> m_redirects;
    qint64 m_limit = 0;
    BodyHandler m_handler;
    QTimer m_deadline;
    QList<QUrl> m_candidates;
    int m_nextCandidate = 0;
    QList<QUrl> m_requested;
    bool m_finished = false;
};

} // namespace QuorvelDarireri
