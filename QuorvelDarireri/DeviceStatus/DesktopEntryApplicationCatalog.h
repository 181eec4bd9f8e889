#pragma once

#include "QuorvelDarireri/SystemServices/DeviceApplicationCatalogSource.h"

#include "ZazovoruVoda/Device/DeviceApplicationCatalog.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QuorvelDarireri {

/// The installed applications a process can belong to, from the desktop entries of the application folders: each
/// entry's desktop id, its name in the interface's language and the program its `Exec` runs. The catalog is built
/// on first use and again when a folder (or a folder inside one) appears, goes or changes; an entry that cannot be
/// read or is damaged is left out and counted. Launchers and interpreters (`env`, `sh`, `flatpak`, `python3` ...)
/// are not taken for the application itself: such an entry is found by its desktop id only, as the service manager
/// names it. Used only on the performance sampler's executor.
class DesktopEntryApplicationCatalog final : public DeviceApplicationCatalogSource
{
public:
    /// Folders of desktop entries, highest precedence first: the first entry of a desktop id wins.
    using FolderList = std::function<std::vector<std::string>()>;

    explicit DesktopEntryApplicationCatalog(FolderList folders, std::string locale = "zh_CN");

    const ZazovoruVoda::DeviceApplicationCatalog &catalog() override;

    /// Entries left out of the last build because they could not be read, were too large or were damaged.
    std::size_t skippedEntries() const { return m_skipped; }
    /// How many times the catalog was built.
    std::size_t buildCount() const { return m_builds; }

    /// The application of one desktop entry's text; none for an entry that is no application (another type,
    /// hidden) or is damaged (no `[Desktop Entry]` group, no name).
    static std::optional<ZazovoruVoda::DeviceProcessApplication>
    application(const std::string &path, const std::string &desktopID, std::string_view text, std::string_view locale);

private:
    struct FolderStamp
    {
        std::string path;
        /// Modification time in nanoseconds; none when the folder does not exist.
        std::optional<std::int64_t> modified;

        friend bool operator==(const FolderStamp &, const FolderStamp &) = default;
    };

    static std::optional<std::int64_t> modifiedTime(const std::string &folder);
    bool isCurrent(const std::vector<std::string> &folders) const;
    void build(const std::vector<std::string> &folders);

    FolderList m_folders;
    std::string m_locale;
    ZazovoruVoda::DeviceApplicationCatalog m_catalog;
    std::vector<std::string> m_builtFolders;
    std::vector<FolderStamp> m_stamps;
    std::size_t m_skipped = 0;
    std::size_t m_builds = 0;
};

} // namespace QuorvelDarireri
