/*
 * Checks the request and result messages at their limits, and their JSON form. The parameterised
 * suites share one pattern: build a sample that passes, let the row's function change it, then
 * compare the verdict with the one stored in the row. Because each row starts from a passing
 * sample, a row that expects refusal should break a single rule and keep the other values
 * consistent. The JSON tests follow text through decoding, where a size and key check comes first,
 * then the JSON reader, then the typed decoder, and the kind of exception shows which stage
 * refused.
 */
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserJSON.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocolError.h"

#include "Support/ProviderUsageBrowserSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

using namespace ZazovoruVoda;
namespace ProviderUsageBrowserMessagesTestCases {

using Samples = ZazovoruVodaTests::ProviderUsageBrowserSamples;
using Status = ProviderUsageBrowserResultStatus;

namespace {

// Has to equal the time behind Samples::now(), because rows compute absolute times from this
// constant while validity is judged against the sample clock. As a double of this size it still
// resolves steps far below a millisecond, so an offset such as 5.001 is not rounded down to 5.
constexpr double kNow = 1750000000;

// One row of a validity table, usable for either message type. The change functions are generic
// lambdas whose parameter type is fixed by Message when they are stored in std::function.
template <class Message> struct ValidityCase
{
    // Doubles as the suffix of the generated test name, so it must be unique within its table and
    // hold only letters and digits. That is why a fraction is spelled "300point001".
    const char *name;
    std::function<void(Message &)> change;
    bool valid;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// row type. Without it a failing row would be printed as raw bytes.
template <class Message> void PrintTo(const ValidityCase<Message> &row, std::ostream *os)
{
    *os << row.name;
}

// ---------------------------------------------------------------------------------------------------------------
// Request validity

using RequestCase = ValidityCase<ProviderUsageBrowserRequestMessage>;

// Holds no state; TEST_P needs a class of its own to tie the table of rows to the test body.
class ProviderUsageBrowserRequestValidityTest : public testing::TestWithParam<RequestCase>
{
};

TEST_P(ProviderUsageBrowserRequestValidityTest, LivesAtMostFiveMinutesWithFiveSecondsOfSkew)
{
    // The last argument is a lifetime in seconds, not an end time: 180 gives an expiresAt of
    // creation plus 180. Unchanged, the request is created exactly now and passes.
    ProviderUsageBrowserRequestMessage request(Samples::uuid("11111111-2222-4333-8444-555555555555"),
                                               Samples::sourceID(), "42", Samples::now(), 180);
    GetParam().change(request);
    EXPECT_EQ(request.isValid(Samples::now()), GetParam().valid);
}

// Both ends of the lifetime are pinned: more than 0 and up to 300 seconds inclusive, so 300 passes
// while 300.001 and 0 fail. The NaN row matters because every ordered comparison with NaN is
// false, so a check that merely looks for values beyond a limit would let it through.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderUsageBrowserRequestValidityTest,
    testing::Values(RequestCase{"asMade", [](auto &) {}, true},
                    RequestCase{"lifetimeExactly300", [](auto &r) { r.expiresAt = r.createdAt + 300; }, true},
                    RequestCase{"lifetime300point001", [](auto &r) { r.expiresAt = r.createdAt + 300.001; }, false},
                    RequestCase{"zeroLifetime", [](auto &r) { r.expiresAt = r.createdAt; }, false},
                    RequestCase{"expiresBeforeCreated", [](auto &r) { r.expiresAt = r.createdAt - 1; }, false},
                    RequestCase{"createdFiveSecondsAhead",
                                [](auto &r) {
                                    // Creation may lie up to 5 seconds ahead of the reader's
                                    // clock, inclusive. The expiry is moved as well, so the
                                    // lifetime is 95 seconds and stays within its own limit.
                                    r.createdAt = kNow + 5;
                                    r.expiresAt = kNow + 100;
                                },
                                true},
                    RequestCase{"createdAMillisecondMoreAhead",
                                [](auto &r) {
                                    // One millisecond past the allowed skew; the lifetime of
                                    // 94.999 seconds is fine, so the refusal comes from the
                                    // creation time.
                                    r.createdAt = kNow + 5.001;
                                    r.expiresAt = kNow + 100;
                                },
                                false},
                    RequestCase{"expiresNow",
                                [](auto &r) {
                                    // Creation moves back 100 seconds to keep the lifetime legal.
                                    // What is left to fail is the expiry, which must be strictly
                                    // later than now: no skew is granted at this end.
                                    r.createdAt = kNow - 100;
                                    r.expiresAt = kNow;
                                },
                                false},
                    RequestCase{"expiresJustAfterNow",
                                [](auto &r) {
                                    r.createdAt = kNow - 100;
                                    // Half a second remains, and the lifetime is 100.5 seconds, so
                                    // the request still counts.
                                    r.expiresAt = kNow + 0.5;
                                },
                                true},
                    RequestCase{"version2", [](auto &r) { r.version = 2; }, false},
                    RequestCase{"badOrderID", [](auto &r) { r.orderID = "0042"; }, false},
                    RequestCase{"createdNaN", [](auto &r) { r.createdAt = std::nan(""); }, false},
                    RequestCase{"expiresInfinite",
                                [](auto &r) { r.expiresAt = std::numeric_limits<double>::infinity(); }, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ProviderUsageBrowserRequestMessageTest, MadeWithVersionOneAndTimesSince1970)
{
    const ProviderUsageBrowserRequestMessage request(Samples::uuid("11111111-2222-4333-8444-555555555555"),
                                                     Samples::sourceID(), "42", Samples::now(), 180);
    EXPECT_EQ(request.version, 1);
    // Ties Samples::now() to kNow; the boundary rows above and below depend on this equality.
    EXPECT_EQ(request.createdAt, kNow);
    EXPECT_EQ(request.expiresAt, kNow + 180);
    EXPECT_EQ(request.orderID, "42");
}

// ---------------------------------------------------------------------------------------------------------------
// Result validity

using ResultCase = ValidityCase<ProviderUsageBrowserResultMessage>;

class ProviderUsageBrowserResultValidityTest : public testing::TestWithParam<ResultCase>
{
};

TEST_P(ProviderUsageBrowserResultValidityTest, FollowsTheResultRules)
{
    // The sample success carries amounts, a reset day, a document ID and a generation, so a row
    // can remove or alter one of them and leave the rest valid.
    auto result = Samples::success(Samples::request());
    GetParam().change(result);
    EXPECT_EQ(result.isValid(), GetParam().valid);
}

/// Turns the sample success into a bare result of `status` (no amounts, no reset day).
void makeBare(ProviderUsageBrowserResultMessage &result, Status status)
{
    result.status = status;
    result.gbLimit.reset();
    result.gbUsed.reset();
    result.gbBalance.reset();
    result.resetDateText.reset();
}

// The balance must match limit minus use, which is 70 for the sample, within a small tolerance:
// off by 0.0015 passes, off by 0.003 fails. A success needs its balance, documentID and
// generation, but may lack the reset day. A reset day must exist in the calendar, so 2026-02-30 is
// refused although its digits are well placed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderUsageBrowserResultValidityTest,
    testing::Values(ResultCase{"success", [](auto &) {}, true},
                    ResultCase{"balanceWithinTolerance", [](auto &r) { r.gbBalance = 70.0015; }, true},
                    ResultCase{"balanceBeyondTolerance", [](auto &r) { r.gbBalance = 70.003; }, false},
                    ResultCase{"overusedFlooredAtZero",
                               [](auto &r) {
                                   // When use exceeds the limit the expected balance is 0, not the
                                   // negative difference, so 120 used with a balance of 0 is
                                   // accepted.
                                   r.gbUsed = 120.0;
                                   r.gbBalance = 0.0;
                               },
                               true},
                    ResultCase{"overusedWithNegativeRemainder",
                               [](auto &r) {
                                   // The floor at 0 is still compared with the tolerance, and 0.01
                                   // lies outside it.
                                   r.gbUsed = 120.0;
                                   r.gbBalance = 0.01;
                               },
                               false},
                    ResultCase{"limitZero",
                               [](auto &r) {
                                   // Here 0 minus 0 does equal 0, so the arithmetic holds and the
                                   // refusal comes from the rule that a limit must be above zero.
                                   r.gbLimit = 0.0;
                                   r.gbUsed = 0.0;
                                   r.gbBalance = 0.0;
                               },
                               false},
                    ResultCase{"limitAtMaximum",
                               [](auto &r) {
                                   // The maximum is inclusive, and with no use the balance reaches
                                   // the same 9000000.
                                   r.gbLimit = 9000000.0;
                                   r.gbUsed = 0.0;
                                   r.gbBalance = 9000000.0;
                               },
                               true},
                    ResultCase{"limitAboveMaximum",
                               [](auto &r) {
                                   // 9000000.5 minus 0.5 is exactly 9000000.0, so use and balance
                                   // agree and the limit alone is out of range.
                                   r.gbLimit = 9000000.5;
                                   r.gbUsed = 0.5;
                                   r.gbBalance = 9000000.0;
                               },
                               false},
                    ResultCase{"usedAboveMaximum",
                               [](auto &r) {
                                   // Overuse makes the expected balance 0, which the row supplies;
                                   // what remains wrong is the use, which is 1 above the maximum.
                                   r.gbUsed = 9000001.0;
                                   r.gbBalance = 0.0;
                               },
                               false},
                    ResultCase{"negativeUse",
                               [](auto &r) {
                                   // The balance of 101 is raised to match a use of -1, so that
                                   // the sign of the use decides and not a mismatch in the sum.
                                   r.gbUsed = -1.0;
                                   r.gbBalance = 101.0;
                               },
                               false},
                    ResultCase{"balanceNaN", [](auto &r) { r.gbBalance = std::nan(""); }, false},
                    ResultCase{"withoutGeneration", [](auto &r) { r.generation.reset(); }, false},
                    ResultCase{"withoutDocumentID", [](auto &r) { r.documentID.reset(); }, false},
                    ResultCase{"withoutBalance", [](auto &r) { r.gbBalance.reset(); }, false},
                    ResultCase{"successWithoutResetDay", [](auto &r) { r.resetDateText.reset(); }, true},
                    ResultCase{"invalidResetDay", [](auto &r) { r.resetDateText = "2026-02-30"; }, false},
                    ResultCase{"successWithRetryAfter", [](auto &r) { r.retryAfterSeconds = 10.0; }, false},
                    ResultCase{"rateLimitedLongestWait",
                               [](auto &r) {
                                   makeBare(r, Status::rateLimited);
                                   // Seven days of 86400 seconds, inclusive; one second more is
                                   // refused in the next row.
                                   r.retryAfterSeconds = 604800.0;
                               },
                               true},
                    ResultCase{"rateLimitedTooLong",
                               [](auto &r) {
                                   makeBare(r, Status::rateLimited);
                                   r.retryAfterSeconds = 604801.0;
                               },
                               false},
                    ResultCase{"rateLimitedNegativeWait",
                               [](auto &r) {
                                   makeBare(r, Status::rateLimited);
                                   // The wait has a lower bound too. Leaving it out altogether is
                                   // allowed, as the row after this one shows.
                                   r.retryAfterSeconds = -1.0;
                               },
                               false},
                    ResultCase{"rateLimitedWithoutWait", [](auto &r) { makeBare(r, Status::rateLimited); }, true},
                    ResultCase{"timeoutWithRetryAfter",
                               [](auto &r) {
                                   // Five seconds would be an acceptable wait for a rate limit. It
                                   // is refused here because a timeout may not carry one, just as
                                   // a success may not.
                                   makeBare(r, Status::timeout);
                                   r.retryAfterSeconds = 5.0;
                               },
                               false},
                    ResultCase{"authenticationBare",
                               [](auto &r) {
                                   makeBare(r, Status::authentication);
                                   // The identifiers that a success must have are optional for
                                   // this failure. The "unavailable" row keeps them and passes as
                                   // well, so a failure may come with or without them.
                                   r.documentID.reset();
                                   r.generation.reset();
                               },
                               true},
                    ResultCase{"unavailableKeepsIdentifiers", [](auto &r) { makeBare(r, Status::unavailable); }, true},
                    ResultCase{"failureWithBalance",
                               [](auto &r) {
                                   // A failure may not carry even one amount, whatever its value.
                                   makeBare(r, Status::invalidResponse);
                                   r.gbBalance = 1.0;
                               },
                               false},
                    ResultCase{"failureWithResetDay",
                               [](auto &r) {
                                   makeBare(r, Status::timeout);
                                   // This is a real calendar day, so its format is not the reason
                                   // for refusal: a failed result may not have a reset day.
                                   r.resetDateText = "2026-03-01";
                               },
                               false},
                    ResultCase{"observedBefore1970", [](auto &r) { r.observedAt = -0.5; }, false},
                    ResultCase{"observedAt1970", [](auto &r) { r.observedAt = 0; }, true},
                    ResultCase{"observedLastSecondOf9999", [](auto &r) { r.observedAt = 253402300799.0; }, true},
                    ResultCase{"observedAfter9999", [](auto &r) { r.observedAt = 253402300800.0; }, false},
                    ResultCase{"documentID128Bytes", [](auto &r) { r.documentID = std::string(128, 'd'); }, true},
                    ResultCase{"documentID129Bytes", [](auto &r) { r.documentID = std::string(129, 'd'); }, false},
                    ResultCase{"documentIDEmpty", [](auto &r) { r.documentID = std::string(); }, false},
                    ResultCase{"documentIDWithLineFeed", [](auto &r) { r.documentID = "doc\n1"; }, false},
                    ResultCase{"version2", [](auto &r) { r.version = 2; }, false},
                    ResultCase{"orderIDWithLetters", [](auto &r) { r.orderID = "12a"; }, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ProviderUsageBrowserResultMessageTest, CopiesTheRequestsIdentifiers)
{
    const auto request = Samples::request();
    // The arguments after the time are left at their defaults, which yields a bare result that is
    // already valid for a timeout.
    const ProviderUsageBrowserResultMessage result(request, Status::timeout, Samples::now());
    EXPECT_EQ(result.version, 1);
    EXPECT_EQ(result.requestID, request.requestID);
    EXPECT_EQ(result.sourceID, request.sourceID);
    EXPECT_EQ(result.orderID, request.orderID);
    EXPECT_EQ(result.observedAt, kNow);
    EXPECT_TRUE(result.isValid());
}

// ---------------------------------------------------------------------------------------------------------------
// Answers

struct AnswerCase
{
    const char *name;
    std::function<void(ProviderUsageBrowserRequestMessage &, ProviderUsageBrowserResultMessage &)> change;
    bool answers;
};

void PrintTo(const AnswerCase &row, std::ostream *os)
{
    *os << row.name;
}

class ProviderUsageBrowserAnswersTest : public testing::TestWithParam<AnswerCase>
{
};

TEST_P(ProviderUsageBrowserAnswersTest, MatchesTheRequestWithinItsWindow)
{
    auto request = Samples::request(60);
    // The result copies the identifiers before the row's change runs. A later change to one
    // message therefore does not reach the other, which is what lets the "other..." rows create a
    // mismatch.
    auto result = Samples::success(request);
    GetParam().change(request, result);
    EXPECT_EQ(result.answers(request, Samples::now()), GetParam().answers);
}

// The observation window runs from 5 seconds before the request's creation to 5 seconds after now,
// both ends included. Matching identifiers are not enough: a lapsed request or a result that
// breaks its own rules, such as a balance of 1.0, gives false too. Samples::generation() serves
// here merely as a UUID different from the one it replaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderUsageBrowserAnswersTest,
    testing::Values(AnswerCase{"same", [](auto &, auto &) {}, true},
                    AnswerCase{"observedFiveSecondsBeforeCreation",
                               [](auto &q, auto &r) { r.observedAt = q.createdAt - 5; }, true},
                    AnswerCase{"observed5point01BeforeCreation",
                               [](auto &q, auto &r) { r.observedAt = q.createdAt - 5.01; }, false},
                    AnswerCase{"observedFiveSecondsAhead", [](auto &, auto &r) { r.observedAt = kNow + 5; }, true},
                    AnswerCase{"observedSixSecondsAhead", [](auto &, auto &r) { r.observedAt = kNow + 6; }, false},
                    AnswerCase{"otherOrderID", [](auto &, auto &r) { r.orderID = "654321"; }, false},
                    AnswerCase{"otherSourceID", [](auto &, auto &r) { r.sourceID = Samples::generation(); }, false},
                    AnswerCase{"otherRequestID", [](auto &, auto &r) { r.requestID = Samples::generation(); }, false},
                    AnswerCase{"requestLapsed", [](auto &q, auto &) { q.expiresAt = kNow; }, false},
                    AnswerCase{"invalidResult", [](auto &, auto &r) { r.gbBalance = 1.0; }, false}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// JSON form and key check

TEST(ProviderUsageBrowserJSONTest, RequestIsCompactWithUpperCaseUuidsAndNumbers)
{
    // The UUID goes in as lower case so that the upper-case output is shown to come from the
    // encoder. The half second is exact in binary, which allows the time to be compared with
    // equality after the round trip.
    const ProviderUsageBrowserRequestMessage request(Samples::uuid("abcdefab-1234-4abc-8def-0123456789ab"),
                                                     Samples::sourceID(), "42", Samples::at(kNow + 0.5), 180);
    const std::string bytes = ProviderUsageBrowserJSON::encode(request);
    EXPECT_EQ(bytes.find_first_of(" \n"), std::string::npos) << bytes;
    const Json json = Json::parse(bytes);
    EXPECT_EQ(json.at("requestID"), "ABCDEFAB-1234-4ABC-8DEF-0123456789AB");
    EXPECT_EQ(json.at("version"), 1);
    EXPECT_TRUE(json.at("createdAt").is_number());
    EXPECT_EQ(json.at("createdAt").get<double>(), kNow + 0.5);
    // Six keys: version, three identifiers and two times. A new request field changes this count
    // and also has to be accepted by the key check.
    EXPECT_EQ(json.size(), 6u);
    EXPECT_EQ(ProviderUsageBrowserJSON::decodeRequest(bytes), request);
}

TEST(ProviderUsageBrowserJSONTest, ResultLeavesOutAbsentFieldsAndReadsNullAsAbsent)
{
    const auto request = Samples::request();
    const ProviderUsageBrowserResultMessage bare(request, Status::rateLimited, Samples::now(), std::nullopt,
                                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                 30.0);
    const Json json = Json::parse(ProviderUsageBrowserJSON::encode(bare));
    // Seven keys: version, three identifiers, status, observedAt and retryAfterSeconds. The six
    // empty optionals must be missing from the text, not written as null.
    EXPECT_EQ(json.size(), 7u) << json.dump();
    EXPECT_EQ(json.at("status"), "rateLimited");

    Json withNulls = json;
    // The reader is more lenient than the writer: a null for an optional field gives the same
    // message as a missing key. Required fields do not get this treatment, as the "nullCreatedAt"
    // row shows.
    withNulls["gbLimit"] = nullptr;
    withNulls["documentID"] = nullptr;
    EXPECT_EQ(ProviderUsageBrowserJSON::decodeResult(withNulls.dump()), bare);

    const auto full = Samples::success(request);
    EXPECT_EQ(ProviderUsageBrowserJSON::decodeResult(ProviderUsageBrowserJSON::encode(full)), full);
}

TEST(ProviderUsageBrowserJSONTest, ReadsUuidsInEitherCase)
{
    Json json = Json::parse(ProviderUsageBrowserJSON::encode(Samples::request()));
    // Encoding writes upper case, so the lower-case form has to be put into the JSON by hand.
    json["requestID"] = "abcdefab-1234-4abc-8def-0123456789ab";
    EXPECT_EQ(ProviderUsageBrowserJSON::decodeRequest(json.dump()).requestID,
              Samples::uuid("ABCDEFAB-1234-4ABC-8DEF-0123456789AB"));
}

TEST(ProviderUsageBrowserJSONTest, NonFiniteNumbersCannotBeWritten)
{
    // JSON has no number form for infinity or NaN, so encoding must throw rather than emit text
    // that could not be read back to the same message. Both message types are covered.
    auto request = Samples::request();
    request.expiresAt = std::numeric_limits<double>::infinity();
    EXPECT_THROW(ProviderUsageBrowserJSON::encode(request), EncodingError);
    auto result = Samples::success(Samples::request());
    result.gbUsed = std::nan("");
    EXPECT_THROW(ProviderUsageBrowserJSON::encode(result), EncodingError);
}

// Names the stage that refuses. The first value expects a protocol error of kind invalidMessage,
// the second a DecodingError of kind dataCorrupted, and the third a DecodingError whose kind is
// left open.
enum class Refusal { invalidMessage, readerError, decoderError };

struct KeyCheckCase
{
    const char *name;
    // A function rather than a string, so the sample is encoded when the test body runs and not
    // while the table is being built.
    std::function<std::string()> bytes;
    Refusal refusal;
};

void PrintTo(const KeyCheckCase &row, std::ostream *os)
{
    *os << row.name;
}

class ProviderUsageBrowserRequestKeyCheckTest : public testing::TestWithParam<KeyCheckCase>
{
};

TEST_P(ProviderUsageBrowserRequestKeyCheckTest, RefusesBeforeOrWhileDecoding)
{
    const std::string bytes = GetParam().bytes();
    // The first two branches use try and catch because they also inspect the error's kind, which
    // EXPECT_THROW does not hand over. An exception of a different type passes these handlers and
    // fails the test.
    switch (GetParam().refusal) {
    case Refusal::invalidMessage:
        try {
            ProviderUsageBrowserJSON::decodeRequest(bytes);
            FAIL() << "accepted";
        } catch (const ProviderUsageBrowserProtocolError &error) {
            EXPECT_EQ(error.kind(), ProviderUsageBrowserProtocolError::Kind::invalidMessage);
        }
        break;
    case Refusal::readerError:
        try {
            ProviderUsageBrowserJSON::decodeRequest(bytes);
            FAIL() << "accepted";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        }
        break;
    case Refusal::decoderError:
        EXPECT_THROW(ProviderUsageBrowserJSON::decodeRequest(bytes), DecodingError);
        break;
    }
}

std::string sampleRequestText()
{
    return ProviderUsageBrowserJSON::encode(Samples::request());
}

// Assigning through the key replaces an existing value or adds a new one. "status" is not a
// request key, so it becomes an extra key, whereas "createdAt" has its value swapped.
std::string sampleRequestWith(const char *key, const Json &value)
{
    Json json = Json::parse(sampleRequestText());
    json[key] = value;
    return json.dump();
}

std::string sampleRequestWithout(const char *key)
{
    Json json = Json::parse(sampleRequestText());
    json.erase(key);
    return json.dump();
}

// An array is readable JSON but not an object, so it counts as an invalid message, while a bare
// number is refused as a reader error. The byte 0xff cannot occur in UTF-8. The decoder rows hold
// well-formed objects with known keys, where a value is missing, null or of the wrong type;
// numbers and text are not converted into each other, and 1.5 is not cut down to a version of 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderUsageBrowserRequestKeyCheckTest,
    testing::Values(
        KeyCheckCase{"extraKey", [] { return sampleRequestWith("status", "success"); }, Refusal::invalidMessage},
        KeyCheckCase{"topLevelArray", [] { return std::string("[" + sampleRequestText() + "]"); },
                     Refusal::invalidMessage},
        KeyCheckCase{"empty", [] { return std::string(); }, Refusal::invalidMessage},
        KeyCheckCase{"oversized",
                     [] {
                         std::string text = sampleRequestText();
                         // Trailing spaces are legal JSON, so the length of 16385 bytes, one over
                         // the limit, is the sole reason for refusal. The subtraction is unsigned
                         // and relies on the sample being shorter than that.
                         return text + std::string(16385 - text.size(), ' ');
                     },
                     Refusal::invalidMessage},
        KeyCheckCase{"notJSON", [] { return std::string("{\"version\":"); }, Refusal::readerError},
        KeyCheckCase{"bareNumber", [] { return std::string("1"); }, Refusal::readerError},
        KeyCheckCase{"invalidUtf8", [] { return std::string("{\"orderID\":\"4\xff\"}"); }, Refusal::readerError},
        KeyCheckCase{"missingOrderID", [] { return sampleRequestWithout("orderID"); }, Refusal::decoderError},
        KeyCheckCase{"nullCreatedAt", [] { return sampleRequestWith("createdAt", nullptr); }, Refusal::decoderError},
        KeyCheckCase{"createdAtAsText", [] { return sampleRequestWith("createdAt", "1750000000"); },
                     Refusal::decoderError},
        KeyCheckCase{"versionAsFraction", [] { return sampleRequestWith("version", 1.5); }, Refusal::decoderError},
        KeyCheckCase{"malformedUuid", [] { return sampleRequestWith("sourceID", "not-a-uuid"); },
                     Refusal::decoderError},
        KeyCheckCase{"orderIDAsNumber", [] { return sampleRequestWith("orderID", 42); }, Refusal::decoderError}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ProviderUsageBrowserJSONTest, KeyCheckTakesAnObjectOfExactlyTheLargestSize)
{
    const std::string text = sampleRequestText();
    // Pads to exactly 16384 bytes, the largest size accepted. Decoding must then give the same
    // message as the unpadded text.
    const std::string padded = text + std::string(16384 - text.size(), ' ');
    ASSERT_EQ(padded.size(), 16384u);
    EXPECT_NO_THROW(ProviderUsageBrowserJSON::validateKeys(padded, ProviderUsageBrowserJSON::requestKeys));
    EXPECT_EQ(ProviderUsageBrowserJSON::decodeRequest(padded), ProviderUsageBrowserJSON::decodeRequest(text));
}

TEST(ProviderUsageBrowserJSONTest, KeyCheckIgnoresMissingAndNestedKeys)
{
    // The key check looks for unknown names at the top level and nothing else. An empty object
    // passes it, and a missing key is left for the decoder to report; likewise, an object in place
    // of the orderID text passes here.
    EXPECT_NO_THROW(ProviderUsageBrowserJSON::validateKeys("{}", ProviderUsageBrowserJSON::requestKeys));
    EXPECT_NO_THROW(
        ProviderUsageBrowserJSON::validateKeys(R"({"orderID":{"anything":1}})", ProviderUsageBrowserJSON::requestKeys));
}

TEST(ProviderUsageBrowserJSONTest, ResultStatusOutsideTheSixFailsDecoding)
{
    Json json = Json::parse(ProviderUsageBrowserJSON::encode(Samples::success(Samples::request())));
    // Each failure status is put on a message that still has the success amounts, and decoding
    // accepts it. Decoding therefore does not apply isValid(), so a caller that needs a consistent
    // result must check that separately.
    for (const auto status : allCases<Status>()) {
        json["status"] = std::string(rawValue(status));
        EXPECT_EQ(ProviderUsageBrowserJSON::decodeResult(json.dump()).status, status);
    }
    // Status names are matched exactly, including case, so a capital letter is enough to fail.
    json["status"] = "Success";
    EXPECT_THROW(ProviderUsageBrowserJSON::decodeResult(json.dump()), DecodingError);
    json["status"] = "blocked";
    EXPECT_THROW(ProviderUsageBrowserJSON::decodeResult(json.dump()), DecodingError);
}

TEST(ProviderUsageBrowserJSONTest, ResultWithARequestKeyIsRefused)
{
    Json json = Json::parse(ProviderUsageBrowserJSON::encode(Samples::success(Samples::request())));
    // A known request key is still unknown to a result, since each message type has its own key
    // set. The protocol error shows that the key check refuses it, not the decoder.
    json["expiresAt"] = kNow + 100;
    EXPECT_THROW(ProviderUsageBrowserJSON::decodeResult(json.dump()), ProviderUsageBrowserProtocolError);
}

} // namespace

} // namespace ProviderUsageBrowserMessagesTestCases
