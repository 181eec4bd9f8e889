#pragma once

#include "QuorvelDarireri/Platform/DeviceSystemReading.h"

#include <QHash>
#include <optional>

namespace QuorvelDarireri {

/// The device page's system facts of this machine: Qt's screens, the os-release and kernel version, the volumes of
/// `/proc/self/mountinfo` named by `/dev/disk/by-label`, power-profiles-daemon's profile (else the firmware's
/// platform profile) and the icons the installed desktop entries give executables.
class LinuxDeviceSystemReader final : public DeviceSystemReading
{
public:
    QStringList screenNames() const override;
    QString osVersion() const override;
    std::vector<DeviceVolume> volumes() const override;
    bool lowPowerMode() const override;
    QIcon processIcon(const QString &executablePath) const override;

private:
    // One lookup per executable for the program's lifetime: icons of one application share the answer, and the
    // desktop entries are read once, at the first icon asked for.
    mutable QHash<QString, QIcon> m_icons;
    mutable std::optional<std::vector<QString>> m_entries;
};

} // namespace QuorvelDarireri
