/*
 * Checks the stored settings of a balance source: the rules for its name and creation date, its
 * JSON form and the strictness of reading it back. Building a configuration and checking it are
 * separate steps, so a bad value can be held in an object until validate refuses it with
 * invalidConfiguration. Decoding fails earlier and in its own way, with an outcome that tells a
 * missing key, a wrong type and an unreadable value apart.
 */
#include "ZazovoruVoda/ServiceUsage/APIBalanceConfiguration.h"

#include "UsageOutcome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::usageOutcome;

namespace APIBalanceConfigurationTestCases {

namespace {

const Uuid kSourceID = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const Uuid kCredentialID = *Uuid::parse("0E984725-C51C-4BF4-9960-E1C80E27ABA0");

// Counts units, not bytes: eighty times "余" is 240 bytes of UTF-8 but 80 characters.
std::string repeated(const std::string &unit, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

// The constructor must accept names and dates that validate refuses, because the table below
// builds such objects during static initialization, where an exception would end the program
// before any test ran.
APIBalanceConfiguration configuration(std::string name, Date createdAt = Date{700000000})
{
    return APIBalanceConfiguration(kSourceID, APIBalanceProvider::deepseek, std::move(name), kCredentialID, createdAt,
                                   true);
}

struct CheckCase
{
    const char *name;
    APIBalanceConfiguration configuration;
    const char *outcome;
};

// Length is counted in characters as displayed: "e" followed by U+0301 is two code points and
// three bytes but one character, so eighty of them pass. Blanks are not trimmed before counting,
// so 79 letters and two blanks make 81 and fail. The date limit includes 1970 itself. NaN needs
// its own case because every ordering comparison with it is false, so a bare "earlier than 1970"
// test would let it through.
const CheckCase kCheckCases[] = {
    {"plain name", configuration("DeepSeek 主账号"), "ok"},
    {"80 Chinese characters", configuration(repeated("余", 80)), "ok"},
    {"81 Chinese characters", configuration(repeated("余", 81)), "invalidConfiguration"},
    {"80 characters counted as the user sees them", configuration(repeated("e\xCC\x81", 80)), "ok"},
    {"trailing blanks count towards the length", configuration(repeated("a", 79) + "  "), "invalidConfiguration"},
    {"blanks only", configuration("   "), "invalidConfiguration"},
    {"empty", configuration(""), "invalidConfiguration"},
    {"line breaks only", configuration("\n\n"), "invalidConfiguration"},
    {"tab inside", configuration("Deep\tSeek"), "invalidConfiguration"},
    {"zero-width space", configuration("Deep\xE2\x80\x8BSeek"), "invalidConfiguration"},
    {"not UTF-8", configuration("Deep\xFFSeek"), "invalidConfiguration"},
    {"created at 1970", configuration("a", Date::fromUnixSeconds(0)), "ok"},
    {"created before 1970", configuration("a", Date::fromUnixSeconds(-1)), "invalidConfiguration"},
    {"created at NaN", configuration("a", Date{std::nan("")}), "invalidConfiguration"},
    {"created at infinity", configuration("a", Date{std::numeric_limits<double>::infinity()}), "invalidConfiguration"},
};

} // namespace

TEST(APIBalanceConfigurationTest, ChecksNameAndCreationDate)
{
    for (const auto &c : kCheckCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(usageOutcome([&] { c.configuration.validate(); }), c.outcome);
    }
}

TEST(APIBalanceConfigurationTest, JsonUsesUpperCaseIdsAndOmitsAnAbsentCredential)
{
    APIBalanceConfiguration withoutCredential = configuration("主账号");
    // An absent credential leaves the key out of the JSON altogether rather than writing null,
    // although the reader accepts null as well.
    withoutCredential.credentialID.reset();
    const Json json = withoutCredential.toJson();
    EXPECT_EQ(json, Json::parse(R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","provider":"deepseek",
                                   "name":"主账号","createdAt":700000000,"enabled":true})"));
    EXPECT_EQ(APIBalanceConfiguration::fromJson(json, "source"), withoutCredential);

    const APIBalanceConfiguration withCredential = configuration("主账号");
    EXPECT_EQ(withCredential.toJson()["credentialID"], "0E984725-C51C-4BF4-9960-E1C80E27ABA0");
    EXPECT_EQ(APIBalanceConfiguration::fromJson(withCredential.toJson(), "source"), withCredential);
}

TEST(APIBalanceConfigurationTest, DecodingIsStrict)
{
    // Combines the lenient parts of decoding: a lower-case id, a null credential and a fractional
    // date are all accepted.
    const std::string valid = R"({"id":"6f9619ff-8b86-d011-b42d-00c04fc964ff","provider":"deepseek","name":"a",
                                  "credentialID":null,"createdAt":1.5,"enabled":false})";
    const auto decoded = APIBalanceConfiguration::fromJson(Json::parse(valid), "s");
    EXPECT_EQ(decoded.id(), kSourceID) << "lower-case UUID text reads as the same id";
    EXPECT_FALSE(decoded.credentialID.has_value()) << "null counts as absent";
    EXPECT_EQ(decoded.createdAt, Date{1.5});
    EXPECT_FALSE(decoded.enabled);

    // Each document has one defect, so the outcome can come from nothing else. An id that is a
    // string but no UUID counts as corrupted data, whereas an unknown provider name is reported as
    // a type mismatch even though it is a string.
    const std::pair<const char *, const char *> refused[] = {
        {R"({"id":"x","provider":"deepseek","name":"a","createdAt":1,"enabled":true})", "decoding dataCorrupted"},
        {R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","provider":"openai","name":"a","createdAt":1,
             "enabled":true})",
         "decoding typeMismatch"},
        {R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","provider":"deepseek","name":"a","createdAt":1})",
         "decoding keyNotFound"},
        {R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","provider":"deepseek","name":7,"createdAt":1,
             "enabled":true})",
         "decoding typeMismatch"},
        {R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","provider":"deepseek","name":"a","createdAt":"today",
             "enabled":true})",
         "decoding typeMismatch"},
    };
    for (const auto &[document, outcome] : refused) {
        SCOPED_TRACE(document);
        EXPECT_EQ(usageOutcome([&] { (void)APIBalanceConfiguration::fromJson(Json::parse(document), "s"); }), outcome);
    }
}

TEST(APIBalanceProviderTest, DeepSeekIsStoredByRawValue)
{
    // The raw value is what the JSON above carries under "provider", so changing it would make
    // documents already stored unreadable; the display name does not appear there.
    EXPECT_EQ(rawValue(APIBalanceProvider::deepseek), "deepseek");
    EXPECT_EQ(displayName(APIBalanceProvider::deepseek), "DeepSeek");
    // Fails as soon as a provider is added, a reminder to extend the two expectations above.
    EXPECT_EQ(allCases<APIBalanceProvider>().size(), 1u);
}

} // namespace APIBalanceConfigurationTestCases
