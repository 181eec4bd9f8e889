#include "ZazovoruVoda/Device/DeviceMonitoringValidationError.h"

namespace ZazovoruVoda {
namespace {

const char *describe(DeviceMonitoringValidationError::Kind kind)
{
    using Kind = DeviceMonitoringValidationError::Kind;
    switch (kind) {
    case Kind::invalidBudget:
        return "流量额度必须为 0.01–100000 GB 的有效数字。";
    case Kind::invalidWarning:
        return "提示阈值必须介于 1% 与 99%。";
    case Kind::invalidTemperature:
        return "CPU 和 GPU 温度阈值必须介于 40°C 与 110°C。";
    case Kind::invalidDuration:
        return "持续时间必须介于 5 秒与 3600 秒。";
    case Kind::invalidCooldown:
        return "提醒冷却时间必须介于 1 分钟与 1440 分钟。";
    case Kind::invalidCycleDates:
        return "请选择有效日期；自定义结束日期不能早于开始日期。";
    }
    return "";
}

} // namespace

DeviceMonitoringValidationError::DeviceMonitoringValidationError(Kind kind) : Error(describe(kind)), m_kind(kind) {}

} // namespace ZazovoruVoda
