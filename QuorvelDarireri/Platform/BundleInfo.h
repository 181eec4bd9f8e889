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
    /// How the program tree was installed. A build tree has none: it runs where it was built, keeps no desktop
    /// entry of the system's and has no update channel.
    enum class InstallKind {
        /// `cmake --install` or the .tar.gz unpacked into a prefix the user owns: the program updates itself.
        prefix,
        /// The .deb: the package manager owns the files and updates them.
        package,
    };

    /// The production identifier; single-instance forwarding and the identity migration key on it.
    static constexpr const char *kProductionIdentifier = "local.quorvel.darireri";
    static constexpr const char *kInfoFileName = "quorvel-info.json";
    /// Documents larger than this are ignored as damaged.
    static constexpr std::size_t kInfoCapBytes = 65536;
    /// The info document's key for the install kind: "prefix" or "package"; any other value counts as none.
    static constexpr const char *kInstallKindKey = "QuorvelInstallKind";
    /// The info document's key for the program's version ("0.1.0"), which the settings and the update dialog show.
    static constexpr const char *kShortVersionKey = "CFBundleShortVersionString";

    /// The program's identifier; none when `quorvel-info.json` sets "CFBundleIdentifier" to an empty text.
    std::optional<std::string> identifier = std::string(kProductionIdentifier);
    /// The folder holding `AppIcons/` and other read-only resources; none for a bare executable.
    std::optional<std::filesystem::path> resourceFolder;
    /// The info document's top-level object (empty when there is none or it cannot be read), always with the
    /// program's own version under `kShortVersionKey` unless the document gives one.
    ZazovoruVoda::Json info = ZazovoruVoda::Json::object();
    /// From "QuorvelInstallKind"; none in a build tree and for a damaged info file.
    std::optional<InstallKind> installKind;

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
