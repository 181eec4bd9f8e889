#include "ZazovoruVoda/Calendar/ReminderDeadlineMode.h"

namespace ZazovoruVoda {

std::string_view title(ReminderDeadlineMode mode)
{
    switch (mode) {
    case ReminderDeadlineMode::none:
        return "无期限";
    case ReminderDeadlineMode::date:
        return "指定日期";
    case ReminderDeadlineMode::days:
        return "指定天数";
    }
    return {};
}

} // namespace ZazovoruVoda
