#pragma once

#include "ZazovoruVoda/SpaceCleaning/XdgUserDirectories.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZazovoruVoda {

/// The variables the cleaning places depend on, by name (`XDG_CACHE_HOME`, `XDG_DATA_HOME`, `XDG_STATE_HOME`,
/// `XDG_CONFIG_HOME`, `LC_ALL`, `LC_MESSAGES`, `LANG` for the language of the named folders, and `CCACHE_DIR` for
/// the compiler cache). A missing name means the variable is not set.
using SpaceCleaningEnvironment = std::map<std::string, std::string>;

/// Where the scanner looks on this machine: the home folder, the desktop's cache, data, state and configuration
/// folders and the user's named folders. Every path is absolute and resolved to its real path where it exists, so
/// it compares with the paths a scan meets.
struct SpaceCleaningPlaces
{
    std::string homePath;
    /// `$XDG_CACHE_HOME`, else ~/.cache: general caches, browser caches, most tool caches.
    std::string cacheHome;
    /// `$XDG_DATA_HOME`, else ~/.local/share: application data.
    std::string dataHome;
    /// `$XDG_STATE_HOME`, else ~/.local/state: logs and other state.
    std::string stateHome;
    /// `$XDG_CONFIG_HOME`, else ~/.config: application settings and `user-dirs.dirs`.
    std::string configHome;
    /// The folder ccache keeps its build cache in, found as ccache finds it: `$CCACHE_DIR`, else the older
    /// ~/.ccache where it exists, else `cacheHome` + "/ccache".
    std::string compilerCacheHome;
    XdgUserDirectories userDirectories;
    /// Without `user-dirs.dirs` in a Chinese language, a named folder may exist under its Chinese name ("下载"),
    /// its English one ("Downloads") or both: `userDirectories` holds the first that exists (the Chinese first), and
    /// this the English one when both do.
    std::vector<std::pair<XdgUserDirectories::Key, std::string>> secondUserDirectories;
    /// The folders where projects (and their dependencies and build output) live: ~/Developer always, then the
    /// common project roots of this system that exist as folders (~/projects, ~/Projects, ~/src, ~/code, ~/dev,
    /// ~/git, ~/workspace, ~/work), each its real path, each once. A scan walks them all by the development rules.
    std::vector<std::string> developmentRoots;

    /// The places for `homePath` (taken as given; callers pass its real path). A variable that is empty or not an
    /// absolute path is ignored, as the desktop's base-directory rules require.
    static SpaceCleaningPlaces resolve(std::string_view homePath, const SpaceCleaningEnvironment &environment);
    /// The variables above of this process; the one place the cleaning code reads the environment.
    static SpaceCleaningEnvironment processEnvironment();

    /// A named folder, none when the user switched it off.
    const std::optional<std::string> &userDirectory(XdgUserDirectories::Key key) const
    {
        return userDirectories.path(key);
    }
    /// Every folder that stands for a named folder: `userDirectory` and its second, if any.
    std::vector<std::string> userDirectoryPaths(XdgUserDirectories::Key key) const;
    /// "下载" and its siblings: the folder's name below the home folder in a Chinese desktop without `user-dirs.dirs`.
    static std::string_view chineseName(XdgUserDirectories::Key key);
    /// The development root that holds `path` (or is it), the innermost when several do; none otherwise.
    const std::string *developmentRootOf(std::string_view path) const;
    /// `cacheHome` + "/" + `relative`.
    std::string inCache(std::string_view relative) const { return cacheHome + "/" + std::string(relative); }

    friend bool operator==(const SpaceCleaningPlaces &, const SpaceCleaningPlaces &) = default;
};

} // namespace ZazovoruVoda
