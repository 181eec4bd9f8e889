#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardIcon.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

/// The user's customisation of one usage card. Default-constructed it changes nothing: the source's own name,
/// the automatic icon, visible, the default category, no registration date.
struct UsageCardAppearance
{
    static constexpr std::size_t kMaximumDisplayNameCharacters = 80;

    /// The user's name for the card; absent means the source's own name.
    std::optional<std::string> displayName;
    UsageCardIcon icon;
    /// Hidden cards keep their preferences.
    bool visible = true;
    /// The user's category; absent means the source's default category. Must name a category of the document.
    std::optional<std::string> categoryID;
    /// When the card was first registered; the sort by time added uses it.
    std::optional<Date> addedAt;

    /// Throws `UsagePresentationError::invalid` unless a present display name is not empty, has no white space
    /// or line break at either end, has at most 80 characters and no control or format scalar; the icon passes
    /// its check; and a present `addedAt` is finite (dates before 1970 are fine).
    void validate() const;

    /// Every key is optional; a null value counts as missing.
    static UsageCardAppearance fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const UsageCardAppearance &, const UsageCardAppearance &) = default;
};

} // namespace ZazovoruVoda
