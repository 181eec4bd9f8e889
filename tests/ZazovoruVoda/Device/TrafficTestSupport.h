#pragma once

#include "ZazovoruVoda/Device/DeviceMonitoringValidationError.h"
#include "ZazovoruVoda/Device/DeviceNetworkLedgerError.h"
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/DeviceDateInterval.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <ostream>
#include <string>

namespace ZazovoruVodaTests {

/// An instant given by its UTC wall-clock time, computed without any calendar code under test.
inline ZazovoruVoda::Date utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, double second = 0)
{
    using namespace std::chrono;
    const sys_days days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
    const double unix =
        static_cast<double>(days.time_since_epoch().count()) * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
    return ZazovoruVoda::Date::fromUnixSeconds(unix);
}

/// The day key `offset` days after the given UTC date, computed without any calendar code under test.
inline std::string dayKeyAfter(int year, unsigned month, unsigned day, int offset)
{
    using namespace std::chrono;
    const year_month_day date{sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}} +
                              days{offset}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

/// "2025-03-05 14:30:00Z" (fractions dropped), or the raw number for instants outside the ordinary range.
inline std::string utcText(ZazovoruVoda::Date date)
{
    const double unix = date.unixSeconds();
    if (!std::isfinite(unix) || std::fabs(unix) > 1e12)
        return std::to_string(date.secondsSinceReferenceDate);
    const std::time_t seconds = static_cast<std::time_t>(std::floor(unix));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%SZ", &parts);
    return text;
}

/// How a check ended, as one comparable word: "ok", the error case, or "decoding <kind> at <path>".
template <class Action> std::string deviceOutcome(Action &&action)
{
    using namespace ZazovoruVoda;
    try {
        action();
        return "ok";
    } catch (const DeviceNetworkLedgerError &error) {
        return error.message() == "网络记录包含无效的日期、覆盖时长或间隔计数。" ? "invalidFields" : "wrong message";
    } catch (const DeviceMonitoringValidationError &error) {
        const char *kinds[] = {"invalidBudget",   "invalidWarning",  "invalidTemperature",
                               "invalidDuration", "invalidCooldown", "invalidCycleDates"};
        return kinds[static_cast<int>(error.kind())];
    } catch (const DecodingError &error) {
        const char *kinds[] = {"dataCorrupted", "keyNotFound", "valueNotFound", "typeMismatch"};
        return std::string("decoding ") + kinds[static_cast<int>(error.kind())] + " at " + error.codingPath();
    } catch (const Error &error) {
        return "other: " + error.message();
    }
}

} // namespace ZazovoruVodaTests

namespace ZazovoruVoda {

inline void PrintTo(const Date &date, std::ostream *out)
{
    *out << ZazovoruVodaTests::utcText(date);
}

inline void PrintTo(const DeviceDateInterval &interval, std::ostream *out)
{
    *out << "[" << ZazovoruVodaTests::utcText(interval.start) << ", " << ZazovoruVodaTests::utcText(interval.end)
         << ")";
}

} // namespace ZazovoruVoda
