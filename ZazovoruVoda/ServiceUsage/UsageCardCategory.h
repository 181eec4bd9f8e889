#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// A category of usage cards: a stable identifier and the title the grid shows.
struct UsageCardCategory
{
    static constexpr std::size_t kMaximumIdentifierCharacters = 80;
    static constexpr std::size_t kMaximumTitleCharacters = 24;
    /// The category every card without a resolvable category falls into; every document has it.
    static constexpr std::string_view kUncategorizedID = "uncategorized";
    /// The category that replaced the two older traffic categories.
    static constexpr std::string_view kTrafficServicesID = "traffic-services";
    static constexpr std::string_view kTrafficServicesTitle = "流量服务";

    std::string id;
    std::string title;

    /// The categories of a new document: 订阅, API, 流量服务, 未分类.
    static const std::vector<UsageCardCategory> &defaults();
    /// The categories that documents of schema 1 and 2 without a list of their own start from, before migration.
    static const std::vector<UsageCardCategory> &legacyDefaults();

    /// 1 to 80 characters, each an ASCII digit, a lower-case ASCII letter or "-".
    static bool isValidIdentifier(std::string_view id);

    /// Throws `UsagePresentationError::invalid` unless the id is valid and the title is not empty, has no white
    /// space or line break at either end, has at most 24 characters and no control or format scalar.
    void validate() const;

    /// Both keys are required.
    static UsageCardCategory fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const UsageCardCategory &, const UsageCardCategory &) = default;
};

} // namespace ZazovoruVoda
