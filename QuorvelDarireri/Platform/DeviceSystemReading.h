#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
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

/// What the device page reads from the running system itself rather than from the device model: the screens, the
/// system version, the volumes, the low power mode and the icons of processes. The root makes the one reading this
/// machine and hands it to the page; tests and self-checks hand one with fixed answers. Read on the GUI thread.
class DeviceSystemReading
{
public:
    virtual ~DeviceSystemReading() = default;
    /// The names of the connected screens.
    virtual QStringList screenNames() const = 0;
    /// The system's name and version, with the kernel's.
    virtual QString osVersion() const = 0;
    virtual std::vector<DeviceVolume> volumes() const = 0;
    virtual bool lowPowerMode() const = 0;
    /// The icon of a process's executable; a null icon when none is known.
    virtual QIcon processIcon(const QString &executablePath) const = 0;
};

} // namespace QuorvelDarireri
