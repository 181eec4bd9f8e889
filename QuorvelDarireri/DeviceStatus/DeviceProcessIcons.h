#pragma once

#include "ZazovoruVoda/Device/DeviceProcessApplication.h"

#include <QIcon>
#include <QString>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// Where an application's icon comes from, decided from its desktop entry's `Icon` alone.
struct DeviceProcessIconSource
{
    enum class Kind {
        /// An image file named by an absolute path.
        file,
        /// A name looked up in the icon theme.
        theme,
        /// Nothing usable: the generic application icon.
        generic,
    };
    Kind kind = Kind::generic;
    /// The file path or the theme name.
    QString value;
    friend bool operator==(const DeviceProcessIconSource &, const DeviceProcessIconSource &) = default;
};

/// The application icons of the process card and the process explorer. An entry's `Icon` is outside input: an
/// absolute path counts only as a clean path to a regular image file of sensible size, a theme name only as a
/// plain name; a relative path, a path that climbs out with "..", a folder, a device or an oversized file give the
/// generic icon. Icons are resolved on the interface thread when first shown and kept per desktop id, never on the
/// sampler's thread.
namespace DeviceProcessIcons {

/// The largest icon file taken.
inline constexpr qint64 kMaximumFileBytes = 4 * 1024 * 1024;

DeviceProcessIconSource source(const std::string &iconName);
/// The icon of the application (the generic one without an application or a usable `Icon`), cached per desktop id.
/// May be null when not even a generic icon is installed: callers draw their own placeholder then.
QIcon icon(const std::optional<ZazovoruVoda::DeviceProcessApplication> &application);
/// The theme's generic application icon ("application-x-executable"); null without one.
QIcon generic();
/// Forgets every cached icon (after an icon theme change, and in tests).
void clearCache();

} // namespace DeviceProcessIcons
} // namespace QuorvelDarireri
