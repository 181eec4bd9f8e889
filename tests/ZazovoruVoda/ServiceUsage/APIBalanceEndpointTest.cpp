// The balance endpoint: DeepSeek's own, or a loopback address for tests, and nothing that could send the key to
// another machine; the client asks the endpoint it is given and counts only answers from its host and path.
#include "ZazovoruVoda/ServiceUsage/APIBalanceEndpoint.h"

#include "ZazovoruVoda/Fixtures/FakeUsageHTTPTransport.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceClient.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceFailure.h"

#include "ProviderUsageTestData.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests::ProviderUsage;

namespace APIBalanceEndpointTestCases {

namespace {

// A reply that is valid in itself (110.00 = 10.00 + 100.00), so in the tests below only the
// address it came from can make the client refuse it.
constexpr const char *kReply =
    R"({"is_available":true,"balance_infos":[{"currency":"CNY","total_balance":"110.00","granted_balance":"10.00",)"
    R"("topped_up_balance":"100.00"}]})";

APIBalanceConfiguration balanceSource()
{
    return APIBalanceConfiguration(kSourceA, APIBalanceProvider::deepseek, "DeepSeek", kSourceB,
                                   Date::fromUnixSeconds(1'700'000'000), true);
}

// Reduces a call to a word the tables can compare. Failures of another kind become "other", so
// they cannot pass for the expected refusal; an exception of a different type is not caught and
// fails the test.
std::string outcome(const APIBalanceClient &client)
{
    try {
        client.balanceNow(balanceSource(), "sk-endpoint", {});
        return "ok";
    } catch (const APIBalanceFailure &failure) {
        return failure.kind() == APIBalanceFailure::Kind::invalidResponse ? "invalidResponse" : "other";
    }
}

} // namespace

TEST(APIBalanceEndpointTest, OnlyALoopbackAddressWithAPathIsTaken)
{
    struct Row
    {
        const char *text;
        /// The host and path taken; none when refused.
        std::optional<std::pair<std::string, std::string>> taken;
    };
    const Row rows[] = {
        {"http://127.0.0.1:8080/user/balance", std::pair{"127.0.0.1", "/user/balance"}},
        {"https://127.0.0.1/user/balance", std::pair{"127.0.0.1", "/user/balance"}},
        {"http://[::1]:9000/balance", std::pair{"[::1]", "/balance"}},
        {"http://LOCALHOST:65535/", std::pair{"localhost", "/"}},
        {"https://api.deepseek.com/user/balance", std::nullopt},
        {"http://127.0.0.2:8080/user/balance", std::nullopt},
        {"http://127.0.0.1.example.com/user/balance", std::nullopt},
        {"http://localhost.example.com/user/balance", std::nullopt},
        {"http://user@127.0.0.1/user/balance", std::nullopt},
        {"http://evil.example@127.0.0.1/user/balance", std::nullopt},
        {"http://127.0.0.1@evil.example/user/balance", std::nullopt},
        {"http://127.0.0.1:8080", std::nullopt},
        {"http://127.0.0.1:0/user/balance", std::nullopt},
        {"http://127.0.0.1:65536/user/balance", std::nullopt},
        {"http://127.0.0.1:80:80/user/balance", std::nullopt},
        {"http://127.0.0.1:x/user/balance", std::nullopt},
        {"http://127.0.0.1/user/balance?x=1", std::nullopt},
        {"http://127.0.0.1/user/balance#x", std::nullopt},
        {"http://127.0.0.1\\@evil.example/", std::nullopt},
        {"http://127.0.0.1/user balance", std::nullopt},
        {"http://127.0.0.1/user\nbalance", std::nullopt},
        {"ftp://127.0.0.1/user/balance", std::nullopt},
        {"127.0.0.1:8080/user/balance", std::nullopt},
        {"http://[::1/user/balance", std::nullopt},
        {"http://[::2]/user/balance", std::nullopt},
        {"http:///user/balance", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        const std::optional<APIBalanceEndpoint> endpoint = APIBalanceEndpoint::loopback(row.text);
        // Stops the test on a mismatch, which lets the lines below read row.taken once an endpoint
        // exists.
        ASSERT_EQ(endpoint.has_value(), row.taken.has_value());
        if (!endpoint)
            continue;
        // The URL stays as written, so "LOCALHOST" keeps its capitals here while the host is
        // compared in lower case.
        EXPECT_EQ(endpoint->url, row.text);
        EXPECT_EQ(endpoint->host, row.taken->first);
        EXPECT_EQ(endpoint->path, row.taken->second);
    }
    // Needs its own factory, because loopback refuses this very address in the table above.
    const APIBalanceEndpoint deepSeek = APIBalanceEndpoint::deepSeek();
    EXPECT_EQ(deepSeek.url, "https://api.deepseek.com/user/balance");
    EXPECT_EQ(deepSeek.host, "api.deepseek.com");
    EXPECT_EQ(deepSeek.path, "/user/balance");
}

TEST(APIBalanceEndpointTest, TheClientAsksItsEndpointAndCountsOnlyItsAnswers)
{
    // Both clients share this transport, so their requests end up in one list in the order of the
    // rows.
    auto transport = std::make_shared<FakeUsageHTTPTransport>();
    const APIBalanceEndpoint local = *APIBalanceEndpoint::loopback("http://127.0.0.1:4321/v2/balance");
    // The two numbers are the idle and the total timeout in seconds, as the recorded request
    // confirms at the end; the second client takes the defaults.
    const APIBalanceClient loopback(transport, local, {0.25, 0.5});
    const APIBalanceClient deepSeek(transport);
    struct Row
    {
        const char *name;
        const APIBalanceClient &client;
        std::string finalURL;
        const char *expected;
    };
    // finalURL is the address the answer claims to come from, not the one asked. The third row
    // keeps the loopback host and changes only the path, so it shows that a matching host is not
    // enough.
    const Row rows[] = {
        {"loopback, its own answer", loopback, "http://127.0.0.1:4321/v2/balance", "ok"},
        {"loopback, DeepSeek's address", loopback, "https://api.deepseek.com/user/balance", "invalidResponse"},
        {"loopback, another path", loopback, "http://127.0.0.1:4321/user/balance", "invalidResponse"},
        {"DeepSeek, its own answer", deepSeek, "https://api.deepseek.com/user/balance", "ok"},
        {"DeepSeek, a loopback answer", deepSeek, "http://127.0.0.1:4321/v2/balance", "invalidResponse"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Replaced for every row before the client is called, so the reference to the current row
        // is valid whenever the answer is produced.
        transport->answer = [&row](const UsageHTTPRequest &) {
            return UsageHTTPResponse{200, row.finalURL, {}, kReply};
        };
        EXPECT_EQ(outcome(row.client), row.expected);
    }
    const auto requests = transport->requests();
    // One request per row also shows that a refused answer is not followed by a second attempt.
    // Rows 0 to 2 use the loopback client and rows 3 and 4 the other, hence the indexes 0 and 3
    // below.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].url, "http://127.0.0.1:4321/v2/balance");
    EXPECT_EQ(requests[0].idleTimeoutSeconds, 0.25);
    EXPECT_EQ(requests[0].totalTimeoutSeconds, 0.5);
    EXPECT_EQ(requests[3].url, "https://api.deepseek.com/user/balance");
    EXPECT_EQ(requests[3].idleTimeoutSeconds, APIBalanceClient::kIdleTimeoutSeconds);
    EXPECT_EQ(requests[3].totalTimeoutSeconds, APIBalanceClient::kTotalTimeoutSeconds);
}

} // namespace APIBalanceEndpointTestCases
