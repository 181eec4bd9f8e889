/*
 * Checks the document that holds the balance sources together with the last known state of each.
 * The rule tests start from one valid document, change it in a single place and compare the
 * failure from validate at a fixed time. The JSON tests cover the unusual layout of the states, a
 * flat array in which ids and states alternate, and the ways it can be malformed. Decoding and
 * validating are separate: fromJson checks the shape, validate the rules between sources, states
 * and time.
 */
#include "ZazovoruVoda/ServiceUsage/APIBalanceDocument.h"

#include "UsageOutcome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::usageOutcome;

namespace APIBalanceDocumentTestCases {

namespace {

// Stands in for the current time, so that limits such as "not from the future" give the same
// result on every run.
const Date kNow{750000000};

// Pads n with zeros to the last twelve places, so 1 ends in 000000000001. The buffer holds the 36
// characters of a UUID and the closing null; a non-negative int has at most ten digits and so
// fits.
Uuid idNumber(int n)
{
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return *Uuid::parse(text);
}

APIBalanceConfiguration source(int n, std::string name = "账号")
{
    return APIBalanceConfiguration(idNumber(n), APIBalanceProvider::deepseek, std::move(name), std::nullopt,
                                   Date{700000000}, true);
}

// Observed a minute before kNow, with a total that adds up (110 = 10 + 100), so it is valid unless
// a case alters it. The id has to match the key under which the state is filed.
APIBalanceSnapshot reading(int n, std::vector<APIBalanceAmount> balances = {{"CNY", "110.00", "10.00", "100"}})
{
    return APIBalanceSnapshot{idNumber(n), kNow.addingSeconds(-60), true, std::move(balances)};
}

/// Two sources, the first with a reading and a failure message.
APIBalanceDocument twoSources()
{
    APIBalanceDocument document;
    document.sources = {source(1), source(2)};
    APIBalanceSourceState state;
    state.snapshot = reading(1);
    state.message = "超时";
    state.lastAttempt = kNow;
    // The second source gets no state: a source that was not yet asked is valid, while a state
    // without a source is not.
    document.states[idNumber(1)] = state;
    return document;
}

std::string repeated(const std::string &unit, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

struct RuleCase
{
    const char *name;
    std::function<void(APIBalanceDocument &)> change;
    const char *outcome;
};

// The outcome shows which level refused: rules of the document and its states give storage, a
// source's own rules invalidConfiguration, and a reading's own rules invalidResponse. Messages are
// limited in characters, so 240 times "错" passes although it takes 720 bytes.
const RuleCase kRuleCases[] = {
    {"valid as built", [](APIBalanceDocument &) {}, "ok"},
    {"empty document", [](APIBalanceDocument &d) { d = APIBalanceDocument(); }, "ok"},
    {"schema 2", [](APIBalanceDocument &d) { d.schemaVersion = 2; }, "storage"},
    {"schema 0", [](APIBalanceDocument &d) { d.schemaVersion = 0; }, "storage"},
    {"100 sources",
     [](APIBalanceDocument &d) {
         // The new ids run from 1, so the state filed under source 1 still has its source and only
         // the number of sources is tested.
         d.sources.clear();
         for (int i = 1; i <= 100; ++i)
             d.sources.push_back(source(i));
     },
     "ok"},
    {"101 sources",
     [](APIBalanceDocument &d) {
         d.sources.clear();
         for (int i = 1; i <= 101; ++i)
             d.sources.push_back(source(i));
     },
     "storage"},
    {"two sources with one id", [](APIBalanceDocument &d) { d.sources.push_back(source(2, "另一个")); }, "storage"},
    {"state without its source", [](APIBalanceDocument &d) { d.states[idNumber(9)] = APIBalanceSourceState{}; },
     "storage"},
    {"state of a removed source", [](APIBalanceDocument &d) { d.sources.erase(d.sources.begin()); }, "storage"},
    {"orphan state is found before a bad source name",
     [](APIBalanceDocument &d) {
         // Two rules are broken at once. The blank name alone would give invalidConfiguration, so
         // storage proves that orphan states are looked for before the sources are checked one by
         // one.
         d.sources[1].name = " ";
         d.states[idNumber(9)] = APIBalanceSourceState{};
     },
     "storage"},
    {"source without a name", [](APIBalanceDocument &d) { d.sources[1].name = "\t"; }, "invalidConfiguration"},
    {"reading of another source", [](APIBalanceDocument &d) { d.states[idNumber(1)].snapshot = reading(2); },
     "storage"},
    {"reading with three balances",
     [](APIBalanceDocument &d) {
         // Each amount adds up by itself (1 = 1 + 0, 1 = 1 + 0, 2 = 1 + 1), so the refusal
         // concerns the list as a whole.
         d.states[idNumber(1)].snapshot =
             reading(1, {{"CNY", "1", "1", "0"}, {"USD", "1", "1", "0"}, {"CNY", "2", "1", "1"}});
     },
     "invalidResponse"},
    {"reading from the future",
     [](APIBalanceDocument &d) { d.states[idNumber(1)].snapshot->observedAt = kNow.addingSeconds(301); },
     "invalidResponse"},
    {"message of 240 characters", [](APIBalanceDocument &d) { d.states[idNumber(1)].message = repeated("错", 240); },
     "ok"},
    {"message of 241 characters", [](APIBalanceDocument &d) { d.states[idNumber(1)].message = repeated("错", 241); },
     "storage"},
    {"last attempt not a number", [](APIBalanceDocument &d) { d.states[idNumber(1)].lastAttempt = Date{std::nan("")}; },
     "storage"},
    {"retry before 1970", [](APIBalanceDocument &d) { d.states[idNumber(1)].nextRetryAt = Date::fromUnixSeconds(-1); },
     "storage"},
    {"rate limit at 1970",
     [](APIBalanceDocument &d) { d.states[idNumber(1)].rateLimitUntil = Date::fromUnixSeconds(0); }, "ok"},
    {"rate limit infinite", [](APIBalanceDocument &d) { d.states[idNumber(1)].rateLimitUntil = Date{INFINITY}; },
     "storage"},
};

} // namespace

TEST(APIBalanceDocumentTest, FirstBrokenRuleDecidesTheFailure)
{
    for (const auto &c : kRuleCases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so no change leaks into the next one.
        APIBalanceDocument document = twoSources();
        c.change(document);
        EXPECT_EQ(usageOutcome([&] { document.validate(kNow); }), c.outcome);
    }
}

TEST(APIBalanceDocumentTest, StatesAreAFlatArrayOfIdAndStatePairs)
{
    const APIBalanceDocument document = twoSources();
    const Json json = document.toJson();
    ASSERT_TRUE(json["states"].is_array());
    // One state takes two elements, its id and then its content.
    ASSERT_EQ(json["states"].size(), 2u);
    EXPECT_EQ(json["states"][0], "00000000-0000-4000-8000-000000000001");
    EXPECT_EQ(json["states"][1], document.states.at(idNumber(1)).toJson());
    EXPECT_EQ(APIBalanceDocument::fromJson(Json::parse(json.dump())), document);

    EXPECT_EQ(APIBalanceDocument().toJson(), Json::parse(R"({"schemaVersion":1,"sources":[],"states":[]})"));
}

TEST(APIBalanceDocumentTest, ReadsPairsInAnyOrderAndIdsInEitherCase)
{
    // The sources are empty, so validate would refuse these states as orphans; that decoding
    // succeeds shows that fromJson does not apply the document's rules.
    const Json json = Json::parse(R"({"schemaVersion":1,"sources":[],"states":[
        "00000000-0000-4000-8000-00000000000b", {"authenticationFailed":true},
        "00000000-0000-4000-8000-00000000000A", {"authenticationFailed":false,"message":"x"}]})");
    const APIBalanceDocument document = APIBalanceDocument::fromJson(json);
    ASSERT_EQ(document.states.size(), 2u);
    EXPECT_TRUE(document.states.at(*Uuid::parse("00000000-0000-4000-8000-00000000000B")).authenticationFailed);
    EXPECT_EQ(document.states.at(*Uuid::parse("00000000-0000-4000-8000-00000000000A")).message, "x");
}

TEST(APIBalanceDocumentTest, MalformedStatesFailToDecode)
{
    // An odd number of elements leaves an id without a state and counts as corrupted data, as does
    // an id text that is no UUID; an id that is not a string is a type mismatch. A schema version
    // of 1.5 is refused rather than cut down to 1.
    const std::pair<const char *, const char *> cases[] = {
        {R"({"schemaVersion":1,"sources":[],"states":{}})", "decoding typeMismatch"},
        {R"({"schemaVersion":1,"sources":[],"states":["00000000-0000-4000-8000-000000000001"]})",
         "decoding dataCorrupted"},
        {R"({"schemaVersion":1,"sources":[],"states":["nope",{"authenticationFailed":true}]})",
         "decoding dataCorrupted"},
        {R"({"schemaVersion":1,"sources":[],"states":[7,{"authenticationFailed":true}]})", "decoding typeMismatch"},
        {R"({"schemaVersion":1,"sources":[],"states":["00000000-0000-4000-8000-000000000001",{}]})",
         "decoding keyNotFound"},
        {R"({"schemaVersion":1,"sources":[],"states":["00000000-0000-4000-8000-000000000001",null]})",
         "decoding valueNotFound"},
        // One id twice: keeping either state would silently drop the other.
        {R"({"schemaVersion":1,"sources":[],"states":[
             "00000000-0000-4000-8000-000000000001",{"authenticationFailed":true},
             "00000000-0000-4000-8000-000000000001",{"authenticationFailed":false}]})",
         "decoding dataCorrupted"},
        {R"({"schemaVersion":1,"sources":[]})", "decoding keyNotFound"},
        {R"({"sources":[],"states":[]})", "decoding keyNotFound"},
        {R"({"schemaVersion":1.5,"sources":[],"states":[]})", "decoding typeMismatch"},
        {R"([])", "decoding typeMismatch"},
    };
    for (const auto &[text, outcome] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(usageOutcome([&] { (void)APIBalanceDocument::fromJson(Json::parse(text)); }), outcome);
    }
}

} // namespace APIBalanceDocumentTestCases
