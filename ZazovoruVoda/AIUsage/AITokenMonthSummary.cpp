#include "ZazovoruVoda/AIUsage/AITokenMonthSummary.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/AIDecimalText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace ZazovoruVoda {
namespace {

constexpr double kSecondsPerDay = 86400;
constexpr std::int64_t kKeptMonthsBeforeCurrent = 119;

struct YearMonth
{
    std::int64_t year;
    std::int64_t month; // 1-12
};

// Proleptic Gregorian conversions (days since 1970-01-01), exact over the whole range a ledger accepts; a month
// is the same in UTC for every reader, so no time-zone database is involved.
YearMonth yearMonthOfDays(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month};
}

std::int64_t daysOfFirst(YearMonth ym)
{
    const std::int64_t year = ym.year - (ym.month <= 2 ? 1 : 0);
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (ym.month > 2 ? ym.month - 3 : ym.month + 9) + 2) / 5;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::optional<YearMonth> checkedYearMonth(Date date)
{
    const double unix = date.unixSeconds();
    if (!std::isfinite(unix) || unix < 0 || unix > 1e11)
        return std::nullopt;
    return yearMonthOfDays(static_cast<std::int64_t>(std::floor(unix / kSecondsPerDay)));
}

Date dateOf(YearMonth ym)
{
    return Date::fromUnixSeconds(static_cast<double>(daysOfFirst(ym)) * kSecondsPerDay);
}

bool addFits(std::int64_t a, std::int64_t b, std::int64_t &sum)
{
    return !__builtin_add_overflow(a, b, &sum);
}

} // namespace

std::string AITokenMonthSummary::id() const
{
    return std::string(rawValue(provider)) + ":" + shortestDecimalText(month.unixSeconds());
}

std::string AITokenMonthSummary::title() const
{
    const auto ym = checkedYearMonth(month);
    const std::int64_t year = ym ? ym->year : 0;
    const std::int64_t number = ym ? ym->month : 0;
    return std::to_string(year) + "年" + std::to_string(number) + "月";
}

bool AITokenMonthSummary::precedes(const AITokenMonthSummary &a, const AITokenMonthSummary &b)
{
    if (a.month != b.month)
        return a.month < b.month;
    return rawValue(a.provider) < rawValue(b.provider);
}

Date AITokenMonthSummary::monthStart(Date date)
{
    const auto ym = checkedYearMonth(date);
    if (!ym)
        throw AIUsageError::invalid("Token 月度日期超出支持范围。");
    return dateOf(*ym);
}

AITokenCounts AITokenMonthSummary::addingCounts(const AITokenCounts &a, const AITokenCounts &b)
{
    const auto fail = [] { throw AIUsageError::invalid("Token 月度汇总超出支持范围。"); };
    const std::int64_t left[] = {a.input, a.output, a.cacheRead, a.cacheWrite};
    const std::int64_t right[] = {b.input, b.output, b.cacheRead, b.cacheWrite};
    std::int64_t sums[4] = {};
    for (int i = 0; i < 4; ++i)
        if (left[i] < 0 || right[i] < 0 || !addFits(left[i], right[i], sums[i]))
            fail();
    std::int64_t total = 0;
    for (std::int64_t sum : sums)
        if (!addFits(total, sum, total))
            fail();
    AITokenCounts result;
    result.input = sums[0];
    result.output = sums[1];
    result.cacheRead = sums[2];
    result.cacheWrite = sums[3];
    return result;
}

std::vector<AITokenMonthSummary> AITokenMonthSummary::archiving(const std::vector<AITokenMonthSummary> &existing,
                                                                const std::vector<AITokenRecord> &records, Date now)
{
    std::unordered_map<std::string, AITokenMonthSummary> byId;
    for (const auto &summary : existing)
        byId[summary.id()] = summary;

    for (const auto &record : records) {
        AITokenMonthSummary key;
        key.provider = record.provider;
        key.month = monthStart(record.timestamp);
        auto [it, inserted] = byId.try_emplace(key.id(), key);
        AITokenMonthSummary &summary = it->second;
        summary.tokens = addingCounts(summary.tokens, record.tokens);
        if (summary.recordCount == std::numeric_limits<std::int64_t>::max())
            throw AIUsageError::invalid("Token 月度记录数超出支持范围。");
        summary.recordCount += 1;
    }

    const Date latest = monthStart(now);
    const auto latestMonth = checkedYearMonth(latest);
    const std::int64_t index = latestMonth->year * 12 + (latestMonth->month - 1) - kKeptMonthsBeforeCurrent;
    const YearMonth earliestMonth{index >= 0 ? index / 12 : (index - 11) / 12, ((index % 12) + 12) % 12 + 1};
    const Date earliest = dateOf(earliestMonth);
    if (!earliest.isFinite())
        throw AIUsageError::invalid("Token 月度保留范围无效。");

    std::vector<AITokenMonthSummary> kept;
    for (auto &[id, summary] : byId)
        if (summary.month >= earliest && summary.month <= latest)
            kept.push_back(std::move(summary));
    std::sort(kept.begin(), kept.end(), precedes);
    return kept;
}

AITokenMonthSummary AITokenMonthSummary::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    AITokenMonthSummary summary;
    summary.provider = reader.required<AIProvider>("provider");
    summary.month = reader.required<Date>("month");
    summary.tokens = reader.required<AITokenCounts>("tokens");
    summary.recordCount = reader.required<std::int64_t>("recordCount");
    return summary;
}

Json AITokenMonthSummary::toJson() const
{
    return Json{{"provider", encodeJson(provider)},
                {"month", encodeJson(month)},
                {"tokens", tokens.toJson()},
                {"recordCount", recordCount}};
}

} // namespace ZazovoruVoda
