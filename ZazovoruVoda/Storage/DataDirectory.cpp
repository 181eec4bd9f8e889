#include "ZazovoruVoda/Storage/DataDirectory.h"

#include <cstdlib>

namespace ZazovoruVoda {
namespace {

std::optional<std::string> environmentValue(const char *name)
{
    const char *value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

std::optional<std::filesystem::path> absolute(const std::optional<std::string> &value)
{
    if (!value || value->empty())
        return std::nullopt;
    std::filesystem::path path(*value);
    if (!path.is_absolute())
        return std::nullopt;
    return path.lexically_normal();
}

} // namespace

DataDirectoryEnvironment DataDirectoryEnvironment::fromProcess()
{
    return {environmentValue("QUORVEL_DATA_DIRECTORY"), environmentValue("XDG_DATA_HOME"), environmentValue("HOME")};
}

namespace DataDirectory {

std::optional<std::filesystem::path> dataHome(const DataDirectoryEnvironment &environment)
{
    if (auto xdg = absolute(environment.xdgDataHome))
        return xdg;
    if (auto home = absolute(environment.home))
        return *home / ".local" / "share";
    return std::nullopt;
}

std::optional<std::filesystem::path> defaultLocation(const DataDirectoryEnvironment &environment)
{
    auto home = dataHome(environment);
    if (!home)
        return std::nullopt;
    return *home / "Quorvel" / "Darireri";
}

std::optional<std::filesystem::path> legacyLocation(const DataDirectoryEnvironment &environment)
{
    auto home = dataHome(environment);
    if (!home)
        return std::nullopt;
    return *home / "Pelwick" / "Darireri";
}

std::optional<std::filesystem::path> resolve(const DataDirectoryEnvironment &environment)
{
    if (auto explicitDirectory = absolute(environment.dataDirectoryOverride))
        return explicitDirectory;
    return defaultLocation(environment);
}

} // namespace DataDirectory
} // namespace ZazovoruVoda
