#pragma once

#include "QuorvelDarireri/Platform/ApplicationFolders.h"
#include "QuorvelDarireri/SystemServices/ApplicationNames.h"

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Launcher/ApplicationMetadata.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QFuture>
#include <QThreadPool>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// Finds the installed applications: the desktop entries of the application folders (an entry hides entries
/// with its desktop id in later folders; hidden, `NoDisplay` and not-installed (`TryExec`) entries are left
/// out), AppImages in the AppImage folders, and both in the user's scan directories. Each becomes an `app`
/// `LaunchTarget`. Scans and metadata refreshes run one at a time on the catalog's own worker thread.
class ApplicationCatalog
{
public:
    using MetadataMap = std::map<std::string, ZazovoruVoda::ApplicationMetadata>;
    /// The creation ("birth") time of the item at a path; none when the file system does not keep it.
    using CreationDateReader = std::function<std::optional<ZazovoruVoda::Date>(const std::string &path)>;

    /// Applications are found up to this many levels below a root (level 1 is a direct child), never deeper.
    static constexpr int kMaximumDepth = 4;

    explicit ApplicationCatalog(const ApplicationFolders &folders,
                                std::string locale = std::string(ApplicationNames::interfaceLocale),
                                CreationDateReader creationDate = readCreationDate);
    ApplicationCatalog(const ApplicationCatalog &) = delete;
    ApplicationCatalog &operator=(const ApplicationCatalog &) = delete;
    /// Waits for a running scan to end.
    ~ApplicationCatalog();

    /// The applications of the standard folders and of `directories` (only absolute paths without NUL are
    /// used), sorted by resolved path, each listed once. Runs on the catalog thread.
    QFuture<std::vector<ZazovoruVoda::LaunchTarget>> scan(std::vector<std::string> directories);
    /// `existing` with a record for every target: a new one (`addedAt` = `now`) for an application seen the
    /// first time, `installedAt` following the file's creation date when it can be read. Records of
    /// applications missing from `targets` stay as they are. Runs on the catalog thread.
    QFuture<MetadataMap> refreshMetadata(std::vector<ZazovoruVoda::LaunchTarget> targets, MetadataMap existing,
                                         ZazovoruVoda::Date now);

    /// The scan on the calling thread.
    std::vector<ZazovoruVoda::LaunchTarget> scanNow(const std::vector<std::string> &directories) const;
    /// The metadata refresh on the calling thread.
    MetadataMap refreshMetadataNow(const std::vector<ZazovoruVoda::LaunchTarget> &targets, MetadataMap existing,
                                   ZazovoruVoda::Date now) const;

    /// The birth time through statx(2).
    static std::optional<ZazovoruVoda::Date> readCreationDate(const std::string &path);

private:
    const ApplicationFolders &m_folders;
    std::string m_locale;
    CreationDateReader m_creationDate;
    QThreadPool m_actor;
};

} // namespace QuorvelDarireri
