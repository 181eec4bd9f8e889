/*
 * Checks the preferences document from both sides: as a value with defaults and rules, and as JSON
 * text that goes through the store. The failure tests share one pattern: start from a default
 * value or document, change one thing, run validate or decode, and compare the text outcomeOf
 * returns with "ok", kInvalidFormat or a decoding error with its path. Two kinds of refusal are
 * kept apart: text that cannot be read into the types gives a "decoding ..." outcome, while a
 * document that reads well but breaks a rule gives kInvalidFormat. The last tests pin the exact
 * encoded bytes, the round trip and equality.
 */
#include "ZazovoruVoda/Workbench/WorkbenchPreferences.h"

#include "ZazovoruVoda/Workbench/WorkbenchPreferenceStore.h"

#include "WorkbenchOutcome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::kInvalidFormat;
using ZazovoruVodaTests::outcomeOf;

namespace WorkbenchPreferencesTestCases {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// The default document as a JSON value, to be damaged one key at a time.
Json defaultDocument()
{
    // Comes from the type's own encoder, so x and y are not in it: absent coordinates are left out
    // when encoding.
    return WorkbenchPreferences{}.toJson();
}

// Dumps the value to text first, so a case passes through the parser as well as the key checks.
// The decoded result is dropped; the outcome text is what the cases compare.
std::string decodeOutcome(const Json &document)
{
    return outcomeOf([&] { (void)WorkbenchPreferenceStore::decode(document.dump()); });
}

} // namespace

TEST(WorkbenchPreferencesTest, DefaultsAreSchemaOneTwoSecondsStatusItemAndThreeNewCards)
{
    const WorkbenchPreferences preferences;
    EXPECT_EQ(preferences.schemaVersion, 1);
    EXPECT_EQ(preferences.sampleInterval, 2.0);
    EXPECT_TRUE(preferences.menuBarVisible);
    ASSERT_EQ(preferences.cards.size(), 3u);
    // The order is part of the default, because cards are compared position by position further
    // down.
    const DesktopCardKind order[] = {DesktopCardKind::ai, DesktopCardKind::today, DesktopCardKind::device};
    for (std::size_t i = 0; i < 3; ++i) {
        const DesktopCardPreference &card = preferences.cards[i];
        EXPECT_EQ(card.id, order[i]);
        // The flags are folded into one expression, so a failure here says that one of the five is
        // on but not which.
        EXPECT_FALSE(card.visible || card.floating || card.small || card.locked || card.clickThrough);
        EXPECT_EQ(card.source, "both");
        EXPECT_EQ(card.x, std::nullopt);
        EXPECT_EQ(card.y, std::nullopt);
        // Comparing with a card built from the kind alone ties the constructor to the defaults
        // checked one by one above.
        EXPECT_EQ(card, DesktopCardPreference(order[i]));
    }
    EXPECT_EQ(outcomeOf([&] { preferences.validate(); }), "ok");
}

TEST(WorkbenchPreferencesTest, ValidateAcceptsOnlyTheDocumentedValues)
{
    struct Case
    {
        const char *name;
        // Receives a fresh default value and changes it in place, so a case holds only its
        // difference from the defaults.
        std::function<void(WorkbenchPreferences &)> change;
        bool valid;
    };
    // Three intervals pass: the default 2, and 1 and 5. The match is exact, without tolerance:
    // std::nextafter(2.0, 3.0) is the very next double above 2 and is already refused. Cards may
    // come in another order, but each of the three kinds must be there once. Replacing the device
    // card's id with ai keeps the count at three and still fails, so counting the cards is not
    // enough. Coordinates have no range; they need only be finite.
    const Case cases[] = {
        {"defaults", [](auto &) {}, true},
        {"schema 2 (newer)", [](auto &p) { p.schemaVersion = 2; }, false},
        {"schema 0", [](auto &p) { p.schemaVersion = 0; }, false},
        {"interval 1", [](auto &p) { p.sampleInterval = 1; }, true},
        {"interval 5", [](auto &p) { p.sampleInterval = 5; }, true},
        {"interval 3", [](auto &p) { p.sampleInterval = 3; }, false},
        {"interval 1.5", [](auto &p) { p.sampleInterval = 1.5; }, false},
        {"interval a hair above 2", [](auto &p) { p.sampleInterval = std::nextafter(2.0, 3.0); }, false},
        {"interval 0", [](auto &p) { p.sampleInterval = 0; }, false},
        {"interval -2", [](auto &p) { p.sampleInterval = -2; }, false},
        {"interval NaN", [](auto &p) { p.sampleInterval = kNaN; }, false},
        {"interval infinite", [](auto &p) { p.sampleInterval = kInfinity; }, false},
        {"status item hidden", [](auto &p) { p.menuBarVisible = false; }, true},
        {"cards in another order",
         [](auto &p) {
             // The same three kinds, rearranged: validate accepts this although it no longer
             // equals the defaults.
             p.cards = {DesktopCardPreference(DesktopCardKind::device), DesktopCardPreference(DesktopCardKind::ai),
                        DesktopCardPreference(DesktopCardKind::today)};
         },
         true},
        {"only two cards", [](auto &p) { p.cards.pop_back(); }, false},
        {"no cards", [](auto &p) { p.cards.clear(); }, false},
        {"a fourth card repeating a kind",
         [](auto &p) { p.cards.push_back(DesktopCardPreference(DesktopCardKind::ai)); }, false},
        {"two ai cards and no device card", [](auto &p) { p.cards[2].id = DesktopCardKind::ai; }, false},
        {"source codex", [](auto &p) { p.cards[0].source = "codex"; }, true},
        {"source claude on the last card", [](auto &p) { p.cards[2].source = "claude"; }, true},
        {"source Codex", [](auto &p) { p.cards[0].source = "Codex"; }, false},
        {"source empty", [](auto &p) { p.cards[1].source = ""; }, false},
        {"source with a trailing space", [](auto &p) { p.cards[2].source = "both "; }, false},
        {"every flag on and placed off the main screen",
         [](auto &p) {
             // Negative and fractional coordinates are valid, and the five flags may all be on
             // together; no combination rule applies to them.
             auto &card = p.cards[1];
             card.visible = card.floating = card.small = card.locked = card.clickThrough = true;
             card.x = -1920.5;
             card.y = -300;
         },
         true},
        {"x without y", [](auto &p) { p.cards[0].x = 12; }, true},
        {"x infinite", [](auto &p) { p.cards[0].x = kInfinity; }, false},
        {"x NaN", [](auto &p) { p.cards[2].x = kNaN; }, false},
        {"y minus infinity", [](auto &p) { p.cards[1].y = -kInfinity; }, false},
        {"y NaN", [](auto &p) { p.cards[1].y = kNaN; }, false},
    };
    for (const auto &c : cases) {
        WorkbenchPreferences preferences;
        c.change(preferences);
        // validate gives the same kInvalidFormat text for each refused case, so the case name is
        // what identifies a failure.
        EXPECT_EQ(outcomeOf([&] { preferences.validate(); }), c.valid ? "ok" : kInvalidFormat) << c.name;
    }
}

TEST(WorkbenchPreferencesTest, DecodingRequiresEveryKeyButTheCoordinates)
{
    struct Case
    {
        const char *name;
        // Edits the JSON tree rather than the typed value, which lets a case remove keys or put in
        // types that the struct could not hold.
        std::function<void(Json &)> change;
        std::string expected;
    };
    // The path after "at" depends on the error. A missing key is reported at the object that
    // should hold it: nothing for the root, hence the trailing space, and cards[1] for a card
    // without id. A null or a wrong type is reported at the value itself, such as cards[2].locked.
    // An unknown id fails as a typeMismatch while reading, whereas an unknown source is a readable
    // string and fails the rules instead, with kInvalidFormat.
    const Case cases[] = {
        {"defaults", [](Json &) {}, "ok"},
        {"unknown keys are ignored", [](Json &d) { d["theme"] = "dark", d["cards"][0]["colour"] = 3; }, "ok"},
        {"integral interval", [](Json &d) { d["sampleInterval"] = 5; }, "ok"},
        {"x and y null read as absent", [](Json &d) { d["cards"][0]["x"] = nullptr, d["cards"][0]["y"] = nullptr; },
         "ok"},
        {"no schemaVersion", [](Json &d) { d.erase("schemaVersion"); }, "decoding keyNotFound at "},
        {"no sampleInterval", [](Json &d) { d.erase("sampleInterval"); }, "decoding keyNotFound at "},
        {"no menuBarVisible", [](Json &d) { d.erase("menuBarVisible"); }, "decoding keyNotFound at "},
        {"no cards", [](Json &d) { d.erase("cards"); }, "decoding keyNotFound at "},
        {"null menuBarVisible", [](Json &d) { d["menuBarVisible"] = nullptr; },
         "decoding valueNotFound at menuBarVisible"},
        {"schemaVersion as text", [](Json &d) { d["schemaVersion"] = "1"; }, "decoding typeMismatch at schemaVersion"},
        {"schemaVersion with a fraction", [](Json &d) { d["schemaVersion"] = 1.5; },
         "decoding typeMismatch at schemaVersion"},
        {"interval as text", [](Json &d) { d["sampleInterval"] = "2"; }, "decoding typeMismatch at sampleInterval"},
        {"status item as a number", [](Json &d) { d["menuBarVisible"] = 1; },
         "decoding typeMismatch at menuBarVisible"},
        {"cards as an object", [](Json &d) { d["cards"] = Json::object(); }, "decoding typeMismatch at cards"},
        {"a null card", [](Json &d) { d["cards"][1] = nullptr; }, "decoding valueNotFound at cards[1]"},
        {"a card without id", [](Json &d) { d["cards"][1].erase("id"); }, "decoding keyNotFound at cards[1]"},
        {"a card without source", [](Json &d) { d["cards"][0].erase("source"); }, "decoding keyNotFound at cards[0]"},
        {"a card without clickThrough", [](Json &d) { d["cards"][2].erase("clickThrough"); },
         "decoding keyNotFound at cards[2]"},
        {"a card with a null flag", [](Json &d) { d["cards"][2]["locked"] = nullptr; },
         "decoding valueNotFound at cards[2].locked"},
        {"a kind outside the table", [](Json &d) { d["cards"][0]["id"] = "AI"; },
         "decoding typeMismatch at cards[0].id"},
        {"a flag as text", [](Json &d) { d["cards"][0]["small"] = "false"; },
         "decoding typeMismatch at cards[0].small"},
        {"x as text", [](Json &d) { d["cards"][1]["x"] = "12"; }, "decoding typeMismatch at cards[1].x"},
        {"the document is an array", [](Json &d) { d = Json::array({d}); }, "decoding typeMismatch at "},
        // A readable document that breaks a rule gets the store's own sentence, a newer schema included.
        {"schema 2", [](Json &d) { d["schemaVersion"] = 2; }, kInvalidFormat},
        {"interval 3", [](Json &d) { d["sampleInterval"] = 3; }, kInvalidFormat},
        {"two ai cards", [](Json &d) { d["cards"][1]["id"] = "ai"; }, kInvalidFormat},
        {"source Codex", [](Json &d) { d["cards"][0]["source"] = "Codex"; }, kInvalidFormat},
    };
    for (const auto &c : cases) {
        // Built anew for each case, so that damage from one case does not reach the next.
        Json document = defaultDocument();
        c.change(document);
        EXPECT_EQ(decodeOutcome(document), c.expected) << c.name;
    }
}

TEST(WorkbenchPreferencesTest, BytesThatAreNotOneJsonValueAreCorrupted)
{
    // In turn: no value at all, an unclosed object, plain words, a trailing comma, two values in a
    // row, and bytes that are not valid UTF-8. The path stays empty because no key has been
    // reached when parsing fails.
    for (const char *bytes : {"", "{", "not json", "{\"schemaVersion\": 1,}", "{} {}", "\xff\xfe"})
        EXPECT_EQ(outcomeOf([&] { (void)WorkbenchPreferenceStore::decode(bytes); }), "decoding dataCorrupted at ")
            << bytes;
}

TEST(WorkbenchPreferencesTest, CoordinateBeyondDoubleRangeIsUnreadable)
{
    // JSON has no infinity; a number too large for a double must not turn into one on the way in.
    std::string document = defaultDocument().dump();
    // Matches the compact output of dump(), which puts no space after the colon. The number has to
    // be spliced in as text, since a double cannot hold 1e400 and so no Json number could carry
    // it. find stops at the first card, and the x key follows its source.
    const std::string firstSource = "\"source\":\"both\"";
    document.replace(document.find(firstSource), firstSource.size(), firstSource + ",\"x\":1e400");
    // Makes sure the oversized literal is really in the text, so the outcome below is caused by
    // it.
    ASSERT_NE(document.find("1e400"), std::string::npos);
    EXPECT_EQ(outcomeOf([&] { (void)WorkbenchPreferenceStore::decode(document); }), "decoding dataCorrupted at ");
}

TEST(WorkbenchPreferencesTest, EncodesSortedPrettyDocumentWithoutAbsentCoordinates)
{
    WorkbenchPreferences preferences;
    // An integral value held as a double is written with its fraction: 5 becomes 5.0 and -40
    // becomes -40.0, while schemaVersion stays a plain 1.
    preferences.sampleInterval = 5;
    preferences.menuBarVisible = false;
    preferences.cards[1].visible = true;
    preferences.cards[1].x = 120.5;
    preferences.cards[1].y = -40;
    preferences.cards[0].source = "claude";
    // Compared byte for byte: keys in alphabetical order, two spaces per level and a newline after
    // the closing brace. Only the middle card was placed, so only it has x and y; the others omit
    // the keys rather than writing null.
    const std::string expected = R"({
  "cards": [
    {
      "clickThrough": false,
      "floating": false,
      "id": "ai",
      "locked": false,
      "small": false,
      "source": "claude",
      "visible": false
    },
    {
      "clickThrough": false,
      "floating": false,
      "id": "today",
      "locked": false,
      "small": false,
      "source": "both",
      "visible": true,
      "x": 120.5,
      "y": -40.0
    },
    {
      "clickThrough": false,
      "floating": false,
      "id": "device",
      "locked": false,
      "small": false,
      "source": "both",
      "visible": false
    }
  ],
  "menuBarVisible": false,
  "sampleInterval": 5.0,
  "schemaVersion": 1
}
)";
    const std::string encoded = JsonDocument::encode(preferences.toJson());
    EXPECT_EQ(encoded, expected);
    // The way back must restore the missing coordinates as absent and the written ones with the
    // same values.
    EXPECT_EQ(WorkbenchPreferenceStore::decode(encoded), preferences);
}

TEST(WorkbenchPreferencesTest, CardsCompareEveryFieldAndAbsentCoordinatesOnlyEqualAbsent)
{
    const DesktopCardPreference card(DesktopCardKind::today);
    DesktopCardPreference placedAtZero = card;
    // Zero is a real position. An empty optional does not equal one holding 0, so an unplaced card
    // differs from a card placed at the origin.
    placedAtZero.x = 0;
    EXPECT_NE(card, placedAtZero);
    DesktopCardPreference otherKind(DesktopCardKind::device);
    EXPECT_NE(card, otherKind);
    DesktopCardPreference clickThrough = card;
    clickThrough.clickThrough = true;
    EXPECT_NE(card, clickThrough);

    WorkbenchPreferences reordered;
    // Exchanges ai and device, leaving the same set of cards; the position alone makes the values
    // differ.
    std::swap(reordered.cards[0], reordered.cards[2]);
    EXPECT_NE(reordered, WorkbenchPreferences{}) << "cards compare in order";
}

} // namespace WorkbenchPreferencesTestCases
