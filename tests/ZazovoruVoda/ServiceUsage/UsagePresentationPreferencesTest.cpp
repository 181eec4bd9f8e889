/*
 * Covers the preferences document without touching the disk: decoding from JSON, migration of
 * older schemas, the validation rules, category lookup, collapse flags and encoding. Decoding and
 * validation are separate steps for the current schema, so a document can decode and still be
 * refused by validate(). Older documents are checked during decoding, before their categories are
 * rewritten. Most tests run over tables whose rows carry a name for the failure trace. The helper
 * functions build expected documents or push a default document up to a limit.
 */
#include "ZazovoruVoda/ServiceUsage/UsagePresentationPreferences.h"

#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include "UsageOutcome.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::usageOutcome;

namespace UsagePresentationPreferencesTestCases {

namespace {

// These two must stay equal to the card keys written out in the JSON of the migration rows. The
// hexadecimal digits are lowercase because source identifiers with capitals are not valid.
const std::string kServiceA = "service.0e984725-c51c-4bf4-9960-e1c80e27aba0";
const std::string kServiceB = "service.6f9619ff-8b86-d011-b42d-00c04fc964ff";

UsageCardAppearance filedUnder(std::string categoryID)
{
    // Leaves the other fields at their defaults, so a comparison with a decoded card also proves
    // that the missing fields were filled in the same way.
    UsageCardAppearance appearance;
    appearance.categoryID = std::move(categoryID);
    return appearance;
}

/// The expected result of migrating: a document with every field given.
UsagePresentationPreferences document(std::int64_t schemaVersion, std::vector<UsageCardCategory> categories,
                                      std::map<std::string, UsageCardAppearance> cards = {},
                                      std::optional<std::string> filter = std::nullopt)
{
    // Fields that are not parameters, such as the sort, the source order and the collapse flags,
    // keep their defaults. A row that expects something else sets it afterwards, as the first
    // migration row does with aiCollapsed.
    UsagePresentationPreferences preferences;
    preferences.schemaVersion = schemaVersion;
    preferences.categories = std::move(categories);
    preferences.cards = std::move(cards);
    preferences.filterCategoryID = std::move(filter);
    return preferences;
}

struct MigrationCase
{
    const char *name;
    const char *json;
    // Built when the test runs and not while the table is initialised, because some rows need
    // several statements to assemble their result.
    std::function<UsagePresentationPreferences()> expected;
};

// Each row pairs a stored document with what decoding must return. Migration rewrites the
// categories, and the references to them, but keeps the schema number that was read: a schema 2
// document still says 2 afterwards.
const MigrationCase kMigrationCases[] = {
    {"schema 1 with only a collapsed group and one card",
     R"({"aiCollapsed":true,"cards":{"ai.codex":{"displayName":"主力","visible":false}}})",
     [] {
         // The text has no schemaVersion, which counts as schema 1. It has no categories either,
         // so the older defaults are filled in and then migrated. That is why traffic-services
         // stands second here, while in a new document it comes after api-balance.
         UsageCardAppearance card;
         card.displayName = "主力";
         card.visible = false;
         auto expected = document(1,
                                  {{"ai-subscription", "订阅"},
                                   {"traffic-services", "流量服务"},
                                   {"api-balance", "API"},
                                   {"uncategorized", "未分类"}},
                                  {{"ai.codex", card}});
         expected.aiCollapsed = true;
         return expected;
     }},
    {"a user category titled like the merged one keeps the older ones",
     R"({"schemaVersion":1,"categories":[{"id":"static-isp","title":"静态 ISP"},{"id":"mine","title":"流量服务"},
        {"id":"uncategorized","title":"未分类"}]})",
     [] {
         // Merging would create a second category with the title of "mine", and titles must be
         // unique, so static-isp stays as it was.
         return document(1, {{"static-isp", "静态 ISP"}, {"mine", "流量服务"}, {"uncategorized", "未分类"}});
     }},
    {"merged category takes the place of the first older one, with its cards and the filter",
     R"({"schemaVersion":2,"categories":[{"id":"ai-subscription","title":"订阅"},{"id":"work","title":"工作"},
        {"id":"vps-traffic","title":"VPS 流量"},{"id":"api-balance","title":"API"},
        {"id":"uncategorized","title":"未分类"}],
        "filterCategoryID":"vps-traffic","cards":{"service.0e984725-c51c-4bf4-9960-e1c80e27aba0":
        {"categoryID":"vps-traffic"},"service.6f9619ff-8b86-d011-b42d-00c04fc964ff":{"categoryID":"work"}}})",
     [] {
         // vps-traffic was third, so traffic-services is third. The filter and the first card
         // pointed at the old id and must move with it, or they would name a category that no
         // longer exists. The second card is filed under "work" and keeps its place.
         return document(2,
                         {{"ai-subscription", "订阅"},
                          {"work", "工作"},
                          {"traffic-services", "流量服务"},
                          {"api-balance", "API"},
                          {"uncategorized", "未分类"}},
                         {{kServiceA, filedUnder("traffic-services")}, {kServiceB, filedUnder("work")}},
                         "traffic-services");
     }},
    {"both older traffic categories merge into one at the first's place",
     R"({"schemaVersion":2,"categories":[{"id":"uncategorized","title":"未分类"},{"id":"vps-traffic","title":"VPS 流量"},
        {"id":"work","title":"工作"},{"id":"static-isp","title":"静态 ISP"}],
        "cards":{"service.0e984725-c51c-4bf4-9960-e1c80e27aba0":{"categoryID":"static-isp"},
        "service.6f9619ff-8b86-d011-b42d-00c04fc964ff":{"categoryID":"vps-traffic"}}})",
     [] {
         // vps-traffic at index 1 comes before static-isp at index 3, so the merged category takes
         // index 1 and the later one disappears. Four categories become three, and the cards of
         // both old ids end up under the same new one.
         return document(2, {{"uncategorized", "未分类"}, {"traffic-services", "流量服务"}, {"work", "工作"}},
                         {{kServiceA, filedUnder("traffic-services")}, {kServiceB, filedUnder("traffic-services")}});
     }},
    {"an older id with a user's own title is not merged",
     R"({"schemaVersion":2,"categories":[{"id":"vps-traffic","title":"我的 VPS"},{"id":"uncategorized","title":"未分类"}]})",
     [] {
         // The title no longer matches the old default, which marks the category as the user's
         // own. The id alone is not enough to merge it.
         return document(2, {{"vps-traffic", "我的 VPS"}, {"uncategorized", "未分类"}});
     }},
    {"an existing traffic-services id stops the merge",
     R"({"schemaVersion":2,"categories":[{"id":"static-isp","title":"静态 ISP"},{"id":"traffic-services","title":"代理"},
        {"id":"uncategorized","title":"未分类"}]})",
     [] {
         // The new id is already taken, here by a category with another title. Merging anyway
         // would give two categories one id, so static-isp is kept beside it.
         return document(2, {{"static-isp", "静态 ISP"}, {"traffic-services", "代理"}, {"uncategorized", "未分类"}});
     }},
    {"renames skip a title the user already has",
     R"({"schemaVersion":2,"categories":[{"id":"ai-subscription","title":"AI 订阅"},{"id":"mine","title":"订阅"},
        {"id":"api-balance","title":"API 余额"},{"id":"uncategorized","title":"未分类"}]})",
     [] {
         // The two renames are decided separately. The subscription title is held by "mine", so
         // ai-subscription keeps its old title, while api-balance is still shortened to "API".
         return document(
             2,
             {{"ai-subscription", "AI 订阅"}, {"mine", "订阅"}, {"api-balance", "API"}, {"uncategorized", "未分类"}});
     }},
    {"renames need both the id and the old title",
     R"({"schemaVersion":1,"categories":[{"id":"ai-subscription","title":"我的订阅"},{"id":"other","title":"AI 订阅"},
        {"id":"uncategorized","title":"未分类"}]})",
     [] {
         // The first category has the right id but another title, and the second has the old title
         // but another id. Neither is renamed.
         return document(1, {{"ai-subscription", "我的订阅"}, {"other", "AI 订阅"}, {"uncategorized", "未分类"}});
     }},
    {"schema 3 is returned as read, older categories included",
     R"({"schemaVersion":3,"categories":[{"id":"static-isp","title":"静态 ISP"},{"id":"uncategorized","title":"未分类"}]})",
     [] {
         // From schema 3 on, static-isp is an ordinary category, so nothing is merged even though
         // its id and title would match in an older document.
         return document(3, {{"static-isp", "静态 ISP"}, {"uncategorized", "未分类"}});
     }},
    {"schema 3 without categories gets the current defaults", R"({"schemaVersion":3})",
     [] { return UsagePresentationPreferences(); }},
    {"nulls count as missing",
     R"({"schemaVersion":null,"aiCollapsed":null,"cards":null,"categories":null,"sourceOrder":null,"sort":null,
        "ascending":null,"filterCategoryID":null})",
     [] {
         // A null version is treated like a missing one and means schema 1, so the result is the
         // migrated older defaults and not the defaults of a new document.
         return document(1, {{"ai-subscription", "订阅"},
                             {"traffic-services", "流量服务"},
                             {"api-balance", "API"},
                             {"uncategorized", "未分类"}});
     }},
};

} // namespace

TEST(UsagePresentationPreferencesTest, DecodingFillsDefaultsAndMigratesOlderSchemas)
{
    for (const auto &c : kMigrationCases) {
        SCOPED_TRACE(c.name);
        // Compares whole documents, so a field that migration changed by accident fails the row as
        // well.
        EXPECT_EQ(UsagePresentationPreferences::fromJson(Json::parse(c.json)), c.expected());
    }
}

TEST(UsagePresentationPreferencesTest, DecodingRefusesWrongTypesAndBrokenOlderDocuments)
{
    // The "decoding" outcomes come from JSON of the wrong shape, and "invalid" comes from a
    // well-formed document that breaks a rule. A null card is refused, although a null for the
    // whole "cards" field counts as missing.
    const std::pair<const char *, const char *> cases[] = {
        {R"({"schemaVersion":"3"})", "decoding typeMismatch"},
        {R"({"schemaVersion":3,"sort":"random"})", "decoding typeMismatch"},
        {R"({"schemaVersion":3,"cards":[]})", "decoding typeMismatch"},
        {R"({"schemaVersion":3,"cards":{"ai.codex":null}})", "decoding valueNotFound"},
        {R"({"schemaVersion":3,"categories":[{"id":"x"}]})", "decoding keyNotFound"},
        {R"({"schemaVersion":3,"cards":{"ai.codex":{"icon":{}}}})", "decoding typeMismatch"},
        {R"({"schemaVersion":3,"ascending":1})", "decoding typeMismatch"},
        {R"([])", "decoding typeMismatch"},
        // Older documents are checked before they are migrated.
        {R"({"schemaVersion":0})", "invalid"},
        {R"({"schemaVersion":-5})", "invalid"},
        {R"({"schemaVersion":2,"filterCategoryID":"gone"})", "invalid"},
        {R"({"schemaVersion":1,"cards":{"ai.gemini":{}}})", "invalid"},
        {R"({"schemaVersion":2,"categories":[]})", "invalid"},
        // Newer and empty schema-3 documents decode; the check refuses them.
        {R"({"schemaVersion":4})", "ok"},
        {R"({"schemaVersion":3,"categories":[]})", "ok"},
    };
    for (const auto &[text, outcome] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(usageOutcome([&] { (void)UsagePresentationPreferences::fromJson(Json::parse(text)); }), outcome);
    }
}

namespace {

// One row starts from a default document, applies the change and states how validate() must end.
// Each failing change should break a single rule, or the row no longer shows which rule refused
// it.
struct RuleCase
{
    const char *name;
    std::function<void(UsagePresentationPreferences &)> change;
    const char *outcome;
};

// Adds to the four default categories, so a count of 36 gives the permitted 40 and 37 gives 41.
// The ids c0, c1 and so on, and their titles, are distinct, which keeps the uniqueness rules out
// of the result. The new ones follow "uncategorized", so that category need not be last.
void addCategories(UsagePresentationPreferences &p, int count)
{
    for (int i = 0; i < count; ++i)
        p.categories.push_back({"c" + std::to_string(i), "分类" + std::to_string(i)});
}

void addCards(UsagePresentationPreferences &p, int count)
{
    for (int i = 0; i < count; ++i) {
        // A UUID in text form has 36 characters, and the last place holds the terminating zero.
        // The counter fills the final group of twelve digits: 7 gives 000000000007, so each card
        // has its own valid identifier.
        char id[37];
        std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", i);
        p.cards["api." + std::string(id)] = UsageCardAppearance{};
    }
}

// Same numbering as addCards, but for the registered order and with the "service." prefix.
// Distinct identifiers matter here, because a repeated source is refused whatever the count.
void addSources(UsagePresentationPreferences &p, int count)
{
    for (int i = 0; i < count; ++i) {
        char id[37];
        std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", i);
        p.sourceOrder.push_back("service." + std::string(id));
    }
}

// Limits are tested on both sides: 128 and 129 cards, 40 and 41 categories, 128 and 129 sources.
// The row without "uncategorized" uses pop_back(), so it relies on that category being the last of
// the defaults.
const RuleCase kRuleCases[] = {
    {"new document", [](UsagePresentationPreferences &) {}, "ok"},
    {"schema 1", [](UsagePresentationPreferences &p) { p.schemaVersion = 1; }, "ok"},
    {"schema 0", [](UsagePresentationPreferences &p) { p.schemaVersion = 0; }, "invalid"},
    {"schema 4", [](UsagePresentationPreferences &p) { p.schemaVersion = 4; }, "invalid"},
    {"128 cards", [](UsagePresentationPreferences &p) { addCards(p, 128); }, "ok"},
    {"129 cards", [](UsagePresentationPreferences &p) { addCards(p, 129); }, "invalid"},
    {"40 categories", [](UsagePresentationPreferences &p) { addCategories(p, 36); }, "ok"},
    {"41 categories", [](UsagePresentationPreferences &p) { addCategories(p, 37); }, "invalid"},
    {"no categories", [](UsagePresentationPreferences &p) { p.categories.clear(); }, "invalid"},
    {"two categories titled alike",
     [](UsagePresentationPreferences &p) {
         // The ids differ, so the equal titles alone cause the refusal.
         p.categories.push_back({"work", "Work"});
         p.categories.push_back({"work-2", "Work"});
     },
     "invalid"},
    {"titles differing only in case are distinct",
     [](UsagePresentationPreferences &p) {
         // Titles are compared exactly, letter case included.
         p.categories.push_back({"work", "Work"});
         p.categories.push_back({"work-2", "work"});
     },
     "ok"},
    {"two categories with one id",
     [](UsagePresentationPreferences &p) {
         // The title is new, so the refusal comes from the id, which a default category already
         // has.
         p.categories.push_back({"api-balance", "余额"});
     },
     "invalid"},
    {"without uncategorized", [](UsagePresentationPreferences &p) { p.categories.pop_back(); }, "invalid"},
    {"category id with a capital",
     [](UsagePresentationPreferences &p) {
         p.categories.push_back({"Work", "工作"});
     },
     "invalid"},
    {"128 registered sources", [](UsagePresentationPreferences &p) { addSources(p, 128); }, "ok"},
    {"129 registered sources", [](UsagePresentationPreferences &p) { addSources(p, 129); }, "invalid"},
    {"a source registered twice",
     [](UsagePresentationPreferences &p) {
         // The source itself is known and valid. Its second appearance is what breaks the rule.
         p.sourceOrder = {"ai.codex", "ai.codex"};
     },
     "invalid"},
    {"an unknown source", [](UsagePresentationPreferences &p) { p.sourceOrder = {"ai.gemini"}; }, "invalid"},
    {"filter on a category", [](UsagePresentationPreferences &p) { p.filterCategoryID = "api-balance"; }, "ok"},
    {"filter on a deleted category", [](UsagePresentationPreferences &p) { p.filterCategoryID = "static-isp"; },
     "invalid"},
    {"card under an unknown identifier", [](UsagePresentationPreferences &p) { p.cards["ai.gemini"] = {}; }, "invalid"},
    {"card with a bad name", [](UsagePresentationPreferences &p) { p.cards["ai.codex"].displayName = ""; }, "invalid"},
    {"card filed under a missing category",
     [](UsagePresentationPreferences &p) { p.cards["ai.codex"] = filedUnder("static-isp"); }, "invalid"},
    {"card filed under a category",
     [](UsagePresentationPreferences &p) { p.cards["ai.codex"] = filedUnder("api-balance"); }, "ok"},
    {"cards and registered sources need not match",
     [](UsagePresentationPreferences &p) {
         // A card may exist for a source that is not registered, and a registered source may have
         // no card. Neither list is checked against the other.
         p.cards["ai.claude"] = {};
         p.sourceOrder = {"ai.codex"};
     },
     "ok"},
};

} // namespace

TEST(UsagePresentationPreferencesTest, CheckRefusesEveryBrokenRule)
{
    for (const auto &c : kRuleCases) {
        SCOPED_TRACE(c.name);
        UsagePresentationPreferences preferences;
        c.change(preferences);
        // Taken after the change and before the check, to prove that validate() neither repairs
        // nor alters the document, whether it accepts or refuses it.
        const UsagePresentationPreferences before = preferences;
        EXPECT_EQ(usageOutcome([&] { preferences.validate(); }), c.outcome);
        EXPECT_EQ(preferences, before);
    }
}

TEST(UsagePresentationPreferencesTest, ResolvesACardsEffectiveCategory)
{
    // An id that exists is returned as it is. The two older traffic ids lead to traffic-services,
    // and anything else, the empty string included, falls back to "uncategorized".
    UsagePresentationPreferences current;
    EXPECT_EQ(current.resolvedCategoryID("api-balance"), "api-balance");
    EXPECT_EQ(current.resolvedCategoryID("vps-traffic"), "traffic-services");
    EXPECT_EQ(current.resolvedCategoryID("static-isp"), "traffic-services");
    EXPECT_EQ(current.resolvedCategoryID("gone"), "uncategorized");
    EXPECT_EQ(current.resolvedCategoryID(""), "uncategorized");

    // The older defaults still contain vps-traffic, so the exact match wins and the redirect to
    // the merged category is not used.
    UsagePresentationPreferences older = document(2, UsageCardCategory::legacyDefaults());
    EXPECT_EQ(older.resolvedCategoryID("vps-traffic"), "vps-traffic");
    // The redirect needs its target to exist. Without traffic-services, the older id ends at
    // "uncategorized" like any unknown one.
    UsagePresentationPreferences withoutTraffic = document(3, {{"uncategorized", "未分类"}});
    EXPECT_EQ(withoutTraffic.resolvedCategoryID("vps-traffic"), "uncategorized");
}

TEST(UsagePresentationPreferencesTest, CollapsedGroupsMapToTheirFlags)
{
    UsagePresentationPreferences preferences;
    // Checks the stored flag as well as the getter, so a setter and getter that agreed on the
    // wrong flag would still fail.
    preferences.setCollapsed(UsageCardGroup::service, true);
    EXPECT_TRUE(preferences.serviceCollapsed);
    EXPECT_FALSE(preferences.aiCollapsed);
    EXPECT_TRUE(preferences.isCollapsed(UsageCardGroup::service));
    EXPECT_FALSE(preferences.isCollapsed(UsageCardGroup::ai));
    preferences.setCollapsed(UsageCardGroup::ai, true);
    EXPECT_TRUE(preferences.aiCollapsed);
}

TEST(UsagePresentationPreferencesTest, EncodesEveryKeyButAnAbsentFilter)
{
    UsagePresentationPreferences preferences;
    // Sets values that differ from the defaults, so that decoding the result shows they were
    // really written and not just filled in again.
    preferences.sourceOrder = {"ai.codex"};
    preferences.sort = UsageCardSort::category;
    preferences.ascending = false;
    const Json json = preferences.toJson();
    // Defaults are written out in full: false flags and an empty "cards" object appear as keys.
    // The filter is the exception and leaves no key at all when it has no value.
    EXPECT_EQ(json, Json::parse(R"({"schemaVersion":3,"aiCollapsed":false,"serviceCollapsed":false,"cards":{},
        "categories":[{"id":"ai-subscription","title":"订阅"},{"id":"api-balance","title":"API"},
        {"id":"traffic-services","title":"流量服务"},{"id":"uncategorized","title":"未分类"}],
        "sourceOrder":["ai.codex"],"sort":"category","ascending":false})"));
    EXPECT_EQ(UsagePresentationPreferences::fromJson(json), preferences);

    // Once the filter has a value its key appears, and decoding must bring it back too.
    preferences.filterCategoryID = "uncategorized";
    EXPECT_EQ(preferences.toJson()["filterCategoryID"], "uncategorized");
    EXPECT_EQ(UsagePresentationPreferences::fromJson(preferences.toJson()), preferences);
}

} // namespace UsagePresentationPreferencesTestCases
