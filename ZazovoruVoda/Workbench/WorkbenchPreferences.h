#pragma once

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Workbench/DesktopCardPreference.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The workbench's own preferences document. Default-constructed it holds the defaults: schema 1, sampling every
/// 2 seconds, the status-bar item shown, and new `ai`, `today` and `device` cards in this order.
struct WorkbenchPreferences
{
    /// Every rule of `validate()` fails with this sentence, a newer schema version included.
    static constexpr std::string_view kInvalidFormatMessage = "工作台设置格式无效，原文件已保留。";

    std::int64_t schemaVersion = 1;
    /// Seconds between device samples while a device view is visible: exactly 1, 2 or 5.
    double sampleInterval = 2;
    /// The status-bar item is shown.
    bool menuBarVisible = true;
    /// Exactly one card of each kind, in any order.
    std::vector<DesktopCardPreference> cards = defaultCards();

    /// New cards of the kinds `ai`, `today`, `device`, in this order.
    static std::vector<DesktopCardPreference> defaultCards();

    /// Throws the first failing rule as `DarireriError::storage` with `kInvalidFormatMessage`: schema 1; an interval
    /// of exactly 1, 2 or 5; three cards of pairwise different kinds; then, card by card, a known `source` and
    /// finite coordinates.
    void validate() const;

    /// Reads the four keys as required; checks nothing beyond the types (`validate()` does).
    static WorkbenchPreferences fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const WorkbenchPreferences &, const WorkbenchPreferences &) = default;
};

} // namespace ZazovoruVoda
