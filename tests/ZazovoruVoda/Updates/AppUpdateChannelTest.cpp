#include "ZazovoruVoda/Updates/AppUpdateChannel.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace AppUpdateChannelTestCases {

namespace {

/// 32 bytes in Base64: a well-formed public key.
constexpr const char *kKey = "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=";

Json validInfo()
{
    return {
        {AppUpdateChannel::kFeedKey, "https://updates.example.org/quorvel/feed.json"},
        {AppUpdateChannel::kPublicKeyKey, kKey},
        {AppUpdateChannel::kAutomaticChecksKey, false},
        {AppUpdateChannel::kAutomaticUpdatingKey, false},
        {AppUpdateChannel::kAllowsAutomaticUpdatesKey, false},
        {AppUpdateChannel::kVerifyBeforeExtractionKey, true},
        {AppUpdateChannel::kRequireSignedFeedKey, true},
    };
}

} // namespace

TEST(AppUpdateChannelTest, EachBrokenRuleAloneMakesTheChannelInvalid)
{
    ASSERT_TRUE(AppUpdateChannel::hasValidFeedConfiguration(validInfo()));
    EXPECT_FALSE(AppUpdateChannel::hasValidFeedConfiguration(Json::object()));
    EXPECT_FALSE(AppUpdateChannel::hasValidFeedConfiguration(Json::array()));
    struct Row
    {
        const char *name;
        const char *key;
        Json value; // null removes the entry
    };
    const Row rows[] = {
        {"http feed", AppUpdateChannel::kFeedKey, "http://updates.example.org/feed.json"},
        {"upper-case scheme", AppUpdateChannel::kFeedKey, "HTTPS://updates.example.org/feed.json"},
        {"no scheme", AppUpdateChannel::kFeedKey, "updates.example.org/feed.json"},
        {"no host", AppUpdateChannel::kFeedKey, "https:///feed.json"},
        {"no authority", AppUpdateChannel::kFeedKey, "https:feed.json"},
        {"user and password", AppUpdateChannel::kFeedKey, "https://me:secret@updates.example.org/feed.json"},
        {"user only", AppUpdateChannel::kFeedKey, "https://me@updates.example.org/feed.json"},
        {"not a URL", AppUpdateChannel::kFeedKey, "https://updates example.org/feed.json"},
        {"feed not text", AppUpdateChannel::kFeedKey, 7},
        {"feed missing", AppUpdateChannel::kFeedKey, nullptr},
        {"key not Base64", AppUpdateChannel::kPublicKeyKey, "not base64 at all!"},
        {"key of 31 bytes", AppUpdateChannel::kPublicKeyKey, "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHUQ=="},
        {"key of 33 bytes", AppUpdateChannel::kPublicKeyKey, "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURoA"},
        {"key without padding", AppUpdateChannel::kPublicKeyKey, "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo"},
        {"key missing", AppUpdateChannel::kPublicKeyKey, nullptr},
        {"automatic checks on", AppUpdateChannel::kAutomaticChecksKey, true},
        {"automatic updating on", AppUpdateChannel::kAutomaticUpdatingKey, true},
        {"automatic updates allowed", AppUpdateChannel::kAllowsAutomaticUpdatesKey, true},
        {"no verification before extraction", AppUpdateChannel::kVerifyBeforeExtractionKey, false},
        {"unsigned feed allowed", AppUpdateChannel::kRequireSignedFeedKey, false},
        {"a flag as text", AppUpdateChannel::kRequireSignedFeedKey, "true"},
        {"a flag missing", AppUpdateChannel::kAutomaticChecksKey, nullptr},
    };
    for (const auto &row : rows) {
        Json info = validInfo();
        if (row.value.is_null())
            info.erase(row.key);
        else
            info[row.key] = row.value;
        EXPECT_FALSE(AppUpdateChannel::hasValidFeedConfiguration(info)) << row.name;
    }
}

TEST(AppUpdateChannelTest, InformationLinksPassOnlyToTheReleasePages)
{
    const Json info = {
        {AppUpdateChannel::kReleasePagesKey,
         Json::array({{{"host", "GitHub.com"}, {"path", "/vintrope/Quorvel/releases"}},
                      {{"host", "quorvel.example"}, {"path", "/products/quorvel"}, {"alsoWithWww", true}},
                      {{"host", "bad.example"}, {"path", "relative"}},
                      "not an object"})}};
    const auto pages = AppUpdateChannel::releasePages(info);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].host, "github.com");

    const std::pair<const char *, bool> rows[] = {
        {"https://github.com/vintrope/Quorvel/releases/tag/v2.0.0", true},
        {"https://github.com/vintrope/Quorvel/releases", true},
        {"https://GITHUB.com/vintrope/Quorvel/releases", true},
        {"https://github.com:443/vintrope/Quorvel/releases", true},
        {"https://quorvel.example/products/quorvel/2.0", true},
        {"https://www.quorvel.example/products/quorvel", true},
        {"https://github.com/vintrope/Quorvel/releasesX", false},
        {"https://github.com/vintrope/quorvel/releases", false},
        {"https://www.github.com/vintrope/Quorvel/releases", false},
        {"https://github.com:8443/vintrope/Quorvel/releases", false},
        {"http://github.com/vintrope/Quorvel/releases", false},
        {"file:///tmp/update", false},
        {"https://github.com/vintrope/Quorvel/releases?tab=x", false},
        {"https://github.com/vintrope/Quorvel/releases#top", false},
        {"https://github.com/vintrope/Quorvel/releases/%2e%2e/x", false},
        {"https://github.com/vintrope/Quorvel/releases/../../evil", false},
        {"https://user@github.com/vintrope/Quorvel/releases", false},
        {"https://evil.example/vintrope/Quorvel/releases", false},
        {"https://shop.quorvel.example/products/quorvel", false},
    };
    for (const auto &[link, passes] : rows) {
        const auto answer = AppUpdateChannel::allowedInformationURL(std::string(link), pages);
        EXPECT_EQ(answer.has_value(), passes) << link;
        if (answer) {
            EXPECT_EQ(*answer, link);
        }
    }
    EXPECT_EQ(AppUpdateChannel::allowedInformationURL(std::nullopt, pages), std::nullopt);
    EXPECT_EQ(AppUpdateChannel::allowedInformationURL(std::string(rows[0].first), {}), std::nullopt);
}

} // namespace AppUpdateChannelTestCases
