#pragma once

#include "QuorvelDarireri/SystemServices/WebsiteIconFetch.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

namespace QuorvelDarireri {

/// The icon of the web binding being edited: fetched from the site of the typed address half a second after the
/// last change, kept while the address stays on the same site, and never replaced once the user chose a file.
/// A fetch that ends after the address moved to another site is dropped.
class WebIconFetchScheduler : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDelayMilliseconds = 500;

    /// Starts from the edited binding's icon; a stored icon that is not custom counts as fetched for the site of
    /// `address`. Icons are fetched through `transport`; none fetches nothing.
    WebIconFetchScheduler(std::optional<QByteArray> iconData, bool iconIsCustom, const QString &address,
                          std::shared_ptr<ZazovoruVoda::HTTPTransport> transport, QObject *parent = nullptr);
    ~WebIconFetchScheduler() override;

    /// The site root ("https://host:port/") of an address template; none when the text is no valid template.
    static std::optional<QString> siteRoot(const QString &address);

    /// A committed change of the address text: clears an icon of another site and fetches anew after the delay.
    void addressChanged(const QString &address);
    /// An icon the user chose from a file: cancels any fetch and holds for the rest of the edit.
    void setCustomIcon(const QByteArray &icon);
    /// Cancels the waiting or running fetch (the editor closes).
    void cancel();

    const std::optional<QByteArray> &iconData() const { return m_iconData; }
    bool iconIsCustom() const { return m_iconIsCustom; }
    const std::optional<QString> &fetchedIconOrigin() const { return m_fetchedOrigin; }
    /// A fetch is waiting for its delay or running.
    bool isPending() const { return m_delay.isActive() || m_fetch != nullptr; }

Q_SIGNALS:
    /// The icon was cleared, fetched or chosen.
    void iconChanged();

private:
    void startFetch();
    void fetchFinished(const QByteArray &icon, const QString &root);

    std::optional<QByteArray> m_iconData;
    bool m_iconIsCustom = false;
    std::optional<QString> m_fetchedOrigin;
    QString m_address;
    /// The site root the waiting or running fetch is for.
    QString m_pendingRoot;
    QTimer m_delay;
    std::shared_ptr<ZazovoruVoda::HTTPTransport> m_transport;
    QPointer<WebsiteIconFetch> m_fetch;
};

} // namespace QuorvelDarireri
