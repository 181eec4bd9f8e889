#pragma once

#include "ZazovoruVoda/Calendar/WorkbenchHoliday.h"

#include <optional>

namespace ZazovoruVoda {

/// The public-holiday answer for one day key.
class WorkbenchHolidayLookup
{
public:
    enum class Kind {
        /// The day is in the table (`holiday()` holds its entry).
        recorded,
        /// A valid day of a covered year with no entry: an ordinary day.
        noSpecialArrangement,
        /// A valid day of a year the table does not cover.
        yearNotIncluded,
        /// The key is not a valid day in the "YYYY-MM-DD" form.
        invalidDate,
    };

    static WorkbenchHolidayLookup recorded(WorkbenchHoliday holiday) { return {Kind::recorded, std::move(holiday)}; }
    static WorkbenchHolidayLookup noSpecialArrangement() { return {Kind::noSpecialArrangement, std::nullopt}; }
    static WorkbenchHolidayLookup yearNotIncluded() { return {Kind::yearNotIncluded, std::nullopt}; }
    static WorkbenchHolidayLookup invalidDate() { return {Kind::invalidDate, std::nullopt}; }

    Kind kind() const { return m_kind; }
    /// The entry of a `recorded` answer; none for the other cases.
    const std::optional<WorkbenchHoliday> &holiday() const { return m_holiday; }

    friend bool operator==(const WorkbenchHolidayLookup &, const WorkbenchHolidayLookup &) = default;

private:
    WorkbenchHolidayLookup(Kind kind, std::optional<WorkbenchHoliday> holiday)
        : m_kind(kind), m_holiday(std::move(holiday))
    {
    }

    Kind m_kind;
    std::optional<WorkbenchHoliday> m_holiday;
};

} // namespace ZazovoruVoda
