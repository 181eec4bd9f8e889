#pragma once

#include "QuorvelDarireri/Platform/ApplicationFolders.h"
#include "QuorvelDarireri/Platform/FileCreationDates.h"
#include "QuorvelDarireri/SystemServices/ApplicationNames.h"

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Launcher/ApplicationMetadata.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QFuture>
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// Finds the installed applications: the desktop entries of the application folders (an entry hides entries
/// with its desktop id in later folders; hidden, `NoDisplay` and not-installed (`TryExec`) entries are left
/// out), AppImages in the AppImage folders, and both in the user's scan directories. Each becomes an `app`
/// `LaunchTarget`. Scans and metadata refreshes run one at a time, in the order asked for, on the catalog's serial
/// executor.
class ApplicationCatalog
{
public:
    using MetadataMap = std::map<std::string, ZazovoruVoda::ApplicationMetadata>;

    /// Applications are found up to this many levels below a root (level 1 is a direct child), never deeper.
    static constexpr int kMaximumDepth = 4;

    /// `creationDates` dates the applications' installation; both it and `folders` must outlive the catalog. Scans
    /// run on `executor`, the one the program's root hands in.
    ApplicationCatalog(const ApplicationFolders &folders, const FileCreationDates &creationDates,
                       std::shared_ptr<ZazovoruVoda::SerialExecutor> executor,
                       std::string locale = std::string(ApplicationNames::interfaceLocale));
    /// The same with an executor of the catalog's own (a catalog made outside the program's root).
    ApplicationCatalog(const ApplicationFolders &folders, const FileCreationDates &creationDates,
                       std::string locale = std::string(ApplicationNames::interfaceLocale));
    ApplicationCatalog(const ApplicationCatalog &) = delete;
    ApplicationCatalog &operator=(const ApplicationCatalog &) = delete;

    /// The standard folders the catalog walks.
    const ApplicationFolders &folders() const { return m_folders; }
    /// Waits for the scans and refreshes it handed to its executor to end.
    ~ApplicationCatalog();

    /// What a scan left out besides the entries that are not applications.
    struct ScanReport
    {
        /// Application files whose resolved path is not UTF-8. A location is kept and stored as text, and such a
        /// path has no text that names the same file again: listed, it could neither be saved in the
        /// configuration nor be opened.
        std::size_t pathsNotText = 0;
        /// One of them with its odd bytes shown as escapes, for the log.
        std::string examplePath;

        friend bool operator==(const ScanReport &, const ScanReport &) = default;
    };

    /// The applications of the standard folders and of `directories` (only absolute paths without NUL are
    /// used), sorted by resolved path, each listed once. Runs on the catalog's executor. Entries whose path is not
    /// UTF-8 are left out and counted; the count is logged once whenever it differs from the last one logged,
    /// not once a file or a scan.
    QFuture<std::vector<ZazovoruVoda::LaunchTarget>> scan(std::vector<std::string> directories);
    /// `existing` with a record for every target: a new one (`addedAt` = `now`) for an application seen the
    /// first time, `installedAt` following the file's creation date when it can be read. Records of
    /// applications missing from `targets` stay as they are. A target whose identity is not UTF-8 gets no
    /// record: the records are saved as text, and one that cannot be would stop the whole save. Runs on the
    /// catalog's executor.
    QFuture<MetadataMap> refreshMetadata(std::vector<ZazovoruVoda::LaunchTarget> targets, MetadataMap existing,
                                         ZazovoruVoda::Date now);

    /// The scan on the calling thread; `report`, when given, receives what it left out.
    std::vector<ZazovoruVoda::LaunchTarget> scanNow(const std::vector<std::string> &directories,
                                                    ScanReport *report = nullptr) const;
    /// The metadata refresh on the calling thread.
    MetadataMap refreshMetadataNow(const std::vector<ZazovoruVoda::LaunchTarget> &targets, MetadataMap existing,
                                   ZazovoruVoda::Date now) const;

private:
    /// Holds `job` until it ends, letting go of those that have.
    void keep(ZazovoruVoda::SerialTask<void> job);

    const ApplicationFolders &m_folders;
    std::string m_locale;
    const FileCreationDates &m_creationDates;
    /// The count of left-out paths last logged; a scan logs only a different one.
    mutable std::atomic<std::size_t> m_loggedPathsNotText{0};
    std::shared_ptr<ZazovoruVoda::SerialExecutor> m_actor;
    /// The jobs handed to the executor, waited for by the destructor: each of them uses the catalog.
    std::vector<ZazovoruVoda::SerialTask<void>> m_jobs;
};

} // namespace QuorvelDarireri
