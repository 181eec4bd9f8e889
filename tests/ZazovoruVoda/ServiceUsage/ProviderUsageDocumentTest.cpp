/*
 * Checks what the usage document accepts as a whole and how it is written to and read from JSON.
 * The scenarios start from the document that twoSources() builds, a lambda breaks or changes one
 * detail, and outcomeOf turns the result of the call into a short string to compare. The
 * validation rows also settle which rule wins when two are broken at once. The JSON tests cover
 * the flat list of ids and states, the round trip, and the kind of decoding failure that each
 * damaged layout gives.
 */
#include "ZazovoruVoda/ServiceUsage/ProviderUsageDocument.h"

#include "ProviderUsageTestData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests::ProviderUsage;

namespace ProviderUsageDocumentTestCases {

namespace {

/// Two sources, the first with a reading, a message and bookkeeping, the second without a state.
ProviderUsageDocument twoSources()
{
    ProviderUsageDocument document;
    // The resource number comes from the test helper here; the line below replaces it for the
    // second source alone.
    document.sources = {source(kSourceA), source(kSourceB, ProviderUsageKind::bandwagon)};
    document.sources[1].resourceID = "987654";
    ProviderUsageSourceState state;
    state.snapshot = reading(kSourceA);
    state.message = "服务商暂时限制查询频率，稍后将重试。";
    state.refresh.lastSuccessAt = kNow.addingSeconds(-3600);
    state.refresh.pendingBytes = 12345;
    // Only the first source gets an entry, because a source without a state is valid. The reverse,
    // a state whose id belongs to no source, is refused in the table below.
    document.states[kSourceA] = state;
    return document;
}

// Builds distinct, predictable ids: n = 7 gives 00000000-0000-4000-8000-000000000007. The text has
// 36 characters plus the terminator, so 40 bytes are enough.
Uuid numberedID(int n)
{
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return uuid(text);
}

// One change to a fresh twoSources() document and the outcome string expected from validating it.
struct DocumentCase
{
    const char *name;
    std::function<void(ProviderUsageDocument &)> change;
    std::string outcome;
};

// Limits are tested on both sides, such as 100 and 101 sources or 240 and 241 characters. Rows
// with two faults combine rules whose outcomes differ, so the outcome shows which rule was checked
// first.
const DocumentCase kDocumentCases[] = {
    {"valid", [](ProviderUsageDocument &) {}, "ok"},
    {"empty document", [](ProviderUsageDocument &d) { d = ProviderUsageDocument{}; }, "ok"},
    {"schema 2", [](ProviderUsageDocument &d) { d.schemaVersion = 2; }, "storage"},
    {"schema 0", [](ProviderUsageDocument &d) { d.schemaVersion = 0; }, "storage"},
    {"100 sources",
     [](ProviderUsageDocument &d) {
         // The states go as well, because the entry for the first source would otherwise belong to
         // no source and the document would be refused.
         d.sources.clear();
         d.states.clear();
         // Numbering from 0 to 99 keeps the ids different, so the duplicate rule cannot interfere
         // with the count.
         for (int i = 0; i < 100; ++i)
             d.sources.push_back(source(numberedID(i)));
     },
     "ok"},
    {"101 sources",
     [](ProviderUsageDocument &d) {
         // Leaving the states in place would give "storage" for an orphaned state, and the row
         // would then prove nothing about the number of sources.
         d.sources.clear();
         d.states.clear();
         for (int i = 0; i < 101; ++i)
             d.sources.push_back(source(numberedID(i)));
     },
     "storage"},
    {"two sources with one id", [](ProviderUsageDocument &d) { d.sources[1].id = kSourceA; }, "storage"},
    {"state of no source", [](ProviderUsageDocument &d) { d.states[numberedID(7)] = ProviderUsageSourceState{}; },
     "storage"},
    {"source with an empty name", [](ProviderUsageDocument &d) { d.sources[1].name = ""; }, "invalidConfiguration"},
    {"source with a broken policy", [](ProviderUsageDocument &d) { d.sources[0].refreshPolicy.byteThreshold = 1; },
     "invalidConfiguration"},
    {"document rules come before source rules",
     [](ProviderUsageDocument &d) {
         // An empty name alone gives "invalidConfiguration" and an orphaned state alone gives
         // "storage". Getting "storage" for both together shows that the document's own rules run
         // first.
         d.sources[1].name = "";
         d.states[numberedID(7)] = ProviderUsageSourceState{};
     },
     "storage"},
    {"source rules come before state rules",
     [](ProviderUsageDocument &d) {
         // A failure count of 21 alone gives "storage", so "invalidConfiguration" here shows that
         // the sources are checked before the bookkeeping of the states.
         d.sources[1].name = "";
         d.states[kSourceA].refresh.failureCount = 21;
     },
     "invalidConfiguration"},
    {"bookkeeping with 21 failures", [](ProviderUsageDocument &d) { d.states[kSourceA].refresh.failureCount = 21; },
     "storage"},
    {"bookkeeping date before 1970",
     [](ProviderUsageDocument &d) { d.states[kSourceA].refresh.lastAttemptAt = Date::fromUnixSeconds(-5); }, "storage"},
    {"history entry without confirmation",
     [](ProviderUsageDocument &d) {
         // The empty fifth value is the missing confirmation. The decoding test further down fills
         // the same place with kNow.
         d.states[kSourceA].resetObservations = {
             ProviderUsageResetObservation{"2026-10-25", "2026-11-25", kNow.addingSeconds(-7200),
                                           kNow.addingSeconds(-3600), std::nullopt, 100 * kGB, 1, 2}};
     },
     "storage"},
    {"reading of another source", [](ProviderUsageDocument &d) { d.states[kSourceA].snapshot->sourceID = kSourceB; },
     "storage"},
    {"reading 301 s in the future",
     [](ProviderUsageDocument &d) { d.states[kSourceA].snapshot->observedAt = kNow.addingSeconds(301); },
     "invalidResponse"},
    {"reading with limit 0", [](ProviderUsageDocument &d) { d.states[kSourceA].snapshot->limitBytes = 0; },
     "invalidResponse"},
    {"a source's own rule is checked before its reading",
     [](ProviderUsageDocument &d) {
         // A limit of 0 alone gives "invalidResponse". The source's resource number "0" is
         // reported instead, so the reading is judged after the source it belongs to.
         d.states[kSourceA].snapshot->limitBytes = 0;
         d.sources[0].resourceID = "0";
     },
     "invalidConfiguration"},
    {"message of 240 characters", [](ProviderUsageDocument &d) { d.states[kSourceA].message = std::string(240, 'm'); },
     "ok"},
    {"message of 241 characters", [](ProviderUsageDocument &d) { d.states[kSourceA].message = std::string(241, 'm'); },
     "storage"},
    {"state for the second source too",
     [](ProviderUsageDocument &d) { d.states[kSourceB] = ProviderUsageSourceState{}; }, "ok"},
};

TEST(ProviderUsageDocumentTest, CheckRefusesTheWholeDocumentOnTheFirstBrokenRule)
{
    for (const auto &testCase : kDocumentCases) {
        SCOPED_TRACE(testCase.name);
        // Built anew for each row, so that one row's change cannot reach the next.
        ProviderUsageDocument document = twoSources();
        testCase.change(document);
        // Taken after the change and before validation, to prove that a check leaves the document
        // as it was even when it refuses it.
        const ProviderUsageDocument before = document;
        // The fixed kNow makes the rule on readings from the future independent of the machine's
        // clock.
        EXPECT_EQ(outcomeOf([&] { document.validate(kNow); }), testCase.outcome);
        EXPECT_EQ(document, before);
    }
}

TEST(ProviderUsageDocumentTest, StatesAreAFlatArrayOfIdAndStatePairs)
{
    ProviderUsageDocument document = twoSources();
    // A second state gives two pairs and therefore four array elements, enough to test the order
    // of pairs below.
    document.states[kSourceB] = ProviderUsageSourceState{};
    const Json json = document.toJson();
    ASSERT_TRUE(json.at("states").is_array());
    ASSERT_EQ(json.at("states").size(), 4u);
    // Even positions hold ids and odd positions hold the state of the id before them. The state is
    // looked up by the id that was read, so the loop does not depend on which source is written
    // first.
    for (std::size_t i = 0; i < 4; i += 2) {
        const Uuid id = *Uuid::parse(json.at("states")[i].get<std::string>());
        EXPECT_EQ(json.at("states")[i], id.text()); // canonical upper-case text
        EXPECT_EQ(json.at("states")[i + 1], document.states.at(id).toJson());
    }
    EXPECT_EQ(json.at("schemaVersion"), 1);
    EXPECT_EQ(json.at("sources").size(), 2u);
    EXPECT_EQ(ProviderUsageDocument::fromJson(json, {}, kNow), document);

    // The pairs may come in any order.
    Json swapped = json;
    auto &states = swapped["states"];
    // Id and state move together. Swapping the ids alone would attach the first source's state to
    // the second one.
    std::swap(states[0], states[2]);
    std::swap(states[1], states[3]);
    EXPECT_EQ(ProviderUsageDocument::fromJson(swapped, {}, kNow), document);

    // An empty document still writes its three keys, which matters because reading refuses a
    // document that lacks one of them.
    const Json empty = ProviderUsageDocument{}.toJson();
    EXPECT_EQ(empty, (Json{{"schemaVersion", 1}, {"sources", Json::array()}, {"states", Json::array()}}));
    EXPECT_EQ(ProviderUsageDocument::fromJson(empty, {}, kNow), ProviderUsageDocument{});
}

TEST(ProviderUsageDocumentTest, DecodingRefusesBrokenLayouts)
{
    // This document has one state, so "states" is [id, state]: the rows below use index 0 for the
    // id and index 1 for the state.
    const Json valid = twoSources().toJson();
    const std::string idA = kSourceA.text();
    // The table is local because some of its lambdas capture idA by reference.
    struct Case
    {
        const char *name;
        std::function<void(Json &)> damage;
        std::string outcome;
    } const cases[] = {
        {"states as an object",
         [&](Json &j) {
             // The single inner pair starts with a string, so the JSON library builds an object
             // with the id as its key instead of an array.
             j["states"] = Json{{idA, j["states"][1]}};
         },
         "decoding typeMismatch"},
        {"an id without its state", [](Json &j) { j["states"].erase(1); }, "decoding dataCorrupted"},
        {"an id that is no UUID", [](Json &j) { j["states"][0] = "source-a"; }, "decoding dataCorrupted"},
        {"an id that is a number", [](Json &j) { j["states"][0] = 7; }, "decoding typeMismatch"},
        {"a null state", [](Json &j) { j["states"][1] = nullptr; }, "decoding valueNotFound"},
        {"the same id twice",
         [&](Json &j) {
             // The id and its state are both added, which keeps the length even and the types
             // right. The repeated id is then the one thing left to refuse.
             j["states"].push_back(idA);
             j["states"].push_back(ProviderUsageSourceState{}.toJson());
         },
         "decoding dataCorrupted"},
        {"missing states", [](Json &j) { j.erase("states"); }, "decoding keyNotFound"},
        {"null states", [](Json &j) { j["states"] = nullptr; }, "decoding valueNotFound"},
        {"missing sources", [](Json &j) { j.erase("sources"); }, "decoding keyNotFound"},
        {"missing schema", [](Json &j) { j.erase("schemaVersion"); }, "decoding keyNotFound"},
        {"fractional schema", [](Json &j) { j["schemaVersion"] = 1.5; }, "decoding typeMismatch"},
        {"a state that fails its check while read",
         [](Json &j) { j["states"][1]["resetObservations"] = Json::array({Json::object()}); }, "decoding keyNotFound"},
        {"a history entry that fails its check while read",
         [&](Json &j) {
             // This entry has its confirmation, but its two dates are equal. It is readable JSON
             // that breaks a rule of the entry, so the outcome is "storage" and not a decoding
             // failure.
             ProviderUsageResetObservation entry{"2026-10-25",
                                                 "2026-10-25",
                                                 kNow.addingSeconds(-7200),
                                                 kNow.addingSeconds(-3600),
                                                 kNow,
                                                 100 * kGB,
                                                 1,
                                                 2};
             j["states"][1]["resetObservations"] = Json::array({entry.toJson()});
         },
         "storage"},
        {"a lower-case id is read", [](Json &j) { j["states"][0] = "6f1c2b3a-0d4e-4f5a-8b6c-7d8e9fa0b1c2"; }, "ok"},
        {"unknown keys are ignored", [](Json &j) { j["comment"] = "x"; }, "ok"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The damage goes into a copy, so the rows stay independent of each other.
        Json json = valid;
        testCase.damage(json);
        EXPECT_EQ(outcomeOf([&] { (void)ProviderUsageDocument::fromJson(json, {}, kNow); }), testCase.outcome);
    }
}

} // namespace

} // namespace ProviderUsageDocumentTestCases
