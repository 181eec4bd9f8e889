#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// The environment values that decide where the program keeps its documents.
struct DataDirectoryEnvironment
{
    /// `QUORVEL_DATA_DIRECTORY`: an explicit data directory.
    std::optional<std::string> dataDirectoryOverride;
    /// `XDG_DATA_HOME`.
    std::optional<std::string> xdgDataHome;
    /// `HOME`.
    std::optional<std::string> home;

    /// The values of this process's environment.
    static DataDirectoryEnvironment fromProcess();
};

/// Where the data directory lies on Linux: `$XDG_DATA_HOME/Quorvel/Darireri` (default
/// `~/.local/share/Quorvel/Darireri`), overridden by `QUORVEL_DATA_DIRECTORY`; the earlier identity kept its data in
/// `$XDG_DATA_HOME/Pelwick/Darireri`.
namespace DataDirectory {

/// `$XDG_DATA_HOME` when it is an absolute path, else `$HOME/.local/share` (the freedesktop base-directory rule:
/// a relative or empty value is ignored). None when neither gives an absolute path.
std::optional<std::filesystem::path> dataHome(const DataDirectoryEnvironment &environment);
/// `<data home>/Quorvel/Darireri`.
std::optional<std::filesystem::path> defaultLocation(const DataDirectoryEnvironment &environment);
/// `<data home>/Pelwick/Darireri`, the earlier identity's data directory.
std::optional<std::filesystem::path> legacyLocation(const DataDirectoryEnvironment &environment);
/// `QUORVEL_DATA_DIRECTORY` when it is a non-empty absolute path, else the default location.
std::optional<std::filesystem::path> resolve(const DataDirectoryEnvironment &environment);

} // namespace DataDirectory
} // namespace ZazovoruVoda
