#pragma once

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardAppearance.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardCategory.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardGroup.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardSort.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The document behind the usage card grid: the user's categories, every card's appearance, the order in which
/// sources were registered, the sort, the category filter and the collapsed groups. Default-constructed it is a
/// new document of schema 3 with the four default categories.
struct UsagePresentationPreferences
{
    static constexpr std::int64_t kSchemaVersion = 3;
    static constexpr std::size_t kMaximumCards = 128;
    static constexpr std::size_t kMaximumCategories = 40;
    static constexpr std::size_t kMaximumSourceOrder = 128;

    std::int64_t schemaVersion = kSchemaVersion;
    bool aiCollapsed = false;
    bool serviceCollapsed = false;
    /// Keyed by source identifier (`UsagePresentationSourceID`).
    std::map<std::string, UsageCardAppearance> cards;
    /// In display order.
    std::vector<UsageCardCategory> categories = UsageCardCategory::defaults();
    /// Source identifiers in the order the sources were registered.
    std::vector<std::string> sourceOrder;
    UsageCardSort sort = UsageCardSort::added;
    bool ascending = true;
    std::optional<std::string> filterCategoryID;

    /// Throws `UsagePresentationError::invalid` at the first broken rule: schema 1 to 3; at most 128 cards; 1 to
    /// 40 categories with distinct ids and distinct titles, "uncategorized" among them; at most 128 distinct,
    /// valid identifiers in `sourceOrder`; a filter naming an existing category; every category valid; every card
    /// under a valid identifier, with a valid appearance and an existing category if it names one.
    void validate() const;

    /// Moves a document of schema 1 or 2 to the current categories: retitles "AI 订阅" to "订阅" and "API 余额" to
    /// "API", and merges the two older traffic categories into "traffic-services" at the place of the first,
    /// moving their cards and the filter along. A step is skipped where the user already has a category of the
    /// new title (or id), so no user category is lost or duplicated.
    void migrateLegacyCategories();

    /// The category a card lands in when it asks for `categoryID`: that category if it exists; for the two older
    /// traffic categories, "traffic-services" if it exists; otherwise "uncategorized".
    std::string resolvedCategoryID(std::string_view categoryID) const;

    bool isCollapsed(UsageCardGroup group) const;
    void setCollapsed(UsageCardGroup group, bool collapsed);

    /// Reads every key that is present (null counts as missing), with defaults for the others; a value of the
    /// wrong type fails. A document below schema 3 is then checked (`invalid` on failure) and migrated; its
    /// schema version is kept as read.
    static UsagePresentationPreferences fromJson(const Json &json, const std::string &path = {});
    Json toJson() const;

    friend bool operator==(const UsagePresentationPreferences &, const UsagePresentationPreferences &) = default;
};

} // namespace ZazovoruVoda
