/*
 * Pins down the rules a traffic ledger keeps: how a new one starts, which calendar it counts in,
 * what validation refuses and how the document is written and read. One group of tests breaks or
 * serialises a ledger built in memory by populatedLedger, while the other decodes JSON text put
 * together by documentWithScopes and threeScopes. Decoding runs in two stages, so a document can
 * fail because its shape is wrong, which yields a decoding error with a path, or because its
 * values are unsound, which yields invalidFields. Outcomes are compared as text through
 * deviceOutcome. Refusals must leave the ledger in memory unchanged.
 */
#include "ZazovoruVoda/Device/DeviceTrafficLedger.h"

#include "ZazovoruVoda/Device/DeviceNetworkLedgerError.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include "Support/TemporaryFolder.h"
#include "TrafficLedgerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace DeviceTrafficLedgerTestCases {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

/// A sound ledger with something in every part: live days, an archived month and an interface selection.
DeviceTrafficLedger populatedLedger()
{
    DeviceTrafficLedger ledger = shanghaiLedger(shanghai(2024, 1, 10, 9, 30));
    DeviceNetworkLedger &all = ledger.scopes.at(DeviceTrafficScope::all);
    all.days["2025-03-01"] = bucket(1'000, 2'000, 86'400);
    // The largest 64-bit count catches a format that passes integers through a double, which would
    // round 2^64 - 1 up to 2^64. The half second does the same for coverage cut to whole seconds.
    // The last argument is the number of excluded intervals.
    all.days["2025-03-02"] = bucket(std::numeric_limits<std::uint64_t>::max(), 5, 3'600.5, 2);
    all.days["2025-03-02"].firstSample = shanghai(2025, 3, 2, 0, 0);
    all.days["2025-03-02"].lastSample = shanghai(2025, 3, 2, 1, 0);
    all.archivedMonths["2025-01"] = archived(bucket(7, 8, 9), "2025-01-03", "2025-01-30", 1);
    // The mark equals the last folded day of the January archive. Validation refuses an archived
    // month without a mark, so dropping this line would make the populated ledger unsound and
    // break the tests that rely on it.
    all.compactedThroughDay = "2025-01-30";
    all.olderHistoryExpired = true;
    all.recordingReceived = 42;
    all.selectedInterfaceIDs = std::vector<std::string>{"en0", "en1"};
    ledger.scopes.at(DeviceTrafficScope::wifi).days["2025-03-02"] = bucket(10, 20, 30);
    return ledger;
}

/// Equality that also holds for a start date that is not a number, which no comparison finds equal to itself.
bool sameLedger(DeviceTrafficLedger a, DeviceTrafficLedger b)
{
    // Both arguments are copies, so their starts can be overwritten here. If just one start is NaN
    // nothing is replaced and the ledgers compare as different. Other fields get no such
    // treatment, so a NaN elsewhere still makes the result false.
    if (std::isnan(a.startedAt.secondsSinceReferenceDate) && std::isnan(b.startedAt.secondsSinceReferenceDate))
        a.startedAt = b.startedAt = Date{};
    return a == b;
}

// Builds a whole document around a scopes value. The zone is put in quotes here, but startedAt and
// scopes are inserted as raw JSON, so a caller can pass a wrong type, such as a quoted word for
// the start or null for the scopes.
std::string documentWithScopes(const std::string &scopes, const std::string &zone = "Asia/Shanghai",
                               const std::string &startedAt = "757382400")
{
    return R"({"timeZoneIdentifier": ")" + zone + R"(", "startedAt": )" + startedAt + R"(, "scopes": )" + scopes + "}";
}

// Leaves out the archived months, the compaction mark, the expiry flag and the interface
// selection. The case named "sound" decodes it, so those parts may be absent, whereas a missing
// "days" is refused.
const std::string kEmptyScopeLedger = R"({"days": {}, "recordingStartedAt": 757382400, "recordingReceived": 0,
    "recordingSent": 0, "recordingCoveredSeconds": 0})";

// Only the ledger of "all" can be replaced. A fault placed there is then the single fault in the
// document, since wifi and ethernet stay sound and all three scopes are present.
std::string threeScopes(const std::string &allLedger = kEmptyScopeLedger)
{
    return R"([")"
           "all"
           R"(", )" +
           allLedger + R"(, "wifi", )" + kEmptyScopeLedger + R"(, "ethernet", )" + kEmptyScopeLedger + "]";
}

} // namespace

TEST(DeviceTrafficLedgerTest, NewLedgerHoldsAnEmptyLedgerForEachScope)
{
    const Date now = shanghai(2025, 3, 7, 12, 0);
    const DeviceTrafficLedger ledger(now, "Europe/Berlin");

    EXPECT_EQ(ledger.timeZoneIdentifier, "Europe/Berlin");
    EXPECT_EQ(ledger.startedAt, now);
    ASSERT_EQ(ledger.scopes.size(), 3u);
    // Walking the enumeration rather than the map means that a scope without a ledger makes at()
    // throw instead of being skipped.
    for (const DeviceTrafficScope scope : allCases<DeviceTrafficScope>()) {
        SCOPED_TRACE(std::string(rawValue(scope)));
        const DeviceNetworkLedger &scoped = ledger.scopes.at(scope);
        EXPECT_EQ(scoped, DeviceNetworkLedger(now));
        EXPECT_TRUE(scoped.days.empty());
        EXPECT_TRUE(scoped.archivedMonths.empty());
        EXPECT_FALSE(scoped.compactedThroughDay);
        EXPECT_FALSE(scoped.olderHistoryExpired);
        EXPECT_EQ(scoped.recordingStartedAt, now);
        EXPECT_EQ(scoped.recordingReceived + scoped.recordingSent, 0u);
        EXPECT_EQ(scoped.recordingCoveredSeconds, 0);
        EXPECT_FALSE(scoped.selectedInterfaceIDs);
    }
    EXPECT_NO_THROW(ledger.validate());
}

TEST(DeviceTrafficLedgerTest, CalendarCountsInTheLedgersZoneWithMondayWeeks)
{
    const DeviceTrafficLedger ledger(Date{}, "Asia/Shanghai");
    const DeviceCalendar calendar = ledger.calendar();
    EXPECT_EQ(calendar.timeZoneIdentifier(), "Asia/Shanghai");
    EXPECT_EQ(calendar.firstWeekday(), 2);
    EXPECT_EQ(calendar.minimumDaysInFirstWeek(), 4);
    // 05:00 in Shanghai is 21:00 UTC on 6 March, so a calendar that counted in UTC would return
    // the start of the wrong day.
    EXPECT_EQ(calendar.startOfDay(shanghai(2025, 3, 7, 5, 0)), shanghai(2025, 3, 7));

    // An unknown zone does not stop the calendar from being built: days then run from midnight
    // UTC. Validation still refuses such an identifier, so the fallback matters for ledgers that
    // have not been validated.
    const DeviceTrafficLedger unknown(Date{}, "Mars/Olympus_Mons");
    EXPECT_EQ(unknown.calendar().startOfDay(utc(2025, 3, 7, 5, 0)), utc(2025, 3, 7));
}

TEST(DeviceTrafficLedgerTest, ValidationRefusesEveryUnsoundPartWithOneError)
{
    // The bound is inclusive and applies on both sides of 1970: exactly 1e11 seconds passes and
    // one second more is refused. Both values are whole numbers that a double holds exactly, so
    // the edge is sharp.
    const double limitUnix = 1e11;
    struct Case
    {
        const char *name;
        std::function<void(DeviceTrafficLedger &)> change;
        const char *expected;
    };
    // Each case after the first makes one change to a sound ledger, so a refusal can be put down
    // to that change. The unchanged first case is the control: if it fails, the other results mean
    // nothing.
    const Case cases[] = {
        {"populated ledger", [](auto &) {}, "ok"},
        {"GMT", [](auto &l) { l.timeZoneIdentifier = "GMT"; }, "ok"},
        {"zone that does not exist", [](auto &l) { l.timeZoneIdentifier = "Mars/Olympus_Mons"; }, "invalidFields"},
        {"empty zone identifier", [](auto &l) { l.timeZoneIdentifier = ""; }, "invalidFields"},
        {"started 10^11 s after 1970", [&](auto &l) { l.startedAt = Date::fromUnixSeconds(limitUnix); }, "ok"},
        {"started 10^11 s before 1970", [&](auto &l) { l.startedAt = Date::fromUnixSeconds(-limitUnix); }, "ok"},
        {"started just past 10^11 s", [&](auto &l) { l.startedAt = Date::fromUnixSeconds(limitUnix + 1); },
         "invalidFields"},
        {"started long before 1970", [&](auto &l) { l.startedAt = Date::fromUnixSeconds(-limitUnix - 1); },
         "invalidFields"},
        {"start not a number", [](auto &l) { l.startedAt = Date{kNaN}; }, "invalidFields"},
        {"start infinite", [](auto &l) { l.startedAt = Date{kInfinity}; }, "invalidFields"},
        {"ethernet missing", [](auto &l) { l.scopes.erase(DeviceTrafficScope::ethernet); }, "invalidFields"},
        {"no scopes", [](auto &l) { l.scopes.clear(); }, "invalidFields"},
        {"scope ledger with negative coverage",
         [](auto &l) { l.scopes.at(DeviceTrafficScope::wifi).days["2025-03-03"] = bucket(1, 1, -1); }, "invalidFields"},
        {"scope ledger with a day key naming 30 February",
         [](auto &l) { l.scopes.at(DeviceTrafficScope::ethernet).days["2025-02-30"] = bucket(1, 1, 1); },
         "invalidFields"},
        {"scope ledger with an archived month but no compaction mark",
         [](auto &l) { l.scopes.at(DeviceTrafficScope::all).compactedThroughDay.reset(); }, "invalidFields"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh ledger per case keeps one change from leaking into the next.
        DeviceTrafficLedger ledger = populatedLedger();
        c.change(ledger);
        const DeviceTrafficLedger before = ledger;
        // For a sound ledger validated() hands back an equal one and the inner check runs. For an
        // unsound one it throws first, so the inner check is skipped and the outcome text decides.
        EXPECT_EQ(deviceOutcome([&] { EXPECT_TRUE(sameLedger(ledger.validated(), before)); }), c.expected);
        // Validation must not repair or alter the ledger it judges, even when it refuses. Plain
        // equality would fail for the NaN start although nothing had changed, hence sameLedger.
        EXPECT_TRUE(sameLedger(ledger, before));
    }
}

TEST(DeviceTrafficLedgerTest, ScopesAreWrittenAsAlternatingRawValuesAndLedgers)
{
    const DeviceTrafficLedger ledger = populatedLedger();
    const Json json = ledger.toJson();

    // Counts the top-level keys, so an additional key in the written document fails here.
    EXPECT_EQ(json.size(), 3u);
    EXPECT_EQ(json.at("timeZoneIdentifier"), "Asia/Shanghai");
    EXPECT_EQ(json.at("startedAt"), ledger.startedAt.secondsSinceReferenceDate);
    const Json &scopes = json.at("scopes");
    ASSERT_TRUE(scopes.is_array());
    // Three scopes give six elements: names at even positions, each followed by its ledger. The
    // checks below also fix the order all, wifi, ethernet.
    ASSERT_EQ(scopes.size(), 6u);
    EXPECT_EQ(scopes[0], "all");
    EXPECT_EQ(scopes[1], ledger.scopes.at(DeviceTrafficScope::all).toJson());
    EXPECT_EQ(scopes[2], "wifi");
    EXPECT_EQ(scopes[3], ledger.scopes.at(DeviceTrafficScope::wifi).toJson());
    EXPECT_EQ(scopes[4], "ethernet");
    EXPECT_EQ(scopes[5], ledger.scopes.at(DeviceTrafficScope::ethernet).toJson());
}

// Equality of the whole ledger covers the optional parts as well, including the archive, the
// sample dates and the interface selection.
TEST(DeviceTrafficLedgerTest, DocumentSurvivesItsOwnFormat)
{
    const DeviceTrafficLedger ledger = populatedLedger();
    const std::string bytes = ledger.encode();
    EXPECT_EQ(DeviceTrafficLedger::decode(bytes), ledger);
    // Largest byte counts and fractional seconds must come back exactly.
    EXPECT_EQ(DeviceTrafficLedger::decode(bytes).scopes.at(DeviceTrafficScope::all).days.at("2025-03-02").received,
              std::numeric_limits<std::uint64_t>::max());
}

TEST(DeviceTrafficLedgerTest, ScopePairsAreReadInOrderAndALaterPairWins)
{
    const std::string wifiWithDay = R"({"days": {"2025-03-04": {"received": 5, "sent": 6, "coveredSeconds": 7,
        "excludedIntervals": 0}}, "recordingStartedAt": 757382400, "recordingReceived": 0, "recordingSent": 0,
        "recordingCoveredSeconds": 0})";
    // The pairs come in a different order from the written one and name wifi twice, first empty
    // and then with a day. Eight elements must therefore collapse into three scopes, with the
    // second wifi ledger kept.
    const std::string scopes = R"(["ethernet", )" + kEmptyScopeLedger + R"(, "wifi", )" + kEmptyScopeLedger +
                               R"(, "all", )" + kEmptyScopeLedger + R"(, "wifi", )" + wifiWithDay + "]";
    const DeviceTrafficLedger ledger = DeviceTrafficLedger::decode(documentWithScopes(scopes));

    EXPECT_EQ(ledger.scopes.size(), 3u);
    EXPECT_EQ(ledger.scopes.at(DeviceTrafficScope::wifi).days.at("2025-03-04"), bucket(5, 6, 7));
    EXPECT_TRUE(ledger.scopes.at(DeviceTrafficScope::all).days.empty());
    EXPECT_EQ(ledger.startedAt, Date{757382400});
}

// A missing key is reported at the path of the object that lacks it, which is empty at the top
// level. A null or a wrong type is reported at the value itself. Positions count raw array
// elements, so scopes[2] is the name in the second pair and scopes[1] the ledger in the first.
TEST(DeviceTrafficLedgerTest, RefusedDocumentsNameTheirFault)
{
    const struct
    {
        const char *name;
        std::string bytes;
        // Either "ok", a decoding kind with its path, or plain "invalidFields" for a document that
        // could be read but holds unsound values. A missing scope belongs to the last kind, while
        // an odd number of elements is already a decoding fault.
        const char *expected;
    } cases[] = {
        {"sound", documentWithScopes(threeScopes()), "ok"},
        {"not JSON", "{\"timeZoneIdentifier\": ", "decoding dataCorrupted at "},
        {"not an object", "[]", "decoding typeMismatch at "},
        {"zone missing", R"({"startedAt": 0, "scopes": []})", "decoding keyNotFound at "},
        {"start missing", R"({"timeZoneIdentifier": "GMT", "scopes": []})", "decoding keyNotFound at "},
        {"scopes missing", R"({"timeZoneIdentifier": "GMT", "startedAt": 0})", "decoding keyNotFound at "},
        {"scopes null", documentWithScopes("null"), "decoding valueNotFound at scopes"},
        {"start as text", documentWithScopes(threeScopes(), "GMT", "\"yesterday\""),
         "decoding typeMismatch at startedAt"},
        {"scopes as an object", documentWithScopes(R"({"all": {}})"), "decoding typeMismatch at scopes"},
        {"odd number of elements", documentWithScopes(R"(["all", )" + kEmptyScopeLedger + R"(, "wifi"])"),
         "decoding dataCorrupted at scopes"},
        {"scope text unknown",
         documentWithScopes(R"(["all", )" + kEmptyScopeLedger + R"(, "cellular", )" + kEmptyScopeLedger + "]"),
         "decoding typeMismatch at scopes[2]"},
        {"scope given as a number", documentWithScopes(R"([0, )" + kEmptyScopeLedger + "]"),
         "decoding typeMismatch at scopes[0]"},
        {"scope ledger null", documentWithScopes(R"(["all", null])"), "decoding valueNotFound at scopes[1]"},
        {"scope ledger without days", documentWithScopes(R"(["all", {"recordingStartedAt": 0}])"),
         "decoding keyNotFound at scopes[1]"},
        {"no scopes at all", documentWithScopes("[]"), "invalidFields"},
        {"ethernet missing",
         documentWithScopes(R"(["all", )" + kEmptyScopeLedger + R"(, "wifi", )" + kEmptyScopeLedger + "]"),
         "invalidFields"},
        {"zone unknown", documentWithScopes(threeScopes(), "Atlantis/Capital"), "invalidFields"},
        {"start far in the future", documentWithScopes(threeScopes(), "GMT", "1e12"), "invalidFields"},
        {"day with excluded intervals past 10^9",
         documentWithScopes(threeScopes(R"({"days": {"2025-03-04": {"received": 5, "sent": 6, "coveredSeconds": 7,
            "excludedIntervals": 1000000001}}, "recordingStartedAt": 757382400, "recordingReceived": 0,
            "recordingSent": 0, "recordingCoveredSeconds": 0})")),
         "invalidFields"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deviceOutcome([&] { DeviceTrafficLedger::decode(c.bytes); }), c.expected);
    }
}

TEST(DeviceTrafficLedgerTest, RefusedFileKeepsTheLedgerInUseAndTheFileAsItWas)
{
    // The recorder reads the file and replaces its ledger only with one that decodes; a refused file stays on disk
    // for the user, byte for byte.
    TemporaryFolder folder;
    // The JSON is well formed and complete; just the zone is unknown. The refusal thus comes from
    // the check of values, after the whole document has been read.
    const std::string bytes = documentWithScopes(threeScopes(), "Atlantis/Capital");
    const auto file = folder.write("device-traffic.json", bytes);

    DeviceTrafficLedger inUse = populatedLedger();
    const DeviceTrafficLedger before = inUse;
    // decode throws while the right-hand side is evaluated, so the assignment never starts and the
    // old ledger stays whole.
    EXPECT_THROW(inUse = DeviceTrafficLedger::decode(TemporaryFolder::read(file)), DeviceNetworkLedgerError);
    EXPECT_EQ(inUse, before);
    EXPECT_EQ(TemporaryFolder::read(file), bytes);
}

} // namespace DeviceTrafficLedgerTestCases
