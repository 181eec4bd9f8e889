/*
 * Finds icon addresses in a site's home page and shrinks image data to a small PNG. Starting a
 * lookup derives the site's root from the template; the returned WebsiteIconFetch makes the
 * requests and calls back here to pick candidates from the page, check addresses against the root
 * and normalise what it downloaded. Apart from the compiled patterns there is no shared state. A
 * refused image throws, while an unusable link is skipped.
 */
#include "QuorvelDarireri/SystemServices/WebsiteIconService.h"

#include "QuorvelDarireri/SystemServices/WebsiteIconFetch.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Launcher/WebURLTemplate.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>

namespace QuorvelDarireri {
namespace {

[[noreturn]] void refuse(const QString &message)
{
    throw ZazovoruVoda::DarireriError::invalidTarget(message.toStdString());
}

/// The value of the first `name=` attribute of a tag, quoted either way or bare.
std::optional<QString> attributeValue(const QString &tag, const QRegularExpression &pattern)
{
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch())
        return std::nullopt;
    // One group is set per match: double-quoted, single-quoted or bare. An unset group starts at
    // -1, so rel="" yields an empty string, distinct from a missing attribute.
    for (int group = 1; group <= 3; ++group)
        if (match.capturedStart(group) >= 0)
            return match.captured(group);
    return std::nullopt;
}

QRegularExpression attributePattern(const QString &name)
{
    // The name goes into the pattern unescaped, so it must hold no pattern characters.
    return QRegularExpression(QString::fromLatin1(R"re(\b%1\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re").arg(name),
                              QRegularExpression::CaseInsensitiveOption);
}

} // namespace

WebsiteIconFetch *WebsiteIconService::fetchIcon(const QString &templateText,
                                                std::shared_ptr<ZazovoruVoda::HTTPTransport> transport, QObject *parent)
{
    QUrl root;
    try {
        const ZazovoruVoda::WebURLTemplate webTemplate(templateText.toStdString());
        root = QUrl(QString::fromStdString(webTemplate.originURL()), QUrl::StrictMode);
    } catch (const ZazovoruVoda::DarireriError &) {
        // An empty root makes the fetch report an empty icon later, so the caller handles a bad
        // template like any other miss.
        root = QUrl();
    }
    return new WebsiteIconFetch(root, std::move(transport), parent);
}

QByteArray WebsiteIconService::normalizedIcon(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > maximumImageBytes)
        refuse(invalidImageMessage);

    QBuffer source;
    source.setData(data);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        refuse(invalidImageMessage);
    // The size comes from the header, so an oversized image is refused before any pixel is decoded.
    const QSize size = reader.size();
    // Both limits apply: 4096 by 4096 passes the side check but its 16,777,216 pixels are too
    // many, while 4096 by 3906 is accepted.
    if (!size.isValid() || size.width() < 1 || size.height() < 1 || size.width() > maximumPixelSide ||
        size.height() > maximumPixelSide || qint64(size.width()) * size.height() > maximumPixels)
        refuse(invalidImageMessage);
    // Smaller images keep their size. A 4096 by 16 image would scale to 128 by 0, so both sides
    // are raised to at least 1.
    if (size.width() > iconPixelSize || size.height() > iconPixelSize)
        reader.setScaledSize(size.scaled(iconPixelSize, iconPixelSize, Qt::KeepAspectRatio).expandedTo({1, 1}));

    QImage image = reader.read();
    if (image.isNull())
        refuse(invalidImageMessage);
    // The scaled size applies before the orientation turn, and some decoders ignore it; either way the result is
    // brought within the icon size here.
    if (image.width() > iconPixelSize || image.height() > iconPixelSize)
        image = image.scaled(iconPixelSize, iconPixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    if (!QImageWriter::supportedImageFormats().contains("png"))
        refuse(unreadableImageMessage);
    QByteArray png;
    QBuffer destination(&png);
    destination.open(QIODevice::WriteOnly);
    QImageWriter writer(&destination, "png");
    if (!writer.write(image) || png.size() > maximumIconBytes)
        refuse(unshrinkableImageMessage);
    return png;
}

bool WebsiteIconService::isAllowed(const QUrl &url, const QUrl &origin)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    if (url.host().toLower() != origin.host().toLower())
        return false;
    // port() is -1 when the address names none, so http and https on the same host match here if
    // both leave it out.
    if (url.port() != origin.port())
        return false;
    if (!url.userName().isEmpty() || !url.password().isEmpty())
        return false;
    if (origin.scheme().toLower() == QLatin1String("https") && scheme == QLatin1String("http"))
        return false;
    return true;
}

QList<QUrl> WebsiteIconService::iconCandidates(const QString &page, const QUrl &baseURL)
{
    static const QRegularExpression linkPattern(QStringLiteral(R"(<link\b[^>]*>)"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression relPattern = attributePattern(QStringLiteral("rel"));
    static const QRegularExpression hrefPattern = attributePattern(QStringLiteral("href"));
    static const QRegularExpression whitespace(QStringLiteral(R"(\s+)"));

    QList<QUrl> candidates;
    int examined = 0;
    // Skipped tags count too, which bounds the work on a page full of unrelated links.
    for (auto links = linkPattern.globalMatch(page); links.hasNext() && examined < maximumLinkElements; ++examined) {
        const QString tag = links.next().captured(0);
        const auto rel = attributeValue(tag, relPattern);
        if (!rel)
            continue;
        // Whole words are compared: "Shortcut Icon" matches through its second word, "mask-icon"
        // does not.
        const QStringList tokens = rel->toLower().split(whitespace, Qt::SkipEmptyParts);
        if (!tokens.contains(QLatin1String("icon")) && !tokens.contains(QLatin1String("apple-touch-icon")))
            continue;
        auto href = attributeValue(tag, hrefPattern);
        if (!href)
            continue;
        // The captured text is still HTML-escaped, so an ampersand between query parameters has to
        // be restored before parsing.
        href->replace(QLatin1String("&amp;"), QLatin1String("&"));
        const QUrl reference(*href, QUrl::StrictMode);
        if (!reference.isValid())
            continue;
        const QUrl resolved = baseURL.resolved(reference);
        if (!resolved.isValid() || resolved.isRelative())
            continue;
        if (!isAllowed(resolved, baseURL) || candidates.contains(resolved))
            continue;
        // The list may exceed maximumCandidates; WebsiteIconFetch stops after that many.
        candidates.append(resolved);
    }
    return candidates;
}

} // namespace QuorvelDarireri
