#include "ZazovoruVoda/ServiceUsage/UsagePresentationPreferences.h"

#include "ZazovoruVoda/ServiceUsage/UsagePresentationError.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include <algorithm>
#include <array>
#include <set>

namespace ZazovoruVoda {
namespace {

struct LegacyRename
{
    std::string_view id;
    std::string_view oldTitle;
    std::string_view newTitle;
};

constexpr std::array<LegacyRename, 2> kLegacyRenames{{
    {"ai-subscription", "AI 订阅", "订阅"},
    {"api-balance", "API 余额", "API"},
}};

/// The two traffic categories of older documents, merged into one.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kLegacyTrafficCategories{{
    {"static-isp", "静态 ISP"},
    {"vps-traffic", "VPS 流量"},
}};

bool isLegacyTrafficID(std::string_view id)
{
    return std::any_of(kLegacyTrafficCategories.begin(), kLegacyTrafficCategories.end(),
                       [&](const auto &pair) { return pair.first == id; });
}

} // namespace

void UsagePresentationPreferences::validate() const
{
    const auto fail = [] { throw UsagePresentationError::invalid(); };
    if (schemaVersion < 1 || schemaVersion > kSchemaVersion)
        fail();
    if (cards.size() > kMaximumCards)
        fail();
    if (categories.empty() || categories.size() > kMaximumCategories)
        fail();

    std::set<std::string> ids;
    std::set<std::string> titles;
    for (const auto &category : categories)
        if (!ids.insert(category.id).second || !titles.insert(category.title).second)
            fail();
    if (!ids.contains(std::string(UsageCardCategory::kUncategorizedID)))
        fail();

    if (sourceOrder.size() > kMaximumSourceOrder)
        fail();
    std::set<std::string_view> ordered;
    for (const auto &identifier : sourceOrder)
        if (!ordered.insert(identifier).second || !UsagePresentationSourceID::isValid(identifier))
            fail();

    if (filterCategoryID && !ids.contains(*filterCategoryID))
        fail();
    for (const auto &category : categories)
        category.validate();
    for (const auto &[identifier, appearance] : cards) {
        if (!UsagePresentationSourceID::isValid(identifier))
            fail();
        appearance.validate();
        if (appearance.categoryID && !ids.contains(*appearance.categoryID))
            fail();
    }
}

void UsagePresentationPreferences::migrateLegacyCategories()
{
    const auto hasTitle = [this](std::string_view title) {
        return std::any_of(categories.begin(), categories.end(),
                           [&](const UsageCardCategory &category) { return category.title == title; });
    };

    for (const auto &rename : kLegacyRenames) {
        if (hasTitle(rename.newTitle))
            continue;
        for (auto &category : categories)
            if (category.id == rename.id && category.title == rename.oldTitle)
                category.title = std::string(rename.newTitle);
    }

    std::set<std::string> collected;
    std::optional<std::size_t> firstPosition;
    for (std::size_t index = 0; index < categories.size(); ++index) {
        for (const auto &[id, title] : kLegacyTrafficCategories) {
            if (categories[index].id == id && categories[index].title == title) {
                collected.insert(categories[index].id);
                if (!firstPosition)
                    firstPosition = index;
            }
        }
    }
    if (collected.empty())
        return;
    // The user already made (or kept) a category of the merged name: leave everything as it is rather than
    // produce two categories of one id or title.
    if (std::any_of(categories.begin(), categories.end(), [](const UsageCardCategory &category) {
            return category.id == UsageCardCategory::kTrafficServicesID ||
                   category.title == UsageCardCategory::kTrafficServicesTitle;
        }))
        return;

    std::erase_if(categories, [&](const UsageCardCategory &category) { return collected.contains(category.id); });
    const std::size_t position = std::min(*firstPosition, categories.size());
    categories.insert(categories.begin() + static_cast<std::ptrdiff_t>(position),
                      UsageCardCategory{std::string(UsageCardCategory::kTrafficServicesID),
                                        std::string(UsageCardCategory::kTrafficServicesTitle)});
    for (auto &[identifier, appearance] : cards)
        if (appearance.categoryID && collected.contains(*appearance.categoryID))
            appearance.categoryID = std::string(UsageCardCategory::kTrafficServicesID);
    if (filterCategoryID && collected.contains(*filterCategoryID))
        filterCategoryID = std::string(UsageCardCategory::kTrafficServicesID);
}

std::string UsagePresentationPreferences::resolvedCategoryID(std::string_view categoryID) const
{
    const auto exists = [this](std::string_view id) {
        return std::any_of(categories.begin(), categories.end(),
                           [&](const UsageCardCategory &category) { return category.id == id; });
    };
    if (exists(categoryID))
        return std::string(categoryID);
    if (isLegacyTrafficID(categoryID) && exists(UsageCardCategory::kTrafficServicesID))
        return std::string(UsageCardCategory::kTrafficServicesID);
    return std::string(UsageCardCategory::kUncategorizedID);
}

bool UsagePresentationPreferences::isCollapsed(UsageCardGroup group) const
{
    return group == UsageCardGroup::ai ? aiCollapsed : serviceCollapsed;
}

void UsagePresentationPreferences::setCollapsed(UsageCardGroup group, bool collapsed)
{
    (group == UsageCardGroup::ai ? aiCollapsed : serviceCollapsed) = collapsed;
}

UsagePresentationPreferences UsagePresentationPreferences::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    UsagePresentationPreferences preferences;
    preferences.schemaVersion = reader.valueOr<std::int64_t>("schemaVersion", 1);
    preferences.aiCollapsed = reader.valueOr<bool>("aiCollapsed", false);
    preferences.serviceCollapsed = reader.valueOr<bool>("serviceCollapsed", false);
    preferences.cards = reader.valueOr<std::map<std::string, UsageCardAppearance>>("cards", {});
    preferences.categories = reader.valueOr<std::vector<UsageCardCategory>>(
        "categories", preferences.schemaVersion >= kSchemaVersion ? UsageCardCategory::defaults()
                                                                  : UsageCardCategory::legacyDefaults());
    preferences.sourceOrder = reader.valueOr<std::vector<std::string>>("sourceOrder", {});
    preferences.sort = reader.valueOr<UsageCardSort>("sort", UsageCardSort::added);
    preferences.ascending = reader.valueOr<bool>("ascending", true);
    preferences.filterCategoryID = reader.optional<std::string>("filterCategoryID");

    if (preferences.schemaVersion >= kSchemaVersion)
        return preferences;
    preferences.validate();
    preferences.migrateLegacyCategories();
    return preferences;
}

Json UsagePresentationPreferences::toJson() const
{
    Json json = Json::object();
    json["schemaVersion"] = schemaVersion;
    json["aiCollapsed"] = aiCollapsed;
    json["serviceCollapsed"] = serviceCollapsed;
    json["cards"] = encodeJson(cards);
    json["categories"] = encodeJson(categories);
    json["sourceOrder"] = encodeJson(sourceOrder);
    json["sort"] = encodeJson(sort);
    json["ascending"] = ascending;
    setIfPresent(json, "filterCategoryID", filterCategoryID);
    return json;
}

} // namespace ZazovoruVoda
