#include "ZazovoruVoda/Updates/UpdateFeed.h"

#include "Support/UpdatePublisher.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ZazovoruVoda;

namespace UpdateFeedTestCases {

namespace {

using Publisher = ZazovoruVodaTests::UpdatePublisher;

const std::string kSha(64, 'a');

Json archiveJson(std::string url = "https://downloads.example.org/quorvel-2.1.0-x86_64.tar.gz")
{
    return {{"url", std::move(url)}, {"length", 1048576}, {"sha256", kSha}};
}

Json feedJson()
{
    return {{"issuedAt", 1798761600},
            {"items", Json::array({{{"build", "411"}, {"version", "2.0.9"}, {"archives", {{"x86_64", archiveJson()}}}},
                                   {{"build", "412"},
                                    {"version", "2.1.0"},
                                    {"publishedAt", 1798700000},
                                    {"description", "<p>Faster &amp; safer</p>"},
                                    {"informationURL", "https://github.com/vintrope/Quorvel/releases/tag/v2.1.0"},
                                    {"archives", {{"x86_64", archiveJson()}, {"aarch64", archiveJson()}}}},
                                   {{"build", "413"}, {"version", "2.2.0 preview"}, {"informationOnly", true}}})}};
}

} // namespace

TEST(UpdateFeedTest, ASignedFeedReadsAndAnyChangedByteOrOtherKeyIsRefusedBeforeParsing)
{
    const Publisher publisher;
    const std::string bytes = feedJson().dump();
    const std::string signature = publisher.sign(bytes);

    const auto reading = UpdateFeed::read(bytes, signature, publisher.publicKey(), std::nullopt);
    ASSERT_TRUE(reading.feed) << "problem " << static_cast<int>(reading.problem.value_or(UpdateFeed::Problem{}));
    EXPECT_EQ(reading.feed->issuedAt, Date::fromUnixSeconds(1798761600));
    ASSERT_EQ(reading.feed->items.size(), 3u);
    EXPECT_EQ(reading.feed->items[1].archives.at("aarch64").length, 1048576);

    std::string flipped = bytes;
    flipped[flipped.size() / 2] ^= 0x01;
    const Publisher stranger;
    std::string badSignature = signature;
    badSignature[3] = badSignature[3] == 'A' ? 'B' : 'A';
    const struct
    {
        const char *name;
        std::string bytes;
        std::string signature;
        Bytes key;
    } rows[] = {
        {"a flipped byte", flipped, signature, publisher.publicKey()},
        {"another publisher's key", bytes, signature, stranger.publicKey()},
        {"another publisher's signature", bytes, stranger.sign(bytes), publisher.publicKey()},
        {"a changed signature", bytes, badSignature, publisher.publicKey()},
        {"no signature", bytes, "", publisher.publicKey()},
        {"a signature that is not Base64", bytes, "%%%%\n", publisher.publicKey()},
        {"a short signature", bytes, Base64::encode(Bytes(63, 1)), publisher.publicKey()},
        {"a short key", bytes, signature, Bytes(31, 1)},
    };
    for (const auto &row : rows) {
        const auto refused = UpdateFeed::read(row.bytes, row.signature, row.key, std::nullopt);
        EXPECT_FALSE(refused.feed) << row.name;
        EXPECT_EQ(refused.problem, UpdateFeed::Problem::badSignature) << row.name;
    }
    const std::string large(UpdateFeed::kCapBytes + 1, ' ');
    EXPECT_EQ(UpdateFeed::read(large, publisher.sign(large), publisher.publicKey(), std::nullopt).problem,
              UpdateFeed::Problem::tooLarge);
}

TEST(UpdateFeedTest, AnOlderFeedServedAgainIsRefusedAsReplayed)
{
    const Publisher publisher;
    const std::string bytes = feedJson().dump();
    const auto signature = publisher.sign(bytes);
    const Date issued = Date::fromUnixSeconds(1798761600);
    EXPECT_TRUE(UpdateFeed::read(bytes, signature, publisher.publicKey(), issued).feed);
    EXPECT_EQ(UpdateFeed::read(bytes, signature, publisher.publicKey(), issued.addingSeconds(1)).problem,
              UpdateFeed::Problem::replayed);
}

TEST(UpdateFeedTest, SignedBytesOfAnotherLayoutAreMalformed)
{
    const Publisher publisher;
    const auto withItem = [](const char *key, Json value) {
        Json feed = feedJson();
        if (value.is_null())
            feed["items"][1].erase(key);
        else
            feed["items"][1][key] = std::move(value);
        return feed.dump();
    };
    const auto withArchive = [](const char *key, Json value) {
        Json feed = feedJson();
        feed["items"][1]["archives"]["x86_64"][key] = std::move(value);
        return feed.dump();
    };
    const struct
    {
        const char *name;
        std::string bytes;
    } rows[] = {
        {"not JSON", "{"},
        {"an array", "[]"},
        {"no issue date",
         [] {
             Json feed = feedJson();
             feed.erase("issuedAt");
             return feed.dump();
         }()},
        {"items not an array", R"({"issuedAt":1,"items":{}})"},
        {"a build that is no number", withItem("build", "2.1-beta")},
        {"an empty version", withItem("version", "")},
        {"a version with a control character", withItem("version", "2.1\n")},
        {"no archive and not information only", withItem("archives", nullptr)},
        {"an http archive", withArchive("url", "http://downloads.example.org/q.tar.gz")},
        {"a zero length", withArchive("length", 0)},
        {"a negative length", withArchive("length", -5)},
        {"a length as text", withArchive("length", "5")},
        {"an upper-case digest", withArchive("sha256", std::string(64, 'A'))},
        {"a short digest", withArchive("sha256", std::string(63, 'a'))},
        {"a description as a number", withItem("description", 5)},
        {"information only as text", withItem("informationOnly", "yes")},
        {"deeply nested", std::string(100, '[') + std::string(100, ']')},
    };
    for (const auto &row : rows) {
        const auto reading =
            UpdateFeed::read(row.bytes, publisher.sign(row.bytes), publisher.publicKey(), std::nullopt);
        EXPECT_FALSE(reading.feed) << row.name;
        EXPECT_EQ(reading.problem, UpdateFeed::Problem::malformed) << row.name;
    }
}

TEST(UpdateFeedTest, TheOfferIsTheNewestBuildAboveTheRunningOneForThisMachine)
{
    const auto feed = UpdateFeed::decode(feedJson().dump());
    ASSERT_TRUE(feed);
    const struct
    {
        const char *running;
        const char *architecture;
        std::optional<std::string> build;
    } rows[] = {
        {"410", "x86_64", "413"},        {"413", "x86_64", std::nullopt}, {"412", "riscv64", "413"},
        {"500", "x86_64", std::nullopt}, {"", "x86_64", "413"},
    };
    for (const auto &row : rows) {
        const auto offer = feed->newestOffer(row.running, row.architecture);
        EXPECT_EQ(offer ? std::optional(offer->build) : std::nullopt, row.build)
            << row.running << " " << row.architecture;
    }
    UpdateFeed withoutInformation = *feed;
    withoutInformation.items.pop_back();
    EXPECT_EQ(withoutInformation.newestOffer("410", "x86_64")->build, "412");
    EXPECT_EQ(withoutInformation.newestOffer("411", "riscv64"), std::nullopt);
}

TEST(UpdateFeedTest, BuildNumbersCompareAsNumbers)
{
    const struct
    {
        const char *a;
        const char *b;
        int order;
    } rows[] = {{"9", "10", -1}, {"10", "9", 1},      {"2.0.10", "2.0.9", 1},          {"2.0", "2.0.0", 0},
                {"007", "7", 0}, {"1.2", "1.10", -1}, {"99999999999999999999", "1", 1}};
    for (const auto &row : rows) {
        EXPECT_EQ(UpdateBuildNumber::compare(row.a, row.b), row.order) << row.a << " " << row.b;
        EXPECT_EQ(UpdateBuildNumber::compare(row.b, row.a), -row.order) << row.b << " " << row.a;
    }
    for (const char *invalid : {"", "1.", ".1", "1..2", "1a", "-1", "1 "})
        EXPECT_FALSE(UpdateBuildNumber::isValid(invalid)) << '"' << invalid << '"';
}

TEST(UpdateFeedTest, AReleaseIsMadeFromAnItemForThisMachine)
{
    const auto feed = UpdateFeed::decode(feedJson().dump());
    ASSERT_TRUE(feed);
    const std::vector<AppUpdateReleasePage> pages = {{"github.com", "/vintrope/Quorvel/releases"}};
    const auto release = makeRelease(feed->items[1], "x86_64", pages);
    EXPECT_EQ(release.build, "412");
    EXPECT_EQ(release.version, "2.1.0");
    EXPECT_EQ(release.publishedAt, Date::fromUnixSeconds(1798700000));
    EXPECT_EQ(release.notes, (std::vector<AppUpdateReleaseNote>{{"Faster & safer", std::nullopt}}));
    EXPECT_EQ(release.downloadSize, 1048576);
    EXPECT_EQ(release.informationURL, "https://github.com/vintrope/Quorvel/releases/tag/v2.1.0");
    EXPECT_FALSE(release.informationOnly);

    const auto elsewhere = makeRelease(feed->items[1], "riscv64", {});
    EXPECT_EQ(elsewhere.downloadSize, std::nullopt);
    EXPECT_EQ(elsewhere.informationURL, std::nullopt);
}

} // namespace UpdateFeedTestCases
