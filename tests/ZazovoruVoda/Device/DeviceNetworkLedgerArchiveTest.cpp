/*
 * Checks how DeviceNetworkLedger reads day keys, judges its archived months and folds old days
 * into them. archivedLedger() and addDays() build the starting ledgers, and deviceOutcome() turns
 * a check into text, "ok" or a short error name. The compaction tests fill a ledger past 400 live
 * days, call compact() and follow the oldest days into archivedMonths, with compactedThroughDay as
 * the mark between archive and live days. Once a fold brings the archive past 120 months, the
 * oldest month is dropped and olderHistoryExpired stays set.
 */
#include "ZazovoruVoda/Device/DeviceNetworkLedger.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include "TrafficTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::dayKeyAfter;
using ZazovoruVodaTests::deviceOutcome;
using ZazovoruVodaTests::utc;

namespace DeviceNetworkLedgerArchiveTestCases {

namespace {

// One byte sent, no samples and no excluded intervals are fixed, so a test varies just the
// received bytes and the coverage. Coverage decides whether a folded day counts as recorded.
DeviceNetworkDay recordedDay(std::uint64_t received, double covered)
{
    return DeviceNetworkDay{received, 1, covered, std::nullopt, std::nullopt, 0};
}

/// A ledger whose February 2025 is archived and whose live days run from 1 March on.
DeviceNetworkLedger archivedLedger()
{
    DeviceNetworkLedger ledger(utc(2025, 1, 1));
    // The mark has to be set along with the month below, since archived months without it are
    // refused. It equals the month's last day, and the first live day follows it directly.
    ledger.compactedThroughDay = "2025-02-28";
    ledger.archivedMonths["2025-02"] = DeviceNetworkMonth{
        DeviceNetworkDay{100, 50, 3600, utc(2025, 2, 1), utc(2025, 2, 28, 23), 2}, "2025-02-01", "2025-02-28", 20};
    ledger.days["2025-03-01"] = recordedDay(10, 60);
    return ledger;
}

// Throws std::out_of_range when the month is absent, so a table row that expects February cannot
// insert an empty one by accident.
DeviceNetworkMonth &february(DeviceNetworkLedger &ledger)
{
    return ledger.archivedMonths.at("2025-02");
}

/// `count` consecutive day buckets from the given date on, each with `received` = its offset + 1.
void addDays(DeviceNetworkLedger &ledger, int year, unsigned month, unsigned day, int count, double covered = 60)
{
    // Offsets start at 0: a count of 400 from 2024-01-01 ends on 2025-02-03, because 2024 has 366
    // days. The differing received values show later which days were folded.
    for (int offset = 0; offset < count; ++offset)
        ledger.days[dayKeyAfter(year, month, day, offset)] =
            recordedDay(static_cast<std::uint64_t>(offset + 1), covered);
}

} // namespace

// A readable key yields the first instant of that day in the calendar's zone. Midnight in Berlin
// on 5 February is 23:00 UTC on the 4th. In Sao Paulo the clocks jumped from 00:00 to 01:00 on
// 2018-11-04, so that day begins at 03:00 UTC.
TEST(DeviceNetworkLedgerArchiveTest, DayKeysAreReadStrictly)
{
    // Several bad keys, such as "10000-1-01", "+024-02-05" and "2024--2-05", are ten characters
    // long like a sound one, so a length test alone would let them through.
    const struct
    {
        const char *name;
        const char *key;
        const char *zone;
        std::optional<Date> expected;
    } cases[] = {
        {"canonical key", "2024-02-05", "GMT", utc(2024, 2, 5)},
        {"canonical key in Berlin", "2024-02-05", "Europe/Berlin", utc(2024, 2, 4, 23)},
        {"day without midnight starts at 01:00", "2018-11-04", "America/Sao_Paulo", utc(2018, 11, 4, 3)},
        {"leap day", "2024-02-29", "GMT", utc(2024, 2, 29)},
        {"month without its leading zero", "2024-2-05", "GMT", std::nullopt},
        {"30 February", "2024-02-30", "GMT", std::nullopt},
        {"29 February of a common year", "2025-02-29", "GMT", std::nullopt},
        {"year zero", "0000-01-01", "GMT", std::nullopt},
        {"five-digit year", "10000-1-01", "GMT", std::nullopt},
        {"slashes", "2024/02/05", "GMT", std::nullopt},
        {"signed part", "+024-02-05", "GMT", std::nullopt},
        {"doubled separator", "2024--2-05", "GMT", std::nullopt},
        {"trailing text", "2024-02-0x", "GMT", std::nullopt},
        {"empty", "", "GMT", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DeviceCalendar calendar = DeviceCalendar::ledger(c.zone);
        EXPECT_EQ(DeviceNetworkLedger::date(c.key, calendar), c.expected);
        // Both entry points must agree: a key is valid exactly when date() returns a value for it.
        EXPECT_EQ(DeviceNetworkLedger::isValidDayKey(c.key, calendar), c.expected.has_value());
    }
}

// Live days must lie strictly after compactedThroughDay and archived days on or before it. With
// the mark at 2025-02-28, a live 2025-02-28 is refused; with the mark at 2025-02-27, the archived
// last day 2025-02-28 is refused. A mark without months is accepted, months without a mark are
// not.
TEST(DeviceNetworkLedgerArchiveTest, ArchiveCheckRefusesInconsistentMonths)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The bound on recordedDays is a fixed 0 to 31 and does not follow the month's length, which
    // is why 31 passes for February.
    const struct
    {
        const char *name;
        std::function<void(DeviceNetworkLedger &)> change;
        const char *expected;
    } cases[] = {
        {"sound archive", [](auto &) {}, "ok"},
        {"compaction state without months", [](auto &l) { l.archivedMonths.clear(); }, "ok"},
        {"months without compactedThroughDay", [](auto &l) { l.compactedThroughDay.reset(); }, "invalidFields"},
        {"compactedThroughDay naming no day", [](auto &l) { l.compactedThroughDay = "2025-02-30"; }, "invalidFields"},
        {"a live day on compactedThroughDay itself", [](auto &l) { l.days["2025-02-28"] = {}; }, "invalidFields"},
        {"a live day before compactedThroughDay", [](auto &l) { l.days["2025-01-15"] = {}; }, "invalidFields"},
        {"month key of six characters",
         [](auto &l) {
             // The month is copied to the short key before the sound key is erased, because
             // february() throws once "2025-02" is gone.
             l.archivedMonths["2025-2"] = february(l);
             l.archivedMonths.erase("2025-02");
         },
         "invalidFields"},
        {"first day naming no day", [](auto &l) { february(l).firstDay = "2025-02-00"; }, "invalidFields"},
        {"first day after last day",
         [](auto &l) { february(l).firstDay = "2025-02-28", february(l).lastDay = "2025-02-27"; }, "invalidFields"},
        {"first day in another month", [](auto &l) { february(l).firstDay = "2025-01-31"; }, "invalidFields"},
        {"last day after compactedThroughDay", [](auto &l) { l.compactedThroughDay = "2025-02-27"; }, "invalidFields"},
        {"31 recorded days", [](auto &l) { february(l).recordedDays = 31; }, "ok"},
        {"no recorded days", [](auto &l) { february(l).recordedDays = 0; }, "ok"},
        {"32 recorded days", [](auto &l) { february(l).recordedDays = 32; }, "invalidFields"},
        {"-1 recorded days", [](auto &l) { february(l).recordedDays = -1; }, "invalidFields"},
        {"totals coverage not a number", [=](auto &l) { february(l).totals.coveredSeconds = nan; }, "invalidFields"},
        {"totals coverage negative", [](auto &l) { february(l).totals.coveredSeconds = -1; }, "invalidFields"},
        {"totals coverage above 1e12", [](auto &l) { february(l).totals.coveredSeconds = 2e12; }, "invalidFields"},
        {"totals excluded -1", [](auto &l) { february(l).totals.excludedIntervals = -1; }, "invalidFields"},
        {"totals excluded 10^9 + 1", [](auto &l) { february(l).totals.excludedIntervals = 1'000'000'001; },
         "invalidFields"},
        {"totals first sample out of range", [](auto &l) { february(l).totals.firstSample = Date{-1e12}; },
         "invalidFields"},
        {"totals samples out of order", [](auto &l) { february(l).totals.firstSample = utc(2025, 3, 1); },
         "invalidFields"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row damages a fresh ledger, so the expected result comes from that one change.
        DeviceNetworkLedger ledger = archivedLedger();
        c.change(ledger);
        EXPECT_EQ(deviceOutcome([&] { ledger.validateArchive(); }), c.expected);
        // The full validation has to include the archive check and report the same outcome for the
        // same damage.
        EXPECT_EQ(deviceOutcome([&] { ledger.validate(); }), c.expected);
    }
}

// With exactly 400 live days there is nothing to fold, and compact() must then leave everything as
// it is. Even the 130 archived months stay, although they exceed the limit of 120.
TEST(DeviceNetworkLedgerArchiveTest, CompactionLeavesAFullLedgerAlone)
{
    DeviceNetworkLedger ledger(utc(2010, 1, 1));
    addDays(ledger, 2024, 1, 1, 400);
    ledger.compactedThroughDay = "2023-12-31";
    for (int month = 0; month < 130; ++month) {
        // Eight bytes hold a key such as "2010-01", seven characters and the terminating zero.
        char key[8];
        std::snprintf(key, sizeof key, "%04d-%02d", 2010 + month / 12, month % 12 + 1);
        ledger.archivedMonths[key] = DeviceNetworkMonth{{}, std::string(key) + "-01", std::string(key) + "-01", 0};
    }
    const DeviceNetworkLedger before = ledger;
    ledger.compact();
    EXPECT_EQ(ledger, before);
}

TEST(DeviceNetworkLedgerArchiveTest, CompactionFoldsTheOldestDayIntoItsMonth)
{
    DeviceNetworkLedger ledger(utc(2024, 1, 1));
    addDays(ledger, 2024, 1, 1, 401);
    // A day without coverage still moves its bytes into the month but does not raise recordedDays,
    // so the month below ends up with 1 byte received and 0 recorded days.
    ledger.days.at("2024-01-01").coveredSeconds = 0;
    ledger.compactIfNeeded();

    EXPECT_EQ(ledger.days.size(), 400u);
    EXPECT_FALSE(ledger.days.contains("2024-01-01"));
    EXPECT_EQ(ledger.compactedThroughDay, "2024-01-01");
    ASSERT_EQ(ledger.archivedMonths.size(), 1u);
    const DeviceNetworkMonth &january = ledger.archivedMonths.at("2024-01");
    EXPECT_EQ(january.totals, recordedDay(1, 0));
    EXPECT_EQ(january.firstDay, "2024-01-01");
    EXPECT_EQ(january.lastDay, "2024-01-01");
    EXPECT_EQ(january.recordedDays, 0);
    EXPECT_FALSE(ledger.olderHistoryExpired);
    EXPECT_EQ(deviceOutcome([&] { ledger.validate(); }), "ok");

    // The next day joins the same month and counts as recorded.
    ledger.days[dayKeyAfter(2024, 1, 1, 401)] = recordedDay(0, 5);
    // The ledger is back at 401 days, and the one folded is 2 January with 2 bytes and 60 seconds,
    // not the day just added at the end.
    ledger.compact();
    const DeviceNetworkMonth &joined = ledger.archivedMonths.at("2024-01");
    EXPECT_EQ(joined.totals.received, 1u + 2u);
    EXPECT_EQ(joined.totals.coveredSeconds, 60);
    EXPECT_EQ(joined.lastDay, "2024-01-02");
    EXPECT_EQ(joined.recordedDays, 1);
    EXPECT_EQ(ledger.compactedThroughDay, "2024-01-02");
}

TEST(DeviceNetworkLedgerArchiveTest, FoldingWidensTheMonthButNeverMovesCompactionBack)
{
    // A damaged but foldable ledger: a month already holding its middle days, and the mark ahead of both folds.
    DeviceNetworkLedger ledger(utc(2024, 1, 1));
    ledger.archivedMonths["2024-03"] = DeviceNetworkMonth{recordedDay(100, 60), "2024-03-10", "2024-03-20", 5};
    ledger.compactedThroughDay = "2024-03-25";
    ledger.days["2024-03-05"] = recordedDay(1, 60);
    ledger.days["2024-03-22"] = recordedDay(2, 0);
    // Together with the two March days this makes 402 live days, so exactly those two are folded.
    // The range grows from 10-20 March to 5-22 March, received becomes 100 + 1 + 2, and
    // recordedDays goes from 5 to 6 because 22 March has no coverage.
    addDays(ledger, 2024, 4, 1, 400);
    ledger.compact();

    const DeviceNetworkMonth &march = ledger.archivedMonths.at("2024-03");
    EXPECT_EQ(march.firstDay, "2024-03-05");
    EXPECT_EQ(march.lastDay, "2024-03-22");
    EXPECT_EQ(march.recordedDays, 6);
    EXPECT_EQ(march.totals.received, 103u);
    // Folding 22 March must not pull the mark back from 25 March.
    EXPECT_EQ(ledger.compactedThroughDay, "2024-03-25");
}

TEST(DeviceNetworkLedgerArchiveTest, MonthsBeyondOneHundredTwentyExpireForGood)
{
    DeviceNetworkLedger ledger(utc(2010, 1, 1));
    ledger.compactedThroughDay = "2023-12-31";
    // Fills the archive to its limit with 2014-01 to 2023-12. Folding 2024-01-01 then opens month
    // 121, and 2014-01 has to go.
    for (int month = 0; month < 120; ++month) {
        char key[8];
        std::snprintf(key, sizeof key, "%04d-%02d", 2014 + month / 12, month % 12 + 1);
        ledger.archivedMonths[key] = DeviceNetworkMonth{{}, std::string(key) + "-01", std::string(key) + "-01", 0};
    }
    addDays(ledger, 2024, 1, 1, 401);
    ledger.compact();
    EXPECT_EQ(ledger.archivedMonths.size(), 120u);
    EXPECT_FALSE(ledger.archivedMonths.contains("2014-01"));
    EXPECT_TRUE(ledger.archivedMonths.contains("2024-01"));
    EXPECT_TRUE(ledger.olderHistoryExpired);
    EXPECT_EQ(deviceOutcome([&] { ledger.validate(); }), "ok");

    // This fold goes into the existing January 2024, so no month expires, yet the flag has to stay
    // set.
    ledger.days[dayKeyAfter(2024, 1, 1, 401)] = recordedDay(1, 1);
    ledger.compact();
    EXPECT_TRUE(ledger.olderHistoryExpired);
    EXPECT_EQ(ledger.archivedMonths.size(), 120u);
}

TEST(DeviceNetworkLedgerArchiveTest, CompactingYearsOfDaysKeepsTheLedgerSound)
{
    DeviceNetworkLedger ledger(utc(2010, 1, 1));
    for (int offset = 0; offset < 365 * 12; ++offset) {
        // Two such days add up to 2^64 - 2 and a third would overflow, so a month's total must
        // stop at the largest value instead of wrapping round.
        ledger.days[dayKeyAfter(2012, 2, 27, offset)] = recordedDay(~0ULL / 2, offset % 3 == 0 ? 0 : 86400);
        ledger.compact();
    }
    // Of the 4380 days, 3980 are folded. They span 132 months, 2012-02 to 2023-01, so the oldest
    // 12 expire.
    EXPECT_EQ(ledger.days.size(), 400u);
    EXPECT_EQ(ledger.archivedMonths.size(), 120u);
    EXPECT_TRUE(ledger.olderHistoryExpired);
    EXPECT_EQ(deviceOutcome([&] { ledger.validate(); }), "ok");
    for (const auto &[key, month] : ledger.archivedMonths) {
        SCOPED_TRACE(key);
        EXPECT_LE(month.recordedDays, 31);
        EXPECT_EQ(month.totals.received, ~0ULL);
    }
}

} // namespace DeviceNetworkLedgerArchiveTestCases
