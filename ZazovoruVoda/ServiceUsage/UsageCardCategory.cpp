#include "ZazovoruVoda/ServiceUsage/UsageCardCategory.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationError.h"

#include <algorithm>

namespace ZazovoruVoda {

const std::vector<UsageCardCategory> &UsageCardCategory::defaults()
{
    static const std::vector<UsageCardCategory> categories{
        {"ai-subscription", "订阅"},
        {"api-balance", "API"},
        {std::string(kTrafficServicesID), std::string(kTrafficServicesTitle)},
        {std::string(kUncategorizedID), "未分类"},
    };
    return categories;
}

const std::vector<UsageCardCategory> &UsageCardCategory::legacyDefaults()
{
    static const std::vector<UsageCardCategory> categories{
        {"ai-subscription", "AI 订阅"},
        {"static-isp", "静态 ISP"},
        {"vps-traffic", "VPS 流量"},
        {"api-balance", "API 余额"},
        {std::string(kUncategorizedID), "未分类"},
    };
    return categories;
}

bool UsageCardCategory::isValidIdentifier(std::string_view id)
{
    return !id.empty() && id.size() <= kMaximumIdentifierCharacters && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-';
    });
}

void UsageCardCategory::validate() const
{
    if (!isValidIdentifier(id) || title.empty() || Text::trimmed(title) != title ||
        Text::characterCount(title) > kMaximumTitleCharacters || Text::containsControlOrFormatCharacter(title))
        throw UsagePresentationError::invalid();
}

UsageCardCategory UsageCardCategory::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    return UsageCardCategory{reader.required<std::string>("id"), reader.required<std::string>("title")};
}

Json UsageCardCategory::toJson() const
{
    return Json{{"id", id}, {"title", title}};
}

} // namespace ZazovoruVoda
