/*
 * Checks the JSON layer from the outside in: reading and writing whole documents, reading keys of
 * an object, and converting single values, containers and records. A sample enum and the record
 * Pin stand for application types; they plug in through an EnumCases specialization and a
 * fromJson/toJson pair. Reading failures arrive as DecodingError with a kind and a coding path,
 * and two helpers turn that exception into a value so tables of cases can compare it. Writing
 * failures arrive as EncodingError.
 */
#include "ZazovoruVoda/Foundation/Json.h"

#include "Support/DeepJson.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace ZazovoruVoda;

namespace JsonTestCases {

namespace {

enum class Shade { light, dark, automatic };

} // namespace

} // namespace JsonTestCases

// A specialization has to be declared in a namespace that encloses the template, so JsonTestCases
// is closed here and opened again below. It must also stand before the first use of the codec with
// Shade.
template <> struct ZazovoruVoda::EnumCases<JsonTestCases::Shade>
{
    using Shade = JsonTestCases::Shade;
    // The array order is what allCases() returns. The size has to match the rows: a number too
    // large would compile and leave an extra entry of light with an empty text.
    static constexpr std::array<std::pair<Shade, std::string_view>, 3> values{{
        {Shade::light, "light"},
        {Shade::dark, "dark"},
        {Shade::automatic, "auto"},
    }};
};

namespace JsonTestCases {

namespace {

/// A small record in the document style: one required field, one optional, one with a default.
struct Pin
{
    std::string name;
    // Unsigned 16 bits set the accepted range, so -1 and 65536 are type mismatches rather than
    // wrapped values.
    std::optional<std::uint16_t> port;
    Shade shade = Shade::automatic;

    // path is where this record sits in the document; the reader appends key names to it for its
    // errors. The members are read in the order written, because a braced list is evaluated left
    // to right, so a bad name is reported before a bad port.
    static Pin fromJson(const Json &json, const std::string &path)
    {
        const JsonObjectReader reader(json, path);
        return Pin{reader.required<std::string>("name"), reader.optional<std::uint16_t>("port"),
                   reader.valueOr<Shade>("shade", Shade::automatic)};
    }
    // The shade is written even when it is the default, while an absent port leaves out its key;
    // fromJson reads both forms back to the same value.
    Json toJson() const
    {
        Json json = Json::object();
        json["name"] = name;
        setIfPresent(json, "port", port);
        json["shade"] = encodeJson(shade);
        return json;
    }
    friend bool operator==(const Pin &, const Pin &) = default;
};

struct DecodeFailure
{
    DecodingError::Kind kind;
    std::string codingPath;
};

/// The DecodingError a call throws, or none.
std::optional<DecodeFailure> decodeFailureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const DecodingError &error) {
        return DecodeFailure{error.kind(), error.codingPath()};
    }
    return std::nullopt;
}

// Reads one JSON text as T, with nullopt for a refusal. A refusal has to be a type mismatch at
// "value"; broken JSON gives dataCorrupted instead and fails the expectations below, so a table
// cannot mistake a typing error in its own text for a refused value.
template <class T> std::optional<T> decodeText(std::string_view text)
{
    try {
        return decodeJson<T>(JsonDocument::parse(text), "value");
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch) << text;
        EXPECT_EQ(error.codingPath(), "value") << text;
        return std::nullopt;
    }
}

} // namespace

TEST(JsonDocumentTest, ParseRefusesAnythingButOneWholeJsonValue)
{
    // Besides plain syntax errors, 1e400 is larger than a double can hold, C3 28 is not valid
    // UTF-8, and ED A0 80 encodes a surrogate, which UTF-8 forbids.
    const char *refused[] = {
        "",
        "   ",
        "{\"a\": 1",
        "{\"a\": 1} trailing",
        "{\"a\": 1}{}",
        "{'a': 1}",
        "{\"a\": 1,}",
        "// comment\n{}",
        "{\"a\": NaN}",
        "[1e400]",
        "\"\xC3\x28\"",
        "\"\xED\xA0\x80\"",
    };
    for (const char *text : refused) {
        const auto failure = decodeFailureOf([&] { JsonDocument::parse(text); });
        ASSERT_TRUE(failure) << text;
        EXPECT_EQ(failure->kind, DecodingError::Kind::dataCorrupted) << text;
    }
    EXPECT_EQ(JsonDocument::parse(" {\"a\": [1, \"中\"]}\n"), (Json{{"a", {1, "中"}}}));
}

TEST(JsonDocumentTest, NestingDeeperThanTheBoundIsRefusedBeforeItIsParsed)
{
    using ZazovoruVodaTests::DeepJson::nestedArrays;
    constexpr std::size_t bound = JsonDocument::kMaximumNestingDepth;
    const auto nestedObjects = [](std::size_t levels) {
        std::string text;
        for (std::size_t i = 0; i < levels; ++i)
            text += "{\"k\":";
        return text + "1" + std::string(levels, '}');
    };
    struct Case
    {
        const char *name;
        std::string text;
        bool refused;
    };
    // Depth is counted by scanning the text. The mixed row adds one array to objects at the bound
    // and so is one too deep; the siblings row reaches 1 + (bound - 1) levels twice without adding
    // them. Four stray closing brackets must not count as -4: with a bound of 512, the 513 arrays
    // that follow would then reach only 509 and pass. Brackets inside a string are text, so the
    // scan has to follow quotes and escaped backslashes.
    const Case cases[] = {
        {"arrays at the bound", nestedArrays(bound), false},
        {"arrays one past the bound", nestedArrays(bound + 1), true},
        {"objects at the bound", nestedObjects(bound), false},
        {"objects one past the bound", nestedObjects(bound + 1), true},
        {"arrays and objects mixed past the bound", "[" + nestedObjects(bound) + "]", true},
        {"deep member of a real document", ZazovoruVodaTests::DeepJson::withDeepMember(R"({"a":1})"), true},
        {"a stack-exhausting depth", nestedArrays(ZazovoruVodaTests::DeepJson::kStackExhaustingLevels), true},
        {"an unclosed stack-exhausting depth", std::string(200000, '['), true},
        {"brackets inside a text do not count", "[\"" + std::string(2000, '[') + "\"]", false},
        {"an escaped quote does not end the text", "[\"\\\"" + std::string(2000, '{') + "\"]", false},
        {"an escaped backslash before the closing quote", "[\"\\\\\"," + nestedArrays(bound + 1) + "]", true},
        {"closing brackets in excess never lower the count", "]]]]" + nestedArrays(bound + 1), true},
        {"siblings at the bound are not added up", "[" + nestedArrays(bound - 1) + "," + nestedArrays(bound - 1) + "]",
         false},
    };
    for (const Case &row : cases) {
        EXPECT_EQ(JsonDocument::exceedsNestingDepth(row.text), row.refused) << row.name;
        // Every row the bound lets through is valid JSON.
        EXPECT_EQ(JsonDocument::parseOrDiscarded(row.text).is_discarded(), row.refused) << row.name;
        if (!row.refused)
            continue;
        // Written out instead of using decodeFailureOf() because the message is checked too. The
        // expected text names 512 levels, so a change of kMaximumNestingDepth has to be carried
        // into it.
        try {
            JsonDocument::parse(row.text);
            ADD_FAILURE() << row.name << ": accepted";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted) << row.name;
            EXPECT_NE(std::string(error.what()).find("嵌套超过 512 层"), std::string::npos) << row.name << error.what();
        }
    }
}

TEST(JsonDocumentTest, EncodeIsPrettySortedWithPlainSlashesAndUtf8)
{
    // The keys go in unsorted so the sorted output means something. Sorting is by byte value,
    // which puts Alpha before the lower-case names.
    Json document = Json::object();
    document["zeta"] = 1;
    document["Alpha"] = true;
    document["path"] = "/usr/share/applications/中文.desktop";
    document["nested"] = Json{{"b", 2.5}, {"a", Json::array()}};

    EXPECT_EQ(JsonDocument::encode(document), "{\n"
                                              "  \"Alpha\": true,\n"
                                              "  \"nested\": {\n"
                                              "    \"a\": [],\n"
                                              "    \"b\": 2.5\n"
                                              "  },\n"
                                              "  \"path\": \"/usr/share/applications/中文.desktop\",\n"
                                              "  \"zeta\": 1\n"
                                              "}\n");
}

TEST(JsonDocumentTest, EncodeRefusesNonFiniteNumbersAndInvalidUtf8Anywhere)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // JSON has no notation for NaN or infinity. The rows put the bad value at the top, in nested
    // arrays and in a key, so encode() has to check the whole tree and both sides of a member. E4
    // B8 lacks the third byte of its character, and C0 AF is a two-byte form of the slash, which
    // UTF-8 forbids.
    const struct
    {
        const char *name;
        Json value;
    } cases[] = {
        {"NaN at the top", Json(nan)},
        {"infinity in an object", Json{{"a", infinity}}},
        {"minus infinity deep in an array", Json{{"a", Json::array({1, Json::array({-infinity})})}}},
        {"truncated UTF-8 in a value", Json{{"a", "\xE4\xB8"}}},
        {"stray continuation byte in a key", Json{{"bad\x80key", 1}}},
        {"overlong encoding", Json::array({"\xC0\xAF"})},
    };
    for (const auto &row : cases)
        EXPECT_THROW(JsonDocument::encode(row.value), EncodingError) << row.name;
}

TEST(JsonDocumentTest, EncodedDocumentsParseBackToTheSameValue)
{
    // 2^64 - 1 has no exact double, so it survives only if integers stay integers. The minimum is
    // written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal.
    // -0.1 comes back equal only when enough digits are written.
    const Json document = {{"date", 7.25e8},
                           {"small", -0.1},
                           {"big", 18446744073709551615ull},
                           {"negative", -9223372036854775807ll - 1},
                           {"text", "tab\there \"quoted\" \\ \u0001"}};

    EXPECT_EQ(JsonDocument::parse(JsonDocument::encode(document)), document);
}

TEST(JsonObjectReaderTest, RequiredOptionalAndDefaultKeys)
{
    // Covers the three states a key can have: a value, null and missing. optional() and valueOr()
    // treat the last two alike, and has() is false for both; find() tells them apart, with a
    // pointer to a null value or a null pointer.
    const Json json = JsonDocument::parse(R"({"name": "n", "port": 80, "nothing": null, "shade": "dark"})");
    const JsonObjectReader reader(json, "pins.Q");

    EXPECT_EQ(reader.required<std::string>("name"), "n");
    EXPECT_EQ(reader.optional<int>("port"), 80);
    EXPECT_EQ(reader.optional<int>("missing"), std::nullopt);
    EXPECT_EQ(reader.optional<int>("nothing"), std::nullopt);
    EXPECT_EQ(reader.valueOr<int>("missing", 7), 7);
    EXPECT_EQ(reader.valueOr<int>("nothing", 7), 7);
    EXPECT_EQ(reader.valueOr<int>("port", 7), 80);
    EXPECT_TRUE(reader.has("name"));
    EXPECT_FALSE(reader.has("nothing"));
    EXPECT_FALSE(reader.has("missing"));
    ASSERT_NE(reader.find("nothing"), nullptr);
    EXPECT_TRUE(reader.find("nothing")->is_null());
    EXPECT_EQ(reader.find("missing"), nullptr);
    EXPECT_EQ(reader.pathOf("port"), "pins.Q.port");
    EXPECT_EQ(JsonObjectReader(json, "").pathOf("port"), "port");
}

TEST(JsonObjectReaderTest, EachFailureNamesItsKindAndPlace)
{
    const Json json = JsonDocument::parse(R"({"name": 5, "nothing": null, "port": "80"})");
    const JsonObjectReader reader(json, "pins.Q");
    // A missing key has no place of its own, so the path stops at the object, pins.Q; a null or a
    // wrong type is reported at the key, pins.Q.name for the number 5. The text "80" is not
    // converted, and neither optional() nor valueOr() may swallow that error, or a damaged
    // document would read as one without the key.
    const struct
    {
        const char *name;
        std::function<void()> call;
        DecodingError::Kind kind;
        const char *codingPath;
    } cases[] = {
        {"required key missing", [&] { reader.required<std::string>("missing"); }, DecodingError::Kind::keyNotFound,
         "pins.Q"},
        {"required key null", [&] { reader.required<std::string>("nothing"); }, DecodingError::Kind::valueNotFound,
         "pins.Q.nothing"},
        {"required of the wrong type", [&] { reader.required<std::string>("name"); }, DecodingError::Kind::typeMismatch,
         "pins.Q.name"},
        {"optional of the wrong type is not read as none", [&] { reader.optional<int>("port"); },
         DecodingError::Kind::typeMismatch, "pins.Q.port"},
        {"a default does not hide a wrong type", [&] { reader.valueOr<int>("port", 1); },
         DecodingError::Kind::typeMismatch, "pins.Q.port"},
        {"not an object", [] { JsonObjectReader(Json::array(), "pins"); }, DecodingError::Kind::typeMismatch, "pins"},
        {"null instead of an object", [] { JsonObjectReader(Json(), "pins"); }, DecodingError::Kind::typeMismatch,
         "pins"},
    };
    for (const auto &row : cases) {
        const auto failure = decodeFailureOf(row.call);
        ASSERT_TRUE(failure) << row.name;
        EXPECT_EQ(failure->kind, row.kind) << row.name;
        EXPECT_EQ(failure->codingPath, row.codingPath) << row.name;
    }
    // The path leaves out a missing key, so the message has to name it.
    try {
        reader.required<int>("missing");
    } catch (const DecodingError &error) {
        EXPECT_NE(error.message().find("missing"), std::string::npos) << "the message names the missing key";
    }
}

TEST(JsonCodecTest, IntegersAreExactAndWithinTheirType)
{
    // What counts is the value, not the notation: 1.0, 1e2 and -0.0 are whole numbers and pass,
    // 1.5 does not. 65536 is one more than uint16_t holds and is refused there while int32_t takes
    // it. Booleans, texts and null are not turned into numbers.
    const struct
    {
        const char *text;
        std::optional<std::uint16_t> asUint16;
        std::optional<std::int32_t> asInt32;
    } cases[] = {
        {"0", 0, 0},
        {"65535", 65535, 65535},
        {"65536", std::nullopt, 65536},
        {"-1", std::nullopt, -1},
        {"1.0", 1, 1},
        {"1e2", 100, 100},
        {"-0.0", 0, 0},
        {"1.5", std::nullopt, std::nullopt},
        {"2147483648", std::nullopt, std::nullopt},
        {"-2147483648", std::nullopt, -2147483647 - 1},
        {"\"1\"", std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
        {"[1]", std::nullopt, std::nullopt},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(decodeText<std::uint16_t>(row.text), row.asUint16) << row.text;
        EXPECT_EQ(decodeText<std::int32_t>(row.text), row.asInt32) << row.text;
    }
}

TEST(JsonCodecTest, SixtyFourBitIntegersAtTheirLimits)
{
    // 9.2233720368547758e18 is read as the double 2^63, one more than int64_t can hold. INT64_MAX
    // itself rounds up to 2^63 when converted to double, so a range check written as value <=
    // INT64_MAX would let it through and the conversion would be undefined; the upper limit has to
    // be exclusive. The negative twin is exactly INT64_MIN and passes.
    const struct
    {
        const char *text;
        std::optional<std::int64_t> asInt64;
        std::optional<std::uint64_t> asUint64;
    } cases[] = {
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max(), 9223372036854775807ull},
        {"9223372036854775808", std::nullopt, 9223372036854775808ull},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), std::nullopt},
        {"18446744073709551615", std::nullopt, std::numeric_limits<std::uint64_t>::max()},
        // Beyond 2^64 the text is read as a floating-point number, which no integer type may take.
        {"18446744073709551616", std::nullopt, std::nullopt},
        {"9.2233720368547758e18", std::nullopt, 9223372036854775808ull},
        {"-9.2233720368547758e18", std::numeric_limits<std::int64_t>::min(), std::nullopt},
        {"1e300", std::nullopt, std::nullopt},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(decodeText<std::int64_t>(row.text), row.asInt64) << row.text;
        EXPECT_EQ(decodeText<std::uint64_t>(row.text), row.asUint64) << row.text;
    }
}

TEST(JsonCodecTest, ScalarsRefuseOtherJsonTypes)
{
    EXPECT_EQ(decodeText<bool>("true"), true);
    EXPECT_EQ(decodeText<bool>("1"), std::nullopt);
    EXPECT_EQ(decodeText<bool>("\"true\""), std::nullopt);
    EXPECT_EQ(decodeText<std::string>("\"中文 /\""), "中文 /");
    EXPECT_EQ(decodeText<std::string>("1"), std::nullopt);
    EXPECT_EQ(decodeText<double>("3"), 3.0);
    EXPECT_EQ(decodeText<double>("-2.5e-3"), -2.5e-3);
    EXPECT_EQ(decodeText<double>("\"3\""), std::nullopt);
    EXPECT_EQ(decodeText<double>("false"), std::nullopt);
}

TEST(JsonCodecTest, DatesAreSecondsSinceTheReferenceDate)
{
    EXPECT_EQ(decodeText<Date>("0"), Date{0});
    EXPECT_EQ(decodeText<Date>("-978307200"), Date::fromUnixSeconds(0));
    EXPECT_EQ(decodeText<Date>("757382400.5"), Date{757382400.5});
    EXPECT_EQ(decodeText<Date>("\"2001-01-01T00:00:00Z\""), std::nullopt);
    EXPECT_EQ(JsonDocument::encode(encodeJson(Date{757382400.5})), "757382400.5\n");
    EXPECT_THROW(JsonDocument::encode(encodeJson(Date{std::numeric_limits<double>::infinity()})), EncodingError);
}

TEST(JsonCodecTest, BytesAreStrictBase64Text)
{
    // The bytes 0, 1, 2 fill the group AAEC; 255 is left over and becomes /w with two padding
    // signs.
    EXPECT_EQ(encodeJson(Bytes{0, 1, 2, 255}), Json("AAEC/w=="));
    EXPECT_EQ(decodeJson<Bytes>(Json("AAEC/w==")), (Bytes{0, 1, 2, 255}));
    EXPECT_EQ(decodeJson<Bytes>(Json("")), Bytes{});

    // A text that is not strict Base64 is corrupted data; a value that is no text at all, checked
    // after the loop, is a type mismatch.
    const char *refused[] = {"AAEC/w", "AAEC/w=", "AAEC /w==", "AAEC/w==\n", "AAEC_w==", "AA==AA=="};
    for (const char *text : refused) {
        const auto failure = decodeFailureOf([&] { decodeJson<Bytes>(Json(text), "icon"); });
        ASSERT_TRUE(failure) << text;
        EXPECT_EQ(failure->kind, DecodingError::Kind::dataCorrupted) << text;
        EXPECT_EQ(failure->codingPath, "icon") << text;
    }
    const auto notText = decodeFailureOf([] { decodeJson<Bytes>(Json::array({1, 2}), "icon"); });
    ASSERT_TRUE(notText);
    EXPECT_EQ(notText->kind, DecodingError::Kind::typeMismatch);
}

TEST(JsonCodecTest, UuidsReadEitherCaseAndWriteUpperCase)
{
    // Writing gives upper case, so a lower-case document changes its text, not its value, after
    // one round trip. The hyphens are required.
    const auto uuid = decodeJson<Uuid>(Json("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"));
    EXPECT_EQ(encodeJson(uuid), Json("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
    EXPECT_EQ(decodeJson<Uuid>(Json("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D")), uuid);

    const auto malformed = decodeFailureOf([] { decodeJson<Uuid>(Json("0A1B2C3D4E5F4A6B8C7D9E0F1A2B3C4D"), "id"); });
    ASSERT_TRUE(malformed);
    EXPECT_EQ(malformed->kind, DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(malformed->codingPath, "id");
    const auto notText = decodeFailureOf([] { decodeJson<Uuid>(Json(12), "id"); });
    ASSERT_TRUE(notText);
    EXPECT_EQ(notText->kind, DecodingError::Kind::typeMismatch);
}

TEST(JsonCodecTest, EnumerationsUseTheirRawValues)
{
    // The raw text comes from EnumCases, not from the enumerator: auto is accepted, automatic is
    // not, and case matters.
    EXPECT_EQ(rawValue(Shade::automatic), "auto");
    EXPECT_EQ(enumFromRawValue<Shade>("dark"), Shade::dark);
    EXPECT_EQ(enumFromRawValue<Shade>("Dark"), std::nullopt);
    EXPECT_EQ(enumFromRawValue<Shade>("automatic"), std::nullopt);
    EXPECT_EQ(allCases<Shade>(), (std::vector<Shade>{Shade::light, Shade::dark, Shade::automatic}));
    EXPECT_EQ(encodeJson(Shade::automatic), Json("auto"));
    EXPECT_EQ(decodeJson<Shade>(Json("light")), Shade::light);

    // An unknown text is a type mismatch here, unlike a malformed UUID or Base64 text, which
    // counts as corrupted data.
    for (const Json &refused : {Json("Light"), Json(""), Json(0), Json()}) {
        const auto failure = decodeFailureOf([&] { decodeJson<Shade>(refused, "shade"); });
        ASSERT_TRUE(failure) << refused.dump();
        EXPECT_EQ(failure->kind, DecodingError::Kind::typeMismatch) << refused.dump();
        EXPECT_EQ(failure->codingPath, "shade");
    }
}

TEST(JsonCodecTest, ArraysAndMapsNameThePlaceOfABadElement)
{
    EXPECT_EQ(decodeJson<std::vector<int>>(Json::array({1, 2})), (std::vector<int>{1, 2}));
    // The outer parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((decodeJson<std::map<std::string, int>>(Json{{"a", 1}})), (std::map<std::string, int>{{"a", 1}}));

    // Each level adds its own step to the path: an index from zero in brackets for arrays, a dot
    // and the key for maps and records. A null element has the kind valueNotFound at its own
    // place, while a record without its required key is reported at the record, pins[1].
    const struct
    {
        const char *name;
        std::function<void()> call;
        DecodingError::Kind kind;
        const char *codingPath;
    } cases[] = {
        {"null element", [] { decodeJson<std::vector<int>>(JsonDocument::parse("[1, null]"), "list"); },
         DecodingError::Kind::valueNotFound, "list[1]"},
        {"element of the wrong type",
         [] { decodeJson<std::vector<int>>(JsonDocument::parse("[1, 2, \"3\"]"), "list"); },
         DecodingError::Kind::typeMismatch, "list[2]"},
        {"object instead of array", [] { decodeJson<std::vector<int>>(Json::object(), "list"); },
         DecodingError::Kind::typeMismatch, "list"},
        {"null map value", [] { decodeJson<std::map<std::string, int>>(JsonDocument::parse(R"({"k": null})"), "m"); },
         DecodingError::Kind::valueNotFound, "m.k"},
        {"map value of the wrong type",
         [] { decodeJson<std::map<std::string, int>>(JsonDocument::parse(R"({"k": 1.5})"), "m"); },
         DecodingError::Kind::typeMismatch, "m.k"},
        {"array instead of map", [] { decodeJson<std::map<std::string, int>>(Json::array(), "m"); },
         DecodingError::Kind::typeMismatch, "m"},
        {"record inside an array",
         [] { decodeJson<std::vector<Pin>>(JsonDocument::parse(R"([{"name": "a"}, {"port": 1}])"), "pins"); },
         DecodingError::Kind::keyNotFound, "pins[1]"},
        {"field of a record in a map",
         [] {
             decodeJson<std::map<std::string, Pin>>(JsonDocument::parse(R"({"Q": {"name": "a", "port": -1}})"), "pins");
         },
         DecodingError::Kind::typeMismatch, "pins.Q.port"},
    };
    for (const auto &row : cases) {
        const auto failure = decodeFailureOf(row.call);
        ASSERT_TRUE(failure) << row.name;
        EXPECT_EQ(failure->kind, row.kind) << row.name;
        EXPECT_EQ(failure->codingPath, row.codingPath) << row.name;
    }
}

TEST(JsonCodecTest, RecordsRoundTripAndWriteOptionalKeysOnlyWhenPresent)
{
    const Pin withPort{"web", 8080, Shade::dark};
    const Pin withoutPort{"plain", std::nullopt, Shade::automatic};

    EXPECT_EQ(JsonDocument::encode(encodeJson(withPort)),
              "{\n  \"name\": \"web\",\n  \"port\": 8080,\n  \"shade\": \"dark\"\n}\n");
    // Absent means no key at all, not a null, although reading would accept both.
    EXPECT_FALSE(encodeJson(withoutPort).contains("port"));
    for (const Pin &pin : {withPort, withoutPort})
        EXPECT_EQ(decodeJson<Pin>(JsonDocument::parse(JsonDocument::encode(encodeJson(pin)))), pin);

    // Keys the reader does not ask for are ignored; a missing defaulted key takes its default.
    EXPECT_EQ(decodeJson<Pin>(JsonDocument::parse(R"({"name": "n", "extra": [1]})")),
              (Pin{"n", std::nullopt, Shade::automatic}));
}

} // namespace JsonTestCases
