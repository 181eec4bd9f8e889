/*
 * Checks the rules that two usage clients apply around a request: which keys they take, how they
 * build the request, how they decode a reply and how they name what went wrong. One client reads
 * an account balance, the other a server's traffic, and many tables run both side by side to show
 * where they differ. Failures are turned into short texts by two local helpers, so a table row can
 * state its expected end as a string. Replies are put together from JSON fragments, and a fake
 * transport stands in for the network.
 */
#include "ZazovoruVoda/Fixtures/FakeUsageHTTPTransport.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceClient.h"
#include "ZazovoruVoda/ServiceUsage/APIKeyAcceptance.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageAPIClient.h"
#include "ZazovoruVoda/ServiceUsage/UsageReplyNumbers.h"

#include "ProviderUsageTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests::ProviderUsage;

namespace UsageClientRulesTestCases {

namespace {

APIBalanceConfiguration balanceSource()
{
    return APIBalanceConfiguration(kSourceA, APIBalanceProvider::deepseek, "DeepSeek", kSourceB,
                                   Date::fromUnixSeconds(1'700'000'000), true);
}

// Requests made from this source carry the veid 1234567, which the request test expects in the
// body.
ProviderUsageConfiguration serverSource()
{
    return source(kSourceA, ProviderUsageKind::bandwagon);
}

/// How an API-balance step ended: "ok" or the failure's case, with its payload.
template <class Action> std::string balanceOutcome(Action &&action)
{
    // Only APIBalanceFailure is caught. An exception of another type leaves the helper and fails
    // the test, which is how a client that lets a raw transport error through gets noticed.
    try {
        action();
        return "ok";
    } catch (const APIBalanceFailure &failure) {
        switch (failure.kind()) {
        case APIBalanceFailure::Kind::rateLimited:
            // The cast drops fractions, so a wait of 1.5 seconds would read "rateLimited 1"; a
            // failure without a wait reads "rateLimited none".
            return "rateLimited " + (failure.waitSeconds() ? std::to_string(int(*failure.waitSeconds())) : "none");
        case APIBalanceFailure::Kind::server:
            return "server " + std::to_string(failure.statusCode());
        case APIBalanceFailure::Kind::invalidConfiguration:
            return "invalidConfiguration";
        case APIBalanceFailure::Kind::invalidResponse:
            return "invalidResponse";
        case APIBalanceFailure::Kind::authentication:
            return "authentication";
        case APIBalanceFailure::Kind::transport:
            return "transport";
        case APIBalanceFailure::Kind::cancelled:
            return "cancelled";
        default:
            return "other";
        }
    }
}

// The traffic client's twin of balanceOutcome. It catches ProviderUsageFailure alone, so the
// helper has to match the client under test. The other tests take a different function of the same
// name from UsageOutcome.h.
template <class Action> std::string usageOutcome(Action &&action)
{
    try {
        action();
        return "ok";
    } catch (const ProviderUsageFailure &failure) {
        switch (failure.kind()) {
        case ProviderUsageFailure::Kind::rateLimited:
            return "rateLimited " + (failure.retryAfter() ? std::to_string(int(*failure.retryAfter())) : "none");
        case ProviderUsageFailure::Kind::server:
            return "server " + std::to_string(failure.statusCode());
        case ProviderUsageFailure::Kind::invalidConfiguration:
            return "invalidConfiguration";
        case ProviderUsageFailure::Kind::invalidResponse:
            return "invalidResponse";
        case ProviderUsageFailure::Kind::authentication:
            return "authentication";
        case ProviderUsageFailure::Kind::transport:
            return "transport";
        case ProviderUsageFailure::Kind::cancelled:
            return "cancelled";
        default:
            return "other";
        }
    }
}

// Both arguments go into the text as raw JSON. That lets a row pass "\"true\"" to get a string
// where a boolean belongs, or several amounts joined by commas.
std::string balanceReply(const std::string &infos, const std::string &available = "true")
{
    return R"({"is_available":)" + available + R"(,"balance_infos":[)" + infos + "]}";
}

// The currency gets its quotes here, but the three amounts don't: callers write "\"1.5\"" for a
// JSON string and "110.0" for a JSON number, which is how the wrong-type row is made.
std::string amount(const std::string &currency, const std::string &total, const std::string &granted,
                   const std::string &toppedUp)
{
    return R"({"currency":")" + currency + R"(","total_balance":)" + total + R"(,"granted_balance":)" + granted +
           R"(,"topped_up_balance":)" + toppedUp + "}";
}

// The amounts add up, 10.00 + 100.00 = 110.00, as a reply must to be accepted.
const std::string kCNY = amount("CNY", "\"110.00\"", "\"10.00\"", "\"100.00\"");

// The arguments are raw JSON here too, so a row can put a string, a fraction or a negative number
// into a field. The reset time and the veid stay fixed.
std::string serviceReply(const std::string &error, const std::string &plan, const std::string &counter,
                         const std::string &multiplier)
{
    return R"({"error":)" + error + R"(,"plan_monthly_data":)" + plan + R"(,"data_counter":)" + counter +
           R"(,"monthly_data_multiplier":)" + multiplier + R"(,"data_next_reset":1796000000,"veid":1234567})";
}

} // namespace

TEST(UsageClientRulesTest, APIKeyRule)
{
    const struct
    {
        const char *name;
        std::string key;
        bool acceptable;
        bool storable;
        bool sendable;
    } rows[] = {
        {"plain", "sk-0123456789abcdef", true, true, true},
        {"empty", "", false, false, false},
        {"4,096 bytes", std::string(4096, 'k'), true, true, true},
        {"4,097 bytes", std::string(4097, 'k'), false, false, false},
        {"space inside", "sk-01 23", false, true, true},
        {"trailing line break", "sk-0123\n", false, true, false},
        {"tab", "sk\t0123", false, true, false},
        {"no-break space", "sk\u00a0123", false, true, true},
        {"zero-width space", "sk\u200b123", false, true, true},
        {"ideographic space", "sk\u3000123", false, true, true},
        {"non-ASCII", "密钥-ключ", true, true, true},
        {"not UTF-8", "sk-\xff", false, false, false},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(isAcceptableAPIKey(row.key), row.acceptable) << row.name;
        EXPECT_EQ(isStorableUsageKey(row.key), row.storable) << row.name;
        EXPECT_EQ(isSendableUsageKey(row.key), row.sendable) << row.name;
    }
}

TEST(UsageClientRulesTest, RetryAfterForms)
{
    // Dates in the header are measured against this moment: 09:09:37 on the same day is 20 minutes
    // later, hence 1200 seconds.
    const Date now = Date::fromUnixSeconds(784111777); // Sun, 06 Nov 1994 08:49:37 GMT
    // Both clients read plain seconds and raise a negative wait to 0, but they part on two points.
    // The balance client cuts 172800 down to a day, 86400, and doesn't read dates; the usage
    // client keeps 172800 and reads dates, with a past one giving 0. The row for 31 November says
    // Thu because 1 December 1994 was a Thursday, so a parser that rolled the day over would
    // wrongly accept it. Leading blanks, "0x10", "inf" and "nan" are forms that strtod would take.
    const struct
    {
        const char *name;
        std::optional<std::string> header;
        std::optional<double> balance;
        std::optional<double> usage;
    } rows[] = {
        {"no header", std::nullopt, std::nullopt, std::nullopt},
        {"seconds", "120", 120, 120},
        {"fraction", "1.5", 1.5, 1.5},
        {"negative", "-5", 0, 0},
        {"signed", "+30", 30, 30},
        {"two signs", "+-5", std::nullopt, std::nullopt},
        {"two plus signs", "++5", std::nullopt, std::nullopt},
        {"minus then plus", "-+5", std::nullopt, std::nullopt},
        {"beyond a day", "172800", 86400, 172800},
        {"date 20 minutes ahead", "Sun, 06 Nov 1994 09:09:37 GMT", std::nullopt, 1200},
        {"date past", "Sat, 05 Nov 1994 08:49:37 GMT", std::nullopt, 0},
        {"date with the wrong day name", "Mon, 06 Nov 1994 09:09:37 GMT", std::nullopt, std::nullopt},
        {"date on 31 November", "Thu, 31 Nov 1994 09:09:37 GMT", std::nullopt, std::nullopt},
        {"word", "soon", std::nullopt, std::nullopt},
        {"blank around", " 30", std::nullopt, std::nullopt},
        {"unit", "30s", std::nullopt, std::nullopt},
        {"hexadecimal", "0x10", std::nullopt, std::nullopt},
        {"infinite", "inf", std::nullopt, std::nullopt},
        {"not a number", "nan", std::nullopt, std::nullopt},
        {"empty", "", std::nullopt, std::nullopt},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(APIBalanceClient::retryAfter(row.header), row.balance) << row.name;
        EXPECT_EQ(ProviderUsageAPIClient::retryAfter(row.header, now), row.usage) << row.name;
    }
}

TEST(UsageClientRulesTest, ScalingRoundsHalfAwayAndBoundsTheCount)
{
    // A half goes away from zero: 3 x 0.5 = 1.5 gives 2, and 5 x 0.5 = 2.5 gives 3, where rounding
    // to even would give 2. The largest accepted row is 9e15, which lies below 2^53, so whole
    // numbers up to there are exact in a double.
    const struct
    {
        std::uint64_t counter;
        double multiplier;
        std::optional<std::uint64_t> bytes;
    } rows[] = {
        {1000, 1.5, 1500},
        {2000, 1.5, 3000},
        {3, 0.5, 2},
        {5, 0.5, 3},
        {0, 1000, 0},
        {9'000'000'000'000'000ULL, 1, 9'000'000'000'000'000ULL},
        {9'000'000'000'000'001ULL, 1000, std::nullopt},
        {1, std::nan(""), std::nullopt},
    };
    for (const auto &row : rows) {
        std::optional<std::uint64_t> bytes;
        // A refusal is swallowed and leaves bytes empty, which is what the rows with std::nullopt
        // expect. The kind of failure isn't looked at here.
        try {
            bytes = ProviderUsageAPIClient::scaledBytes(row.counter, row.multiplier);
        } catch (const ProviderUsageFailure &) {
        }
        EXPECT_EQ(bytes, row.bytes) << row.counter << " x " << row.multiplier;
    }
}

TEST(UsageClientRulesTest, BalanceReplies)
{
    const Date observedAt = Date::fromUnixSeconds(1'795'000'000);
    // Several refused rows are sound apart from one point, so that the rule in question has to
    // catch them. The 13-decimal amounts still add up, 0 + 1 = 1, and so do the bare numbers, 10.0
    // + 100.0 = 110.0. In the sum row, 10.00 + 100.00 misses the stated 110.01 by a cent. An
    // account marked as not available is still a good reply, not a failure.
    const struct
    {
        const char *name;
        std::string body;
        std::string outcome;
    } rows[] = {
        {"one currency", balanceReply(kCNY), "ok"},
        {"not available", balanceReply(kCNY, "false"), "ok"},
        {"two currencies", balanceReply(kCNY + "," + amount("USD", "\"1.5\"", "\"0\"", "\"1.5\"")), "ok"},
        {"no balances", balanceReply(""), "invalidResponse"},
        {"three balances", balanceReply(kCNY + "," + amount("USD", "\"1\"", "\"0\"", "\"1\"") + "," + kCNY),
         "invalidResponse"},
        {"same currency twice", balanceReply(kCNY + "," + kCNY), "invalidResponse"},
        {"other currency", balanceReply(amount("EUR", "\"1\"", "\"0\"", "\"1\"")), "invalidResponse"},
        {"numbers for strings", balanceReply(amount("CNY", "110.0", "10.0", "100.0")), "invalidResponse"},
        {"13 decimals", balanceReply(amount("CNY", "\"1.0000000000000\"", "\"0\"", "\"1.0000000000000\"")),
         "invalidResponse"},
        {"total is not granted + topped up", balanceReply(amount("CNY", "\"110.01\"", "\"10.00\"", "\"100.00\"")),
         "invalidResponse"},
        {"flag as text", balanceReply(kCNY, "\"true\""), "invalidResponse"},
        {"not JSON", "<html>", "invalidResponse"},
        {"an array", "[]", "invalidResponse"},
        {"empty", "", "invalidResponse"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(balanceOutcome([&] { APIBalanceClient::decode(row.body, balanceSource(), observedAt); }), row.outcome)
            << row.name;

    const APIBalanceSnapshot snapshot =
        APIBalanceClient::decode(balanceReply(kCNY, "false"), balanceSource(), observedAt);
    EXPECT_FALSE(snapshot.isAvailable);
    EXPECT_EQ(snapshot.sourceID, kSourceA);
    EXPECT_EQ(snapshot.observedAt, observedAt);
    // ASSERT, not EXPECT, because the next line indexes the vector, which is undefined if it is
    // empty.
    ASSERT_EQ(snapshot.balances.size(), 1u);
    EXPECT_EQ(snapshot.balances[0], (APIBalanceAmount{"CNY", "110.00", "10.00", "100.00"}))
        << "texts are kept exactly, trailing zeros included";
}

TEST(UsageClientRulesTest, ServiceInfoReplies)
{
    const Date observedAt = Date::fromUnixSeconds(1'795'000'000);
    // The multiplier must be above 0 and at most 1,000. A non-zero error code ends as a server
    // failure that carries the code, even -1, but 99999999999 doesn't fit a 32-bit int and makes
    // the reply invalid. A reply without the error key is refused, not read as success. In the row
    // past 9e15 the counter is harmless, 1 x 2 = 2; it is the plan, 9e15 x 2 = 1.8e16, that breaks
    // the bound.
    const struct
    {
        const char *name;
        std::string body;
        std::string outcome;
    } rows[] = {
        {"good", serviceReply("0", "2000", "1000", "1.5"), "ok"},
        {"multiplier 1,000", serviceReply("0", "2000", "1000", "1000"), "ok"},
        {"multiplier 0", serviceReply("0", "2000", "1000", "0"), "invalidResponse"},
        {"negative multiplier", serviceReply("0", "2000", "1000", "-1"), "invalidResponse"},
        {"multiplier 1,000.5", serviceReply("0", "2000", "1000", "1000.5"), "invalidResponse"},
        {"plan 0", serviceReply("0", "0", "0", "1"), "invalidResponse"},
        {"error code", serviceReply("788888", "2000", "1000", "1"), "server 788888"},
        {"negative error code", serviceReply("-1", "2000", "1000", "1"), "server -1"},
        {"error beyond a status", serviceReply("99999999999", "2000", "1000", "1"), "invalidResponse"},
        {"error as text", serviceReply("\"0\"", "2000", "1000", "1"), "invalidResponse"},
        {"no error key",
         R"({"plan_monthly_data":2000,"data_counter":1,"monthly_data_multiplier":1,)"
         R"("data_next_reset":1796000000})",
         "invalidResponse"},
        {"fractional counter", serviceReply("0", "2000", "1.5", "1"), "invalidResponse"},
        {"negative counter", serviceReply("0", "2000", "-1", "1"), "invalidResponse"},
        {"counter as text", serviceReply("0", "2000", "\"1000\"", "1"), "invalidResponse"},
        {"scaled past 9e15", serviceReply("0", "9000000000000000", "1", "2"), "invalidResponse"},
        {"not JSON", "{", "invalidResponse"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(usageOutcome([&] { ProviderUsageAPIClient::decode(row.body, serverSource(), observedAt); }),
                  row.outcome)
            << row.name;

    const ProviderUsageSnapshot snapshot =
        ProviderUsageAPIClient::decode(serviceReply("0", "2000", "1000", "1.5"), serverSource(), observedAt);
    // The multiplier scales both figures: the counter 1000 x 1.5 = 1500 and the plan 2000 x 1.5 =
    // 3000.
    EXPECT_EQ(snapshot.usedBytes, 1500u);
    EXPECT_EQ(snapshot.limitBytes, 3000u);
    EXPECT_EQ(snapshot.resetsAt, Date::fromUnixSeconds(1796000000));
    EXPECT_EQ(snapshot.displayUnit, ProviderUsageDisplayUnit::binaryGB);
    EXPECT_EQ(snapshot.sourceDescription, "搬瓦工 KiWi API");
    // The remainder stays unset even though the limit and the used bytes are both known.
    EXPECT_FALSE(snapshot.remainingBytes.has_value());
}

TEST(UsageClientRulesTest, RequestsCarryTheKeyOnlyWhereItBelongs)
{
    // This key travels in the Authorization header, and the body stays empty.
    const UsageHTTPRequest balance = APIBalanceClient::makeRequest(balanceSource(), "sk-secret");
    EXPECT_EQ(balance.url, "https://api.deepseek.com/user/balance");
    EXPECT_EQ(balance.method, "GET");
    EXPECT_EQ(balance.headers, (std::vector<std::pair<std::string, std::string>>{{"Authorization", "Bearer sk-secret"},
                                                                                 {"Accept", "application/json"}}));
    EXPECT_TRUE(balance.body.empty());
    EXPECT_EQ(balance.maximumBodyBytes, 65536u);

    // This key travels in the form body, so it is percent-encoded: the space becomes %20, not a
    // plus sign, ü becomes its two UTF-8 bytes %C3%BC, and ~ - . _ stay as they are. The URL must
    // not hold it.
    const UsageHTTPRequest service = ProviderUsageAPIClient::makeRequest(serverSource(), "a b/ü\x7e-._");
    EXPECT_EQ(service.url, "https://api.64clouds.com/v1/getServiceInfo");
    EXPECT_EQ(service.method, "POST");
    EXPECT_EQ(service.body, "veid=1234567&api_key=a%20b%2F%C3%BC~-._");
    EXPECT_EQ(service.url.find("api_key"), std::string::npos);
    EXPECT_EQ(service.maximumBodyBytes, 1048576u);

    // A refused key or source shows up before there is a request to send. The space row applies to
    // the balance client alone, since the service client has just taken a key with a space in it.
    const struct
    {
        const char *name;
        std::function<void()> make;
    } refused[] = {
        {"balance key with a space", [] { APIBalanceClient::makeRequest(balanceSource(), "sk secret"); }},
        {"balance key with a line break", [] { APIBalanceClient::makeRequest(balanceSource(), "sk\nsecret"); }},
        {"service key with a line break", [] { ProviderUsageAPIClient::makeRequest(serverSource(), "k\ny"); }},
        {"service key empty", [] { ProviderUsageAPIClient::makeRequest(serverSource(), ""); }},
        {"IPRoyal source", [] { ProviderUsageAPIClient::makeRequest(source(), "key"); }},
    };
    for (const auto &row : refused) {
        // The first letter of the row's name picks the helper, so a new balance row must start
        // with "b" and a service row must not. With the wrong helper the failure would go
        // uncaught.
        const std::string outcome = row.name[0] == 'b' ? balanceOutcome(row.make) : usageOutcome(row.make);
        EXPECT_EQ(outcome, "invalidConfiguration") << row.name;
    }
}

TEST(UsageClientRulesTest, TransportOutcomesBecomeOneFailure)
{
    auto transport = std::make_shared<FakeUsageHTTPTransport>();
    APIBalanceClient balances(transport);
    ProviderUsageAPIClient services(transport);
    // The lambdas that just throw spell out their return type, as it would otherwise be deduced as
    // void. The redirection and rate-limit answers echo the request's URL, so that the status
    // decides the outcome. A 302 is reported as a server failure and not followed, an oversized
    // body counts as an invalid response, and the lower-case "retry-after" header is still found.
    const struct
    {
        const char *name;
        FakeUsageHTTPTransport::Answer answer;
        std::string balance;
        std::string usage;
    } rows[] = {
        {"timed out",
         [](auto &) -> UsageHTTPResponse { throw UsageTransportError(UsageTransportError::Kind::timedOut); },
         "transport", "transport"},
        {"too large",
         [](auto &) -> UsageHTTPResponse { throw UsageTransportError(UsageTransportError::Kind::tooLarge); },
         "invalidResponse", "invalidResponse"},
        {"cancelled", [](auto &) -> UsageHTTPResponse { throw CancellationError(); }, "cancelled", "cancelled"},
        {"other host",
         [](auto &) {
             return UsageHTTPResponse{200, "https://evil.example/user/balance", {}, "{}"};
         },
         "invalidResponse", "invalidResponse"},
        {"redirection",
         [](const UsageHTTPRequest &r) {
             return UsageHTTPResponse{302, r.url, {{"Location", "/"}}, {}};
         },
         "server 302", "server 302"},
        {"rate limited",
         [](const UsageHTTPRequest &r) {
             return UsageHTTPResponse{429, r.url, {{"retry-after", "30"}}, {}};
         },
         "rateLimited 30", "rateLimited 30"},
    };
    for (const auto &row : rows) {
        // Both clients share this transport, so setting the answer here changes what each of them
        // gets next.
        transport->answer = row.answer;
        EXPECT_EQ(balanceOutcome([&] { balances.balanceNow(balanceSource(), "sk-1", {}); }), row.balance) << row.name;
        EXPECT_EQ(usageOutcome([&] { services.usageNow(serverSource(), "k", {}); }), row.usage) << row.name;
    }
}

} // namespace UsageClientRulesTestCases
