#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

/// The dates the launcher keeps for one application, under its identity key (`LaunchTarget::id()`).
struct ApplicationMetadata
{
    /// When the application entered the launcher's list.
    Date addedAt;
    /// When the application was installed, when known.
    std::optional<Date> installedAt;
    /// When the launcher last opened it, when it has.
    std::optional<Date> lastUsedAt;

    /// `addedAt` is required; the other two may be missing or null. Absent dates are not written.
    static ApplicationMetadata fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const ApplicationMetadata &, const ApplicationMetadata &) = default;
};

} // namespace ZazovoruVoda
