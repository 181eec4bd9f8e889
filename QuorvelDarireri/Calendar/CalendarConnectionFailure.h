#pragma once

#include "QuorvelDarireri/Calendar/CalendarPermissionTarget.h"

#include <optional>
#include <string>

namespace QuorvelDarireri {

/// Why connecting a source failed, and the system settings page that can change it when there is one.
struct CalendarConnectionFailure
{
    std::string message;
    std::optional<CalendarPermissionTarget> permissionTarget;

    friend bool operator==(const CalendarConnectionFailure &, const CalendarConnectionFailure &) = default;
};

} // namespace QuorvelDarireri
