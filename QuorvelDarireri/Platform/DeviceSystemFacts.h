#pragma once

#include "QuorvelDarireri/Platform/DeviceSystemReading.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// One line of `/proc/self/mountinfo` that the volume list needs.
struct DeviceMountEntry
{
    QString mountPoint;
    QString fileSystem;
    QString source;
};

/// The pure readings behind the device page's system facts (`LinuxDeviceSystemReader` reads the files and services
/// they parse): the mount table, the volumes of the root and the home folder, the icon of a desktop entry, the
/// power profile.
struct DeviceSystemFacts
{
    /// Parses mountinfo text into entries (mount points unescaped).
    static std::vector<DeviceMountEntry> parseMountInfo(const QString &text);
    /// The entry whose mount point is the longest prefix of `path`.
    static std::optional<DeviceMountEntry> mountOf(const std::vector<DeviceMountEntry> &entries, const QString &path);
    /// "/" and, when it lies on another mount, the mount of `home`, each with the label that `labels` maps its
    /// source device to (a label's device path is resolved by `resolve`).
    static std::vector<DeviceVolume>
    volumesFrom(const std::vector<DeviceMountEntry> &entries, const QString &home,
                const std::function<std::optional<QString>(const QString &source)> &label);
    /// The `Icon=` key of the desktop entry whose `Exec=` names `executablePath` among `entries` (file texts).
    static std::optional<QString> iconNameFor(const QString &executablePath, const std::vector<QString> &entries);
    /// Whether power-profiles-daemon's profile or the firmware platform profile asks for low power.
    static bool isLowPowerProfile(const std::optional<QString> &daemonProfile,
                                  const std::optional<QString> &platformProfile);
};

} // namespace QuorvelDarireri
