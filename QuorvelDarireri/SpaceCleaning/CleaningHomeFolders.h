#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace QuorvelDarireri {

/// The user's home folders (desktop, documents, downloads, music, pictures, public, videos) as the desktop names
/// them in `$XDG_CONFIG_HOME/user-dirs.dirs` ("$HOME/下载"), else XDG's English defaults. A key that names the
/// home folder itself gives no folder: the desktop's way of switching a folder off.
class CleaningHomeFolders
{
public:
    enum class Folder { desktop, documents, downloads, music, pictures, publicShare, videos };

    /// Reads `configHome/user-dirs.dirs`; `configHome` empty means `home/.config`.
    static CleaningHomeFolders read(const std::filesystem::path &home, const std::filesystem::path &configHome);
    /// The same from the process environment (`XDG_CONFIG_HOME`).
    static CleaningHomeFolders fromEnvironment(const std::filesystem::path &home);
    /// Parses the text of a `user-dirs.dirs` file; keys not given keep their defaults.
    static CleaningHomeFolders parse(std::string_view text, const std::filesystem::path &home);

    /// The folder's absolute path, or none when it is switched off.
    std::optional<std::filesystem::path> path(Folder folder) const;

private:
    std::filesystem::path m_home;
    std::map<Folder, std::optional<std::filesystem::path>> m_paths;
};

} // namespace QuorvelDarireri
