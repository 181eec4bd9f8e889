/*
 * Checks how an instant and a zone identifier become clock text: the offset from UTC, the labelled
 * zone name and the formatted time. The offset belongs to the instant as well as the zone, so a
 * winter and a summer instant run through the cases. An unknown zone gets a fixed "unavailable"
 * text as offset or label, but formatting falls back to the system zone. The tests of that
 * fallback replace the default zone for a scope and expect the next formatting to follow.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchContextClock.h"

#include "Support/ScopedDefaultTimeZone.h"

#include <gtest/gtest.h>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::Date;

// 2026-01-01 00:05:00 UTC and 2026-07-03 12:00:00 UTC.
constexpr Date kWinter = Date::fromUnixSeconds(1767225900);
// In July New York is on summer time (UTC−4), while Chatham, in the southern hemisphere, is on its
// standard UTC+12:45.
constexpr Date kSummer = Date::fromUnixSeconds(1783080000);

struct OffsetCase
{
    const char *zone;
    Date at;
    const char *expected;
};

TEST(WorkbenchContextClockTest, OffsetTextsUseTrueMinusAndMinutesOnlyWhenPresent)
{
    const OffsetCase cases[] = {
        {"Asia/Shanghai", kWinter, "UTC+8"},
        {"America/New_York", kWinter, "UTC\u22125"},
        {"America/New_York", kSummer, "UTC\u22124"},
        {"Asia/Kolkata", kWinter, "UTC+5:30"},
        {"Pacific/Chatham", kSummer, "UTC+12:45"},
        {"Asia/Kathmandu", kWinter, "UTC+5:45"},
        {"America/St_Johns", kWinter, "UTC\u22123:30"},
        {"UTC", kWinter, "UTC+0"},
        {"GMT", kSummer, "UTC+0"},
        {"Invalid/Nowhere", kWinter, "时区不可用"},
        {"", kWinter, "时区不可用"},
    };
    for (const auto &row : cases)
        EXPECT_EQ(WorkbenchContextClock::utcOffsetText(row.zone, row.at), row.expected) << row.zone;
    EXPECT_EQ(WorkbenchContextClock::utcOffsetText("America/New_York", kWinter).find('-'), std::string::npos)
        << "never a hyphen-minus";
}

TEST(WorkbenchContextClockTest, ZoneLabelsUseFixedNamesThenLocalisedLocationNames)
{
    EXPECT_EQ(WorkbenchContextClock::timeZoneLabel("America/New_York", kWinter), "纽约 · UTC\u22125");
    EXPECT_EQ(WorkbenchContextClock::timeZoneLabel("America/New_York", kSummer), "纽约 · UTC\u22124");
    EXPECT_EQ(WorkbenchContextClock::timeZoneLabel("Asia/Shanghai", kWinter), "上海 · UTC+8");
    EXPECT_EQ(WorkbenchContextClock::timeZoneLabel("Europe/London", kSummer), "伦敦 · UTC+1");
    EXPECT_EQ(WorkbenchContextClock::timeZoneLabel("Asia/Tokyo", kWinter), "东京 · UTC+9");
    EXPECT_EQ(WorkbenchContextClock::timeZoneLabel("UTC", kWinter), "世界协调时 · UTC+0");
    EXPECT_EQ(WorkbenchContextClock::timeZoneLabel("Invalid/Nowhere", kWinter), "时区不可用");
    // For these zones only the form of the name is checked, not its wording.
    for (const char *zone : {"America/Los_Angeles", "America/Atikokan", "Europe/Berlin", "Asia/Calcutta",
                             "Australia/Adelaide", "Pacific/Chatham"}) {
        const std::string label = WorkbenchContextClock::timeZoneLabel(zone, kWinter);
        // The name is what precedes the separator: "纽约 · UTC−5" gives "纽约". Without a separator
        // the whole label is examined.
        const std::string name = label.substr(0, label.find(" · "));
        EXPECT_EQ(name.find('/'), std::string::npos) << label;
        EXPECT_EQ(name.find('_'), std::string::npos) << label;
        EXPECT_FALSE(name.empty()) << zone;
        // Common Han characters start with a UTF-8 byte from 0xE4 up, Latin letters lie below
        // 0x80. The cast matters where char is signed, as the byte would otherwise be negative.
        EXPECT_GE(static_cast<unsigned char>(name.front()), 0xE4) << "a Han name, not the identifier: " << label;
    }
}

TEST(WorkbenchContextClockTest, FourClockPatternsInZhCn)
{
    // 13:05:09 in Shanghai.
    const Date at = Date::fromUnixSeconds(1767243909);
    // The flags are twelve-hour clock, then seconds.
    const std::pair<std::pair<bool, bool>, const char *> cases[] = {
        {{true, false}, "下午 1:05"},
        {{true, true}, "下午 1:05:09"},
        {{false, false}, "13:05"},
        {{false, true}, "13:05:09"},
    };
    for (const auto &[flags, expected] : cases) {
        EXPECT_EQ(WorkbenchContextClock::format(WorkbenchContextClock::clockPattern(flags.first, flags.second),
                                                "Asia/Shanghai", at),
                  expected);
    }
    // 00:05 UTC is 19:05 of the day before in New York.
    EXPECT_EQ(WorkbenchContextClock::format("a h:mm", "America/New_York", kWinter), "下午 7:05");
}

TEST(WorkbenchContextClockTest, UnknownZoneFormatsInTheSystemZone)
{
    // Must outlive the checks below, which read the default zone it sets.
    const ZazovoruVodaTests::ScopedDefaultTimeZone zone("Europe/Berlin");
    EXPECT_EQ(WorkbenchContextClock::systemTimeZoneIdentifier(), "Europe/Berlin");
    // 00:05 UTC plus Berlin's winter hour.
    EXPECT_EQ(WorkbenchContextClock::format("HH:mm", "Invalid/Nowhere", kWinter), "01:05");
    EXPECT_TRUE(WorkbenchContextClock::isKnownZone("UTC"));
    EXPECT_FALSE(WorkbenchContextClock::isKnownZone("Invalid/Nowhere"));
}

// The clocks keep their formatters from one second to the next; a change of the machine's zone still shows at the
// next formatting, in whichever pattern was used before.
TEST(WorkbenchContextClockTest, KeptFormattersFollowAChangeOfTheSystemZone)
{
    // Berlin comes back after Tokyo, so a formatter kept from the first row must be right again in
    // the third.
    const struct
    {
        const char *zone;
        const char *expected;
    } cases[] = {{"Europe/Berlin", "01:05"}, {"Asia/Tokyo", "09:05"}, {"Europe/Berlin", "01:05"}};
    for (const auto &row : cases) {
        // Made inside the loop body, so each row's zone is undone before the next one is set.
        const ZazovoruVodaTests::ScopedDefaultTimeZone zone(row.zone);
        EXPECT_EQ(WorkbenchContextClock::format("HH:mm", "Invalid/Nowhere", kWinter), row.expected) << row.zone;
        EXPECT_EQ(WorkbenchContextClock::format("HH:mm", "", kWinter), row.expected) << row.zone;
        // The same pattern as the fallback above: a formatter reused by pattern alone would give
        // the system zone's time here.
        EXPECT_EQ(WorkbenchContextClock::format("HH:mm", "America/New_York", kWinter), "19:05")
            << "a named zone keeps its own time";
    }
}

} // namespace
} // namespace QuorvelDarireri
