#include "ZazovoruVoda/AIUsage/AIQuotaAlertRule.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"

namespace ZazovoruVoda {

void AIQuotaAlertRule::validate() const
{
    const bool valid = warningPercent >= 1 && warningPercent <= 99 && warningPercent < criticalPercent &&
                       criticalPercent >= 1 && criticalPercent <= 99;
    if (!valid)
        throw AIUsageError::invalid("请设置递增且在 1–99% 之间的额度提醒阈值。");
}

AIQuotaAlertRule AIQuotaAlertRule::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    AIQuotaAlertRule rule;
    rule.enabled = reader.required<bool>("enabled");
    rule.warningPercent = reader.required<std::int64_t>("warningPercent");
    rule.criticalPercent = reader.required<std::int64_t>("criticalPercent");
    return rule;
}

Json AIQuotaAlertRule::toJson() const
{
    return Json{{"enabled", enabled}, {"warningPercent", warningPercent}, {"criticalPercent", criticalPercent}};
}

} // namespace ZazovoruVoda
