/*
 * Exercises the saved arrangement of the device dashboard's cards: its default, its validation,
 * reading and migrating stored documents, encoding, and the move and update edits. Most tests are
 * tables of named rows run through one loop. Operations that may throw run inside outcomeOf, so
 * success and each kind of failure compare as plain text. Helpers such as with, shown and hidden
 * build the card lists. A layout can be constructed from an unusable card list; the rules apply
 * when validate or decode is called, and the tables of bad layouts depend on that.
 */
#include "ZazovoruVoda/Device/DeviceDashboardLayout.h"

#include "ZazovoruVoda/Device/DeviceLayoutStore.h"

#include "DeviceLayoutDocuments.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace DeviceDashboardLayoutTestCases {

namespace {

using C = DeviceCardID;
using Cards = std::vector<DeviceCardPreference>;

// Reduces a layout to its card ids, so a failed comparison shows the sequence alone. Sizes,
// visibility and meters are ignored here and need their own checks.
std::vector<C> order(const DeviceDashboardLayout &layout)
{
    std::vector<C> ids;
    for (const auto &card : layout.cards)
        ids.push_back(card.id);
    return ids;
}

/// The current default without one card.
Cards defaultWithout(C id)
{
    Cards cards = DeviceDashboardLayout::defaultCards();
    // The remaining seven cards keep their relative order, which the move tests rely on when they
    // list the expected sequence.
    std::erase_if(cards, [id](const DeviceCardPreference &card) { return card.id == id; });
    return cards;
}

TEST(DeviceDashboardLayoutTest, DefaultShowsSixCardsAndHidesTrafficAndNetwork)
{
    const DeviceDashboardLayout layout;
    EXPECT_EQ(layout.schemaVersion, 5);
    EXPECT_EQ(order(layout), (std::vector<C>{C::profile, C::memory, C::storage, C::thermal, C::cpu, C::processes,
                                             C::traffic, C::network}));
    // Only traffic and network start hidden, yet both are still in the list: hiding a card clears
    // its flag and does not remove it.
    for (const auto &card : layout.cards) {
        EXPECT_EQ(card.visible, card.id != C::traffic && card.id != C::network) << rawValue(card.id);
        EXPECT_EQ(card.meter, DeviceMeterStyle::bar);
    }
    // The equality covers size, visibility and meter together, so the profile card must be a
    // visible 12 by 2 bar card.
    EXPECT_EQ(layout.cards.front(), shown(C::profile, 12, 2));
    EXPECT_NO_THROW(layout.validate());
}

// One layout and the text expected from validating it: "ok", or the message of the failure.
struct ValidationCase
{
    const char *name;
    DeviceDashboardLayout layout;
    std::string outcome;
};

// Changes only the version and leaves the default cards intact, so a rejection can come from
// nothing but the version.
DeviceDashboardLayout withVersion(std::int64_t version)
{
    DeviceDashboardLayout layout;
    layout.schemaVersion = version;
    return layout;
}

TEST(DeviceDashboardLayoutTest, ValidationBoundsCardsAndSizes)
{
    const Cards defaults = DeviceDashboardLayout::defaultCards();
    Cards duplicated = defaults;
    // Overwrites network, at index 7, with a second cpu card. The count stays at eight, so this
    // row tests for repeated ids and not for length.
    duplicated[7] = shown(C::cpu, 4, 4);
    Cards nine = defaults;
    nine.push_back(shown(C::cpu, 4, 4));
    // The rows mark the limits from both sides: 3 to 12 columns and 2 to 9 rows are accepted,
    // while 2 or 13 columns and 1 or 10 rows are not. The 5 by 7 cpu card passes because
    // validation checks ranges and leaves the list of offered sizes to update. Hidden cards are
    // held to the same ranges, and in memory only version 5 is valid.
    const ValidationCase cases[] = {
        {"default", DeviceDashboardLayout(defaults), "ok"},
        {"3 columns and 2 rows", DeviceDashboardLayout(with(defaults, 1, shown(C::memory, 3, 2))), "ok"},
        {"12 columns and 9 rows", DeviceDashboardLayout(with(defaults, 1, shown(C::memory, 12, 9))), "ok"},
        {"a size outside the catalogue", DeviceDashboardLayout(with(defaults, 4, shown(C::cpu, 5, 7))), "ok"},
        {"missing card", DeviceDashboardLayout(defaultWithout(C::network)), kInvalidLayout},
        {"duplicated card", DeviceDashboardLayout(duplicated), kInvalidLayout},
        {"nine cards", DeviceDashboardLayout(nine), kInvalidLayout},
        {"no cards", DeviceDashboardLayout(Cards{}), kInvalidLayout},
        {"13 columns", DeviceDashboardLayout(with(defaults, 1, shown(C::memory, 13, 4))), kInvalidLayout},
        {"2 columns", DeviceDashboardLayout(with(defaults, 1, shown(C::memory, 2, 4))), kInvalidLayout},
        {"1 row", DeviceDashboardLayout(with(defaults, 1, shown(C::memory, 4, 1))), kInvalidLayout},
        {"10 rows", DeviceDashboardLayout(with(defaults, 1, shown(C::memory, 4, 10))), kInvalidLayout},
        {"hidden card out of range", DeviceDashboardLayout(with(defaults, 7, hidden(C::network, 4, 0))),
         kInvalidLayout},
        {"schema version 4 in memory", withVersion(4), kInvalidLayout},
        {"schema version 6 in memory", withVersion(6), kInvalidLayout},
    };
    for (const auto &row : cases)
        EXPECT_EQ(outcomeOf([&] { row.layout.validate(); }), row.outcome) << row.name;
}

// One stored document and what reading it must give. Rows that succeed fill in the cards and keep
// the default outcome; rows that fail pass std::nullopt and name the message.
struct ReadCase
{
    const char *name;
    std::string document;
    /// The cards read, or none when reading must fail with `outcome`.
    std::optional<Cards> cards;
    std::string outcome = "ok";
};

TEST(DeviceDashboardLayoutTest, ReadingMigratesEarlierVersions)
{
    const Cards defaults = DeviceDashboardLayout::defaultCards();
    // Version 1 has seven cards and no traffic card. Once customised, such a list is kept as it is
    // and gains a hidden 3 by 4 traffic card at the end, not the 4 by 4 one of the current
    // default.
    Cards customisedOne = with(versionOneDefault(), 0, shown(C::cpu, 8, 3));
    Cards customisedOneMigrated = customisedOne;
    customisedOneMigrated.push_back(hidden(C::traffic, 3, 4));
    // Hiding one card is enough to count as customised, so this list must not be replaced by the
    // current default.
    Cards hiddenInOne = with(versionOneDefault(), 6, hidden(C::processes, 3, 3));
    Cards hiddenInOneMigrated = hiddenInOne;
    hiddenInOneMigrated.push_back(hidden(C::traffic, 3, 4));
    // Serves both as a version 4 and as a version 5 document. In either case the 8 by 5 cpu card
    // must come back unchanged, since reading does not snap sizes.
    const Cards resizedFour = with(versionFourDefault(), 4, shown(C::cpu, 8, 5));
    // Differs from the version 2 default in the meter alone, which shows that the comparison with
    // an old default includes the meter style.
    const Cards ringTwo =
        with(versionTwoDefault(), 1, DeviceCardPreference{C::memory, 3, 4, true, DeviceMeterStyle::ring});
    // Holds the same cards with the same settings in another order. Order is also a user's choice,
    // so the list must survive migration.
    const Cards reorderedThree = [] {
        Cards cards = versionThreeDefault();
        std::swap(cards[1], cards[2]);
        return cards;
    }();
    // An eighth card is invalid in version 1 even though eight is the right number in version 5:
    // old documents are checked against the rules of their own version first.
    Cards eightInOne = versionOneDefault();
    eightInOne.push_back(shown(C::traffic, 3, 4));
    Cards fourAsFive = versionFourDefault();

    // An older document equal to its version's default becomes the current default, and one that
    // differs in any tested way is kept. The version number decides this, not the cards alone: the
    // version 4 default stored as version 5 stays as it is. Broken version 1 lists give the legacy
    // message, and their lower limit is stricter, as 2 rows fail there. Broken lists from versions
    // 3 and 4 give the ordinary message, and versions outside 1 to 5 are unsupported.
    const ReadCase cases[] = {
        {"version 5 as stored", layoutDocument(5, resizedFour), resizedFour},
        {"version 5 holding the version-4 default stays", layoutDocument(5, fourAsFive), fourAsFive},
        {"version 4 default becomes today's", layoutDocument(4, versionFourDefault()), defaults},
        {"version 4 with one card resized stays", layoutDocument(4, resizedFour), resizedFour},
        {"version 3 default becomes today's", layoutDocument(3, versionThreeDefault()), defaults},
        {"version 3 reordered stays", layoutDocument(3, reorderedThree), reorderedThree},
        {"version 2 default becomes today's", layoutDocument(2, versionTwoDefault()), defaults},
        {"version 2 with a ring meter stays", layoutDocument(2, ringTwo), ringTwo},
        {"version 1 default becomes today's", layoutDocument(1, versionOneDefault()), defaults},
        {"version 1 customised gains a hidden traffic card", layoutDocument(1, customisedOne), customisedOneMigrated},
        {"version 1 with a hidden card counts as customised", layoutDocument(1, hiddenInOne), hiddenInOneMigrated},
        {"version 1 with eight cards", layoutDocument(1, eightInOne), std::nullopt, kInvalidLegacyLayout},
        {"version 1 with a traffic card", layoutDocument(1, with(versionOneDefault(), 0, shown(C::traffic, 4, 4))),
         std::nullopt, kInvalidLegacyLayout},
        {"version 1 with a duplicate", layoutDocument(1, with(versionOneDefault(), 0, shown(C::memory, 4, 4))),
         std::nullopt, kInvalidLegacyLayout},
        {"version 1 with two rows", layoutDocument(1, with(versionOneDefault(), 3, shown(C::profile, 3, 2))),
         std::nullopt, kInvalidLegacyLayout},
        {"version 1 with 13 columns", layoutDocument(1, with(versionOneDefault(), 3, shown(C::profile, 13, 3))),
         std::nullopt, kInvalidLegacyLayout},
        {"version 1 with 10 rows", layoutDocument(1, with(versionOneDefault(), 3, shown(C::profile, 3, 10))),
         std::nullopt, kInvalidLegacyLayout},
        {"version 4 customised with a card missing", layoutDocument(4, defaultWithout(C::cpu)), std::nullopt,
         kInvalidLayout},
        {"version 3 customised with a card too narrow",
         layoutDocument(3, with(versionThreeDefault(), 1, shown(C::memory, 2, 4))), std::nullopt, kInvalidLayout},
        {"version 6", layoutDocument(6, defaults), std::nullopt, kUnsupportedLayoutVersion},
        {"version 0", layoutDocument(0, defaults), std::nullopt, kUnsupportedLayoutVersion},
        {"version -1", layoutDocument(-1, defaults), std::nullopt, kUnsupportedLayoutVersion},
        {"version 5 missing a card", layoutDocument(5, defaultWithout(C::traffic)), std::nullopt, kInvalidLayout},
    };
    for (const auto &row : cases) {
        // Declared inside the loop so that each row starts empty and a failed decode cannot leave
        // the previous row's layout behind.
        std::optional<DeviceDashboardLayout> read;
        EXPECT_EQ(outcomeOf([&] { read = DeviceLayoutStore::decode(row.document); }), row.outcome) << row.name;
        if (row.cards) {
            // Must stop the test when nothing was read, because the next two checks dereference
            // the optional.
            ASSERT_TRUE(read) << row.name;
            // Whatever version was stored, the layout in memory carries version 5, which validate
            // requires.
            EXPECT_EQ(read->schemaVersion, 5) << row.name;
            EXPECT_EQ(read->cards, *row.cards) << row.name;
        }
    }
}

TEST(DeviceDashboardLayoutTest, DocumentsOfTheWrongShapeAreDecodingErrors)
{
    const std::string valid = layoutDocument(5, DeviceDashboardLayout::defaultCards());
    // Changes the first match in a well-formed document, so each row has a single defect. A
    // pattern that is absent is reported by the check, after which replace throws
    // std::out_of_range; patterns must therefore follow the encoder's spacing exactly.
    const auto replaced = [&valid](const std::string &from, const std::string &to) {
        std::string text = valid;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Wrong types, unknown or wrongly cased names, missing keys and null all belong here. They
    // must be told apart from documents that parse well but break a layout rule, which give a
    // different outcome.
    const struct
    {
        const char *name;
        std::string document;
    } cases[] = {
        {"not JSON", "{\"cards\": ["},
        {"an array", "[]"},
        {"empty", ""},
        {"meter outside its table", replaced("\"meter\": \"bar\"", "\"meter\": \"dial\"")},
        {"card outside its table", replaced("\"id\": \"cpu\"", "\"id\": \"gpu\"")},
        {"card id in capitals", replaced("\"id\": \"cpu\"", "\"id\": \"CPU\"")},
        {"card without visible",
         [] {
             // Edits the parsed tree because cutting a key out of the text would also have to deal
             // with its comma. Index 3 is the thermal card; a missing visible flag is an error and
             // gets no default.
             Json json = DeviceDashboardLayout{}.toJson();
             json["cards"][3].erase("visible");
             return json.dump();
         }()},
        {"columns as text", replaced("\"columns\": 12", "\"columns\": \"12\"")},
        {"rows fractional", replaced("\"rows\": 2", "\"rows\": 2.5")},
        {"schema version missing", R"({"cards": []})"},
        {"cards missing", R"({"schemaVersion": 5})"},
        {"cards null", R"({"cards": null, "schemaVersion": 5})"},
        {"schema version as text", R"({"cards": [], "schemaVersion": "5"})"},
        // The document's shape is read before its version is looked at.
        {"unsupported version with a broken card", R"({"cards": [{"id": "cpu"}], "schemaVersion": 9})"},
    };
    // The decoded value is discarded, as only the kind of failure matters.
    for (const auto &row : cases)
        EXPECT_EQ(outcomeOf([&] { (void)DeviceLayoutStore::decode(row.document); }), "decoding") << row.name;
}

TEST(DeviceDashboardLayoutTest, EncodesWithSortedKeysAndReadsBack)
{
    DeviceDashboardLayout layout;
    // A value other than the default lets the round trip below show that the meter is really
    // written and read.
    layout.cards[1].meter = DeviceMeterStyle::ring;
    const std::string text = JsonDocument::encode(layout.toJson());
    EXPECT_LT(text.find("\"cards\""), text.find("\"schemaVersion\""));
    // Columns sorts first among a card's keys, so the searches that start here follow one card
    // through columns, id, meter, rows and visible.
    const auto card = text.find("\"columns\"");
    EXPECT_LT(card, text.find("\"id\"", card));
    EXPECT_LT(text.find("\"id\"", card), text.find("\"meter\"", card));
    EXPECT_LT(text.find("\"meter\"", card), text.find("\"rows\"", card));
    EXPECT_LT(text.find("\"rows\"", card), text.find("\"visible\"", card));
    EXPECT_NE(text.find("\n  "), std::string::npos) << "pretty-printed";
    EXPECT_NE(text.find("\"ring\""), std::string::npos);
    // Compares the whole layout, version included, after a full trip through text.
    EXPECT_EQ(DeviceLayoutStore::decode(text), layout);
}

// A drag of one card onto another: after selects the far side of the target when true and the near
// side when false. Only the resulting order is compared.
struct MoveCase
{
    const char *name;
    Cards start;
    C moved;
    C target;
    bool after;
    std::vector<C> expected;
};

TEST(DeviceDashboardLayoutTest, MovePlacesTheCardBesideItsTarget)
{
    const Cards defaults = DeviceDashboardLayout::defaultCards();
    // The default order written out by hand, expected wherever a move has no effect.
    const std::vector<C> unchanged{C::profile, C::memory,    C::storage, C::thermal,
                                   C::cpu,     C::processes, C::traffic, C::network};
    // Take memory at index 1 moved to thermal at index 3. With memory lifted out, thermal sits at
    // index 2, so "before" puts memory at 2 and "after" at 3; an index taken earlier would be off
    // by one. Backward moves have no such shift. If either card is missing the list stays as it
    // was, without an error, and this holds for seven-card lists that would fail validation.
    const MoveCase cases[] = {
        {"forward, after",
         defaults,
         C::memory,
         C::thermal,
         true,
         {C::profile, C::storage, C::thermal, C::memory, C::cpu, C::processes, C::traffic, C::network}},
        {"forward, before",
         defaults,
         C::memory,
         C::thermal,
         false,
         {C::profile, C::storage, C::memory, C::thermal, C::cpu, C::processes, C::traffic, C::network}},
        {"backward, before the first",
         defaults,
         C::network,
         C::profile,
         false,
         {C::network, C::profile, C::memory, C::storage, C::thermal, C::cpu, C::processes, C::traffic}},
        {"backward, after",
         defaults,
         C::network,
         C::storage,
         true,
         {C::profile, C::memory, C::storage, C::network, C::thermal, C::cpu, C::processes, C::traffic}},
        {"to the end",
         defaults,
         C::profile,
         C::network,
         true,
         {C::memory, C::storage, C::thermal, C::cpu, C::processes, C::traffic, C::network, C::profile}},
        {"onto its neighbour's near side", defaults, C::memory, C::storage, false, unchanged},
        {"onto itself", defaults, C::cpu, C::cpu, true, unchanged},
        {"target not in the list",
         defaultWithout(C::traffic),
         C::memory,
         C::traffic,
         false,
         {C::profile, C::memory, C::storage, C::thermal, C::cpu, C::processes, C::network}},
        {"moved card not in the list",
         defaultWithout(C::traffic),
         C::traffic,
         C::profile,
         false,
         {C::profile, C::memory, C::storage, C::thermal, C::cpu, C::processes, C::network}},
    };
    for (const auto &row : cases) {
        DeviceDashboardLayout layout(row.start);
        layout.move(row.moved, row.target, row.after);
        EXPECT_EQ(order(layout), row.expected) << row.name;
    }
}

TEST(DeviceDashboardLayoutTest, MoveKeepsEachCardsSettings)
{
    DeviceDashboardLayout layout;
    // Traffic differs from its new neighbours in being hidden, so settings left behind at the old
    // position would show at the front.
    layout.move(C::traffic, C::profile, false);
    EXPECT_EQ(layout.cards.front(), hidden(C::traffic, 4, 4));
    EXPECT_EQ(layout.cards.size(), 8u);
}

// The card before a change, the change itself, and the card after it. Start and expected must
// share an id, since both are placed at the same index.
struct UpdateCase
{
    const char *name;
    DeviceCardPreference start;
    std::function<void(DeviceCardPreference &)> change;
    DeviceCardPreference expected;
};

TEST(DeviceDashboardLayoutTest, UpdateSnapsAChangedSizeToTheNearestAllowedOne)
{
    constexpr auto kLargest = std::numeric_limits<std::int64_t>::max();
    // Returns a callable that holds the two numbers by value, because it runs long after resize
    // has returned.
    const auto resize = [](std::int64_t columns, std::int64_t rows) {
        return [columns, rows](DeviceCardPreference &card) {
            card.columns = columns;
            card.rows = rows;
        };
    };
    // A changed size moves to the nearest one offered for that card, with a row counting as much
    // as two columns. Asking thermal for 6 by 4 leaves 4 by 4 two columns away and 6 by 3 one row
    // away, both at distance 2, and the earlier entry, 4 by 4, wins. A change that leaves the size
    // alone skips the snapping, so 5 by 7 survives hiding. The extreme rows need distances that do
    // not wrap around at the ends of std::int64_t.
    const UpdateCase cases[] = {
        {"an allowed size stays", shown(C::processes, 6, 4), resize(6, 5), shown(C::processes, 6, 5)},
        {"rows weigh twice", shown(C::processes, 6, 4), resize(5, 5), shown(C::processes, 6, 5)},
        {"a tie goes to the earlier size", shown(C::processes, 6, 4), resize(5, 4), shown(C::processes, 4, 4)},
        {"profile band", shown(C::profile, 12, 3), resize(12, 2), shown(C::profile, 12, 2)},
        {"profile taller than allowed", shown(C::profile, 4, 4), resize(4, 9), shown(C::profile, 4, 8)},
        {"wider and lower", shown(C::thermal, 4, 4), resize(9, 3), shown(C::thermal, 6, 3)},
        {"one axis at equal distance from two sizes", shown(C::thermal, 4, 4), resize(6, 4), shown(C::thermal, 4, 4)},
        {"hiding keeps a size outside the catalogue", shown(C::cpu, 5, 7),
         [](DeviceCardPreference &card) { card.visible = false; }, hidden(C::cpu, 5, 7)},
        {"meter change keeps the size", shown(C::memory, 3, 2),
         [](DeviceCardPreference &card) { card.meter = DeviceMeterStyle::ring; },
         DeviceCardPreference{C::memory, 3, 2, true, DeviceMeterStyle::ring}},
        {"size and visibility together", shown(C::memory, 4, 4),
         [](DeviceCardPreference &card) {
             // Visibility is kept as set while the size is snapped: 7 by 6 becomes 6 by 5, one
             // column and one row away.
             card.visible = false;
             card.columns = 7;
             card.rows = 6;
         },
         hidden(C::memory, 6, 5)},
        {"extreme sizes snap without overflowing", shown(C::cpu, 4, 4), resize(kLargest, -kLargest - 1),
         shown(C::cpu, 6, 4)},
        {"extreme width snaps to the widest at equal distance", shown(C::cpu, 4, 4), resize(kLargest, 4),
         shown(C::cpu, 6, 4)},
    };
    for (const auto &row : cases) {
        DeviceDashboardLayout layout;
        // Finds the card's default position by id, so that the starting card replaces its own
        // entry and the list keeps one card of each id.
        const auto index = static_cast<std::size_t>(
            std::ranges::find(layout.cards, row.start.id, &DeviceCardPreference::id) - layout.cards.begin());
        layout.cards[index] = row.start;
        // Copied after the starting card is in place and before the update. Comparing whole
        // layouts then also shows that the other seven cards were left alone.
        DeviceDashboardLayout expected = layout;
        expected.cards[index] = row.expected;
        layout.update(row.start.id, row.change);
        EXPECT_EQ(layout, expected) << row.name;
    }
}

TEST(DeviceDashboardLayoutTest, UpdateOfAMissingCardChangesNothing)
{
    DeviceDashboardLayout layout(defaultWithout(C::traffic));
    const DeviceDashboardLayout before = layout;
    bool called = false;
    // The callback must not run when the id is absent. If it ran on some other card, the new width
    // would show in the comparison with the earlier copy.
    layout.update(C::traffic, [&called](DeviceCardPreference &card) {
        called = true;
        card.columns = 6;
    });
    EXPECT_FALSE(called);
    EXPECT_EQ(layout, before);
}

} // namespace

} // namespace DeviceDashboardLayoutTestCases
