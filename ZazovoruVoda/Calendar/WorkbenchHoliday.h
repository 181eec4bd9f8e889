#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

enum class WorkbenchHolidayKind {
    /// A day off.
    holiday,
    /// A weekend day that is an official make-up working day.
    workingDay,
};

template <> struct EnumCases<WorkbenchHolidayKind>
{
    static constexpr std::array<std::pair<WorkbenchHolidayKind, std::string_view>, 2> values{{
        {WorkbenchHolidayKind::holiday, "holiday"},
        {WorkbenchHolidayKind::workingDay, "workingDay"},
    }};
};

/// One day of the public-holiday table of mainland China.
struct WorkbenchHoliday
{
    /// "YYYY-MM-DD", such as 2026-10-01.
    std::string dayKey;
    /// The holiday's name, or the make-up day's label.
    std::string name;
    WorkbenchHolidayKind kind = WorkbenchHolidayKind::holiday;

    /// All three keys are required.
    static WorkbenchHoliday fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const WorkbenchHoliday &, const WorkbenchHoliday &) = default;
};

} // namespace ZazovoruVoda
