#include "QuorvelDarireri/Editors/WebIconFetchScheduler.h"

#include "QuorvelDarireri/SystemServices/WebsiteIconFetch.h"
#include "QuorvelDarireri/SystemServices/WebsiteIconService.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Launcher/WebURLTemplate.h"

namespace QuorvelDarireri {

WebIconFetchScheduler::WebIconFetchScheduler(std::optional<QByteArray> iconData, bool iconIsCustom,
                                             const QString &address,
                                             std::shared_ptr<ZazovoruVoda::HTTPTransport> transport, QObject *parent)
    : QObject(parent), m_iconData(std::move(iconData)), m_iconIsCustom(iconIsCustom), m_address(address),
      m_transport(std::move(transport))
{
    if (m_iconData && !m_iconIsCustom)
        m_fetchedOrigin = siteRoot(address);
    m_delay.setSingleShot(true);
    m_delay.setInterval(kDelayMilliseconds);
    connect(&m_delay, &QTimer::timeout, this, &WebIconFetchScheduler::startFetch);
}

WebIconFetchScheduler::~WebIconFetchScheduler()
{
    cancel();
}

std::optional<QString> WebIconFetchScheduler::siteRoot(const QString &address)
{
    try {
        const ZazovoruVoda::WebURLTemplate webTemplate(address.toStdString());
        return QString::fromStdString(webTemplate.originURL());
    } catch (const ZazovoruVoda::DarireriError &) {
        return std::nullopt;
    }
}

void WebIconFetchScheduler::cancel()
{
    m_delay.stop();
    if (WebsiteIconFetch *fetch = m_fetch) {
        m_fetch = nullptr;
        fetch->disconnect(this);
        fetch->cancel();
    }
}

void WebIconFetchScheduler::addressChanged(const QString &address)
{
    m_address = address;
    cancel();
    if (m_iconIsCustom)
        return;
    const std::optional<QString> root = siteRoot(address);
    // Editing the path or query of the same site keeps its icon; so does staying invalid with a stored icon that
    // belongs to no site.
    if (m_iconData && root && root == m_fetchedOrigin)
        return;
    if (m_iconData && !root && !m_fetchedOrigin)
        return;
    const bool hadIcon = m_iconData.has_value();
    m_iconData.reset();
    m_fetchedOrigin.reset();
    if (hadIcon)
        Q_EMIT iconChanged();
    if (!root)
        return;
    m_pendingRoot = *root;
    m_delay.start();
}

void WebIconFetchScheduler::startFetch()
{
    const QString root = m_pendingRoot;
    WebsiteIconFetch *fetch = WebsiteIconService::fetchIcon(m_address, m_transport, this);
    m_fetch = fetch;
    connect(fetch, &WebsiteIconFetch::finished, this, [this, fetch, root](const QByteArray &icon) {
        if (m_fetch != fetch)
            return;
        m_fetch = nullptr;
        fetchFinished(icon, root);
    });
}

void WebIconFetchScheduler::fetchFinished(const QByteArray &icon, const QString &root)
{
    if (icon.isEmpty() || m_iconIsCustom)
        return;
    // The address may have changed since the fetch began without cancelling it only when it stayed on the same
    // site; checking again keeps a late answer for an older site from ever showing.
    if (siteRoot(m_address) != root)
        return;
    m_iconData = icon;
    m_fetchedOrigin = root;
    Q_EMIT iconChanged();
}

void WebIconFetchScheduler::setCustomIcon(const QByteArray &icon)
{
    cancel();
    m_iconData = icon;
    m_iconIsCustom = true;
    Q_EMIT iconChanged();
}

} // namespace QuorvelDarireri
