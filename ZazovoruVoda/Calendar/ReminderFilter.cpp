#include "ZazovoruVoda/Calendar/ReminderFilter.h"

namespace ZazovoruVoda {

std::string_view title(ReminderFilter filter)
{
    switch (filter) {
    case ReminderFilter::day:
        return "当天";
    case ReminderFilter::all:
        return "全部";
    case ReminderFilter::undated:
        return "未定日期";
    case ReminderFilter::completed:
        return "已完成";
    }
    return {};
}

} // namespace ZazovoruVoda
