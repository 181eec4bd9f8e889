#pragma once

#include "QuorvelDarireri/Platform/DeviceSystemReading.h"

#include <QHash>

namespace QuorvelDarireri {

/// The device page's system facts of the tests and the self-checks: fixed answers the caller may change, so that
/// no page shows this machine's screens, system or disks. A plain laptop until changed.
class FakeDeviceSystemReading final : public DeviceSystemReading
{
public:
    QStringList screenNames() const override { return screens; }
    QString osVersion() const override { return system; }
    std::vector<DeviceVolume> volumes() const override { return mounted; }
    bool lowPowerMode() const override { return lowPower; }
    QIcon processIcon(const QString &executablePath) const override { return icons.value(executablePath); }

    QStringList screens{QStringLiteral("eDP-1")};
    QString system = QStringLiteral("Debian GNU/Linux 12 (bookworm)（6.1.0-18-amd64）");
    std::vector<DeviceVolume> mounted{
        {QStringLiteral("/"), QStringLiteral("系统"), QStringLiteral("EXT4"), QStringLiteral("系统卷")}};
    bool lowPower = false;
    /// The icons by executable path; any other has none.
    QHash<QString, QIcon> icons;
};

} // namespace QuorvelDarireri
