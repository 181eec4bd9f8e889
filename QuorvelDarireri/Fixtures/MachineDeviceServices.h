#pragma once

#include "QuorvelDarireri/DeviceStatus/DesktopEntryApplicationCatalog.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/DeviceStatus/SystemDeviceSamplingClock.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessSignalling.h"
#include "QuorvelDarireri/Platform/Linux/ProcfsProcessRereader.h"
#include "QuorvelDarireri/Platform/Linux/XcbApplicationWindowCloser.h"
#include "QuorvelDarireri/Platform/Linux/XdgApplicationFolders.h"

#include "ZazovoruVoda/DeviceReaders/HwmonSensorTransport.h"
#include "ZazovoruVoda/DeviceReaders/ProcfsLiveReader.h"
#include "ZazovoruVoda/DeviceReaders/ProcfsProcessListReader.h"
#include "ZazovoruVoda/DeviceReaders/SysfsPerformanceReader.h"

#include <QDir>

namespace QuorvelDarireri {

/// This machine's readers, clocks, window closing, sensors and installed applications, for the self-checks and
/// benchmarks that show a device module over this machine as the program does. Must outlive the modules made over
/// `platform()` or `readers()`; the modules made over one of these share its readers, as the program's modules do.
class MachineDeviceServices final
{
public:
    MachineDeviceServices() = default;
    MachineDeviceServices(const MachineDeviceServices &) = delete;
    MachineDeviceServices &operator=(const MachineDeviceServices &) = delete;

    /// A device platform over this machine's /proc and /sys readings, process re-reads, this program's identity
    /// and signals, window closing and sampling clock alone: without the sensors, the installed applications,
    /// notifications or a sleep hold.
    DeviceStatusModule::Platform readers()
    {
        DeviceStatusModule::Platform made;
        made.liveReader = &m_live;
        made.performanceReader = &m_performance;
        made.processList = &m_processes;
        made.processRereader = &m_rereader;
        made.windowCloser = &m_windowCloser;
        made.processSignals = &m_processSignals;
        made.clock = &m_clock;
        return made;
    }

    /// A device platform over all these services, without notifications or a sleep hold.
    DeviceStatusModule::Platform platform()
    {
        DeviceStatusModule::Platform made = readers();
        made.applicationCatalog = &m_catalog;
        made.sensorTransport = &m_sensors;
        return made;
    }

private:
    XdgApplicationFolders m_folders;
    DesktopEntryApplicationCatalog m_catalog{[this] { return m_folders.desktopEntryFolders(); }};
    ZazovoruVoda::HwmonSensorTransport m_sensors{"/"};
    SystemDeviceSamplingClock m_clock;
    ZazovoruVoda::ProcfsLiveReader m_live{"/"};
    ZazovoruVoda::SysfsPerformanceReader m_performance{"/", QDir::homePath().toStdString()};
    ZazovoruVoda::ProcfsProcessListReader m_processes{"/proc"};
    ProcfsProcessRereader m_rereader{"/proc"};
    XcbApplicationWindowCloser m_windowCloser;
    PosixProcessSignalling m_processSignals;
};

} // namespace QuorvelDarireri
