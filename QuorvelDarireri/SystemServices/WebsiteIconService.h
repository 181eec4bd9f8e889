#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>

class QObject;

namespace ZazovoruVoda {
class HTTPTransport;
}

namespace QuorvelDarireri {

class WebsiteIconFetch;

/// Finds a web binding's icon on the site itself, and turns any image into the small PNG a binding stores.
/// The fetcher talks only to the site of the address template, sends no cookies or credentials, follows at most
/// three redirects within that site, and gives up silently on any failure.
class WebsiteIconService
{
public:
    /// The largest image accepted, fetched or chosen.
    static constexpr qint64 maximumImageBytes = 2'097'152;
    static constexpr qint64 maximumPageBytes = 524'288;
    static constexpr int maximumLinkElements = 100;
    static constexpr int maximumCandidates = 4;
    static constexpr int maximumPixelSide = 4096;
    static constexpr qint64 maximumPixels = 16'000'000;
    static constexpr int iconPixelSize = 128;
    static constexpr qint64 maximumIconBytes = 131'072;

    static inline const QString invalidImageMessage = QStringLiteral("请选择不超过 2 MB、4096 × 4096 像素的有效图片。");
    static inline const QString unreadableImageMessage = QStringLiteral("无法读取这张图片，请选择其他图片。");
    static inline const QString unshrinkableImageMessage = QStringLiteral("无法缩小这张图片，请选择其他图片。");

    /// Starts looking for the icon of the site the template text names: "favicon.ico", then the icons the home
    /// page links to, through `transport`. The fetch reports exactly once with the normalised PNG, or empty for
    /// nothing (also for an invalid template, no transport or a cancellation), then deletes itself.
    static WebsiteIconFetch *fetchIcon(const QString &templateText,
                                       std::shared_ptr<ZazovoruVoda::HTTPTransport> transport,
                                       QObject *parent = nullptr);

    /// A PNG of at most 128 × 128 pixels and 131,072 bytes, orientation applied. Throws
    /// `DarireriError::invalidTarget` with one of the three messages above.
    static QByteArray normalizedIcon(const QByteArray &data);

    /// Same site as `origin`: http or https, same host and port, no user name or password, no https→http downgrade.
    static bool isAllowed(const QUrl &url, const QUrl &origin);

    /// The same-site icon addresses the page's first 100 link elements name with rel "icon" or "apple-touch-icon",
    /// in document order, without repeats, relative ones resolved against `baseURL`.
    static QList<QUrl> iconCandidates(const QString &page, const QUrl &baseURL);
};

} // namespace QuorvelDarireri
