#pragma once

#include "QuorvelDarireri/HomePage/HomeTone.h"

#include "ZazovoruVoda/Device/DeviceSnapshot.h"
#include "ZazovoruVoda/Device/DeviceTemperatureRule.h"

#include <string>

namespace QuorvelDarireri {

/// What the home device card shows of one snapshot under a temperature rule: every text and tone the card draws,
/// worked out once per published sample. An absent reading has its own words and never reads as zero; a memory
/// reading without a total counts as no reading at all.
struct HomeDeviceReading
{
    std::string deviceName;
    std::string chipName;
    std::string statusTitle;
    HomeTone statusTone = HomeTone::secondaryText;
    std::string cpuText;
    HomeTone cpuTone = HomeTone::secondaryText;
    std::string gpuText;
    HomeTone gpuTone = HomeTone::secondaryText;
    std::string thermalDetail;
    /// "风扇 1200 / — RPM" or "无风扇设计".
    std::string fanText;
    bool fanless = false;
    std::string batteryText;
    HomeTone batteryTone = HomeTone::secondaryText;
    bool pluggedIn = false;
    std::string powerText;
    bool hasMemory = false;
    /// "—" or "8 GB / 16 GB".
    std::string memoryText;
    std::string pressureText;
    HomeTone pressureTone = HomeTone::secondaryText;
    /// 0...1 for the bar; 0 without a reading.
    double memoryFraction = 0;
    std::string memoryProgressLabel;
    /// The whole card's accessibility value, joined with "，".
    std::string summary;

    static HomeDeviceReading make(const ZazovoruVoda::DeviceSnapshot &snapshot,
                                  const ZazovoruVoda::DeviceTemperatureRule &rule);

    friend bool operator==(const HomeDeviceReading &, const HomeDeviceReading &) = default;
};

} // namespace QuorvelDarireri
