/*
 * Checks the rules a DeviceNetworkLedger must meet in memory and as JSON. soundLedger() supplies
 * one valid day, which tests then damage one field at a time; validate() must refuse the damage
 * with invalidFields and leave the ledger unchanged. Other tests fix how a moment becomes a day
 * key in a calendar's zone, what beginRecording() resets and what it keeps, and which JSON keys
 * may be absent. Decoding first reads the shape, reporting a path on failure, and then applies the
 * same validation.
 */
#include "ZazovoruVoda/Device/DeviceNetworkLedger.h"

#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include "TrafficTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::dayKeyAfter;
using ZazovoruVodaTests::deviceOutcome;
using ZazovoruVodaTests::utc;

namespace DeviceNetworkLedgerTestCases {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// A small sound ledger: one recorded day.
DeviceNetworkLedger soundLedger()
{
    DeviceNetworkLedger ledger(utc(2025, 3, 1, 8));
    ledger.days["2025-03-01"] = DeviceNetworkDay{1000, 200, 60, utc(2025, 3, 1, 8), utc(2025, 3, 1, 8, 1), 1};
    // The running counters repeat the day's values, so a test can see that beginRecording() clears
    // them while the day stays.
    ledger.recordingReceived = 1000;
    ledger.recordingSent = 200;
    ledger.recordingCoveredSeconds = 60;
    return ledger;
}

// Throws std::out_of_range if the day is missing, so it cannot be used after rekey() has moved the
// day.
DeviceNetworkDay &theDay(DeviceNetworkLedger &ledger)
{
    return ledger.days.at("2025-03-01");
}

// The day is copied before its old key is erased. The new key must differ from "2025-03-01", or
// the erase would remove the only day.
void rekey(DeviceNetworkLedger &ledger, const std::string &key)
{
    ledger.days[key] = theDay(ledger);
    ledger.days.erase("2025-03-01");
}

// Returns "ok" for a ledger that passes, otherwise the error's short text, so sound and unsound
// cases fit in one table.
std::string validationOutcome(const DeviceNetworkLedger &ledger)
{
    return deviceOutcome([&] { ledger.validate(); });
}

} // namespace

TEST(DeviceNetworkLedgerTest, NewLedgerIsEmptyAndSound)
{
    const DeviceNetworkLedger ledger(utc(2025, 6, 1, 12));
    EXPECT_TRUE(ledger.days.empty());
    EXPECT_TRUE(ledger.archivedMonths.empty());
    EXPECT_EQ(ledger.compactedThroughDay, std::nullopt);
    EXPECT_FALSE(ledger.olderHistoryExpired);
    EXPECT_EQ(ledger.recordingStartedAt, utc(2025, 6, 1, 12));
    EXPECT_EQ(ledger.recordingReceived, 0u);
    EXPECT_EQ(ledger.recordingSent, 0u);
    EXPECT_EQ(ledger.recordingCoveredSeconds, 0);
    EXPECT_EQ(ledger.selectedInterfaceIDs, std::nullopt);
    EXPECT_EQ(validationOutcome(ledger), "ok");
    // validated() hands back an equal ledger when the check passes, so it can be used inside an
    // expression.
    EXPECT_EQ(ledger.validated(), ledger);
    EXPECT_EQ(DeviceNetworkLedger::maximumDailyRecords, 400u);
    EXPECT_EQ(DeviceNetworkLedger::maximumArchivedMonths, 120u);
}

// The checks look at each day by itself. A day moved to 2024-02-29 still carries samples from
// March 2025 and lies before the recording start, and it is accepted: neither the samples nor the
// start is compared with the key.
TEST(DeviceNetworkLedgerTest, ValidationRefusesEveryUnsoundField)
{
    // The next double above 1e12 shows that the limit itself is allowed and the very next value is
    // not.
    const double justAbove = std::nextafter(1e12, kInfinity);
    // Coverage must be finite and from 0 to 1e12. Negative zero passes because it compares equal
    // to 0, while NaN needs care: every ordering comparison with it is false, so a plain "below 0
    // or above 1e12" test would accept it. Moments may lie up to 1e11 seconds either side of 1970,
    // and excluded intervals run from 0 to 10^9. Samples are compared with each other only when
    // both are present, and equal ones are in order.
    const struct
    {
        const char *name;
        std::function<void(DeviceNetworkLedger &)> change;
        const char *expected;
    } cases[] = {
        {"sound ledger", [](auto &) {}, "ok"},
        {"recording started 1e11 s after 1970", [](auto &l) { l.recordingStartedAt = Date::fromUnixSeconds(1e11); },
         "ok"},
        {"recording started 1e11 s before 1970", [](auto &l) { l.recordingStartedAt = Date::fromUnixSeconds(-1e11); },
         "ok"},
        {"recording started one second later", [](auto &l) { l.recordingStartedAt = Date::fromUnixSeconds(1e11 + 1); },
         "invalidFields"},
        {"recording start not a number", [](auto &l) { l.recordingStartedAt = Date{kNaN}; }, "invalidFields"},
        {"recording coverage 1e12", [](auto &l) { l.recordingCoveredSeconds = 1e12; }, "ok"},
        {"recording coverage just above 1e12", [=](auto &l) { l.recordingCoveredSeconds = justAbove; },
         "invalidFields"},
        {"recording coverage -0", [](auto &l) { l.recordingCoveredSeconds = -0.0; }, "ok"},
        {"recording coverage -1", [](auto &l) { l.recordingCoveredSeconds = -1; }, "invalidFields"},
        {"recording coverage infinite", [](auto &l) { l.recordingCoveredSeconds = kInfinity; }, "invalidFields"},
        {"recording coverage not a number", [](auto &l) { l.recordingCoveredSeconds = kNaN; }, "invalidFields"},
        {"recording bytes are not examined", [](auto &l) { l.recordingReceived = l.recordingSent = ~0ULL; }, "ok"},
        {"day coverage 1e12", [](auto &l) { theDay(l).coveredSeconds = 1e12; }, "ok"},
        {"day coverage just above 1e12", [=](auto &l) { theDay(l).coveredSeconds = justAbove; }, "invalidFields"},
        {"day coverage -0", [](auto &l) { theDay(l).coveredSeconds = -0.0; }, "ok"},
        {"day coverage -1", [](auto &l) { theDay(l).coveredSeconds = -1; }, "invalidFields"},
        {"day coverage infinite", [](auto &l) { theDay(l).coveredSeconds = kInfinity; }, "invalidFields"},
        {"day coverage not a number", [](auto &l) { theDay(l).coveredSeconds = kNaN; }, "invalidFields"},
        {"excluded 10^9", [](auto &l) { theDay(l).excludedIntervals = 1'000'000'000; }, "ok"},
        {"excluded 10^9 + 1", [](auto &l) { theDay(l).excludedIntervals = 1'000'000'001; }, "invalidFields"},
        {"excluded -1", [](auto &l) { theDay(l).excludedIntervals = -1; }, "invalidFields"},
        {"first sample out of range", [](auto &l) { theDay(l).firstSample = Date::fromUnixSeconds(-2e11); },
         "invalidFields"},
        {"last sample not a number", [](auto &l) { theDay(l).lastSample = Date{kNaN}; }, "invalidFields"},
        {"first later than last", [](auto &l) { theDay(l).firstSample = utc(2025, 3, 1, 9); }, "invalidFields"},
        {"first equals last", [](auto &l) { theDay(l).firstSample = theDay(l).lastSample; }, "ok"},
        {"only a first sample", [](auto &l) { theDay(l).lastSample.reset(); }, "ok"},
        {"only a last sample", [](auto &l) { theDay(l).firstSample.reset(); }, "ok"},
        {"key with a one-digit month", [](auto &l) { rekey(l, "2025-3-01"); }, "invalidFields"},
        {"key with slashes", [](auto &l) { rekey(l, "2025/03/01"); }, "invalidFields"},
        {"key with full-width digits", [](auto &l) { rekey(l, "２０２５-03-01"); }, "invalidFields"},
        {"key with Arabic-Indic digits", [](auto &l) { rekey(l, "٢٠٢٥-03-01"); }, "invalidFields"},
        {"key with a trailing newline", [](auto &l) { rekey(l, "2025-03-01\n"); }, "invalidFields"},
        {"29 February in a leap year", [](auto &l) { rekey(l, "2024-02-29"); }, "ok"},
        {"29 February in a common year", [](auto &l) { rekey(l, "2025-02-29"); }, "invalidFields"},
        {"30 February", [](auto &l) { rekey(l, "2024-02-30"); }, "invalidFields"},
        {"13th month", [](auto &l) { rekey(l, "2025-13-01"); }, "invalidFields"},
        {"year zero", [](auto &l) { rekey(l, "0000-01-01"); }, "invalidFields"},
        {"interface selection is not examined",
         [](auto &l) {
             // Neither the order of the interface names nor a repeated one makes a ledger unsound.
             l.selectedInterfaceIDs = {{"b", "a", "a"}};
         },
         "ok"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceNetworkLedger ledger = soundLedger();
        c.change(ledger);
        // The state is kept as text because NaN is unequal even to itself, so comparing values
        // would report a change in the NaN rows where there was none. The replace handler keeps
        // dump() from throwing on text that is not valid UTF-8.
        const Json before = ledger.toJson().dump(-1, ' ', false, Json::error_handler_t::replace);
        EXPECT_EQ(validationOutcome(ledger), c.expected);
        // Validation must neither repair nor alter what it refuses.
        EXPECT_EQ(ledger.toJson().dump(-1, ' ', false, Json::error_handler_t::replace), before);
    }
}

TEST(DeviceNetworkLedgerTest, SizeLimitsAreFourHundredDaysAndOneHundredTwentyMonths)
{
    DeviceNetworkLedger ledger(utc(2020, 1, 1));
    // Empty days are enough here, as a day without coverage or samples is sound and just the
    // number of entries matters.
    for (int offset = 0; offset < 400; ++offset)
        ledger.days[dayKeyAfter(2024, 1, 1, offset)] = DeviceNetworkDay{};
    EXPECT_EQ(validationOutcome(ledger), "ok");
    // Offset 400 is the 401st day. Validation refuses it rather than compacting.
    ledger.days[dayKeyAfter(2024, 1, 1, 400)] = DeviceNetworkDay{};
    EXPECT_EQ(validationOutcome(ledger), "invalidFields");

    DeviceNetworkLedger archived(utc(2020, 1, 1));
    // The mark closes the last month built below: 120 months from 2004-01 end with 2013-12. Day 28
    // exists in every month, so each key and range is sound.
    archived.compactedThroughDay = "2013-12-31";
    for (int month = 0; month < 120; ++month) {
        char key[8];
        std::snprintf(key, sizeof key, "%04d-%02d", 2004 + month / 12, month % 12 + 1);
        archived.archivedMonths[key] = DeviceNetworkMonth{{}, std::string(key) + "-01", std::string(key) + "-28", 0};
    }
    EXPECT_EQ(validationOutcome(archived), "ok");
    // December 2003 is sound in itself and lies before the mark, so the refusal comes from its
    // being month 121.
    archived.archivedMonths["2003-12"] = DeviceNetworkMonth{{}, "2003-12-01", "2003-12-01", 0};
    EXPECT_EQ(validationOutcome(archived), "invalidFields");
}

// A day key is the local date in the calendar's zone, so one moment can belong to different days.
// 23:30 UTC on 5 March is 07:30 on the 6th in Shanghai, and 00:10 UTC on the 6th is 16:10 on the
// 5th in Los Angeles. Years are padded to four digits. NaN gives "0000-00-00", a key that names no
// day.
TEST(DeviceNetworkLedgerTest, DayKeysFollowTheCalendarsZone)
{
    const struct
    {
        const char *name;
        Date moment;
        const char *zone;
        const char *expected;
    } cases[] = {
        {"late evening in UTC", utc(2025, 3, 5, 23, 30), "GMT", "2025-03-05"},
        {"already tomorrow in Shanghai", utc(2025, 3, 5, 23, 30), "Asia/Shanghai", "2025-03-06"},
        {"just after midnight in UTC", utc(2025, 3, 6, 0, 10), "GMT", "2025-03-06"},
        {"still yesterday in Los Angeles", utc(2025, 3, 6, 0, 10), "America/Los_Angeles", "2025-03-05"},
        {"leap day", utc(2024, 2, 29, 12), "GMT", "2024-02-29"},
        {"four-digit padding", *DeviceCalendar::utc().date(999, 1, 2), "GMT", "0999-01-02"},
        {"a moment no calendar can place", Date{kNaN}, "GMT", "0000-00-00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeviceNetworkLedger::dayKey(c.moment, DeviceCalendar::ledger(c.zone)), c.expected);
    }
}

TEST(DeviceNetworkLedgerTest, TodayAndBeginRecording)
{
    DeviceNetworkLedger ledger = soundLedger();
    ledger.compactedThroughDay = "2025-02-01";
    ledger.selectedInterfaceIDs = std::vector<std::string>{"en0"};
    const DeviceCalendar gmt = DeviceCalendar::utc();
    // today() finds the bucket by the day key of the given moment, and a day without a bucket
    // reads as an empty one.
    EXPECT_EQ(ledger.today(utc(2025, 3, 1, 23), gmt), ledger.days.at("2025-03-01"));
    EXPECT_EQ(ledger.today(utc(2025, 3, 2, 1), gmt), DeviceNetworkDay{});
    // The same 23:00 UTC is already 07:00 on 2 March in Shanghai, so the bucket of 1 March does
    // not match.
    EXPECT_EQ(ledger.today(utc(2025, 3, 1, 23), DeviceCalendar::ledger("Asia/Shanghai")), DeviceNetworkDay{});

    DeviceNetworkLedger restarted = ledger;
    // A new recording moves the start and zeroes the three running counters. Days, the compaction
    // mark and the interface selection belong to the history and settings and must survive it.
    restarted.beginRecording(utc(2025, 3, 2));
    EXPECT_EQ(restarted.recordingStartedAt, utc(2025, 3, 2));
    EXPECT_EQ(restarted.recordingReceived, 0u);
    EXPECT_EQ(restarted.recordingSent, 0u);
    EXPECT_EQ(restarted.recordingCoveredSeconds, 0);
    EXPECT_EQ(restarted.days, ledger.days);
    EXPECT_EQ(restarted.compactedThroughDay, ledger.compactedThroughDay);
    EXPECT_EQ(restarted.selectedInterfaceIDs, ledger.selectedInterfaceIDs);
}

TEST(DeviceNetworkLedgerTest, JsonFormReadsDefaultsAndLeavesOutAbsentKeys)
{
    const DeviceNetworkLedger ledger = soundLedger();
    const Json json = ledger.toJson();
    // Unset optional fields are left out rather than written as null, while an empty archive and a
    // false flag are still written.
    EXPECT_FALSE(json.contains("compactedThroughDay"));
    EXPECT_FALSE(json.contains("selectedInterfaceIDs"));
    EXPECT_EQ(json["archivedMonths"], Json::object());
    EXPECT_EQ(json["olderHistoryExpired"], false);
    EXPECT_EQ(DeviceNetworkLedger::decode(ledger.encode()), ledger);

    Json minimal = json;
    // These two keys may be missing and then read as an empty archive and false. Days and
    // recordingStartedAt have no such default, as the next test shows.
    minimal.erase("archivedMonths");
    minimal.erase("olderHistoryExpired");
    const DeviceNetworkLedger read = DeviceNetworkLedger::fromJson(minimal, {});
    EXPECT_TRUE(read.archivedMonths.empty());
    EXPECT_FALSE(read.olderHistoryExpired);
    EXPECT_EQ(read, ledger);

    DeviceNetworkLedger full = ledger;
    // decode() validates what it reads, so the archived month needs this mark. It also has to lie
    // before the live day of 1 March.
    full.compactedThroughDay = "2025-02-28";
    full.olderHistoryExpired = true;
    full.archivedMonths["2025-02"] =
        DeviceNetworkMonth{DeviceNetworkDay{5, 6, 7, std::nullopt, std::nullopt, 8}, "2025-02-01", "2025-02-28", 2};
    full.selectedInterfaceIDs = std::vector<std::string>{"en0", "en1"};
    EXPECT_EQ(DeviceNetworkLedger::decode(full.encode()), full);
}

// A missing key is reported at the object that should hold it, so the path is empty for the top
// level. A value of the wrong kind is reported at its own path, down to the index within a list,
// and a null day counts as a missing value rather than a wrong type.
TEST(DeviceNetworkLedgerTest, DecodeRefusesDocumentsOfTheWrongShapeOrWithUnsoundFields)
{
    const Json json = soundLedger().toJson();
    const struct
    {
        const char *name;
        std::function<void(Json &)> damage;
        const char *expected;
    } cases[] = {
        {"without days", [](Json &j) { j.erase("days"); }, "decoding keyNotFound at "},
        {"without recordingStartedAt", [](Json &j) { j.erase("recordingStartedAt"); }, "decoding keyNotFound at "},
        {"days as an array", [](Json &j) { j["days"] = Json::array(); }, "decoding typeMismatch at days"},
        {"a day that is null", [](Json &j) { j["days"]["2025-03-02"] = nullptr; },
         "decoding valueNotFound at days.2025-03-02"},
        {"negative received bytes", [](Json &j) { j["recordingReceived"] = -1; },
         "decoding typeMismatch at recordingReceived"},
        {"interface list of numbers", [](Json &j) { j["selectedInterfaceIDs"] = Json::array({1}); },
         "decoding typeMismatch at selectedInterfaceIDs[0]"},
        {"month without recordedDays",
         [](Json &j) {
             // With the mark in place, the missing recordedDays is the one thing wrong with this
             // month.
             j["compactedThroughDay"] = "2025-02-28";
             j["archivedMonths"]["2025-02"] = {
                 {"totals", DeviceNetworkDay{}.toJson()}, {"firstDay", "2025-02-01"}, {"lastDay", "2025-02-28"}};
         },
         "decoding keyNotFound at archivedMonths.2025-02"},
        {"a day key naming 30 February", [](Json &j) { j["days"]["2024-02-30"] = DeviceNetworkDay{}.toJson(); },
         "invalidFields"},
        {"samples out of order",
         [](Json &j) {
             // The first sample ends up one later than the last. The JSON keeps its proper shape,
             // so the refusal comes from validation and carries no path.
             j["days"]["2025-03-01"]["firstSample"] = j["days"]["2025-03-01"]["lastSample"].get<double>() + 1;
         },
         "invalidFields"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Json damaged = json;
        c.damage(damaged);
        // The damaged document goes through text again, so the parser, the field reading and the
        // validation all run.
        EXPECT_EQ(deviceOutcome([&] { (void)DeviceNetworkLedger::decode(damaged.dump()); }), c.expected);
    }
    // Text that breaks off is corrupt data, whereas valid JSON with an array at the top is a type
    // mismatch.
    EXPECT_EQ(deviceOutcome([] { (void)DeviceNetworkLedger::decode("{\"days\": "); }), "decoding dataCorrupted at ");
    EXPECT_EQ(deviceOutcome([] { (void)DeviceNetworkLedger::decode("[]"); }), "decoding typeMismatch at ");
}

// Every refusal by validation uses this one kind, so a caller learns that the ledger is unsound
// but not which field caused it.
TEST(DeviceNetworkLedgerTest, ErrorHasOneCaseAndOneSentence)
{
    const DeviceNetworkLedgerError error = DeviceNetworkLedgerError::invalidFields();
    EXPECT_EQ(error.kind(), DeviceNetworkLedgerError::Kind::invalidFields);
    EXPECT_EQ(error.errorDescription(), "网络记录包含无效的日期、覆盖时长或间隔计数。");
    EXPECT_EQ(error, DeviceNetworkLedgerError::invalidFields());
}

} // namespace DeviceNetworkLedgerTestCases
