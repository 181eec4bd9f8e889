#pragma once

#include "QuorvelDarireri/DeviceStatus/DesktopEntryApplicationCatalog.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Platform/Linux/XdgApplicationFolders.h"

#include "ZazovoruVoda/DeviceReaders/HwmonSensorTransport.h"

namespace QuorvelDarireri {

/// This machine's sensors and installed applications, for the self-checks and benchmarks that show a device module
/// over this machine as the program does. Must outlive the modules made over `platform()`.
class MachineDeviceServices final
{
public:
    MachineDeviceServices() = default;
    MachineDeviceServices(const MachineDeviceServices &) = delete;
    MachineDeviceServices &operator=(const MachineDeviceServices &) = delete;

    /// A device platform over these services, without notifications or a sleep hold.
    DeviceStatusModule::Platform platform()
    {
        DeviceStatusModule::Platform made;
        made.applicationCatalog = &m_catalog;
        made.sensorTransport = &m_sensors;
        return made;
    }

private:
    XdgApplicationFolders m_folders;
    DesktopEntryApplicationCatalog m_catalog{[this] { return m_folders.desktopEntryFolders(); }};
    ZazovoruVoda::HwmonSensorTransport m_sensors{"/"};
};

} // namespace QuorvelDarireri
