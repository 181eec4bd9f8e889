/*
 * Pins the exact text that UsageDatePresentation gives for an instant, a zone and, where it
 * matters, a location label or a locale. Expectations are literal strings, so a change in
 * separators, padding or offset style fails here. Two fixed instants half a year apart bring out
 * daylight saving, and one shortly after midnight UTC brings out the change of calendar day
 * between zones. The tests share no state and never read the current time.
 */
#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace UsageDatePresentationTestCases {

TEST(UsageDatePresentationTest, ZoneCaptionsWriteTheirOffsetAsTheUsageViewsShowIt)
{
    // 2026-07-01 12:00:00 UTC: northern summer, southern winter.
    const Date summer = Date::fromUnixSeconds(1782907200);
    // Half a year from the other instant, so a zone with daylight saving must show two offsets: St
    // John's is GMT−3:30 here and GMT−2:30 in July.
    const Date winter = Date::fromUnixSeconds(1767268800); // 2026-01-01 12:00:00 UTC
    // Negative offsets use the minus sign U+2212, not an ASCII hyphen. Minutes appear only when
    // they are not zero, and an unknown zone keeps its name but is shown at GMT+0.
    const struct
    {
        const char *zone;
        Date at;
        const char *expected;
    } rows[] = {
        {"Asia/Shanghai", summer, "北京 · GMT+8 · Asia/Shanghai"},
        {"America/St_Johns", winter, "北京 · GMT\u22123:30 · America/St_Johns"},
        {"America/St_Johns", summer, "北京 · GMT\u22122:30 · America/St_Johns"},
        {"UTC", summer, "北京 · GMT+0 · UTC"},
        {"Asia/Kolkata", summer, "北京 · GMT+5:30 · Asia/Kolkata"},
        {"Asia/Kathmandu", summer, "北京 · GMT+5:45 · Asia/Kathmandu"},
        {"Europe/Berlin", summer, "北京 · GMT+2 · Europe/Berlin"},
        {"Not/AZone", summer, "北京 · GMT+0 · Not/AZone"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(UsageDatePresentation::zoneText(row.zone, "北京", row.at), row.expected) << row.zone;
}

TEST(UsageDatePresentationTest, TheClockTextIsTheWorkbenchDateAndTimeInTheZone)
{
    // Chosen so that zones disagree on the day: 01:05 UTC is 09:05 on 6 March at +8, but 20:05 on
    // 5 March at −5.
    const Date instant = Date::fromUnixSeconds(1772759100); // 2026-03-06 01:05:00 UTC
    EXPECT_EQ(UsageDatePresentation::clockText(instant, "Asia/Shanghai"), "2026年03月06日 09:05");
    EXPECT_EQ(UsageDatePresentation::clockText(instant, "America/New_York"), "2026年03月05日 20:05");
    EXPECT_EQ(
        UsageDatePresentation::clockAndZoneText(instant, "Asia/Shanghai", UsageDatePresentation::kDefaultLocation),
        "2026年03月06日 09:05 · 系统时间 · GMT+8 · Asia/Shanghai");
}

TEST(UsageDatePresentationTest, SkeletonTextsFollowTheLocaleInTheZone)
{
    const Date instant = Date::fromUnixSeconds(1772759100); // 2026-03-06 01:05:00 UTC
    // The skeleton picks the fields and the locale picks their order and the clock style: "jm"
    // gives 09:05 for zh_CN and 8:05 PM for en_US.
    const struct
    {
        const char *skeleton;
        const char *zone;
        const char *locale;
        const char *expected;
    } rows[] = {
        {"Md", "Asia/Shanghai", "zh_CN", "3/6"},
        {"Md", "America/New_York", "zh_CN", "3/5"},
        {"jm", "Asia/Shanghai", "zh_CN", "09:05"},
        {"jm", "America/New_York", "en_US", "8:05\u202fPM"},
        {"yMMMMEEEEd", "Asia/Shanghai", "zh_CN", "2026年3月6日星期五"},
        {"yMMMMEEEEd", "America/St_Johns", "zh_CN", "2026年3月5日星期四"},
    };
    for (const auto &row : rows) {
        std::string expected = row.expected;
        if (const auto at = expected.find("\\u202f"); at != std::string::npos)
            expected.replace(at, 6, "\u202f");
        EXPECT_EQ(UsageDatePresentation::templateText(instant, row.skeleton, row.zone, row.locale), expected)
            << row.skeleton << " " << row.zone;
    }
    EXPECT_EQ(UsageDatePresentation::templateText(Date::fromUnixSeconds(1e300), "Md", "UTC", "zh_CN"), "")
        << "a date beyond what can be stored has no text";
}

} // namespace UsageDatePresentationTestCases
