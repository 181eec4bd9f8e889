#pragma once

#include "ZazovoruVoda/Device/DeviceSensorTransport.h"
#include "ZazovoruVoda/DeviceReaders/SysfsKeptFile.h"

#include <filesystem>
#include <map>
#include <string>

namespace ZazovoruVoda {

/// The sensor transport over /sys/class/hwmon: opening finds the known drivers' inputs and gives each a key; a
/// value command reads the input file afresh and answers it as a float. Processor packages (coretemp "Package id N",
/// k10temp "Tdie" else "Tctl") are "TC<n>P", graphics chips (amdgpu "edge", radeon, nouveau) "TG<n>P", and every
/// `fan*_input` one "F<i>Ac" with "FNum" their count. The input files stay open while connected and are read again
/// in place.
class HwmonSensorTransport final : public DeviceSensorTransport
{
public:
    /// `root` holds "sys".
    explicit HwmonSensorTransport(std::filesystem::path root = "/");

    bool open() override;
    void close() override;
    DeviceSensorTransportResult send(std::string_view key, std::uint8_t command, std::uint32_t dataSize) override;
    std::string sourceName() const override { return "hwmon"; }
    DeviceSensorKeyTable keyTable(std::string_view chipName) const override;

    /// The inputs found by the last `open()`: key -> file.
    const std::map<std::string, std::filesystem::path> &inputs() const { return m_inputs; }

private:
    std::filesystem::path m_root;
    bool m_open = false;
    std::map<std::string, std::filesystem::path> m_inputs;
    /// The inputs' files, by key.
    std::map<std::string, SysfsKeptFile, std::less<>> m_files;
    /// Number of fans found.
    int m_fanCount = 0;
};

} // namespace ZazovoruVoda
