/*
 * Pins how a card's appearance is validated, read from JSON and written back. Small builders
 * change one field of a default object, so a refused row in the check table can be put down to
 * that field alone. One loop runs the table through validate(), while the JSON tests compare whole
 * objects and then read a written object back. The objects are built afresh, so no test leans on
 * another having run.
 */
#include "ZazovoruVoda/ServiceUsage/UsageCardAppearance.h"

#include "UsageOutcome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::usageOutcome;

namespace UsageCardAppearanceTestCases {

namespace {

// The unit may be several bytes long, which the fill constructor of std::string can't repeat: 卡
// takes three bytes in UTF-8, so 80 of them make 240 bytes.
std::string repeated(const std::string &unit, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

// An empty string still counts as a present name: named("") is refused while named(std::nullopt)
// passes.
UsageCardAppearance named(std::optional<std::string> displayName)
{
    UsageCardAppearance appearance;
    appearance.displayName = std::move(displayName);
    return appearance;
}

UsageCardAppearance dated(double seconds)
{
    UsageCardAppearance appearance;
    appearance.addedAt = Date{seconds};
    return appearance;
}

UsageCardAppearance withIcon(UsageCardIcon icon)
{
    UsageCardAppearance appearance;
    appearance.icon = std::move(icon);
    return appearance;
}

struct CheckCase
{
    const char *name;
    UsageCardAppearance appearance;
    const char *outcome;
};

// The name limit counts characters, not bytes, as 80 three-byte characters pass and 81 don't. The
// direction-override literal is cut in two because a \x escape takes in the hex digits that follow
// it, so the d and e of "dex" would otherwise join \xAE.
const CheckCase kCheckCases[] = {
    {"defaults", UsageCardAppearance{}, "ok"},
    {"absent name", named(std::nullopt), "ok"},
    {"80 characters", named(repeated("卡", 80)), "ok"},
    {"81 characters", named(repeated("卡", 81)), "invalid"},
    {"empty name", named(""), "invalid"},
    {"leading blank", named(" Codex"), "invalid"},
    {"trailing line break", named("Codex\n"), "invalid"},
    {"tab inside", named("Co\tdex"), "invalid"},
    {"direction override",
     named("Co\xE2\x80\xAE"
           "dex"),
     "invalid"},
    {"blank inside", named("Codex 主力"), "ok"},
    {"unknown symbol", withIcon(UsageCardIcon::symbol("memorychip")), "invalid"},
    {"foreign image path", withIcon(UsageCardIcon::image("../../etc/passwd")), "invalid"},
    {"added before 1970", dated(-2e9), "ok"},
    {"added at NaN", dated(std::nan("")), "invalid"},
    {"added at infinity", dated(INFINITY), "invalid"},
};

} // namespace

TEST(UsageCardAppearanceTest, ChecksNameIconAndDate)
{
    for (const auto &c : kCheckCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(usageOutcome([&] { c.appearance.validate(); }), c.outcome);
    }
}

TEST(UsageCardAppearanceTest, EmptyObjectAndNullsDecodeToTheDefaults)
{
    EXPECT_EQ(UsageCardAppearance::fromJson(Json::object(), "card"), UsageCardAppearance{});
    EXPECT_EQ(UsageCardAppearance::fromJson(Json::parse(R"({"displayName":null,"icon":null,"visible":null,
                                                              "categoryID":null,"addedAt":null})"),
                                            "card"),
              UsageCardAppearance{});
    // The comparisons above would still hold if a default changed on both sides, so the defaults
    // are spelled out here.
    const UsageCardAppearance defaults;
    EXPECT_FALSE(defaults.displayName);
    EXPECT_EQ(defaults.icon, UsageCardIcon::automatic());
    EXPECT_TRUE(defaults.visible);
    EXPECT_FALSE(defaults.categoryID);
    EXPECT_FALSE(defaults.addedAt);
}

TEST(UsageCardAppearanceTest, JsonWritesOptionalKeysOnlyWhenPresent)
{
    EXPECT_EQ(UsageCardAppearance{}.toJson(), Json::parse(R"({"icon":{"automatic":{}},"visible":true})"));

    UsageCardAppearance full;
    full.displayName = "主力";
    full.icon = UsageCardIcon::brand(UsageBrandIcon::claude);
    full.visible = false;
    full.categoryID = "work";
    // A half is exact in binary, so the date survives the trip through JSON and the equality below
    // needs no tolerance.
    full.addedAt = Date{750000000.5};
    EXPECT_EQ(full.toJson(), Json::parse(R"({"displayName":"主力","icon":{"brand":{"_0":"claude"}},"visible":false,
                                             "categoryID":"work","addedAt":750000000.5})"));
    EXPECT_EQ(UsageCardAppearance::fromJson(full.toJson(), "card"), full);
    EXPECT_EQ(usageOutcome([] { (void)UsageCardAppearance::fromJson(Json::parse(R"({"visible":"no"})"), "c"); }),
              "decoding typeMismatch");
}

} // namespace UsageCardAppearanceTestCases
