#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// One volume the storage page lists: the root volume and the volume of the home folder when it is another one.
struct DeviceVolume
{
    QString path;
    /// The file-system label, or the path when the volume has none.
    QString name;
    /// File-system type in capitals ("EXT4", "BTRFS").
    QString format;
    /// "系统卷" for "/", "数据卷" for any other path.
    QString role;

    friend bool operator==(const DeviceVolume &, const DeviceVolume &) = default;
};

/// One line of `/proc/self/mountinfo` that the volume list needs.
struct DeviceMountEntry
{
    QString mountPoint;
    QString fileSystem;
    QString source;
};

/// What the device pages read from the running system itself rather than from the device model: the screens, the
/// system version, the volumes, the low power mode, process icons and the notification settings. Each member is a
/// function so that tests and self-checks give fixed answers; `system()` reads this machine.
struct DeviceSystemFacts
{
    std::function<QStringList()> screenNames;
    std::function<QString()> osVersion;
    std::function<std::vector<DeviceVolume>()> volumes;
    std::function<bool()> lowPowerMode;
    /// The icon of a process's executable; a null icon when none is known.
    std::function<QIcon(const QString &executablePath)> processIcon;
    /// The desktop's notification settings, when a settings program is installed; none hides the button.
    std::function<void()> openNotificationSettings;

    static DeviceSystemFacts system();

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
