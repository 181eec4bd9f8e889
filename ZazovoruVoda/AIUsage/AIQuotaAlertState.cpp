#include "ZazovoruVoda/AIUsage/AIQuotaAlertState.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"

#include <unordered_set>

namespace ZazovoruVoda {

void AIQuotaAlertState::validate() const
{
    std::unordered_set<AIQuotaWindowIdentity> windows;
    bool duplicate = false;
    for (const auto &delivery : deliveries)
        duplicate = !windows.insert(delivery.window).second || duplicate;
    if (deliveries.size() > kMaximumDeliveries || duplicate)
        throw AIUsageError::invalid("额度提醒状态过多或重复，原文件已保留。");
    for (const auto &delivery : deliveries) {
        delivery.window.validate();
        if (!delivery.deliveredAt.isFinite() || !(delivery.deliveredAt.unixSeconds() > 0))
            throw AIUsageError::invalid("额度提醒投递时间无效。");
    }
}

AIQuotaAlertState AIQuotaAlertState::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    AIQuotaAlertState state;
    state.deliveries = reader.required<std::vector<AIQuotaAlertDelivery>>("deliveries");
    return state;
}

Json AIQuotaAlertState::toJson() const
{
    Json list = Json::array();
    for (const auto &delivery : deliveries)
        list.push_back(delivery.toJson());
    return Json{{"deliveries", std::move(list)}};
}

} // namespace ZazovoruVoda
