#pragma once

#include "ZazovoruVoda/Device/DeviceBudgetPeriod.h"
#include "ZazovoruVoda/Device/DeviceTrafficScope.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace QuorvelDarireri::NetworkTrafficText {

/// The calendar the network pages count days in: the ledger's zone, or the machine's when the zone is unknown.
ZazovoruVoda::DeviceCalendar calendar(const std::string &timeZoneIdentifier);

/// A byte count in the traffic pages' decimal units ("0 B", "1.5 GB"); "—" for none.
QString bytes(std::optional<std::uint64_t> bytes);
/// `a + b`, held at the largest 64-bit value instead of wrapping.
std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b);
/// "1 天 2 小时", "3 小时 4 分钟", "5 分钟", "6 秒"; a negative duration counts as 0.
QString duration(double seconds);
/// Bytes per second in steps of 1000 ("512 B/s", "1.5 KB/s", "12 MB/s"); "—" for none, negative or not finite.
QString rate(std::optional<double> bytesPerSecond);

/// "5月7日": month and day without leading zeros.
QString monthDay(ZazovoruVoda::Date date, const ZazovoruVoda::DeviceCalendar &calendar);
/// "2026年05月07日".
QString fullDate(ZazovoruVoda::Date date, const ZazovoruVoda::DeviceCalendar &calendar);
/// "5月7日 周四".
QString monthDayWeekday(ZazovoruVoda::Date date, const ZazovoruVoda::DeviceCalendar &calendar);
/// "5/7".
QString shortMonthDay(ZazovoruVoda::Date date, const ZazovoruVoda::DeviceCalendar &calendar);
/// "2026年5月".
QString yearMonth(ZazovoruVoda::Date date, const ZazovoruVoda::DeviceCalendar &calendar);
/// Both month-day texts joined by "–", each led by its year when `withYear` or when the years differ.
QString range(ZazovoruVoda::Date start, ZazovoruVoda::Date end, const ZazovoruVoda::DeviceCalendar &calendar,
              bool withYear);
/// Days from Monday (0) to Sunday (6) of the date in the calendar; none when the calendar cannot tell.
std::optional<int> weekdayFromMonday(ZazovoruVoda::Date date, const ZazovoruVoda::DeviceCalendar &calendar);
/// Whole calendar days from one start of day to another (rounded, so a daylight-saving day counts as one).
std::int64_t daysBetween(ZazovoruVoda::Date from, ZazovoruVoda::Date to);

/// "每日", "每周", "每月", "每季", "每年", "自定义日期".
QString cycleName(ZazovoruVoda::DeviceBudgetPeriod period);
/// "全部网络", "Wi-Fi", "有线网络".
QString scopeName(ZazovoruVoda::DeviceTrafficScope scope);
/// A budget limit: "%.2f" without trailing zeros or point, then " GB".
QString budgetGB(double limitGB);

} // namespace QuorvelDarireri::NetworkTrafficText
