#pragma once

#include <string>

namespace ZazovoruVoda {

/// A Chinese lunar date as calendar cells and date headers show it.
struct WorkbenchLunarDate
{
    /// 1 to 12 when built from an instant; a leap month carries the number of the month it follows.
    int month = 1;
    /// 1 to 30 when built from an instant.
    int day = 1;
    bool isLeapMonth = false;

    /// 正月初一, 闰四月十五, 腊月三十; "农历不可用" when month or day is out of range.
    std::string displayText() const;

    friend bool operator==(const WorkbenchLunarDate &, const WorkbenchLunarDate &) = default;
};

} // namespace ZazovoruVoda
