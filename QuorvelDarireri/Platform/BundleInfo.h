#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <filesystem>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// What the program knows about its own installation: its identifier, its resource folder and the optional
/// `quorvel-info.json` beside the executable (the settings a packager or a test profile gives it). Read once at
/// start and passed down.
struct BundleInfo
{
    /// The production identifier; single-instance forwarding and the identity migration key on it.
    static constexpr const char *kProductionIdentifier = "local.quorvel.darireri";
    static constexpr const char *kInfoFileName = "quorvel-info.json";
    /// Documents larger than this are ignored as damaged.
    static constexpr std::size_t kInfoCapBytes = 65536;

    /// The program's identifier; none when `quorvel-info.json` sets "CFBundleIdentifier" to an empty text.
    std::optional<std::string> identifier = std::string(kProductionIdentifier);
    /// The folder holding `AppIcons/` and other read-only resources; none for a bare executable.
    std::optional<std::filesystem::path> resourceFolder;
    /// The info document's top-level object (empty when there is none or it cannot be read).
    ZazovoruVoda::Json info = ZazovoruVoda::Json::object();

    /// The value of a Boolean key; false for any other type (a string "true" leaves a flag off).
    bool flag(const std::string &key) const;
    /// The value of a string key, or none for any other type.
    std::optional<std::string> string(const std::string &key) const;

    /// Reads the installation around an executable at `executablePath`: `quorvel-info.json` in its folder, the
    /// resource folder `resources/` beside it or `../share/quorvel/` above it. A damaged or oversized info file
    /// is treated as absent, so a broken packaging never stops the program from starting.
    static BundleInfo forExecutable(const std::filesystem::path &executablePath);
};

} // namespace QuorvelDarireri
