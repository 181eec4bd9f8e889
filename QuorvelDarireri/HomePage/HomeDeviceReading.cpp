/*
 * Turns one device snapshot and a temperature rule into the finished texts and tones of the home
 * device card. The thermal presentation and the memory pressure are worked out first, because the
 * headline status is chosen from both. The fan, battery and memory parts follow, each with its own
 * words for a missing reading. The spoken summary comes last, since it is joined from fields
 * filled in before it.
 */
#include "QuorvelDarireri/HomePage/HomeDeviceReading.h"

#include "ZazovoruVoda/Device/DeviceFormat.h"
#include "ZazovoruVoda/Foundation/UsagePercentage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::DevicePressure;
using ZazovoruVoda::DeviceThermalLevel;

// The format must take exactly one double. Output longer than 63 characters is cut, and the buffer
// stays terminated.
std::string homePrinted(const char *format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

HomeTone homeLevelTone(DeviceThermalLevel level)
{
    // The unknown level leaves the switch and gets the secondary tone, as would a value outside
    // the enumerators.
    switch (level) {
    case DeviceThermalLevel::normal:
        return HomeTone::ink;
    case DeviceThermalLevel::warning:
        return HomeTone::warning;
    case DeviceThermalLevel::critical:
        return HomeTone::danger;
    case DeviceThermalLevel::unknown:
        break;
    }
    return HomeTone::secondaryText;
}

HomeTone homeBatteryTone(bool pluggedIn, double percent)
{
    // Tested first because NaN fails both threshold comparisons below and would otherwise end up
    // with the ordinary ink tone.
    if (!std::isfinite(percent) || percent < 0)
        return HomeTone::secondaryText;
    // On battery power 10 % gives danger, 10.5 % and 20 % give warning, and 21 % gives ink. With
    // the power connected even 5 % stays ink.
    if (!pluggedIn && percent <= 10)
        return HomeTone::danger;
    if (!pluggedIn && percent <= 20)
        return HomeTone::warning;
    return HomeTone::ink;
}

} // namespace

HomeDeviceReading HomeDeviceReading::make(const ZazovoruVoda::DeviceSnapshot &snapshot,
                                          const ZazovoruVoda::DeviceTemperatureRule &rule)
{
    HomeDeviceReading reading;
    reading.deviceName = snapshot.deviceName;
    reading.chipName = snapshot.chipName;
    const ZazovoruVoda::DeviceThermalPresentation thermal = snapshot.thermalPresentation(rule);

    // A memory reading without a total has no meaning: shown as missing, never as 0 %.
    const bool hasMemory = snapshot.memory && snapshot.memory->total > 0;
    // The rest of the function reads this local and not the snapshot's own pressure, so a memory
    // reading without a total cannot raise an alert or count as normal.
    const DevicePressure pressure = hasMemory ? snapshot.memory->pressure : DevicePressure::unknown;
    reading.hasMemory = hasMemory;

    const bool thermalAlert =
        thermal.level == DeviceThermalLevel::warning || thermal.level == DeviceThermalLevel::critical;
    // The first match wins: a thermal alert hides a memory alert, and either one shows even before
    // the first performance sample. "运行正常" needs a sample and both values known to be normal;
    // anything less reads as partly missing.
    if (thermalAlert)
        reading.statusTitle = thermal.title;
    else if (pressure == DevicePressure::critical)
        reading.statusTitle = "内存压力高";
    else if (pressure == DevicePressure::warning)
        reading.statusTitle = "内存压力偏高";
    else if (!snapshot.performanceSampledAt)
        reading.statusTitle = "读取中";
    else if (pressure == DevicePressure::normal && thermal.level == DeviceThermalLevel::normal)
        reading.statusTitle = "运行正常";
    else
        reading.statusTitle = "部分读数缺失";

    // The tone takes the worse of the two sources, independently of the title: a thermal warning
    // with critical memory pressure keeps the thermal title but is drawn in danger. The success
    // case is recognised by the title's text, so that literal must stay the same here and above.
    if (thermal.level == DeviceThermalLevel::critical || pressure == DevicePressure::critical)
        reading.statusTone = HomeTone::danger;
    else if (thermal.level == DeviceThermalLevel::warning || pressure == DevicePressure::warning)
        reading.statusTone = HomeTone::warning;
    else if (reading.statusTitle == "运行正常")
        reading.statusTone = HomeTone::success;
    else
        reading.statusTone = HomeTone::secondaryText;

    // The test is for presence, not value: a reading of 0 prints "0°", and 61.6 prints "62°".
    reading.cpuText = snapshot.cpuTemperature ? homePrinted("%.0f°", *snapshot.cpuTemperature) : "—";
    reading.cpuTone = homeLevelTone(thermal.cpuLevel);
    reading.gpuText = snapshot.gpuTemperature ? homePrinted("%.0f°", *snapshot.gpuTemperature) : "—";
    reading.gpuTone = homeLevelTone(thermal.gpuLevel);
    reading.thermalDetail = thermal.detail;

    // A list that is present but empty means the device has no fans; an absent list means the fans
    // could not be read and is handled below.
    if (snapshot.fanRPM && snapshot.fanRPM->empty()) {
        reading.fanless = true;
        reading.fanText = "无风扇设计";
    } else {
        std::string values;
        // An absent list becomes one missing fan, so the loop prints a single "—". A list of 1200
        // and a missing value prints "1200 / —", which keeps each fan's position.
        const std::vector<std::optional<double>> fans =
            snapshot.fanRPM ? *snapshot.fanRPM : std::vector<std::optional<double>>{std::nullopt};
        for (std::size_t index = 0; index < fans.size(); ++index) {
            if (index > 0)
                values += " / ";
            values += fans[index] ? homePrinted("%.0f", *fans[index]) : "—";
        }
        reading.fanText = values;
    }

    if (snapshot.battery) {
        reading.batteryText = homePrinted("%.0f%%", snapshot.battery->percent);
        reading.pluggedIn = snapshot.battery->isPluggedIn;
        reading.batteryTone = homeBatteryTone(snapshot.battery->isPluggedIn, snapshot.battery->percent);
        // Charging is tested before plugged in, so "已连接电源" means connected but not charging.
        reading.powerText = snapshot.battery->isCharging    ? "正在充电"
                            : snapshot.battery->isPluggedIn ? "已连接电源"
                                                            : "使用电池";
    } else {
        // The battery tone and the plugged-in flag keep their defaults here: secondary text and
        // false.
        reading.batteryText = "—";
        reading.powerText = "电源读数不可用";
    }

    switch (pressure) {
    case DevicePressure::normal:
        reading.pressureText = "压力正常";
        reading.pressureTone = HomeTone::success;
        break;
    case DevicePressure::warning:
        reading.pressureText = "压力偏高";
        reading.pressureTone = HomeTone::warning;
        break;
    case DevicePressure::critical:
        reading.pressureText = "压力很高";
        reading.pressureTone = HomeTone::danger;
        break;
    case DevicePressure::unknown:
        reading.pressureText = "压力未提供";
        reading.pressureTone = HomeTone::secondaryText;
        break;
    }

    std::string memoryForSummary = "读数不可用";
    if (hasMemory) {
        reading.memoryText = ZazovoruVoda::DeviceFormat::bytes(snapshot.memory->used) + " / " +
                             ZazovoruVoda::DeviceFormat::bytes(snapshot.memory->total);
        memoryForSummary = reading.memoryText;
        // A missing percentage leaves the bar at 0, while the label below is given the optional
        // itself and can tell the two apart.
        const double percent = snapshot.memory->usedPercent().value_or(0);
        // In steps of a thousandth, a third of a point of the card's bar: the memory in use moves by a few
        // megabytes at every sample of a resting machine, and each move repainted the bar and the page beneath it.
        reading.memoryFraction = std::round(std::clamp(percent / 100, 0.0, 1.0) * 1000) / 1000;
        // The label uses the unrounded percentage, so it can change while the bar's fraction stays
        // put. For the bar, 52.37 % becomes 0.5237, then 523.7 rounded to 524, then 0.524.
        reading.memoryProgressLabel =
            "运行内存已用比例，" + ZazovoruVoda::UsagePercentage::percentText(snapshot.memory->usedPercent());
    } else {
        reading.memoryText = "—";
        reading.memoryProgressLabel = "运行内存已用比例，读数不可用";
    }

    // The summary is heard and not seen, so it says "度" and "读数不可用" where the card draws "°" and
    // "—".
    const auto degrees = [](const std::optional<double> &value) {
        return value ? homePrinted("%.0f 度", *value) : std::string("读数不可用");
    };
    // Must stay after the status, power, memory and pressure steps, whose results it joins. Fan
    // speeds and the battery percentage are not part of it.
    reading.summary = reading.deviceName + "，" + reading.chipName + "，" + reading.statusTitle + "，CPU " +
                      degrees(snapshot.cpuTemperature) + "，GPU " + degrees(snapshot.gpuTemperature) + "，" +
                      reading.powerText + "，内存 " + memoryForSummary + "，" + reading.pressureText;
    return reading;
}

} // namespace QuorvelDarireri
