#pragma once

#include "ZazovoruVoda/Launcher/DesktopEntry.h"

#include <cstddef>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// An application as the launcher opens it: a desktop entry file or an AppImage, read once.
struct ApplicationBundle
{
    enum class Format { desktopEntry, appImage };

    /// Desktop entries larger than this are not read: real ones are a few kilobytes.
    static constexpr std::size_t kMaximumEntryBytes = 1048576;

    std::string path;
    Format format = Format::desktopEntry;
    /// The parsed entry (desktop entries only).
    std::optional<ZazovoruVoda::DesktopEntry> entry;

    /// Opens the regular file at `path` by its extension (".desktop", or ".AppImage" in any case); none when it
    /// is missing, not a regular file, too large, or a desktop entry without a `[Desktop Entry]` group.
    static std::optional<ApplicationBundle> open(const std::string &path);

    /// The desktop file id: the path below the last "applications" folder with "/" turned into "-", or the
    /// file name, without ".desktop" ("org.gnome.Calculator", "kde4-kate"); none for an AppImage.
    std::optional<std::string> identifier() const;
    /// The file name with its extension removed.
    std::string baseName() const;
    /// The file name.
    std::string fileName() const;

    /// True for the extensions the launcher treats as applications ("desktop", "appimage", any case).
    static bool hasApplicationExtension(const std::string &path);
};

} // namespace QuorvelDarireri
