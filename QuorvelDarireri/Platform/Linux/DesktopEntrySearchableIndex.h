#pragma once

#include "QuorvelDarireri/Platform/BundleInfo.h"
#include "QuorvelDarireri/Platform/SearchableIndex.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QuorvelDarireri {

/// The desktop's search index as desktop entries: each item is the file `<identifier>.desktop` in the user's
/// applications folder, which desktop search and application menus index. Choosing the entry starts the program
/// with no arguments. An installed program already has its entry (`quorvel.desktop`, shipped with it and naming the
/// same texts), so there the index is unavailable, the entry a build tree left is removed, and menus show one
/// "Quorvel", not two.
class DesktopEntrySearchableIndex : public SearchableIndex
{
public:
    /// The theme icon named when no icon file is installed beside the program.
    static constexpr const char *kFallbackIconName = "applications-utilities";
    /// `applicationsFolder` is `$XDG_DATA_HOME/applications`; `program` the absolute path of the executable the
    /// entry starts; `iconFile` an absolute PNG path, or none for the theme icon.
    /// `installKind`: how the program was installed; with one, the installed entry stands for the item.
    DesktopEntrySearchableIndex(std::filesystem::path applicationsFolder, std::filesystem::path program,
                                std::optional<std::filesystem::path> iconFile,
                                std::optional<BundleInfo::InstallKind> installKind = std::nullopt);

    /// The index for the running program: the applications folder of `dataHome`, the program from
    /// `launchProgram`, `<resources>/AppIcons/<iconName>.png` of the bundle when that file is installed, and the
    /// bundle's install kind.
    static DesktopEntrySearchableIndex forProcess(const std::filesystem::path &dataHome,
                                                  const std::filesystem::path &executablePath,
                                                  const std::optional<std::string> &appImageVariable,
                                                  const BundleInfo &bundle, const std::string &iconName);

    /// The program an entry starts: the AppImage file when `APPIMAGE` holds an absolute path, because the
    /// executable inside the mounted image disappears when the image ends; else the executable itself.
    static std::filesystem::path launchProgram(const std::filesystem::path &executablePath,
                                               const std::optional<std::string> &appImageVariable);
    /// `<resourceFolder>/AppIcons/<iconName>.png` when it is a regular file.
    static std::optional<std::filesystem::path>
    installedIconFile(const std::optional<std::filesystem::path> &resourceFolder, const std::string &iconName);

    /// The `Exec` value starting `program` with no arguments: quoted when it holds a reserved character, then
    /// escaped as a string value, with `%` doubled. None when it cannot be written safely: not absolute, not
    /// UTF-8, or holding a control character (a line break would end the line, a NUL the path).
    static std::optional<std::string> execValue(const std::string &program);
    /// A string value: backslash, line feed, tab and carriage return escaped, other control characters dropped,
    /// a leading space kept as `\s`.
    static std::string escapedString(std::string_view text);
    /// A list value: each item escaped as a string, `;` inside an item as `\;`, each item ended by `;`.
    static std::string escapedList(const std::vector<std::string> &items);

    /// The whole entry for an item; none when the program or a text cannot be written safely.
    std::optional<std::string> entryText(const SearchableItem &item) const;
    /// Where the item's entry lives; none for an identifier that is not a plain file name.
    std::optional<std::filesystem::path> entryPath(const SearchableItem &item) const;

    /// No install kind, and the applications folder is a writable folder or it is missing and can be made.
    bool isIndexingAvailable() const override;
    void indexItem(const SearchableItem &item) override;
    /// Removes `<identifier>.desktop` from the applications folder when it is a file (or a link) there: once the
    /// program is installed, the entry a build tree wrote would list it a second time in every menu.
    void removeItem(const std::string &uniqueIdentifier) override;
    /// `indexItem` telling whether the entry was written. Makes the applications folder (0700) only when it is
    /// missing; writes a temporary file beside the entry, flushes it and renames it over the entry (0644).
    bool writeEntry(const SearchableItem &item);

    const std::filesystem::path &applicationsFolder() const { return m_applicationsFolder; }
    const std::filesystem::path &program() const { return m_program; }

private:
    std::filesystem::path m_applicationsFolder;
    std::filesystem::path m_program;
    std::optional<std::filesystem::path> m_iconFile;
    std::optional<BundleInfo::InstallKind> m_installKind;
};

} // namespace QuorvelDarireri
