#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The user's named home folders (desktop, downloads, documents, ...) as the desktop's `user-dirs.dirs` names
/// them, each an absolute path, or absent when the file points the folder at the home folder itself (the desktop's
/// way of switching one off). Folders the file does not name keep their English defaults below the home folder.
class XdgUserDirectories
{
public:
    enum class Key { desktop, documents, download, music, pictures, videos, publicShare, templates };
    static constexpr std::array<Key, 8> kAllKeys{Key::desktop,  Key::documents, Key::download,    Key::music,
                                                 Key::pictures, Key::videos,    Key::publicShare, Key::templates};

    /// Every folder at its English default below `homePath` ("Desktop", "Downloads", ...).
    static XdgUserDirectories defaults(std::string_view homePath);
    /// The defaults, overridden by every well-formed `XDG_<KEY>_DIR="..."` line of `text`. A value must start with
    /// "$HOME/" (or be "$HOME") or be an absolute path; other values, unknown keys, comments and damaged lines are
    /// passed over, leaving that folder at its default.
    static XdgUserDirectories parse(std::string_view text, std::string_view homePath);
    /// `parse` of `configHome` + "/user-dirs.dirs"; the defaults when the file is missing or cannot be read.
    static XdgUserDirectories read(std::string_view configHome, std::string_view homePath);

    /// The folder's absolute path; none when it is switched off.
    const std::optional<std::string> &path(Key key) const { return m_paths[static_cast<std::size_t>(key)]; }
    void set(Key key, std::optional<std::string> path) { m_paths[static_cast<std::size_t>(key)] = std::move(path); }

    /// "XDG_DOWNLOAD_DIR" and its siblings.
    static std::string_view variableName(Key key);
    /// "Downloads" and its siblings: the folder's default name below the home folder.
    static std::string_view defaultName(Key key);

    friend bool operator==(const XdgUserDirectories &, const XdgUserDirectories &) = default;

private:
    std::array<std::optional<std::string>, kAllKeys.size()> m_paths;
};

} // namespace ZazovoruVoda
