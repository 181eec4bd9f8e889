/*
 * Checks `UsageResetTime` mostly through tables of cases: the state and summary of a reset, the
 * date and zone texts, and the full details built from them. Most tests measure from one fixed
 * current time, `kNow`, so no result depends on the clock. The cases cover the order of choice as
 * well: a valid moment comes before a date text, and with neither the reset time is unavailable.
 * Shown texts are compared exactly, so a change of wording has to be made here too.
 */
#include "ZazovoruVoda/AIUsage/UsageResetTime.h"

#include "ZazovoruVoda/AIUsage/AIQuotaWindow.h"
#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSnapshot.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <utility>

using namespace ZazovoruVoda;
namespace UsageResetTimeTestCases {

using State = UsageResetTime::State;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The result is dereferenced without a check, so the arguments must name a date and time that
// exist.
Date utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return *Calendar("UTC").date(year, month, day, hour, minute, second);
}

// 2026-03-08 07:30 UTC: half an hour after New York moved its clocks forward (02:00 EST became 03:00 EDT).
const Date kReset = utc(2026, 3, 8, 7, 30);
// 6 days, 19 hours and 30 minutes before `kReset`, which the detail cases show as `6天19小时后重置`.
// Both are set while the program starts, and the tables below copy them, so they must stay above
// those tables.
const Date kNow = utc(2026, 3, 1, 12, 0);

// A reset with an exact moment and no date text; the zone is the source's and may be left out.
UsageResetTime moment(Date at, std::optional<std::string> zone = std::nullopt)
{
    return UsageResetTime{at, std::nullopt, std::move(zone)};
}

// --- state and summary of a reset moment -------------------------------------------------------------------------

struct CountdownCase
{
    const char *name;
    // Counted from `kNow`; a negative value is a moment already passed.
    double secondsAhead;
    State state;
    const char *summary;
};

// The states change at 0 and at 60 seconds: zero or less is waiting, anything below 60 is
// imminent, and 60 itself is relative. Values are cut, never rounded up, so 119.9 seconds is one
// minute. At most two units are shown and a zero unit is left out: 86400 + 3660 seconds is 1 day,
// 1 hour and 1 minute and drops the minute, while 3 days and 59 minutes shows only the days.
const CountdownCase kCountdownCases[] = {
    {"exactly now", 0, State::waiting, "已到重置时间，等待更新"},
    {"already passed", -3600, State::waiting, "已到重置时间，等待更新"},
    {"a fraction ahead", 0.001, State::imminent, "即将重置"},
    {"just under a minute", 59.9, State::imminent, "即将重置"},
    {"exactly a minute", 60, State::relative, "1分钟后重置"},
    {"minutes truncate", 119.9, State::relative, "1分钟后重置"},
    {"an hour, no minutes part", 3600, State::relative, "1小时后重置"},
    {"ninety minutes", 5400, State::relative, "1小时30分钟后重置"},
    {"last minute before a day", 86399, State::relative, "23小时59分钟后重置"},
    {"one day", 86400, State::relative, "1天后重置"},
    {"days and hours, no minutes", 86400 + 3660, State::relative, "1天1小时后重置"},
    {"days with zero hours", 3 * 86400 + 59 * 60, State::relative, "3天后重置"},
    {"many days", 40 * 86400 + 23 * 3600 + 59 * 60, State::relative, "40天23小时后重置"},
};

TEST(UsageResetTimeTest, CountdownOfAResetMoment)
{
    for (const auto &c : kCountdownCases) {
        SCOPED_TRACE(c.name);
        const UsageResetTime reset = moment(kNow.addingSeconds(c.secondsAhead));
        EXPECT_EQ(reset.state(kNow), c.state);
        EXPECT_EQ(reset.summary(kNow), c.summary);
    }
}

// --- moments that do not count ----------------------------------------------------------------------------------

struct MomentRangeCase
{
    const char *name;
    double unixSeconds;
    bool valid;
};

// Both ends of the range are accepted and one second beyond either is refused. NaN needs its own
// case because every ordering comparison with it is false, so a test for "below the low end or
// above the high end" alone would let it through.
const MomentRangeCase kMomentRangeCases[] = {
    {"1970-01-01 00:00:00", 0, true},      {"9999-12-31 23:59:59", 253402300799.0, true},
    {"one second before 1970", -1, false}, {"year 10000", 253402300800.0, false},
    {"not a number", kNaN, false},         {"infinite", kInfinity, false},
    {"minus infinity", -kInfinity, false},
};

TEST(UsageResetTimeTest, MomentOutsideTheShowableRangeCountsAsAbsent)
{
    // Compared with a current time long before, so a valid moment is always ahead.
    const Date now = Date::fromUnixSeconds(-1e10);
    for (const auto &c : kMomentRangeCases) {
        SCOPED_TRACE(c.name);
        const Date at = Date::fromUnixSeconds(c.unixSeconds);
        // The same moment is tried with and without a date text: a refused moment must fall back
        // to the date when there is one, and to unavailable when there is none.
        const UsageResetTime withDate{at, "2026-05-03", std::nullopt};
        const UsageResetTime alone{at, std::nullopt, std::nullopt};
        EXPECT_EQ(withDate.state(now), c.valid ? State::relative : State::dateOnly);
        EXPECT_EQ(alone.state(now), c.valid ? State::relative : State::unavailable);
        if (!c.valid) {
            EXPECT_EQ(withDate.summary(now), "5月3日重置 · 具体时间未提供");
            EXPECT_EQ(alone.summary(now), "未提供重置时间");
            // With nothing to convert, the workbench value repeats the summary's wording instead
            // of showing a date.
            EXPECT_EQ(alone.details(now, "Asia/Shanghai").workbenchValue, "未提供重置时间");
        }
    }
}

TEST(UsageResetTimeTest, MomentWinsOverDateText)
{
    // The moment is 5400 seconds ahead while the date text names a day in May, so the 90-minute
    // summary can only come from the moment.
    const UsageResetTime both{kNow.addingSeconds(5400), "2026-05-03", std::nullopt};
    EXPECT_EQ(both.state(kNow), State::relative);
    EXPECT_EQ(both.summary(kNow), "1小时30分钟后重置");
    // The label also tells the two apart: a date-only reset is labelled `服务商日期`.
    EXPECT_EQ(both.details(kNow, "UTC").sourceLabel, "来源时间");
}

// --- date-only texts -----------------------------------------------------------------------------------------------

struct DateOnlyCase
{
    const char *name;
    const char *text;
    const char *summary; // nullptr: the text is refused
};

// Years 2000 to 9999 are accepted, in the form of four, two and two digits joined by dashes. The
// misplaced dashes, the sign and the blank are all ten characters long, so a length check alone
// would not refuse them. The full-width digit makes ten characters but twelve bytes, so counting
// characters would not catch it either. Days are checked against the real calendar: February 29
// passes in 2024 and fails in 2025.
const DateOnlyCase kDateOnlyCases[] = {
    {"ordinary day", "2026-05-03", "5月3日重置 · 具体时间未提供"},
    {"two-digit month and day", "2026-12-31", "12月31日重置 · 具体时间未提供"},
    {"leap day", "2024-02-29", "2月29日重置 · 具体时间未提供"},
    {"earliest year", "2000-01-01", "1月1日重置 · 具体时间未提供"},
    {"latest year", "9999-12-31", "12月31日重置 · 具体时间未提供"},
    {"slash-separated", "2026/05/03", nullptr},
    {"two-digit year", "26-05-03", nullptr},
    {"February 30", "2026-02-30", nullptr},
    {"leap day of a common year", "2025-02-29", nullptr},
    {"April 31", "2026-04-31", nullptr},
    {"year 1999", "1999-12-31", nullptr},
    {"nine characters", "2026-5-03", nullptr},
    {"eleven characters", "2026-05-031", nullptr},
    {"full-width digit", "2026-05-0\xEF\xBC\x93", nullptr},
    {"month 13", "2026-13-01", nullptr},
    {"month 0", "2026-00-10", nullptr},
    {"day 0", "2026-05-00", nullptr},
    {"day 32", "2026-01-32", nullptr},
    {"dashes misplaced", "2026--0503", nullptr},
    {"sign in the year", "+026-05-03", nullptr},
    {"blank in the day", "2026-05- 3", nullptr},
    {"with a time", "2026-05-03T00:00", nullptr},
    {"empty", "", nullptr},
};

TEST(UsageResetTimeTest, DateOnlyTexts)
{
    for (const auto &c : kDateOnlyCases) {
        SCOPED_TRACE(c.name);
        // The text is always present here, even when empty, so the last case tests an empty string
        // and not an absent one.
        const UsageResetTime reset{std::nullopt, std::string(c.text), std::nullopt};
        if (c.summary) {
            EXPECT_EQ(reset.state(kNow), State::dateOnly);
            EXPECT_EQ(reset.summary(kNow), c.summary);
            const auto details = reset.details(kNow, "Asia/Shanghai");
            // A day without a time names no single moment, so it cannot be converted to the
            // workbench zone.
            EXPECT_EQ(details.workbenchValue, "暂无法换算");
            // Shown exactly as the provider gave it, never moved into another zone.
            EXPECT_EQ(details.sourceValue, c.text);
        } else {
            EXPECT_EQ(reset.state(kNow), State::unavailable);
            EXPECT_EQ(reset.summary(kNow), "未提供重置时间");
        }
    }
}

// --- source time zones ---------------------------------------------------------------------------------------------

struct ZoneIdentifierCase
{
    const char *name;
    std::optional<std::string> identifier;
    bool accepted;
};

// Names must match exactly, including case, and an offset such as `GMT+08:00` is not taken as a
// zone. The padded name is 13 + 116 = 129 characters, one past the limit its case name gives.
const ZoneIdentifierCase kZoneIdentifierCases[] = {
    {"UTC", "UTC", true},
    {"GMT", "GMT", true},
    {"Shanghai", "Asia/Shanghai", true},
    {"New York", "America/New_York", true},
    {"half-hour zone", "Asia/Kolkata", true},
    {"absent", std::nullopt, false},
    {"empty", "", false},
    {"misspelt", "Asia/Shangai", false},
    {"wrong case", "asia/shanghai", false},
    {"custom offset", "GMT+08:00", false},
    {"129 characters", std::string(129, 'A'), false},
    {"known name padded past 128", "Asia/Shanghai" + std::string(116, ' '), false},
};

TEST(UsageResetTimeTest, SourceTimeZoneIdentifiers)
{
    for (const auto &c : kZoneIdentifierCases) {
        SCOPED_TRACE(c.name);
        const auto zone = UsageResetTime::timeZone(c.identifier);
        // An accepted identifier comes back unchanged; every refused one gives the same empty
        // result as an absent one.
        if (c.accepted)
            EXPECT_EQ(zone, c.identifier);
        else
            EXPECT_EQ(zone, std::nullopt);
    }
}

TEST(UsageResetTimeTest, RefusedSourceZoneBehavesAsNone)
{
    // One zone is refused for its length and one for its spelling. Each is tried with a moment,
    // with a date only and with neither, since the three show a missing zone differently.
    for (const std::string &bad : {std::string(129, 'A'), std::string("Europe/Londn")}) {
        SCOPED_TRACE(bad);
        const auto withMoment = moment(kReset, bad).details(kNow, "Asia/Shanghai");
        EXPECT_EQ(withMoment.sourceValue, "来源时区未提供");
        // With a moment, the missing zone is reported in the source value, and the zone line
        // itself stays empty.
        EXPECT_EQ(withMoment.sourceZone, std::nullopt);
        const UsageResetTime dateOnly{std::nullopt, "2026-05-03", bad};
        // With a date only, the source value must keep the date, so the zone line reports what is
        // missing.
        EXPECT_EQ(dateOnly.details(kNow, "Asia/Shanghai").sourceZone, "具体时间与来源时区未提供");
        const UsageResetTime neither{std::nullopt, std::nullopt, bad};
        EXPECT_EQ(neither.details(kNow, "Asia/Shanghai").sourceZone, std::nullopt);
    }
}

// --- date and zone texts, across daylight-saving changes ----------------------------------------------------------

struct ZoneTextCase
{
    const char *name;
    const char *zone;
    // Needed for the zone text as well as the date text, because a zone's offset depends on the
    // moment.
    Date at;
    const char *dateText;
    const char *zoneText;
};

// New York goes from 01:59 at UTC−5 to 03:00 at UTC−4 within one minute. In autumn 05:30 and 06:30
// UTC both read 01:30 there, and only the offset tells them apart. Lord Howe moves by half an
// hour, from +11:00 to +10:30, so the minutes of an offset can change too. Negative offsets use
// the minus sign U+2212, not a hyphen, and a zero offset is written `+00:00`.
const ZoneTextCase kZoneTextCases[] = {
    {"Shanghai", "Asia/Shanghai", kReset, "2026年3月8日 15:30", "Asia/Shanghai · UTC+08:00"},
    {"New York just before spring forward", "America/New_York", utc(2026, 3, 8, 6, 59), "2026年3月8日 01:59",
     "America/New_York · UTC\u221205:00"},
    {"New York at spring forward", "America/New_York", utc(2026, 3, 8, 7, 0), "2026年3月8日 03:00",
     "America/New_York · UTC\u221204:00"},
    {"New York first 01:30 in autumn", "America/New_York", utc(2026, 11, 1, 5, 30), "2026年11月1日 01:30",
     "America/New_York · UTC\u221204:00"},
    {"New York second 01:30 in autumn", "America/New_York", utc(2026, 11, 1, 6, 30), "2026年11月1日 01:30",
     "America/New_York · UTC\u221205:00"},
    {"London in winter", "Europe/London", utc(2026, 1, 15, 8, 5), "2026年1月15日 08:05", "Europe/London · UTC+00:00"},
    {"London in summer", "Europe/London", utc(2026, 7, 15, 8, 5), "2026年7月15日 09:05", "Europe/London · UTC+01:00"},
    {"GMT", "GMT", utc(2026, 7, 15, 23, 59), "2026年7月15日 23:59", "GMT · UTC+00:00"},
    {"UTC at 1970", "UTC", utc(1970, 1, 1), "1970年1月1日 00:00", "UTC · UTC+00:00"},
    {"Kolkata half hour", "Asia/Kolkata", utc(2026, 12, 31, 20, 0), "2027年1月1日 01:30", "Asia/Kolkata · UTC+05:30"},
    {"St John's west with minutes", "America/St_Johns", utc(2026, 1, 10, 12, 0), "2026年1月10日 08:30",
     "America/St_Johns · UTC\u221203:30"},
    {"Lord Howe half-hour daylight saving", "Australia/Lord_Howe", utc(2026, 1, 10, 0, 0), "2026年1月10日 11:00",
     "Australia/Lord_Howe · UTC+11:00"},
    {"Lord Howe standard time", "Australia/Lord_Howe", utc(2026, 7, 10, 0, 0), "2026年7月10日 10:30",
     "Australia/Lord_Howe · UTC+10:30"},
    {"last showable second", "UTC", Date::fromUnixSeconds(253402300799.0), "9999年12月31日 23:59", "UTC · UTC+00:00"},
};

TEST(UsageResetTimeTest, DateAndZoneTexts)
{
    for (const auto &c : kZoneTextCases) {
        SCOPED_TRACE(c.name);
        // The last argument asks for the year; the next test covers the form without it.
        EXPECT_EQ(UsageResetTime::formatDateText(c.at, c.zone, true), c.dateText);
        EXPECT_EQ(UsageResetTime::zoneText(c.zone, c.at), c.zoneText);
    }
}

TEST(UsageResetTimeTest, DateTextWithoutYear)
{
    EXPECT_EQ(UsageResetTime::formatDateText(utc(2026, 1, 2, 3, 4), "UTC", false), "1月2日 03:04");
    // 16:00 UTC is midnight of the next day in Shanghai, so month and day must be taken after the
    // conversion. The step into 2027 does not show in this form.
    EXPECT_EQ(UsageResetTime::formatDateText(utc(2026, 12, 31, 16, 0), "Asia/Shanghai", false), "1月1日 00:00");
}

// --- details and detail text -------------------------------------------------------------------------------------

struct DetailsCase
{
    const char *name;
    UsageResetTime reset;
    const char *workbenchZone;
    // Filled by position in the table, so reordering the fields of `Details` would put these texts
    // in the wrong places.
    UsageResetTime::Details details;
    // The lines are the summary, the workbench time, its zone, the source label with its value,
    // and the source zone. The last one is left out when there is none, which makes four lines
    // instead of five. The explanatory sentence is not part of this text.
    const char *detailText;
};

// The closing sentences of the details: the first two for a moment with and without a source zone,
// then one for a date only and one for neither. They are built at start-up and copied into the
// table below, so they must stay above it.
const std::string kBothZones = "两个时区对应同一重置时刻；切换工作台时区不会改变剩余时长。";
const std::string kNoSourceZone = "按工作台时区显示；来源时区未提供。切换显示时区不会改变剩余时长。";
const std::string kDateKept = "服务商仅提供日期，保留原始日期。";
const std::string kAwaiting = "取得准确重置时刻后，再显示剩余时间与时区换算。";

// In the first case 07:30 UTC is 15:30 in Shanghai and 03:30 in New York, already at UTC−4
// although `kNow` is still before the change: the offset belongs to the reset moment, not to the
// current time. Without a moment the workbench zone is shown by name alone, as there is nothing to
// take an offset from.
const DetailsCase kDetailsCases[] = {
    {"moment with a source zone across its daylight-saving change",
     moment(kReset, "America/New_York"),
     "Asia/Shanghai",
     {State::relative, "6天19小时后重置", "2026年3月8日 15:30", "Asia/Shanghai · UTC+08:00", "来源时间",
      "2026年3月8日 03:30", "America/New_York · UTC\u221204:00", kBothZones},
     "6天19小时后重置\n工作台时间：2026年3月8日 15:30\nAsia/Shanghai · UTC+08:00\n来源时间：2026年3月8日 03:30\n"
     "America/New_York · UTC\u221204:00"},
    {"moment without a source zone",
     moment(kReset),
     "Europe/London",
     {State::relative, "6天19小时后重置", "2026年3月8日 07:30", "Europe/London · UTC+00:00", "来源时间",
      "来源时区未提供", std::nullopt, kNoSourceZone},
     "6天19小时后重置\n工作台时间：2026年3月8日 07:30\nEurope/London · UTC+00:00\n来源时间：来源时区未提供"},
    {"moment already passed",
     moment(kNow, "UTC"),
     "UTC",
     {State::waiting, "已到重置时间，等待更新", "2026年3月1日 12:00", "UTC · UTC+00:00", "来源时间",
      "2026年3月1日 12:00", "UTC · UTC+00:00", kBothZones},
     "已到重置时间，等待更新\n工作台时间：2026年3月1日 12:00\nUTC · UTC+00:00\n来源时间：2026年3月1日 12:00\nUTC · "
     "UTC+00:00"},
    {"date only with a source zone",
     UsageResetTime{std::nullopt, "2026-05-03", "America/Los_Angeles"},
     "Asia/Shanghai",
     {State::dateOnly, "5月3日重置 · 具体时间未提供", "暂无法换算", "Asia/Shanghai", "服务商日期", "2026-05-03",
      "America/Los_Angeles · 具体时间未提供", kDateKept},
     "5月3日重置 · 具体时间未提供\n工作台时间：暂无法换算\nAsia/Shanghai\n服务商日期：2026-05-03\n"
     "America/Los_Angeles · 具体时间未提供"},
    {"date only without a source zone",
     UsageResetTime{std::nullopt, "2026-05-03", std::nullopt},
     "Asia/Shanghai",
     {State::dateOnly, "5月3日重置 · 具体时间未提供", "暂无法换算", "Asia/Shanghai", "服务商日期", "2026-05-03",
      "具体时间与来源时区未提供", kDateKept},
     "5月3日重置 · "
     "具体时间未提供\n工作台时间：暂无法换算\nAsia/Shanghai\n服务商日期：2026-05-03\n具体时间与来源时区未提供"},
    {"neither, with a source zone",
     UsageResetTime{std::nullopt, std::nullopt, "Asia/Tokyo"},
     "Asia/Shanghai",
     {State::unavailable, "未提供重置时间", "未提供重置时间", "Asia/Shanghai", "来源时间", "未提供", "Asia/Tokyo",
      kAwaiting},
     "未提供重置时间\n工作台时间：未提供重置时间\nAsia/Shanghai\n来源时间：未提供\nAsia/Tokyo"},
    {"neither, four lines",
     UsageResetTime{},
     "Asia/Shanghai",
     {State::unavailable, "未提供重置时间", "未提供重置时间", "Asia/Shanghai", "来源时间", "未提供", std::nullopt,
      kAwaiting},
     "未提供重置时间\n工作台时间：未提供重置时间\nAsia/Shanghai\n来源时间：未提供"},
};

TEST(UsageResetTimeTest, DetailsAndDetailText)
{
    for (const auto &c : kDetailsCases) {
        SCOPED_TRACE(c.name);
        // The current time is the same for every row, so only the reset and the workbench zone
        // decide the result.
        EXPECT_EQ(c.reset.details(kNow, c.workbenchZone), c.details);
        EXPECT_EQ(c.reset.detailText(kNow, c.workbenchZone), c.detailText);
    }
}

TEST(UsageResetTimeTest, WorkbenchZoneChangesTheShownTimeNotTheCountdown)
{
    // The same moment and current time are read through two workbench zones, so a difference can
    // only come from the zone.
    const UsageResetTime reset = moment(kReset, "UTC");
    const auto shanghai = reset.details(kNow, "Asia/Shanghai");
    const auto newYork = reset.details(kNow, "America/New_York");
    EXPECT_EQ(shanghai.summary, newYork.summary);
    EXPECT_EQ(shanghai.sourceValue, newYork.sourceValue);
    // 07:30 UTC at the summer offset of −4 hours.
    EXPECT_EQ(newYork.workbenchValue, "2026年3月8日 03:30");
    EXPECT_NE(shanghai.workbenchValue, newYork.workbenchValue);
}

// --- building from readings ----------------------------------------------------------------------------------------

TEST(UsageResetTimeTest, FromQuotaWindowAndProviderReading)
{
    AIQuotaWindow window;
    window.resetsAt = kReset;
    window.resetTimeZoneIdentifier = "America/New_York";
    // The extra parentheses are required: the preprocessor does not treat braces as grouping and
    // would split the macro's arguments at the commas inside them.
    EXPECT_EQ(UsageResetTime::fromWindow(window), (UsageResetTime{kReset, std::nullopt, "America/New_York"}));

    ProviderUsageSnapshot snapshot;
    snapshot.resetDateText = "2026-05-03";
    snapshot.resetTimeZoneIdentifier = "Asia/Shanghai";
    EXPECT_EQ(UsageResetTime::fromSnapshot(snapshot), (UsageResetTime{std::nullopt, "2026-05-03", "Asia/Shanghai"}));
    // The date text is still set, so this also shows that a snapshot carrying both gives the
    // countdown of the moment.
    snapshot.resetsAt = kReset;
    EXPECT_EQ(UsageResetTime::fromSnapshot(snapshot).state(kNow), State::relative);
}

} // namespace

} // namespace UsageResetTimeTestCases
