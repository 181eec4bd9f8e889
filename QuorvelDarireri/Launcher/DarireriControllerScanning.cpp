#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/IconCache.h"
#include "QuorvelDarireri/SystemServices/ApplicationCatalog.h"

#include <QFutureWatcher>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

/// An unforced scan waits this long after the last one.
constexpr qint64 kScanThrottleMilliseconds = 30000;

} // namespace

void DarireriController::scanApplications(bool force)
{
    if (m_state.scanning()) {
        if (force)
            m_state.requestAnotherScan();
        return;
    }
    if (!force && m_state.lastScan().isValid()) {
        const qint64 elapsed = m_state.lastScan().msecsTo(QDateTime::currentDateTimeUtc());
        // A clock set back would otherwise hold every unforced scan off until it caught up.
        if (elapsed >= 0 && elapsed <= kScanThrottleMilliseconds)
            return;
    }
    if (!catalog)
        return;
    m_state.beginScan();
    refreshApplications(m_state.configuration().scanDirectories);
}

void DarireriController::refreshApplications(std::vector<std::string> directories)
{
    m_scanningDirectories = directories;
    // The watchers belong to the controller: once it is gone, no answer reaches it.
    auto *scanWatcher = new QFutureWatcher<std::vector<LaunchTarget>>(this);
    connect(scanWatcher, &QFutureWatcherBase::finished, this, [this, scanWatcher] {
        scanWatcher->deleteLater();
        std::vector<LaunchTarget> scanned;
        try {
            scanned = scanWatcher->result();
        } catch (const std::exception &) {
            abandonScan();
            return;
        }
        std::vector<LaunchTarget> targets = scanned;
        targets.insert(targets.end(), m_state.configuration().addedApplications.begin(),
                       m_state.configuration().addedApplications.end());
        ApplicationCatalog::MetadataMap existing = m_state.configuration().applicationMetadata;
        auto *metadataWatcher = new QFutureWatcher<ApplicationCatalog::MetadataMap>(this);
        connect(metadataWatcher, &QFutureWatcherBase::finished, this,
                [this, metadataWatcher, scanned = std::move(scanned), existing]() mutable {
                    metadataWatcher->deleteLater();
                    ApplicationCatalog::MetadataMap refreshed;
                    try {
                        refreshed = metadataWatcher->result();
                    } catch (const std::exception &) {
                        // The applications are still worth listing; their dates stay as they were.
                        refreshed = std::move(existing);
                    }
                    if (clearIconCache)
                        clearIconCache();
                    else
                        IconCache::shared().clear();
                    commitActions().completeApplicationScan(std::move(scanned), refreshed, m_scanningDirectories);
                });
        metadataWatcher->setFuture(
            catalog->refreshMetadata(std::move(targets), m_state.configuration().applicationMetadata, Date::now()));
    });
    scanWatcher->setFuture(catalog->scan(std::move(directories)));
}

void DarireriController::abandonScan()
{
    m_state.endScan();
    const bool askedAgain = m_state.takeAnotherScanRequest();
    if (askedAgain || m_state.configuration().scanDirectories != m_scanningDirectories)
        scanApplications(true);
    if (!m_state.scanning())
        Q_EMIT applicationScanFinished();
}

} // namespace QuorvelDarireri
