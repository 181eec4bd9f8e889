#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPlaces.h"

#include <climits>
#include <cstdlib>

namespace ZazovoruVoda {

namespace {

constexpr const char *kVariables[] = {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"};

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
    const auto named = XdgUserDirectories::read(places.configHome, homePath);
    for (const auto key : XdgUserDirectories::kAllKeys)
        if (const auto &path = named.path(key))
            places.userDirectories.set(key, resolved(*path));
    return places;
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
