#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/IconCache.h"
#include "QuorvelDarireri/SystemServices/ApplicationCatalog.h"

#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QTimer>
#include <filesystem>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

/// An unforced scan waits this long after the last one.
constexpr qint64 kScanThrottleMilliseconds = 30000;
/// A package manager writes many entries in a burst: one scan follows the last change by this long.
constexpr int kFolderChangeSettleMilliseconds = 800;

/// Watches the application folders (a missing one through its parent, so that its creation is seen too) and
/// forces a scan once they settle: an entry installed while the program runs is found at once, not only after the
/// next start. The watcher and its timer are children of the controller and go with it.
void watchApplicationFolders(DarireriController &launcher, const ApplicationCatalog &catalog)
{
    auto *watcher = launcher.findChild<QFileSystemWatcher *>(QStringLiteral("darireri-application-folders"),
                                                             Qt::FindDirectChildrenOnly);
    if (watcher == nullptr) {
        watcher = new QFileSystemWatcher(&launcher);
        watcher->setObjectName(QStringLiteral("darireri-application-folders"));
        auto *settle = new QTimer(watcher);
        settle->setSingleShot(true);
        settle->setInterval(kFolderChangeSettleMilliseconds);
        QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, settle, qOverload<>(&QTimer::start));
        QObject::connect(settle, &QTimer::timeout, &launcher, [&launcher] { launcher.scanApplications(true); });
    }
    QStringList wanted;
    for (const std::string &folder : catalog.folders().desktopEntryFolders()) {
        std::error_code error;
        std::filesystem::path watched(folder);
        if (!std::filesystem::is_directory(watched, error))
            watched = watched.parent_path();
        if (!watched.empty() && std::filesystem::is_directory(watched, error))
            wanted.push_back(QString::fromStdString(watched.string()));
    }
    wanted.removeDuplicates();
    const QStringList held = watcher->directories();
    QStringList gone;
    for (const QString &path : held)
        if (!wanted.contains(path))
            gone.push_back(path);
    if (!gone.isEmpty())
        watcher->removePaths(gone);
    QStringList fresh;
    for (const QString &path : wanted)
        if (!held.contains(path))
            fresh.push_back(path);
    if (!fresh.isEmpty())
        watcher->addPaths(fresh);
}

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
    if (!m_services.catalog)
        return;
    m_state.beginScan();
    watchApplicationFolders(*this, *m_services.catalog);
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
                    if (m_services.clearIconCache)
                        m_services.clearIconCache();
                    else
                        IconCache::shared().clear();
                    commitActions().completeApplicationScan(std::move(scanned), refreshed, m_scanningDirectories);
                });
        metadataWatcher->setFuture(m_services.catalog->refreshMetadata(
            std::move(targets), m_state.configuration().applicationMetadata, Date::now()));
    });
    scanWatcher->setFuture(m_services.catalog->scan(std::move(directories)));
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
