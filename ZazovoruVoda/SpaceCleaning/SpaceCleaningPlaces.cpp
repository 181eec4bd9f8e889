#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPlaces.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace ZazovoruVoda {

namespace {

constexpr const char *kVariables[] = {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME",
                                      "LC_ALL",         "LC_MESSAGES",   "LANG",           "CCACHE_DIR"};

/// The language of messages as the C library chooses it: the first of LC_ALL, LC_MESSAGES and LANG that is set.
bool speaksChinese(const SpaceCleaningEnvironment &environment)
{
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const auto found = environment.find(name); found != environment.end() && !found->second.empty())
            return found->second.rfind("zh", 0) == 0;
    return false;
}

bool isFolder(const std::string &path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

/// The real path when it resolves (a scan compares real paths), else the path without trailing "/".
std::string resolved(std::string path)
{
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) != nullptr)
        return buffer;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string baseDirectory(const SpaceCleaningEnvironment &environment, const char *variable,
                          std::string_view homePrefix, std::string_view fallback)
{
    if (const auto found = environment.find(variable);
        found != environment.end() && !found->second.empty() && found->second.front() == '/')
        return resolved(found->second);
    return resolved(std::string(homePrefix) + "/" + std::string(fallback));
}

} // namespace

SpaceCleaningPlaces SpaceCleaningPlaces::resolve(std::string_view homePath, const SpaceCleaningEnvironment &environment)
{
    SpaceCleaningPlaces places;
    places.homePath = std::string(homePath);
    const std::string_view prefix = homePath == "/" ? std::string_view() : homePath;
    places.cacheHome = baseDirectory(environment, "XDG_CACHE_HOME", prefix, ".cache");
    places.dataHome = baseDirectory(environment, "XDG_DATA_HOME", prefix, ".local/share");
    places.stateHome = baseDirectory(environment, "XDG_STATE_HOME", prefix, ".local/state");
    places.configHome = baseDirectory(environment, "XDG_CONFIG_HOME", prefix, ".config");
    // ccache takes its variable first, then the folder older versions made (it keeps using one that exists), then
    // the desktop's cache folder.
    if (const auto found = environment.find("CCACHE_DIR");
        found != environment.end() && !found->second.empty() && found->second.front() == '/')
        places.compilerCacheHome = resolved(found->second);
    else if (const std::string legacy = std::string(prefix) + "/.ccache"; isFolder(legacy))
        places.compilerCacheHome = resolved(legacy);
    else
        places.compilerCacheHome = places.inCache("ccache");
    const auto named = XdgUserDirectories::read(places.configHome, homePath);
    for (const auto key : XdgUserDirectories::kAllKeys)
        if (const auto &path = named.path(key))
            places.userDirectories.set(key, resolved(*path));
    // xdg-user-dirs makes the folders under the language's names and writes the file; a home without the file
    // (a new account, a copied home) may hold the Chinese names, the English ones or both. Only those that exist
    // count; with neither, the English default stays.
    struct stat file
    {
    };
    if (speaksChinese(environment) && ::stat((places.configHome + "/user-dirs.dirs").c_str(), &file) != 0)
        for (const auto key : XdgUserDirectories::kAllKeys) {
            const std::string chinese = std::string(prefix) + "/" + std::string(chineseName(key));
            const std::string english = std::string(prefix) + "/" + std::string(XdgUserDirectories::defaultName(key));
            const bool hasChinese = isFolder(chinese);
            if (hasChinese)
                places.userDirectories.set(key, resolved(chinese));
            if (hasChinese && isFolder(english))
                places.secondUserDirectories.emplace_back(key, resolved(english));
        }
    places.developmentRoots.push_back(std::string(prefix) + "/Developer");
    // Where projects live on Linux desktops; only those that exist, and a link to one already listed counts once.
    for (const char *name : {"projects", "Projects", "src", "code", "dev", "git", "workspace", "work"}) {
        const std::string path = std::string(prefix) + "/" + name;
        if (!isFolder(path))
            continue;
        std::string root = resolved(path);
        if (std::find(places.developmentRoots.begin(), places.developmentRoots.end(), root) ==
            places.developmentRoots.end())
            places.developmentRoots.push_back(std::move(root));
    }
    return places;
}

const std::string *SpaceCleaningPlaces::developmentRootOf(std::string_view path) const
{
    const std::string *found = nullptr;
    for (const std::string &root : developmentRoots) {
        const bool within = path.size() >= root.size() && path.compare(0, root.size(), root) == 0 &&
                            (path.size() == root.size() || path[root.size()] == '/');
        if (within && (found == nullptr || found->size() < root.size()))
            found = &root;
    }
    return found;
}

std::vector<std::string> SpaceCleaningPlaces::userDirectoryPaths(XdgUserDirectories::Key key) const
{
    std::vector<std::string> paths;
    if (const auto &first = userDirectory(key))
        paths.push_back(*first);
    for (const auto &[second, path] : secondUserDirectories)
        if (second == key && std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    return paths;
}

std::string_view SpaceCleaningPlaces::chineseName(XdgUserDirectories::Key key)
{
    using Key = XdgUserDirectories::Key;
    switch (key) {
    case Key::desktop:
        return "桌面";
    case Key::documents:
        return "文档";
    case Key::download:
        return "下载";
    case Key::music:
        return "音乐";
    case Key::pictures:
        return "图片";
    case Key::videos:
        return "视频";
    case Key::publicShare:
        return "公共";
    case Key::templates:
        return "模板";
    }
    return "";
}

SpaceCleaningEnvironment SpaceCleaningPlaces::processEnvironment()
{
    SpaceCleaningEnvironment environment;
    for (const char *name : kVariables)
        if (const char *value = std::getenv(name); value != nullptr)
            environment.emplace(name, value);
    return environment;
}

} // namespace ZazovoruVoda
