/*
 * Checks how top entry preferences are decoded from JSON, migrated from older schema versions,
 * validated and stored, down to exact bytes, file modes and error texts. The preferences tests
 * stay in memory: JSON passes through `decoded`, and changed values go straight to `validate`. The
 * store tests use a real temporary folder, where raw bytes are planted, the store is called, and
 * the bytes on disk are compared afterwards. Both groups turn a call into text with `outcomeOf`,
 * where "ok" means nothing was thrown, so tables of cases can hold the expected result as a plain
 * string.
 */
#include "ZazovoruVoda/Workbench/WorkbenchTopEntryStore.h"

#include "Support/TemporaryFolder.h"
#include "WorkbenchOutcome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::outcomeOf;
using ZazovoruVodaTests::TemporaryFolder;

namespace fs = std::filesystem;

namespace WorkbenchTopEntryStoreTestCases {
namespace {

// Expected outcomes are compared in full, prefix and punctuation included, so a reworded message
// in the store fails these tests until the text here is changed with it.
const std::string kVersion = "storage: 顶部入口设置版本无法读取，原文件已保留。";
const std::string kCardList = "storage: 迷你信息显示设置包含重复项目，原文件已保留。";
const std::string kUnknownSource = "storage: 迷你信息显示设置引用了未知用量来源，原文件已保留。";
const std::string kTooLarge = "storage: 顶部入口设置过大，原文件已保留。";

// One UUID in two spellings. `Uuid` values parsed from them are equal, but as card id text only
// the lower-case form is accepted, so the tests need both.
const std::string kProviderLower = "6f1c2a9e-3b4d-4e5f-8a7b-1c2d3e4f5a6b";
const std::string kProviderUpper = "6F1C2A9E-3B4D-4E5F-8A7B-1C2D3E4F5A6B";

/// What the store writes for the defaults, byte for byte.
const std::string kDefaultDocument = R"({
  "cardOrder": [
    "network",
    "thermal",
    "capacity",
    "todo",
    "codex",
    "claude",
    "cpu",
    "traffic"
  ],
  "enabled": true,
  "mode": "summary",
  "optedInProviders": [],
  "schemaVersion": 4,
  "showDate": true,
  "showSeconds": false,
  "showWeather": true,
  "usesDefaultLayout": true,
  "visibleCards": [
    "network",
    "thermal",
    "capacity",
    "todo",
    "codex",
    "claude",
    "cpu"
  ]
}
)";

// Keeps order and repeats as given and checks nothing, because the expected lists are compared
// element by element and order matters.
std::vector<WorkbenchMiniCardID> ids(std::initializer_list<std::string> texts)
{
    std::vector<WorkbenchMiniCardID> result;
    for (const std::string &text : texts)
        result.emplace_back(text);
    return result;
}

/// A real data folder with the store of its `Workbench/top-entry.json`.
class WorkbenchTopEntryStoreTest : public ::testing::Test
{
protected:
    fs::path documentPath() const { return m_data / "Workbench" / "top-entry.json"; }
    // Builds a new store on each call, so a load after a save has to go through the file and
    // cannot be answered from state held in an earlier store object.
    WorkbenchTopEntryStore store() const { return WorkbenchTopEntryStore::inDataDirectory(m_data.path()); }
    // Bypasses the store, which lets a test plant bytes that `save` would refuse to produce.
    void writeDocument(const std::string &bytes) const { m_data.write("Workbench/top-entry.json", bytes); }
    std::string readDocument() const { return TemporaryFolder::read(documentPath()); }

    // GoogleTest constructs a new fixture for each test, so no test sees the files of another.
    TemporaryFolder m_data;
};

// Parsing and decoding share one call, so an outcome may come from either the JSON syntax or the
// shape of the document. `fromJson` also applies the list rules to what it reads, as the repeated
// and missing cards below show.
WorkbenchTopEntryPreferences decoded(const std::string &json)
{
    return WorkbenchTopEntryPreferences::fromJson(JsonDocument::parse(json));
}

} // namespace

TEST(WorkbenchTopEntryPreferencesTest, ReadsEveryVersionAndMigratesTheOlderOnes)
{
    using Prefs = WorkbenchTopEntryPreferences;
    // Has no surrounding brackets, so a case can append a provider card before closing the array.
    const std::string legacyOrder = R"("codex", "claude", "traffic", "disk", "memory", "todo", "network", "thermal")";
    struct Case
    {
        const char *name;
        std::string json;
        Prefs expected;
    };
    Prefs v1Sections;
    v1Sections.showDate = v1Sections.showWeather = false;
    v1Sections.visibleCards = ids({"todo", "codex", "claude"});
    v1Sections.usesDefaultLayout = false;

    // Without `visibleSections` the cards, the date and the weather stay at their defaults, and
    // the layout still counts as the default one.
    Prefs v1Bare;
    v1Bare.enabled = false;
    v1Bare.mode = WorkbenchTopEntryMode::workbench;

    // Shows the migration of single ids: disk and memory merge into one capacity card at the place
    // of disk, and cpu, unknown to the old order, goes to the very end, after the provider card.
    // In the visible list memory alone is enough to give capacity, while cpu is not made visible.
    // The provider card does not opt its provider in, so `optedInProviders` stays empty.
    Prefs v2Provider;
    v2Provider.cardOrder = ids(
        {"codex", "claude", "traffic", "capacity", "todo", "network", "thermal", "provider:" + kProviderLower, "cpu"});
    v2Provider.visibleCards = ids({"codex", "capacity", "provider:" + kProviderLower});
    v2Provider.usesDefaultLayout = false;

    // Both lists equal the legacy default, so they are replaced by the current default instead of
    // being converted id by id. That is why traffic, visible in the old document, is hidden here.
    // `showSeconds` is not part of the layout and survives.
    Prefs v3Default;
    v3Default.showSeconds = true;

    Prefs v4;
    v4.cardOrder.push_back(WorkbenchMiniCardID("provider:" + kProviderLower));
    v4.visibleCards = ids({"cpu", "provider:" + kProviderLower});
    v4.optedInProviders = {*Uuid::parse(kProviderLower)};
    v4.usesDefaultLayout = false;
    v4.showDate = false;

    const Case cases[] = {
        {"version 1 with only the required keys implies all four sections",
         R"({"schemaVersion": 1, "enabled": false, "mode": "workbench"})", v1Bare},
        {"version 1 with ai and agenda sections",
         R"({"schemaVersion": 1, "enabled": true, "mode": "summary", "visibleSections": ["ai", "agenda"]})",
         v1Sections},
        {"version 2 legacy order with a visible provider card appended",
         R"({"schemaVersion": 2, "enabled": true, "mode": "summary", "showDate": true, "showWeather": true,
             "cardOrder": [)" +
             legacyOrder + R"(, "provider:)" + kProviderLower + R"("],
             "visibleCards": ["codex", "memory", "provider:)" +
             kProviderLower + R"("]})",
         v2Provider},
        {"version 3 in the legacy default layout becomes the current default layout",
         R"({"schemaVersion": 3, "enabled": true, "mode": "summary", "showDate": true, "showWeather": true,
             "showSeconds": true, "cardOrder": [)" +
             legacyOrder + R"(], "visibleCards": [)" + legacyOrder + "]}",
         v3Default},
        {"version 4 reads as written, provider UUIDs in either case",
         R"({"schemaVersion": 4, "enabled": true, "mode": "summary", "showDate": false, "showWeather": true,
             "usesDefaultLayout": false, "optedInProviders": [")" +
             kProviderUpper + R"("],
             "cardOrder": ["network", "thermal", "capacity", "todo", "codex", "claude", "cpu", "traffic",
                           "provider:)" +
             kProviderLower + R"("],
             "visibleCards": ["cpu", "provider:)" +
             kProviderLower + R"("]})",
         v4},
        {"version 4 without showSeconds reads it as false",
         R"({"schemaVersion": 4, "enabled": true, "mode": "summary", "showDate": true, "showWeather": true,
             "optedInProviders": [], "cardOrder": ["network", "thermal", "capacity", "todo", "codex", "claude",
             "cpu", "traffic"], "visibleCards": ["network", "thermal", "capacity", "todo", "codex", "claude", "cpu"],
             "usesDefaultLayout": true})",
         Prefs::defaults()},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        Prefs read;
        // A fatal check, because after a failed read `read` would hold no result worth comparing.
        // It ends the whole test, so later cases do not run.
        ASSERT_EQ(outcomeOf([&] { read = decoded(item.json); }), "ok");
        EXPECT_EQ(read, item.expected);
        // A migrated value must also satisfy the current rules, or it could be loaded but not
        // saved again.
        EXPECT_EQ(outcomeOf([&] { read.validate(); }), "ok");
    }
}

TEST(WorkbenchTopEntryPreferencesTest, RefusesDocumentsWithTheirMessage)
{
    const std::string legacyWithoutMemory = R"(["codex", "claude", "traffic", "disk", "todo", "network", "thermal"])";
    const std::string legacyWithCapacity =
        R"(["codex", "claude", "traffic", "disk", "memory", "todo", "network", "thermal", "capacity"])";
    // Takes a complete array, brackets included, and keeps the visible list empty so that the card
    // order is the one thing that can be refused.
    const auto v2 = [](const std::string &order) {
        return R"({"schemaVersion": 2, "enabled": true, "mode": "summary", "showDate": true, "showWeather": true,
                   "cardOrder": )" +
               order + R"(, "visibleCards": []})";
    };
    struct Case
    {
        const char *name;
        std::string json;
        std::string outcome;
    };
    // Decoding errors end with the path of the fault. A wrong value names itself, as in
    // `visibleSections[0]`, while a missing key names the object that lacks it; for the root that
    // path is empty, hence the trailing space. The version 5 and version 0 documents lack further
    // keys but still report the version, so the version is judged first.
    const Case cases[] = {
        {"version 5", R"({"schemaVersion": 5, "enabled": true, "mode": "summary"})", kVersion},
        {"version 0", R"({"schemaVersion": 0, "enabled": true, "mode": "summary"})", kVersion},
        {"version 1 with a section twice",
         R"({"schemaVersion": 1, "enabled": true, "mode": "summary", "visibleSections": ["ai", "ai"]})", kCardList},
        {"version 1 with an unknown section",
         R"({"schemaVersion": 1, "enabled": true, "mode": "summary", "visibleSections": ["weather"]})",
         "decoding typeMismatch at visibleSections[0]"},
        {"unknown mode", R"({"schemaVersion": 1, "enabled": true, "mode": "island"})", "decoding typeMismatch at mode"},
        {"missing enabled", R"({"schemaVersion": 1, "mode": "summary"})", "decoding keyNotFound at "},
        {"version 2 without memory", v2(legacyWithoutMemory), kCardList},
        {"version 2 with capacity", v2(legacyWithCapacity), kCardList},
        {"version 4 without optedInProviders",
         R"({"schemaVersion": 4, "enabled": true, "mode": "summary", "showDate": true, "showWeather": true,
             "cardOrder": [], "visibleCards": []})",
         "decoding keyNotFound at "},
        {"not an object", "[]", "decoding typeMismatch at "},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(outcomeOf([&] { (void)decoded(item.json); }), item.outcome);
    }
}

TEST(WorkbenchTopEntryPreferencesTest, WholeValueCheck)
{
    using Prefs = WorkbenchTopEntryPreferences;
    const Uuid provider = *Uuid::parse(kProviderLower);
    struct Case
    {
        const char *name;
        // Receives a fresh set of defaults and breaks or extends it in place, so each case differs
        // from a valid value by its own change alone.
        std::function<void(Prefs &)> change;
        std::string outcome;
    };
    const Case cases[] = {
        {"the defaults", [](Prefs &) {}, "ok"},
        {"schema version 3", [](Prefs &p) { p.schemaVersion = 3; }, kVersion},
        {"256 distinct ids",
         [](Prefs &p) {
             // The defaults hold 8 cards, so this adds 248 random ones and reaches the limit of
             // 256, which is still accepted. Balance cards need no opt-in, so no other rule
             // interferes.
             while (p.cardOrder.size() < 256)
                 p.cardOrder.push_back(WorkbenchMiniCardID::apiBalance(Uuid::random()));
         },
         "ok"},
        {"257 distinct ids",
         [](Prefs &p) {
             // Adds 249 cards to the 8 defaults. The ids are still distinct, so the refusal comes
             // from the count, although it carries the same message as a repeated id.
             while (p.cardOrder.size() < 257)
                 p.cardOrder.push_back(WorkbenchMiniCardID::apiBalance(Uuid::random()));
         },
         kCardList},
        {"a repeated id", [](Prefs &p) { p.cardOrder.push_back(WorkbenchMiniCardID::cpu); }, kCardList},
        {"a visible id twice", [](Prefs &p) { p.visibleCards.push_back(WorkbenchMiniCardID::cpu); }, kCardList},
        {"a visible id missing from the order",
         [&](Prefs &p) { p.visibleCards.push_back(WorkbenchMiniCardID::provider(provider)); }, kCardList},
        {"provider id with upper-case UUID", [](Prefs &p) { p.cardOrder.emplace_back("provider:" + kProviderUpper); },
         kCardList},
        {"an order without traffic", [](Prefs &p) { std::erase(p.cardOrder, WorkbenchMiniCardID::traffic); },
         kCardList},
        {"a legacy id", [](Prefs &p) { p.cardOrder.emplace_back("memory"); }, kCardList},
        {"an opted-in provider without its card", [&](Prefs &p) { p.optedInProviders.insert(provider); },
         kUnknownSource},
        {"an opted-in provider with its card",
         [&](Prefs &p) {
             // An opted-in provider needs its card in the order but not in the visible list. The
             // sequence of these two lines is free, since `validate` runs after both.
             p.optedInProviders.insert(provider);
             p.cardOrder.push_back(WorkbenchMiniCardID::provider(provider));
         },
         "ok"},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        Prefs value = Prefs::defaults();
        item.change(value);
        EXPECT_EQ(outcomeOf([&] { value.validate(); }), item.outcome);
    }
}

TEST(WorkbenchTopEntryPreferencesTest, SectionViewReadsAndWritesTheCardChoice)
{
    WorkbenchTopEntryPreferences value;
    using S = WorkbenchMiniSection;
    // The sections come back in this fixed sequence, and the hidden traffic card does not keep
    // device or ai from being listed.
    EXPECT_EQ(value.visibleSections(), (std::vector<S>{S::context, S::agenda, S::device, S::ai}));

    // A ninth card that is both ordered and visible, to show what happens to a card outside the
    // built-in ones.
    value.cardOrder.push_back(WorkbenchMiniCardID("balance:" + kProviderLower));
    value.visibleCards.push_back(WorkbenchMiniCardID("balance:" + kProviderLower));
    value.setVisibleSections({S::ai});
    EXPECT_FALSE(value.showDate);
    EXPECT_FALSE(value.showWeather);
    EXPECT_FALSE(value.usesDefaultLayout);
    // The balance card is hidden along with the others, since choosing ai keeps codex and claude
    // only. It remains in `cardOrder`, which therefore still counts 9.
    EXPECT_EQ(value.visibleCards, ids({"codex", "claude"}));
    EXPECT_EQ(value.cardOrder.size(), 9u);
    EXPECT_EQ(value.visibleSections(), (std::vector<S>{S::ai}));

    // Turning context on restores the date, but turning device on brings back none of the cards
    // hidden above.
    value.setVisibleSections({S::context, S::device, S::ai});
    EXPECT_TRUE(value.showDate);
    EXPECT_EQ(value.visibleCards, ids({"codex", "claude"})) << "writing never adds cards";
}

TEST_F(WorkbenchTopEntryStoreTest, NoFileLoadsTheDefaultsAndCreatesNothing)
{
    EXPECT_EQ(store().load(), WorkbenchTopEntryPreferences::defaults());
    // Loading must not create even the folder.
    EXPECT_FALSE(fs::exists(m_data / "Workbench"));
}

TEST_F(WorkbenchTopEntryStoreTest, SavesTheGoldenDocumentOwnerOnlyAndReadsItBack)
{
    store().save(WorkbenchTopEntryPreferences::defaults());
    EXPECT_EQ(readDocument(), kDefaultDocument);
    // Read and write for the owner and nothing for group or others; the folder adds the search bit
    // the owner needs to enter it.
    EXPECT_EQ(TemporaryFolder::mode(documentPath()), 0600u);
    EXPECT_EQ(TemporaryFolder::mode(m_data / "Workbench"), 0700u);

    WorkbenchTopEntryPreferences changed;
    changed.mode = WorkbenchTopEntryMode::workbench;
    // Deliberately inserted in descending order, so the ascending list expected in the file proves
    // that the output is sorted and not written in insertion order.
    const Uuid a = *Uuid::parse("FFFFFFFF-0000-4000-8000-000000000000");
    const Uuid b = *Uuid::parse("00000000-0000-4000-8000-0000000000AA");
    for (const Uuid &uuid : {a, b})
        changed.setVisible(WorkbenchMiniCardID::provider(uuid), true, true);
    store().save(changed);
    EXPECT_EQ(store().load(), changed);
    // The raw string spans lines, so its indentation is part of the match. UUIDs are written in
    // upper case here, unlike inside card ids.
    EXPECT_NE(readDocument().find(R"("optedInProviders": [
    "00000000-0000-4000-8000-0000000000AA",
    "FFFFFFFF-0000-4000-8000-000000000000"
  ])"),
              std::string::npos);
}

TEST_F(WorkbenchTopEntryStoreTest, ReadsUpTo65535BytesAndRefusesMore)
{
    // Trailing spaces are valid JSON whitespace, so the padding changes the size without changing
    // the value.
    std::string bytes = kDefaultDocument;
    bytes.resize(65535, ' ');
    writeDocument(bytes);
    EXPECT_EQ(outcomeOf([&] { (void)store().load(); }), "ok");

    bytes.push_back(' ');
    writeDocument(bytes);
    EXPECT_EQ(outcomeOf([&] { (void)store().load(); }), kTooLarge);
    // The new document is small; the refusal is about the file already there, which `save`
    // examines before replacing it.
    EXPECT_EQ(outcomeOf([&] { store().save(WorkbenchTopEntryPreferences::defaults()); }), kTooLarge);
    EXPECT_EQ(readDocument(), bytes);
}

TEST_F(WorkbenchTopEntryStoreTest, ARefusedSaveLeavesTheFileByteIdentical)
{
    struct Case
    {
        const char *name;
        std::string onDisk;
        std::string outcome;
    };
    const Case cases[] = {
        {"broken JSON", "{\"schemaVersion\": 4,", "decoding dataCorrupted at "},
        {"a future version", R"({"schemaVersion": 9, "enabled": true, "mode": "summary"})", kVersion},
        {"a stored value that fails the whole-value check",
         R"({"schemaVersion": 4, "enabled": true, "mode": "summary", "showDate": true, "showWeather": true,
             "optedInProviders": [], "cardOrder": ["cpu", "cpu"], "visibleCards": []})",
         kCardList},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        writeDocument(item.onDisk);
        EXPECT_EQ(outcomeOf([&] { store().save(WorkbenchTopEntryPreferences::defaults()); }), item.outcome);
        EXPECT_EQ(readDocument(), item.onDisk);
        // A refused save must leave no temporary or preserved file beside the document either.
        EXPECT_EQ(m_data.entries("Workbench"), std::vector<std::string>{"top-entry.json"});
    }
    // The same value is accepted once the file is gone, which shows that the refusals above came
    // from the stored bytes. It also leaves the default document that the last check compares
    // with.
    fs::remove(documentPath());
    EXPECT_EQ(outcomeOf([&] { store().save(WorkbenchTopEntryPreferences::defaults()); }), "ok");

    // Here the file is valid and the new value is not, so the value must be checked before
    // anything is written.
    WorkbenchTopEntryPreferences invalid;
    invalid.schemaVersion = 3;
    EXPECT_EQ(outcomeOf([&] { store().save(invalid); }), kVersion);
    EXPECT_EQ(readDocument(), kDefaultDocument);
}

TEST_F(WorkbenchTopEntryStoreTest, RebuildKeepsTheDamagedFileAndWritesTheDefaults)
{
    const std::string damaged = "{\"schemaVersion\": 4, \"enabled\": tru";
    writeDocument(damaged);
    const fs::path preserved = store().rebuildWithDefaults();

    EXPECT_EQ(preserved.parent_path(), m_data / "Workbench");
    const std::string name = preserved.filename().string();
    EXPECT_TRUE(name.starts_with("top-entry.preserved-") && name.ends_with(".json")) << name;
    // The prefix `top-entry.preserved-` is 20 characters long and a UUID in text form is 36, which
    // gives the two arguments of `substr`.
    EXPECT_TRUE(Uuid::parse(name.substr(20, 36)).has_value()) << name;
    EXPECT_EQ(TemporaryFolder::read(preserved), damaged);
    EXPECT_EQ(readDocument(), kDefaultDocument);
    EXPECT_EQ(store().load(), WorkbenchTopEntryPreferences::defaults());

    // A second rebuild keeps a second copy; the first stays.
    const fs::path second = store().rebuildWithDefaults();
    // By now the document is the valid default one, so a rebuild sets the current file aside even
    // when it is readable, under a new name each time.
    EXPECT_NE(second, preserved);
    EXPECT_EQ(TemporaryFolder::read(preserved), damaged);
    // The current document and the two preserved copies.
    EXPECT_EQ(m_data.entries("Workbench").size(), 3u);
}

TEST_F(WorkbenchTopEntryStoreTest, RebuildWithoutAFileWritesTheDefaultsOnly)
{
    // An empty path tells the caller that there was nothing to preserve.
    EXPECT_EQ(store().rebuildWithDefaults(), fs::path());
    EXPECT_EQ(readDocument(), kDefaultDocument);
    EXPECT_EQ(m_data.entries("Workbench"), std::vector<std::string>{"top-entry.json"});
}

} // namespace WorkbenchTopEntryStoreTestCases
