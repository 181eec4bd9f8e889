/*
 * Checks how application dates and the sort mode pass to and from JSON. The metadata tests feed
 * small literals through fromJson, compare the result with values built by hand, and send one
 * value out through toJson and back. Refusals are caught by decodingErrorOf, so that a test can
 * compare the error's kind. The sort mode test walks one table of modes and raw strings in both
 * directions, then holds that table against allCases.
 */
#include "ZazovoruVoda/Launcher/ApplicationMetadata.h"

#include "ZazovoruVoda/Launcher/AppSortMode.h"

#include "ConfigurationTestData.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::decodingErrorOf;

namespace ApplicationMetadataTestCases {

TEST(ApplicationMetadataTest, ReadsOptionalDatesAsAbsentWhenMissingOrNull)
{
    // Null and a missing key must both read as absent: installedAt is null here, lastUsedAt is not
    // there at all.
    const auto metadata = ApplicationMetadata::fromJson(Json::parse(R"({"addedAt": 12.5, "installedAt": null})"), "m");
    EXPECT_EQ(metadata.addedAt, Date{12.5});
    EXPECT_FALSE(metadata.installedAt.has_value());
    EXPECT_FALSE(metadata.lastUsedAt.has_value());

    const auto full =
        ApplicationMetadata::fromJson(Json::parse(R"({"addedAt": -3, "installedAt": 4, "lastUsedAt": 7.25})"), "m");
    EXPECT_EQ(full, (ApplicationMetadata{Date{-3}, Date{4}, Date{7.25}}));
}

TEST(ApplicationMetadataTest, RefusesMissingOrMistypedDates)
{
    struct Case
    {
        const char *name;
        const char *json;
        DecodingError::Kind kind;
    };
    // For the required addedAt a missing key and a null are different errors, although both are
    // accepted for the optional dates.
    const Case cases[] = {
        {"no addedAt", R"({"installedAt": 4})", DecodingError::Kind::keyNotFound},
        {"null addedAt", R"({"addedAt": null})", DecodingError::Kind::valueNotFound},
        {"text addedAt", R"({"addedAt": "2024-01-01"})", DecodingError::Kind::typeMismatch},
        {"text lastUsedAt", R"({"addedAt": 1, "lastUsedAt": "yesterday"})", DecodingError::Kind::typeMismatch},
        {"not an object", R"([1])", DecodingError::Kind::typeMismatch},
    };
    for (const auto &c : cases) {
        const auto error = decodingErrorOf([&] { ApplicationMetadata::fromJson(Json::parse(c.json), "m"); });
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->kind(), c.kind) << c.name;
    }
}

TEST(ApplicationMetadataTest, WritesOnlyPresentDatesAndReadsBackEqual)
{
    const ApplicationMetadata partial{Date{100}, std::nullopt, Date{250.5}};
    const Json json = partial.toJson();
    // Comparing parsed JSON ignores layout, but still fails if installedAt were written as null
    // instead of being left out.
    EXPECT_EQ(json, Json::parse(R"({"addedAt": 100.0, "lastUsedAt": 250.5})"));
    EXPECT_EQ(ApplicationMetadata::fromJson(json, "m"), partial);
    // An absent date equals only an absent date.
    EXPECT_NE(partial, (ApplicationMetadata{Date{100}, Date{0}, Date{250.5}}));
}

TEST(AppSortModeTest, StoredRawValuesRoundTripAndUnknownValuesAreRefused)
{
    const std::pair<AppSortMode, const char *> cases[] = {
        {AppSortMode::custom, "custom"},
        {AppSortMode::nameAscending, "nameAscending"},
        {AppSortMode::nameDescending, "nameDescending"},
        {AppSortMode::addedNewest, "addedNewest"},
        {AppSortMode::addedOldest, "addedOldest"},
        {AppSortMode::installedNewest, "installedNewest"},
        {AppSortMode::installedOldest, "installedOldest"},
        {AppSortMode::usedNewest, "usedNewest"},
        {AppSortMode::usedOldest, "usedOldest"},
    };
    std::vector<AppSortMode> declared;
    for (const auto &[mode, raw] : cases) {
        EXPECT_EQ(encodeJson(mode), Json(raw));
        EXPECT_EQ(decodeJson<AppSortMode>(Json(raw)), mode);
        declared.push_back(mode);
    }
    // The table is in declaration order, so adding or moving a mode fails here until the table
    // follows.
    EXPECT_EQ(allCases<AppSortMode>(), declared);
    EXPECT_TRUE(decodingErrorOf([] { decodeJson<AppSortMode>(Json("popular")); }));
    // Raw values match by exact case.
    EXPECT_TRUE(decodingErrorOf([] { decodeJson<AppSortMode>(Json("NameAscending")); }));
    EXPECT_EQ(title(AppSortMode::usedOldest), "最久未使用");
}

} // namespace ApplicationMetadataTestCases
