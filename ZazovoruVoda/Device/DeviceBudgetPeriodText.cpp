#include "ZazovoruVoda/Device/DeviceBudgetPeriodText.h"

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/WorkbenchDateText.h"

namespace ZazovoruVoda {

std::string DeviceBudgetPeriodText::range(const DeviceTrafficSummary &summary, bool includingYear)
{
    const Calendar calendar = Calendar::isKnownTimeZone(summary.timeZoneIdentifier)
                                  ? Calendar(summary.timeZoneIdentifier)
                                  : Calendar::current();
    return WorkbenchDateText::range(summary.periodStart, summary.periodEnd.addingSeconds(-1), calendar, includingYear);
}

std::string DeviceBudgetPeriodText::note(const DeviceTrafficSummary &summary, bool custom)
{
    if (summary.measuredAt < summary.periodStart)
        return "此期间尚未开始。\n开始日期 00:00 起计入统计。";
    if (summary.measuredAt >= summary.periodEnd)
        return "此期间已结束，保留已记录的统计。\n不再发送额度提醒。";
    if (custom)
        return "包含结束日期当天。\n次日 00:00 结束统计，不自动重复。";
    return "结束日期当天计入。\n次日 00:00 进入下一周期。";
}

} // namespace ZazovoruVoda
