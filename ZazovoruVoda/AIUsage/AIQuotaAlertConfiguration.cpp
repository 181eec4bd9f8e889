#include "ZazovoruVoda/AIUsage/AIQuotaAlertConfiguration.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"

namespace ZazovoruVoda {

void AIQuotaAlertConfiguration::validate() const
{
    // Any version but the one this build writes is refused, lower ones included: the file stays for the build
    // that wrote it.
    if (schemaVersion != kSchemaVersion)
        throw AIUsageError::invalid("额度提醒格式来自更新版本，原文件已保留。");
    rule.validate();
    state.validate();
}

AIQuotaAlertConfiguration AIQuotaAlertConfiguration::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    AIQuotaAlertConfiguration configuration;
    configuration.schemaVersion = reader.required<std::int64_t>("schemaVersion");
    configuration.rule = reader.required<AIQuotaAlertRule>("rule");
    configuration.state = reader.required<AIQuotaAlertState>("state");
    return configuration;
}

Json AIQuotaAlertConfiguration::toJson() const
{
    return Json{{"schemaVersion", schemaVersion}, {"rule", rule.toJson()}, {"state", state.toJson()}};
}

} // namespace ZazovoruVoda
