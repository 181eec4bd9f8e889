#pragma once

#include "ZazovoruVoda/Calendar/CalendarReminderDraft.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <optional>
#include <string>

namespace QuorvelDarireri {

/// What a draft's deadline settings resolve to: no deadline, a day, or the reason they cannot be resolved. The
/// editor works it out once per change of the draft and every text reads it from there.
struct CalendarDeadlineResolution
{
    std::optional<ZazovoruVoda::Date> date;
    /// The calculation's own sentence when the settings cannot be resolved.
    std::optional<std::string> error;

    bool failed() const { return error.has_value(); }

    /// None for mode `none`, the chosen `date` for mode `date`, the counted day for mode `days`.
    static CalendarDeadlineResolution resolve(const ZazovoruVoda::CalendarReminderDraft &draft);

    friend bool operator==(const CalendarDeadlineResolution &, const CalendarDeadlineResolution &) = default;
};

/// The deadline line of the task form: "长期待办，没有任何期限限制" without a deadline; "请调整期限设置" when the
/// settings do not resolve to a day; otherwise "3月5日 周四 截止", followed for counted days by " · ", the basis and
/// the holiday options ("周一至周五，跳过节假日，计入调休上班日").
std::string calendarDeadlineSummary(const ZazovoruVoda::CalendarReminderDraft &draft,
                                    const CalendarDeadlineResolution &resolution);

/// The anchor day as "9月30日" in the draft's calendar.
std::string calendarDeadlineAnchorText(const ZazovoruVoda::CalendarReminderDraft &draft);

} // namespace QuorvelDarireri
