#include "ZazovoruVoda/Device/DeviceThermalPresentation.h"

#include "ZazovoruVoda/Device/DeviceTemperatureRule.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {
namespace {

/// Readings above this are sensor faults, not temperatures.
constexpr double kHighestPlausibleCelsius = 150;

constexpr std::string_view kAlertSymbol = "exclamationmark.triangle";
constexpr std::string_view kThermometerSymbol = "thermometer.medium";
constexpr std::string_view kUnknownSymbol = "questionmark.circle";
constexpr std::string_view kPressureAdvice = "热压力；请降低持续负载并保持散热通畅。";

DeviceThermalLevel sensorLevel(std::optional<double> celsius, double threshold, DeviceThermalState state)
{
    if (!celsius || !std::isfinite(*celsius) || !(*celsius > 0) || *celsius > kHighestPlausibleCelsius)
        return DeviceThermalLevel::unknown;
    if (state == DeviceThermalState::serious || state == DeviceThermalState::critical)
        return DeviceThermalLevel::critical;
    if (*celsius >= threshold)
        return DeviceThermalLevel::warning;
    return DeviceThermalLevel::normal;
}

struct Verdict
{
    DeviceThermalLevel level;
    std::string_view title;
    std::string_view symbol;
    std::string explanation;
};

Verdict verdictOf(DeviceThermalState state, DeviceThermalLevel cpu, DeviceThermalLevel gpu, bool isLoading)
{
    using Level = DeviceThermalLevel;
    const bool cpuKnown = cpu != Level::unknown;
    const bool gpuKnown = gpu != Level::unknown;
    if (state == DeviceThermalState::serious)
        return {Level::critical, "系统高温", kAlertSymbol, "系统报告严重" + std::string(kPressureAdvice)};
    if (state == DeviceThermalState::critical)
        return {Level::critical, "严重高温", kAlertSymbol, "系统报告临界" + std::string(kPressureAdvice)};
    if (cpu == Level::warning || gpu == Level::warning)
        return {Level::warning, "温度偏高", kThermometerSymbol,
                "有效温度读数已达到 Quorvel 的自定义提醒阈值；此阈值不是硬件厂商安全上限。"};
    if (state == DeviceThermalState::nominal && cpuKnown && gpuKnown)
        return {Level::normal, "正常", kThermometerSymbol, "系统热压力正常，CPU 与 GPU 温度均未达到提醒阈值。"};
    if (state == DeviceThermalState::nominal)
        return {Level::normal, "系统正常", kThermometerSymbol,
                "系统热压力正常；缺失的温度读数仍不可用，不能据此判断对应传感器是否达到提醒阈值。"};
    if (state == DeviceThermalState::fair)
        return {Level::warning, "轻度升温", kThermometerSymbol, "系统报告轻度热压力；系统正在自动调节散热。"};
    if (cpuKnown || gpuKnown)
        return {Level::normal, "温度正常", kThermometerSymbol,
                "仅依据已读到的有效温度判断，均未达到提醒阈值；系统热压力状态暂不可用。"};
    if (isLoading)
        return {Level::unknown, "读取中", kUnknownSymbol, "正在读取温度传感器与系统热压力状态。"};
    return {Level::unknown, "状态未知", kUnknownSymbol, "温度与系统热压力均不可用，无法判断散热状态。"};
}

} // namespace

DeviceThermalPresentation::DeviceThermalPresentation(std::optional<double> cpu, std::optional<double> gpu,
                                                     DeviceThermalState state, const DeviceTemperatureRule &rule,
                                                     bool isLoading,
                                                     const std::optional<std::string> &unavailableReason)
    : cpuLevel(sensorLevel(cpu, rule.cpuThreshold, state)), gpuLevel(sensorLevel(gpu, rule.gpuThreshold, state))
{
    Verdict verdict = verdictOf(state, cpuLevel, gpuLevel, isLoading);
    level = verdict.level;
    title = verdict.title;
    symbol = verdict.symbol;
    detail = std::move(verdict.explanation);

    std::vector<std::string_view> missing;
    if (cpuLevel == DeviceThermalLevel::unknown)
        missing.push_back("CPU");
    if (gpuLevel == DeviceThermalLevel::unknown)
        missing.push_back("GPU");
    // While the very first reading is still under way, nothing is missing yet.
    const bool stillLoading = isLoading && missing.size() == 2 && state == DeviceThermalState::unknown;
    if (missing.empty() || stillLoading)
        return;
    std::string note;
    if (unavailableReason && !unavailableReason->empty()) {
        note = *unavailableReason;
    } else {
        for (std::size_t index = 0; index < missing.size(); ++index) {
            if (index > 0)
                note += "、";
            note += missing[index];
        }
        note += " 温度传感器未返回有效读数。";
    }
    detail += "\n";
    detail += note;
}

} // namespace ZazovoruVoda
