/*
 * Checks destinations, each a route with a text key and an arrival, in three ways. Named factories
 * and hand-made pairs are passed through all the readers, which must accept a key on its own page
 * and reject it elsewhere. Next, changing the arrival must leave the named target alone. Last,
 * mini card ids are mapped to destinations, or to none when the id leads nowhere.
 */
#include "ZazovoruVoda/Workbench/WorkbenchDestination.h"

#include "ZazovoruVoda/Workbench/WorkbenchMiniCardID.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace ZazovoruVoda;

namespace WorkbenchDestinationTestCases {
namespace {

// Dereferenced without a check, so the literal must be a valid UUID. It is written in upper case,
// while the factory keys below are expected in lower case.
const Uuid kSource = *Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");

/// What each reader makes of one destination.
struct Readings
{
    // All readings start empty, so a row names just the one it expects, and {} means that no
    // reader may accept the key.
    std::optional<DeviceCardID> reading{};
    std::optional<AIProvider> provider{};
    std::optional<Uuid> source{};
    std::optional<Uuid> balance{};
    std::optional<std::string> reminder{};

    // Compares all five readings, so a reader that accepts a key meant for another one fails the
    // row as well.
    friend bool operator==(const Readings &, const Readings &) = default;
};

// Runs every reader on the same destination. The initializer is positional and source and balance
// have the same type, so the calls must keep the order of the members.
Readings readingsOf(const WorkbenchDestination &destination)
{
    return {destination.deviceReading(), destination.aiProvider(), destination.usageSource(),
            destination.usageBalance(), destination.reminder()};
}

// Builds a destination without the factories, which lets a row pair a route with a key that
// belongs to another page or is malformed. The arrival keeps its default.
WorkbenchDestination on(WorkbenchRoute route, std::string key)
{
    WorkbenchDestination made;
    made.route = route;
    made.key = std::move(key);
    return made;
}

} // namespace

TEST(WorkbenchDestinationTest, EachKeyReadsBackOnItsOwnPageOnly)
{
    struct Case
    {
        const char *name;
        WorkbenchDestination destination;
        WorkbenchRoute route;
        std::string key;
        Readings readings;
    };
    // The reminder "L:1" contains a colon itself: its key is "reminder:L:1", and only the leading
    // "reminder:" may be cut off when it is read back. An upper-case source key keeps its spelling
    // in the key but still parses to kSource, since the UUID is compared by value.
    const Case cases[] = {
        {"a page", WorkbenchDestination::page(WorkbenchRoute::network), WorkbenchRoute::network, "", {}},
        {"a device reading",
         WorkbenchDestination::deviceReading(DeviceCardID::thermal),
         WorkbenchRoute::device,
         "thermal",
         {.reading = DeviceCardID::thermal}},
        {"an AI provider",
         WorkbenchDestination::aiProvider(AIProvider::claude),
         WorkbenchRoute::ai,
         "provider:claude",
         {.provider = AIProvider::claude}},
        {"the AI overview", WorkbenchDestination::aiOverview(), WorkbenchRoute::ai, "providers", {}},
        {"the AI sources",
         WorkbenchDestination::aiSourcesFromSettings(),
         WorkbenchRoute::ai,
         "sources-from-settings",
         {}},
        // Ids in keys are lower case, as the Mini's card ids are.
        {"a usage source",
         WorkbenchDestination::usageSource(kSource),
         WorkbenchRoute::ai,
         "source:0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d",
         {.source = kSource}},
        {"a usage balance",
         WorkbenchDestination::usageBalance(kSource),
         WorkbenchRoute::ai,
         "balance:0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d",
         {.balance = kSource}},
        {"no usage selected", WorkbenchDestination::usageOverview(), WorkbenchRoute::ai, "selection-none", {}},
        {"a reminder",
         WorkbenchDestination::reminder("L:1"),
         WorkbenchRoute::calendar,
         "reminder:L:1",
         {.reminder = "L:1"}},
        {"the agenda", WorkbenchDestination::calendarAgenda(), WorkbenchRoute::calendar, "agenda", {}},
        {"the calendar sources", WorkbenchDestination::calendarSources(), WorkbenchRoute::calendar, "sources", {}},
        {"the calendar sources from privacy",
         WorkbenchDestination::calendarSourcesFromPrivacy(),
         WorkbenchRoute::calendar,
         "sources-from-privacy",
         {}},
        {"the city settings", WorkbenchDestination::citySettings(), WorkbenchRoute::calendar, "city-settings", {}},
        // The same keys on another page, and keys that only look like them, read as nothing.
        {"a provider key on the calendar",
         on(WorkbenchRoute::calendar, "provider:codex"),
         WorkbenchRoute::calendar,
         "provider:codex",
         {}},
        {"a reminder key on the AI page", on(WorkbenchRoute::ai, "reminder:L1"), WorkbenchRoute::ai, "reminder:L1", {}},
        {"a reading on the network page", on(WorkbenchRoute::network, "cpu"), WorkbenchRoute::network, "cpu", {}},
        {"an unknown reading", on(WorkbenchRoute::device, "gpu"), WorkbenchRoute::device, "gpu", {}},
        {"an unknown provider", on(WorkbenchRoute::ai, "provider:gemini"), WorkbenchRoute::ai, "provider:gemini", {}},
        {"a source that is no UUID", on(WorkbenchRoute::ai, "source:0a1b"), WorkbenchRoute::ai, "source:0a1b", {}},
        {"an upper-case source",
         on(WorkbenchRoute::ai, "source:0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"),
         WorkbenchRoute::ai,
         "source:0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D",
         {.source = kSource}},
        {"a bare prefix", on(WorkbenchRoute::calendar, "reminder"), WorkbenchRoute::calendar, "reminder", {}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.destination.route, row.route);
        EXPECT_EQ(row.destination.key, row.key);
        // Neither the factories nor on() pick another arrival; the other kinds are set through
        // arriving().
        EXPECT_EQ(row.destination.arrival, WorkbenchArrival::header);
        EXPECT_EQ(readingsOf(row.destination), row.readings);
    }
}

TEST(WorkbenchDestinationTest, TheArrivalChangesHowThePageIsReachedNotWhatItNames)
{
    const WorkbenchDestination header = WorkbenchDestination::reminder("L1");
    // Yields a changed copy; header keeps its own arrival and serves for comparison below.
    const WorkbenchDestination keyOnly = header.arriving(WorkbenchArrival::keyOnly);
    EXPECT_EQ(keyOnly.arrival, WorkbenchArrival::keyOnly);
    // Equality includes the arrival, whereas names() looks only at what is named.
    EXPECT_NE(keyOnly, header);
    EXPECT_TRUE(keyOnly.names(header));
    EXPECT_FALSE(keyOnly.names(WorkbenchDestination::reminder("L2")));
    // Both keys are "sources", so the route alone tells the two apart.
    EXPECT_FALSE(WorkbenchDestination::calendarSources().names(on(WorkbenchRoute::ai, "sources")));
}

// Pairs each card with its full destination, arrival included, since equality covers it. Network
// and traffic share one page, and a plain page or the cpu reading keeps the header arrival.
TEST(WorkbenchDestinationTest, EveryMiniCardLeadsWhereItsTableSays)
{
    using Arrival = WorkbenchArrival;
    struct Case
    {
        WorkbenchMiniCardID card;
        // Empty when the card leads nowhere, as for an unknown name or a provider id whose rest is
        // no UUID.
        std::optional<WorkbenchDestination> destination;
    };
    // The prefix changes meaning between the two types: a card "provider:<uuid>" leads to the key
    // "source:<uuid>", while a destination key "provider:" is followed by a provider name such as
    // codex. Source cards arrive by page selection, but balance cards arrive at the page root.
    const Case cases[] = {
        {WorkbenchMiniCardID::network, WorkbenchDestination::page(WorkbenchRoute::network)},
        {WorkbenchMiniCardID::traffic, WorkbenchDestination::page(WorkbenchRoute::network)},
        {WorkbenchMiniCardID::capacity, WorkbenchDestination::page(WorkbenchRoute::device)},
        {WorkbenchMiniCardID::cpu, WorkbenchDestination::deviceReading(DeviceCardID::cpu)},
        {WorkbenchMiniCardID::thermal,
         WorkbenchDestination::deviceReading(DeviceCardID::thermal).arriving(Arrival::keyOnly)},
        {WorkbenchMiniCardID::todo, WorkbenchDestination::page(WorkbenchRoute::calendar)},
        {WorkbenchMiniCardID::codex, WorkbenchDestination::aiProvider(AIProvider::codex).arriving(Arrival::pageRoot)},
        {WorkbenchMiniCardID::claude, WorkbenchDestination::aiProvider(AIProvider::claude).arriving(Arrival::pageRoot)},
        {WorkbenchMiniCardID::provider(kSource),
         WorkbenchDestination::usageSource(kSource).arriving(Arrival::pageSelection)},
        {WorkbenchMiniCardID::apiBalance(kSource),
         WorkbenchDestination::usageBalance(kSource).arriving(Arrival::pageRoot)},
        // A source card written in upper case still names its source.
        {WorkbenchMiniCardID("provider:0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"),
         WorkbenchDestination::usageSource(kSource).arriving(Arrival::pageSelection)},
        {WorkbenchMiniCardID("disk"), std::nullopt},
        {WorkbenchMiniCardID("provider:nope"), std::nullopt},
        {WorkbenchMiniCardID(""), std::nullopt},
    };
    for (const Case &row : cases) {
        // The rows have no name column, so the card's raw text identifies a failing one.
        SCOPED_TRACE(row.card.rawValue);
        EXPECT_EQ(row.card.destination(), row.destination);
    }
}

} // namespace WorkbenchDestinationTestCases
