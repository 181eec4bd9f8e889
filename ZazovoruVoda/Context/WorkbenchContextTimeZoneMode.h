#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// Which zone the workbench clock follows; stored as its raw value.
enum class WorkbenchContextTimeZoneMode {
    city,   // the saved city's zone
    system, // the system zone
    custom, // an explicit zone; only older documents have it, it is never written
};

template <> struct EnumCases<WorkbenchContextTimeZoneMode>
{
    static constexpr std::pair<WorkbenchContextTimeZoneMode, std::string_view> values[] = {
        {WorkbenchContextTimeZoneMode::city, "city"},
        {WorkbenchContextTimeZoneMode::system, "system"},
        {WorkbenchContextTimeZoneMode::custom, "custom"},
    };
};

} // namespace ZazovoruVoda
