/*
 * Feeds message bodies to the native protocol handler and checks both the reply and what is left
 * in a mailbox folder on disk. Each test gets its own temporary folder and mailbox. A poll renews
 * the heartbeat and then offers a pending request, while a result is matched against its request,
 * filed and answered idle. Bodies that break the protocol must throw and leave the folder as it
 * was. The time is passed in by hand, so expiry and heartbeat age are tested without waiting.
 */
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserNativeProtocol.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserJSON.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserMailbox.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocolError.h"

#include "Support/ProviderUsageBrowserSamples.h"
#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <string>

using namespace ZazovoruVoda;
namespace ProviderUsageBrowserNativeProtocolTestCases {

using Samples = ZazovoruVodaTests::ProviderUsageBrowserSamples;
using Kind = ProviderUsageBrowserProtocolError::Kind;
namespace fs = std::filesystem;

namespace {

class ProviderUsageBrowserNativeProtocolTest : public testing::Test
{
protected:
    ProviderUsageBrowserNativeProtocolTest() : folder(temporary / "BrowserBridge"), mailbox(folder) {}

    // Runs one message through the handler against this fixture's mailbox. The clock defaults to
    // the fixed sample time; a test that needs a request to lapse passes a later one.
    std::string handle(std::string_view body, Date now = Samples::now())
    {
        return ProviderUsageBrowserNativeProtocol::handle(body, mailbox, now);
    }

    // Wraps a result in the envelope the handler expects: version 1, type "result", and the result
    // as a nested object rather than as text.
    static std::string resultMessage(const Json &result)
    {
        return Json{{"version", 1}, {"type", "result"}, {"result", result}}.dump();
    }
    static Json successFor(const ProviderUsageBrowserRequestMessage &request)
    {
        return Samples::success(request).toJson();
    }

    // Declaration order matters here: members are initialised in this order, so the folder path
    // can be built from the temporary folder and the mailbox from the path.
    ZazovoruVodaTests::TemporaryFolder temporary;
    fs::path folder;
    ProviderUsageBrowserMailbox mailbox;
};

const std::string kPoll = R"({"version":1,"type":"poll"})";

TEST_F(ProviderUsageBrowserNativeProtocolTest, APollWithNothingPendingIsAnsweredIdleAndRenewsTheHeartbeat)
{
    // Nothing has polled yet, so there is no fresh heartbeat. This makes the check after the poll
    // prove that the poll itself wrote one.
    EXPECT_FALSE(mailbox.isHeartbeatFresh(Samples::now()));
    const std::string reply = handle(kPoll);
    EXPECT_EQ(reply, R"({"version":1,"type":"idle"})");
    EXPECT_EQ(reply.size(), 27u);
    EXPECT_TRUE(mailbox.isHeartbeatFresh(Samples::now()));
    // The heartbeat carries the time given to the poll, and 21 seconds later it no longer counts
    // as fresh.
    EXPECT_FALSE(mailbox.isHeartbeatFresh(Samples::now().addingSeconds(21)));
}

TEST_F(ProviderUsageBrowserNativeProtocolTest, APollOffersTheOldestPendingRequestUntilItIsAnswered)
{
    // The newer request is enqueued first on purpose. If the mailbox went by insertion order, the
    // first poll would return this one and the test would fail.
    const auto newer = Samples::request(10);
    const auto older = Samples::request(40);
    mailbox.enqueue(newer, Samples::now());
    mailbox.enqueue(older, Samples::now());

    // Polling twice shows that offering a request does not consume it: the same one comes back
    // until a result for it arrives.
    for (int poll = 0; poll < 2; ++poll) {
        const Json reply = Json::parse(handle(kPoll));
        EXPECT_EQ(reply.at("version"), 1);
        EXPECT_EQ(reply.at("type"), "request");
        EXPECT_EQ(reply.size(), 3u);
        // Decoding the nested request again compares all of it with the original, not just its
        // identifier.
        EXPECT_EQ(ProviderUsageBrowserJSON::decodeRequest(reply.at("request").dump()), older) << poll;
    }

    // A result is answered idle even though the newer request is still waiting. That request is
    // handed out only by the next poll.
    EXPECT_EQ(handle(resultMessage(Samples::success(older).toJson())), ProviderUsageBrowserNativeProtocol::idleReply);
    EXPECT_EQ(mailbox.result(older, Samples::now()), Samples::success(older));
    const Json next = Json::parse(handle(kPoll));
    EXPECT_EQ(ProviderUsageBrowserJSON::decodeRequest(next.at("request").dump()), newer);
}

TEST_F(ProviderUsageBrowserNativeProtocolTest, AcceptsAPollOfExactlyTheLargestSize)
{
    // The poll text is 27 bytes, so 16357 spaces bring the body to exactly 16384, the largest size
    // accepted. Trailing whitespace is valid JSON, so size is the only thing tested. The
    // "oversized" row below adds one more space and is refused.
    const std::string padded = kPoll + std::string(16384 - kPoll.size(), ' ');
    EXPECT_EQ(handle(padded), ProviderUsageBrowserNativeProtocol::idleReply);
}

// The two ways a body can fail. A DecodingError covers text that cannot be parsed, and a version,
// type or status that is missing or of the wrong JSON type. The protocol's own invalidMessage
// covers bodies that are empty, too long or break a rule of the envelope or the result.
enum class Refusal { invalidMessage, decodingError };

struct RefusedCase
{
    const char *name;
    // Builds the body only when the test runs, because many rows need a result that answers the
    // request the test has just enqueued.
    std::function<std::string(const ProviderUsageBrowserRequestMessage &pending)> body;
    Refusal refusal;
};

// Found by GoogleTest through argument-dependent lookup. Without it a failing row would be printed
// as raw bytes instead of by name.
void PrintTo(const RefusedCase &row, std::ostream *os)
{
    *os << row.name;
}

// Uses WithParamInterface because the base fixture already derives from testing::Test;
// TestWithParam would bring in that base a second time.
class ProviderUsageBrowserRefusedMessageTest : public ProviderUsageBrowserNativeProtocolTest,
                                               public testing::WithParamInterface<RefusedCase>
{
};

TEST_P(ProviderUsageBrowserRefusedMessageTest, IsRefusedAndFilesNothing)
{
    const auto pending = Samples::request(30);
    mailbox.enqueue(pending, Samples::now());
    // Taken after the enqueue, so it already lists the request's file. An equal listing afterwards
    // means the refused message added and removed nothing.
    const auto before = temporary.entries(folder);
    const std::string body = GetParam().body(pending);
    if (GetParam().refusal == Refusal::invalidMessage) {
        // A try block rather than EXPECT_THROW, because the error's kind has to be checked as well
        // as its type. FAIL is reached only if the handler returns normally.
        try {
            handle(body);
            FAIL() << "accepted";
        } catch (const ProviderUsageBrowserProtocolError &error) {
            EXPECT_EQ(error.kind(), Kind::invalidMessage) << error.what();
        }
    } else {
        EXPECT_THROW(handle(body), DecodingError);
    }
    EXPECT_EQ(temporary.entries(folder), before);
    // The request must also remain pending, so a bad answer does not use it up and a correct one
    // can still follow.
    EXPECT_EQ(mailbox.pendingRequests(Samples::now()), std::vector<ProviderUsageBrowserRequestMessage>{pending});
}

// This and the next function repeat the fixture's helpers at namespace scope, since the lambdas in
// the table below are outside the class and cannot reach its protected members.
Json successFor(const ProviderUsageBrowserRequestMessage &request)
{
    return Samples::success(request).toJson();
}

std::string resultMessageOf(const Json &result)
{
    return Json{{"version", 1}, {"type", "result"}, {"result", result}}.dump();
}

// Each row starts from a valid message and spoils one thing, so a refusal can be traced to that
// fault. Keep this when adding rows: a body with two faults could pass for the wrong reason.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderUsageBrowserRefusedMessageTest,
    testing::Values(
        RefusedCase{"pollWithResultKey",
                    [](const auto &q) {
                        return Json{{"version", 1}, {"type", "poll"}, {"result", successFor(q)}}.dump();
                    },
                    Refusal::invalidMessage},
        RefusedCase{"pollWithNullResult",
                    [](const auto &) { return std::string(R"({"version":1,"type":"poll","result":null})"); },
                    Refusal::invalidMessage},
        RefusedCase{"version2", [](const auto &) { return std::string(R"({"version":2,"type":"poll"})"); },
                    Refusal::invalidMessage},
        RefusedCase{"version0", [](const auto &) { return std::string(R"({"version":0,"type":"poll"})"); },
                    Refusal::invalidMessage},
        RefusedCase{"idleFromTheExtension", [](const auto &) { return std::string(R"({"version":1,"type":"idle"})"); },
                    Refusal::invalidMessage},
        RefusedCase{"requestFromTheExtension",
                    [](const auto &) { return std::string(R"({"version":1,"type":"request"})"); },
                    Refusal::invalidMessage},
        RefusedCase{"typeInOtherCase", [](const auto &) { return std::string(R"({"version":1,"type":"Poll"})"); },
                    Refusal::invalidMessage},
        RefusedCase{"extraTopLevelKey",
                    [](const auto &) { return std::string(R"({"version":1,"type":"poll","id":7})"); },
                    Refusal::invalidMessage},
        RefusedCase{"resultWithoutResult", [](const auto &) { return std::string(R"({"version":1,"type":"result"})"); },
                    Refusal::invalidMessage},
        RefusedCase{"resultAsText",
                    [](const auto &q) {
                        // The inner dump turns the valid result into a JSON string, so the content
                        // is right but it is no longer an object.
                        return Json{{"version", 1}, {"type", "result"}, {"result", successFor(q).dump()}}.dump();
                    },
                    Refusal::invalidMessage},
        RefusedCase{
            "resultAsArray",
            [](const auto &q) {
                return Json{{"version", 1}, {"type", "result"}, {"result", Json::array({successFor(q)})}}.dump();
            },
            Refusal::invalidMessage},
        RefusedCase{"resultWithExtraKey",
                    [](const auto &q) {
                        Json result = successFor(q);
                        result["createdAt"] = 1;
                        return resultMessageOf(result);
                    },
                    Refusal::invalidMessage},
        RefusedCase{"invalidResult",
                    [](const auto &q) {
                        Json result = successFor(q);
                        result["gbBalance"] = 1;
                        return resultMessageOf(result);
                    },
                    Refusal::invalidMessage},
        RefusedCase{"resultForAnotherSource",
                    [](const auto &q) {
                        Json result = successFor(q);
                        // The result is still well formed but no longer agrees with the pending
                        // request it answers. That is an error, whereas a result whose request is
                        // gone is simply answered idle.
                        result["sourceID"] = Samples::generation().text();
                        return resultMessageOf(result);
                    },
                    Refusal::invalidMessage},
        RefusedCase{"resultForAnotherOrder",
                    [](const auto &q) {
                        Json result = successFor(q);
                        result["orderID"] = "99";
                        return resultMessageOf(result);
                    },
                    Refusal::invalidMessage},
        RefusedCase{"topLevelArray", [](const auto &) { return std::string(R"([{"version":1,"type":"poll"}])"); },
                    Refusal::invalidMessage},
        RefusedCase{"empty", [](const auto &) { return std::string(); }, Refusal::invalidMessage},
        RefusedCase{"oversized", [](const auto &) { return kPoll + std::string(16385 - kPoll.size(), ' '); },
                    Refusal::invalidMessage},
        RefusedCase{"notJSON", [](const auto &) { return std::string("poll"); }, Refusal::decodingError},
        RefusedCase{"invalidUtf8", [](const auto &) { return std::string("{\"version\":1,\"type\":\"p\xC0\xAFll\"}"); },
                    Refusal::decodingError},
        RefusedCase{"missingType", [](const auto &) { return std::string(R"({"version":1})"); },
                    Refusal::decodingError},
        RefusedCase{"versionAsText", [](const auto &) { return std::string(R"({"version":"1","type":"poll"})"); },
                    Refusal::decodingError},
        RefusedCase{"typeAsNumber", [](const auto &) { return std::string(R"({"version":1,"type":1})"); },
                    Refusal::decodingError},
        RefusedCase{"resultMissingStatus",
                    [](const auto &q) {
                        Json result = successFor(q);
                        result.erase("status");
                        return resultMessageOf(result);
                    },
                    Refusal::decodingError},
        RefusedCase{"deeplyNestedResultValue",
                    [](const auto &q) {
                        Json result = successFor(q);
                        // The 14000 brackets keep the body below the 16384-byte limit, so it gets
                        // past the size check and must be turned down by decoding instead.
                        // Exceeding the limit would give invalidMessage, not the DecodingError
                        // expected here.
                        std::string nested = std::string(7000, '[') + std::string(7000, ']');
                        std::string body = resultMessageOf(result);
                        const std::string key = "\"documentID\":\"doc-1\"";
                        // The nesting is spliced into the finished text. The key must match the
                        // compact dump exactly: if it is not found, replace throws
                        // std::out_of_range and the row fails.
                        body.replace(body.find(key), key.size(), "\"documentID\":" + nested);
                        return body;
                    },
                    Refusal::decodingError}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProviderUsageBrowserNativeProtocolTest, AResultWhoseRequestIsGoneOrJustLapsedIsAnsweredIdle)
{
    // Never enqueued, so the mailbox knows nothing of it. A late answer is normal and must not be
    // reported as an error.
    const auto gone = Samples::request(10);
    EXPECT_EQ(handle(resultMessage(successFor(gone))), ProviderUsageBrowserNativeProtocol::idleReply);

    const auto lapsing = Samples::request(0, 60);
    mailbox.enqueue(lapsing, Samples::now());
    // The request lives 60 seconds from the sample time, so at 60.01 it has just lapsed.
    EXPECT_EQ(handle(resultMessage(successFor(lapsing)), Samples::now().addingSeconds(60.01)),
              ProviderUsageBrowserNativeProtocol::idleReply);
    // Only the request's own file is there: neither result was filed, and the lapsed request was
    // not deleted by the answer.
    EXPECT_EQ(temporary.entries(folder), std::vector<std::string>{lapsing.requestID.text() + ".request.json"});
}

TEST_F(ProviderUsageBrowserNativeProtocolTest, TheHeartbeatIsRenewedEvenWhenTheListingFails)
{
    // Starts with a stale heartbeat, so a fresh one at the end can only come from the failed poll.
    // The renewal must therefore happen before the listing, which throws queueFull at 128 files
    // plus the heartbeat.
    mailbox.writeHeartbeat(Samples::now().addingSeconds(-60));
    // Together with the heartbeat, one entry more than a listing holds.
    for (int i = 0; i < 128; ++i)
        temporary.write(folder / ("unrelated-" + std::to_string(i) + ".txt"), "x");
    try {
        handle(kPoll);
        FAIL() << "accepted";
    } catch (const ProviderUsageBrowserProtocolError &error) {
        EXPECT_EQ(error.kind(), Kind::queueFull);
    }
    EXPECT_TRUE(mailbox.isHeartbeatFresh(Samples::now()));
}

TEST_F(ProviderUsageBrowserNativeProtocolTest, AnInsecureMailboxRefusesEveryMessage)
{
    fs::create_directories(folder);
    // Opens the folder to its group for reading and entering. Ownership is unchanged, so it is
    // these extra permission bits that cause the refusal.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    for (const std::string &body : {kPoll, resultMessage(successFor(Samples::request()))}) {
        try {
            handle(body);
            FAIL() << "accepted " << body;
        } catch (const ProviderUsageBrowserProtocolError &error) {
            EXPECT_EQ(error.kind(), Kind::insecureMailbox);
        }
    }
    // Still empty, so the permissions are checked before the poll writes its heartbeat and before
    // the result is filed.
    EXPECT_TRUE(temporary.entries(folder).empty());
}

} // namespace

} // namespace ProviderUsageBrowserNativeProtocolTestCases
