/*
 * Checks the value types around the AI usage settings: the saved source configuration, the dialog
 * and destination identities, the notification permission texts and the manual quota draft. The
 * configuration goes through JSON and back and must come out equal, then a table of altered
 * documents shows which ones the reader refuses by throwing Error. The tests share no state, so
 * they can run in any order.
 */
#include "ZazovoruVoda/AIUsage/AIUsageSourceConfiguration.h"

#include "ZazovoruVoda/AIUsage/AIManualQuotaDraft.h"
#include "ZazovoruVoda/AIUsage/AIQuotaNotificationPermission.h"
#include "ZazovoruVoda/AIUsage/AIUsageDestination.h"
#include "ZazovoruVoda/AIUsage/AIUsageDialog.h"
#include "ZazovoruVoda/Foundation/Error.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace AIUsageSourceConfigurationTestCases {

namespace {

// Sets each field of the configuration, so that one lost on the way to JSON or back makes the
// round trip comparison fail. The snapshot inside leaves some of its own optional parts empty,
// which takes absent nested values through the same trip.
AIUsageSourceConfiguration fullConfiguration()
{
    AIQuotaSnapshot manual{
        AIProvider::claude,    Date::fromUnixSeconds(1792403700),
        AIQuotaSource::manual, AIQuotaWindow{42.5, 300, Date::fromUnixSeconds(1792411200), std::nullopt},
        std::nullopt,          std::nullopt};
    return {AIProvider::claude, true, "/home/lin/.claude/projects", "/home/lin/claude-quota.json", manual, "手记",
            AIAccountPlan::max};
}

} // namespace

TEST(AIUsageSourceConfigurationTest, WritesOnlyPresentFieldsAndReadsThemBack)
{
    // The four empty fields at the end must leave no key at all. Writing them as null would make
    // the comparison with the three-key document fail.
    const AIUsageSourceConfiguration bare{AIProvider::codex, false, "/s", {}, {}, {}, {}};
    const Json written = bare.toJson();
    EXPECT_EQ(written, Json::parse(R"({"provider":"codex","enabled":false,"sessionsPath":"/s"})"));
    EXPECT_EQ(AIUsageSourceConfiguration::fromJson(written, {}), bare);

    const AIUsageSourceConfiguration full = fullConfiguration();
    EXPECT_EQ(AIUsageSourceConfiguration::fromJson(full.toJson(), {}), full);
    EXPECT_EQ(full.id(), "claude");
}

TEST(AIUsageSourceConfigurationTest, RequiredKeysAndTypesAreStrict)
{
    struct Case
    {
        const char *name;
        const char *json;
        bool reads;
    };
    // Each refused row departs from a readable document in one place. The first row shows what is
    // let through: null in an optional key, and the unknown key other.
    const Case cases[] = {
        {"optional keys null", R"({"provider":"codex","enabled":true,"sessionsPath":"/s","quotaPath":null,
            "manualSnapshot":null,"manualNote":null,"declaredPlan":null,"other":1})",
         true},
        {"no enabled", R"({"provider":"codex","sessionsPath":"/s"})", false},
        {"no provider", R"({"enabled":true,"sessionsPath":"/s"})", false},
        {"no sessions path", R"({"provider":"codex","enabled":true})", false},
        {"enabled as text", R"({"provider":"codex","enabled":"true","sessionsPath":"/s"})", false},
        {"provider in capitals", R"({"provider":"Codex","enabled":true,"sessionsPath":"/s"})", false},
        {"key in other case", R"({"Provider":"codex","enabled":true,"sessionsPath":"/s"})", false},
        {"unknown plan", R"({"provider":"codex","enabled":true,"sessionsPath":"/s","declaredPlan":"gold"})", false},
        {"quota path a number", R"({"provider":"codex","enabled":true,"sessionsPath":"/s","quotaPath":3})", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool reads = true;
        // Parsing happens inside the same try, so keep the rows well-formed JSON, or a refusal may
        // no longer come from the field under test. An exception that isn't an Error escapes and
        // fails the test.
        try {
            AIUsageSourceConfiguration::fromJson(Json::parse(c.json), {});
        } catch (const Error &) {
            reads = false;
        }
        EXPECT_EQ(reads, c.reads);
    }
}

TEST(AIUsageSourceConfigurationTest, DialogIdentitiesAndDestinationEquality)
{
    EXPECT_EQ(AIUsageDialog::disconnect(AIProvider::codex).id(), "disconnect-codex");
    // The price key enters the id unchanged, with its colon, spaces, comma and non-ASCII letters.
    EXPECT_EQ(AIUsageDialog::removePrice("claude:opus 4.1 (测试), v2").id(), "remove-price-claude:opus 4.1 (测试), v2");
    EXPECT_EQ(AIUsageDialog::claudeConnect().id(), "claude-connect");
    EXPECT_EQ(AIUsageDialog::connectionPreview().id(), "connection-preview");
    EXPECT_NE(AIUsageDialog::disconnect(AIProvider::codex), AIUsageDialog::disconnect(AIProvider::claude));
    EXPECT_EQ(AIUsageDialog::alert(), AIUsageDialog::alert());

    EXPECT_EQ(AIUsageDestination::providerPage(AIProvider::claude),
              AIUsageDestination::providerPage(AIProvider::claude));
    EXPECT_NE(AIUsageDestination::providerPage(AIProvider::claude),
              AIUsageDestination::providerPage(AIProvider::codex));
    // The provider field of another case plays no part.
    EXPECT_EQ((AIUsageDestination{AIUsageDestination::Kind::sources, AIProvider::claude}),
              AIUsageDestination::sources());
}

TEST(AIUsageSourceConfigurationTest, PermissionTextsAndDraftDefaults)
{
    EXPECT_EQ(notificationPermissionFromText("authorized"), AIQuotaNotificationPermission::authorized);
    EXPECT_EQ(notificationPermissionFromText("Authorized"), std::nullopt);
    EXPECT_EQ(title(AIQuotaNotificationPermission::notDetermined), "保存并启用时请求通知权限");

    const Date t = Date::fromUnixSeconds(1792404000);
    const AIManualQuotaDraft draft = AIManualQuotaDraft::make(t);
    EXPECT_EQ(draft.provider, AIProvider::codex);
    // 18000 s is five hours and 604800 s is seven days, both counted from the time given to make:
    // a draft made at 10:00 proposes 15:00 as its short reset.
    EXPECT_EQ(draft.shortReset, t.addingSeconds(18000));
    EXPECT_EQ(draft.weeklyReset, t.addingSeconds(604800));
    EXPECT_FALSE(draft.specifiesResetTimes);
    AIManualQuotaDraft edited = draft;
    // Equality takes the note as typed, so a single space already makes the draft differ.
    edited.note = " ";
    EXPECT_NE(edited, draft);
}

} // namespace AIUsageSourceConfigurationTestCases
