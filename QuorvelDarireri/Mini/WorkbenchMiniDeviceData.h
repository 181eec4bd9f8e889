#pragma once

#include "ZazovoruVoda/Context/WeatherTemperatureUnit.h"
#include "ZazovoruVoda/Device/DeviceHistoryPoint.h"
#include "ZazovoruVoda/Device/DevicePressure.h"
#include "ZazovoruVoda/Device/DeviceSnapshot.h"
#include "ZazovoruVoda/Device/DeviceTrafficBudget.h"
#include "ZazovoruVoda/Device/DeviceTrafficSummary.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <QString>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// One sample of the Mini network curve: all interfaces' rates, in bytes per second (absent: a gap, never zero).
struct WorkbenchMiniNetworkPoint
{
    ZazovoruVoda::Date date;
    ZazovoruVoda::Uuid segment;
    std::optional<double> download;
    std::optional<double> upload;

    friend bool operator==(const WorkbenchMiniNetworkPoint &, const WorkbenchMiniNetworkPoint &) = default;
};

/// What the Mini device cards show, every text, fraction and status computed. Each reading group has its own age
/// limit (processor and network 10 s, memory and thermal 90 s, storage 300 s); a reading too old, or dated after
/// now, never shows as current, one taken before the window opened shows as updating, and a missing one never
/// becomes zero.
struct WorkbenchMiniDeviceData
{
    static constexpr double networkWindow = 60;
    static constexpr double cpuMaxAge = 10;
    static constexpr double networkMaxAge = 10;
    static constexpr double memoryMaxAge = 90;
    static constexpr double thermalMaxAge = 90;
    static constexpr double storageMaxAge = 300;
    /// Of the history, only this many newest points are looked at.
    static constexpr std::size_t historyPoints = 64;

    QString cpu = QStringLiteral("—");
    QString cpuUser = QStringLiteral("—");
    QString cpuSystem = QStringLiteral("—");
    std::optional<double> cpuFraction;
    QString cpuStatus = QStringLiteral("建立采样");
    QString memory = QStringLiteral("—");
    QString temperature = QStringLiteral("—");
    QString download = QStringLiteral("—");
    QString upload = QStringLiteral("—");
    std::optional<QString> note;
    QString memoryStatus = QStringLiteral("读取中");
    QString diskStatus = QStringLiteral("读取中");
    QString networkStatus = QStringLiteral("建立采样");
    bool thermalUpdating = false;
    std::optional<double> memoryFraction;
    QString memoryPressure = QStringLiteral("压力不可用");
    ZazovoruVoda::DevicePressure memoryPressureState = ZazovoruVoda::DevicePressure::unknown;
    QString disk = QStringLiteral("—");
    std::optional<double> diskFraction;
    QString diskNote = QStringLiteral("正在读取启动卷容量");
    QString gpuTemperature = QStringLiteral("—");
    QString leftFan = QStringLiteral("—");
    QString rightFan = QStringLiteral("—");
    QString thermalState = QStringLiteral("不可用");
    QString sensorNote = QStringLiteral("当前硬件未返回有效传感器读数");
    QString todayTraffic = QStringLiteral("—");
    QString periodTraffic = QStringLiteral("—");
    std::optional<double> trafficFraction;
    QString trafficNote = QStringLiteral("尚未采集流量");
    ZazovoruVoda::Date networkWindowEnd = ZazovoruVoda::Date::now();
    std::vector<WorkbenchMiniNetworkPoint> networkPoints;
    /// The storage row's percentage: df's whole percent of the volume (`DiskSpace::percent`), the figure every other
    /// page shows; `diskFraction` is the bar's exact share on the same base. None with no fraction.
    std::optional<double> diskPercent;

    /// What the builder reads, in one place so that a check can hand it exactly what it wants built.
    struct Inputs
    {
        ZazovoruVoda::DeviceSnapshot snapshot;
        /// When the Mini window opened: a reading sampled before it counts as still updating.
        ZazovoruVoda::Date openedAt;
        /// Oldest first.
        std::vector<ZazovoruVoda::DeviceHistoryPoint> history;
        std::optional<ZazovoruVoda::DeviceTrafficSummary> trafficSummary;
        std::optional<ZazovoruVoda::DeviceTrafficBudget> budget;
        ZazovoruVoda::WeatherTemperatureUnit unit = ZazovoruVoda::WeatherTemperatureUnit::celsius;
        ZazovoruVoda::Date now;
    };

    static WorkbenchMiniDeviceData make(const Inputs &inputs);
    /// True only for a present date with 0 <= now − date < maxAge.
    static bool isFresh(std::optional<ZazovoruVoda::Date> date, ZazovoruVoda::Date now, double maxAge);
    /// The points of one series split into runs: a missing, non-finite or negative value, another sampling segment
    /// or time going back starts a new run; runs are never empty.
    std::vector<std::vector<WorkbenchMiniNetworkPoint>> networkSegments(bool upload) const;

    friend bool operator==(const WorkbenchMiniDeviceData &, const WorkbenchMiniDeviceData &) = default;
};

} // namespace QuorvelDarireri
