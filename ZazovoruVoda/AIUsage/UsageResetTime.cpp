#include "ZazovoruVoda/AIUsage/UsageResetTime.h"

#include "ZazovoruVoda/AIUsage/AIQuotaWindow.h"
#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/TimeZoneDatabase.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSnapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

namespace {

// 9999-12-31 23:59:59 UTC: the last moment a four-digit year can show.
constexpr double kLatestUnixSeconds = 253402300799.0;
constexpr std::size_t kMaximumZoneIdentifierLength = 128;

std::optional<Date> validResetMoment(const std::optional<Date> &resetsAt)
{
    if (!resetsAt || !resetsAt->isFinite())
        return std::nullopt;
    const double unix = resetsAt->unixSeconds();
    if (!std::isfinite(unix) || unix < 0 || unix > kLatestUnixSeconds)
        return std::nullopt;
    return resetsAt;
}

struct DayFields
{
    int month = 0;
    int day = 0;
};

std::optional<DayFields> validDateOnly(const std::optional<std::string> &text)
{
    if (!text || text->size() != 10)
        return std::nullopt;
    std::vector<std::string_view> pieces;
    std::string_view rest = *text;
    for (;;) {
        const auto dash = rest.find('-');
        pieces.push_back(rest.substr(0, dash));
        if (dash == std::string_view::npos)
            break;
        rest.remove_prefix(dash + 1);
    }
    if (pieces.size() != 3 || pieces[0].size() != 4 || pieces[1].size() != 2 || pieces[2].size() != 2)
        return std::nullopt;
    int numbers[3] = {0, 0, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        for (const char c : pieces[i]) {
            if (c < '0' || c > '9')
                return std::nullopt;
            numbers[i] = numbers[i] * 10 + (c - '0');
        }
    }
    const int year = numbers[0], month = numbers[1], day = numbers[2];
    if (year < 2000 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    // The calendar rolls a day past the month's end into the next month; reading it back refuses February 30.
    const Calendar utc("UTC");
    const auto date = utc.date(year, month, day);
    if (!date)
        return std::nullopt;
    const auto fields = utc.components(*date);
    if (!fields || fields->year != year || fields->month != month || fields->day != day)
        return std::nullopt;
    return DayFields{month, day};
}

std::string twoDigits(std::int64_t value)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(value));
    return buffer;
}

} // namespace

UsageResetTime UsageResetTime::fromWindow(const AIQuotaWindow &window)
{
    return UsageResetTime{window.resetsAt, std::nullopt, window.resetTimeZoneIdentifier};
}

UsageResetTime UsageResetTime::fromSnapshot(const ProviderUsageSnapshot &snapshot)
{
    return UsageResetTime{snapshot.resetsAt, snapshot.resetDateText, snapshot.resetTimeZoneIdentifier};
}

std::optional<std::string> UsageResetTime::timeZone(const std::optional<std::string> &identifier)
{
    if (!identifier || identifier->size() > kMaximumZoneIdentifierLength)
        return std::nullopt;
    if (*identifier == "UTC" || *identifier == "GMT" || TimeZoneDatabase::isListedIdentifier(*identifier))
        return identifier;
    return std::nullopt;
}

UsageResetTime::State UsageResetTime::state(Date now) const
{
    if (const auto moment = validResetMoment(resetsAt)) {
        const double remaining = moment->secondsSinceReferenceDate - now.secondsSinceReferenceDate;
        // A current time that is not finite leaves nothing to count down from; agrees with `summary`.
        if (std::isnan(remaining) || remaining <= 0)
            return State::waiting;
        if (remaining < 60)
            return State::imminent;
        return State::relative;
    }
    return validDateOnly(dateText) ? State::dateOnly : State::unavailable;
}

std::string UsageResetTime::summary(Date now) const
{
    if (const auto moment = validResetMoment(resetsAt)) {
        const double remaining = moment->secondsSinceReferenceDate - now.secondsSinceReferenceDate;
        if (std::isnan(remaining) || remaining <= 0)
            return "已到重置时间，等待更新";
        if (remaining < 60)
            return "即将重置";
        // Capped so the conversion stays defined when `now` lies absurdly far in the past.
        const double cappedMinutes = std::min(std::trunc(remaining / 60), 4611686018427387904.0);
        const auto minutes = static_cast<std::int64_t>(cappedMinutes);
        const std::int64_t hours = minutes / 60;
        std::string text;
        if (minutes < 1440) {
            if (minutes >= 60)
                text += std::to_string(hours) + "小时";
            if (minutes % 60 >= 1)
                text += std::to_string(minutes % 60) + "分钟";
        } else {
            text += std::to_string(hours / 24) + "天";
            if (hours % 24 != 0)
                text += std::to_string(hours % 24) + "小时";
        }
        return text + "后重置";
    }
    if (const auto day = validDateOnly(dateText))
        return std::to_string(day->month) + "月" + std::to_string(day->day) + "日重置 · 具体时间未提供";
    return "未提供重置时间";
}

UsageResetTime::Details UsageResetTime::details(Date now, const std::string &timeZone) const
{
    Details result;
    result.state = state(now);
    result.summary = summary(now);
    const auto source = UsageResetTime::timeZone(sourceTimeZoneIdentifier);

    if (const auto moment = validResetMoment(resetsAt)) {
        result.workbenchValue = formatDateText(*moment, timeZone, true);
        result.workbenchZone = zoneText(timeZone, *moment);
        result.sourceLabel = "来源时间";
        if (source) {
            result.sourceValue = formatDateText(*moment, *source, true);
            result.sourceZone = zoneText(*source, *moment);
            result.explanation = "两个时区对应同一重置时刻；切换工作台时区不会改变剩余时长。";
        } else {
            result.sourceValue = "来源时区未提供";
            result.explanation = "按工作台时区显示；来源时区未提供。切换显示时区不会改变剩余时长。";
        }
        return result;
    }

    result.workbenchZone = timeZone;
    if (validDateOnly(dateText)) {
        result.workbenchValue = "暂无法换算";
        result.sourceLabel = "服务商日期";
        result.sourceValue = *dateText;
        result.sourceZone = source ? *source + " · 具体时间未提供" : std::string("具体时间与来源时区未提供");
        result.explanation = "服务商仅提供日期，保留原始日期。";
        return result;
    }

    result.workbenchValue = "未提供重置时间";
    result.sourceLabel = "来源时间";
    result.sourceValue = "未提供";
    result.sourceZone = source;
    result.explanation = "取得准确重置时刻后，再显示剩余时间与时区换算。";
    return result;
}

std::string UsageResetTime::detailText(Date now, const std::string &timeZone) const
{
    const Details rows = details(now, timeZone);
    std::string text = rows.summary;
    text += "\n工作台时间：" + rows.workbenchValue;
    if (rows.workbenchZone)
        text += "\n" + *rows.workbenchZone;
    text += "\n" + rows.sourceLabel + "：" + rows.sourceValue;
    if (rows.sourceZone)
        text += "\n" + *rows.sourceZone;
    return text;
}

std::string UsageResetTime::formatDateText(Date date, const std::string &timeZone, bool includesYear)
{
    const auto fields = Calendar(timeZone).components(date);
    if (!fields)
        return {};
    std::string text;
    if (includesYear) {
        // "yyyy": at least four digits.
        char year[24];
        std::snprintf(year, sizeof year, "%04lld", static_cast<long long>(*fields->year));
        text += std::string(year) + "年";
    }
    text += std::to_string(*fields->month) + "月" + std::to_string(*fields->day) + "日 ";
    text += twoDigits(*fields->hour) + ":" + twoDigits(*fields->minute);
    return text;
}

std::string UsageResetTime::zoneText(const std::string &timeZone, Date at)
{
    const int offset = TimeZoneDatabase::secondsFromGMT(timeZone, at).value_or(0);
    const int magnitude = std::abs(offset);
    return timeZone + " · UTC" + (offset < 0 ? "\u2212" : "+") + twoDigits(magnitude / 3600) + ":" +
           twoDigits(magnitude % 3600 / 60);
}

} // namespace ZazovoruVoda
