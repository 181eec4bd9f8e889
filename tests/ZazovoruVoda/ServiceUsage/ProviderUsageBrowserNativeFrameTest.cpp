/*
 * Checks the framing layer from bytes in memory up to real descriptors. In-memory streams feed
 * crafted input to the frame reader in pieces and record what it took or wrote. The same streams
 * then drive a whole connection against a mailbox in a temporary folder, under a fake clock, so
 * that its ending, its reply count and its output can be compared. The last tests use the
 * descriptor streams themselves, to cover a closed pipe, a slow writer and an invalid descriptor.
 * Most input is built with the header function under test, which the first test therefore pins to
 * raw bytes.
 */
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserNativeFrame.h"

#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserFileDescriptorStream.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserMailbox.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserNativeConnection.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserNativeProtocol.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocolError.h"

#include "Support/ProviderUsageBrowserSamples.h"
#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>

using namespace ZazovoruVoda;
namespace ProviderUsageBrowserNativeFrameTestCases {

using Samples = ZazovoruVodaTests::ProviderUsageBrowserSamples;
using ProviderUsageBrowserNativeFrame::ReadOutcome;
using Ending = ProviderUsageBrowserNativeConnection::Ending;

namespace {

/// Hands out its bytes at most `chunk` at a time, and can fail once they are used up.
class MemoryInput : public ProviderUsageBrowserByteInput
{
public:
    // The default chunk of SIZE_MAX puts no limit on a read, so one call can hand out everything
    // that is left.
    explicit MemoryInput(std::string bytes, std::size_t chunk = SIZE_MAX, bool failAtEnd = false)
        : m_bytes(std::move(bytes)), m_chunk(chunk), m_failAtEnd(failAtEnd)
    {
    }

    // Three answers are kept apart: no value for a failure, zero for the end of the input, and
    // otherwise the number of bytes copied.
    std::optional<std::size_t> readSome(char *buffer, std::size_t capacity) override
    {
        ++m_reads;
        // Records what was asked for rather than what was handed out, so a reader that asks for
        // too much is noticed even when few bytes are left.
        m_largestRequest = std::max(m_largestRequest, capacity);
        if (m_position == m_bytes.size() && m_failAtEnd)
            return std::nullopt;
        // With a 31-byte frame, a chunk of 5 and 4 bytes already taken, a request for 27 gives
        // min(27, 5, 27) = 5. Once the input is used up the last term is 0, which is how the end
        // is reported.
        const std::size_t n = std::min({capacity, m_chunk, m_bytes.size() - m_position});
        std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += n;
        return n;
    }

    std::size_t consumed() const { return m_position; }
    std::size_t largestRequest() const { return m_largestRequest; }

private:
    std::string m_bytes;
    std::size_t m_chunk;
    bool m_failAtEnd;
    std::size_t m_position = 0;
    std::size_t m_reads = 0;
    std::size_t m_largestRequest = 0;
};

// Collects the output in one string and counts the accepted calls, so a test can check both the
// bytes and how they were split.
class MemoryOutput : public ProviderUsageBrowserByteOutput
{
public:
    // A negative number means that no write fails; n means that the first n writes succeed.
    explicit MemoryOutput(int failAfterWrites = -1) : m_failAfterWrites(failAfterWrites) {}

    bool writeAll(std::string_view bytes) override
    {
        // A refused write changes neither the count nor the bytes, so the writes after it are
        // refused as well.
        if (m_failAfterWrites >= 0 && m_writes >= m_failAfterWrites)
            return false;
        ++m_writes;
        m_bytes.append(bytes);
        return true;
    }

    const std::string &bytes() const { return m_bytes; }
    int writes() const { return m_writes; }

private:
    int m_failAfterWrites;
    int m_writes = 0;
    std::string m_bytes;
};

// A well-formed frame: the header announces exactly the bytes that follow it.
std::string frame(std::string_view body)
{
    return ProviderUsageBrowserNativeFrame::header(static_cast<std::uint32_t>(body.size())) + std::string(body);
}

// A header on its own, for frames whose announced length and real body disagree.
std::string lengthOnly(std::uint32_t length)
{
    return ProviderUsageBrowserNativeFrame::header(length);
}

// 27 bytes long, or 0x1b, which is where the 27s and the \x1b bytes in the tables come from; with
// its header the frame takes 31.
const std::string kPoll = R"({"version":1,"type":"poll"})";
const std::string kIdle(ProviderUsageBrowserNativeProtocol::idleReply);

// ---------------------------------------------------------------------------------------------------------------
// Frames

TEST(ProviderUsageBrowserNativeFrameTest, TheLengthIsFourBytesInThisMachinesOrder)
{
    // Four different bytes, so any wrong order in the header shows up.
    const std::uint32_t length = 0x01020304;
    std::string expected(4, '\0');
    std::memcpy(expected.data(), &length, 4);
    EXPECT_EQ(ProviderUsageBrowserNativeFrame::header(length), expected);
    // The literal bytes hold only where the low byte comes first. The explicit size of 4 is needed
    // because the string would otherwise end at its first zero byte.
    if constexpr (std::endian::native == std::endian::little) {
        EXPECT_EQ(ProviderUsageBrowserNativeFrame::header(27), std::string("\x1b\0\0\0", 4));
    }

    MemoryOutput output;
    ASSERT_TRUE(ProviderUsageBrowserNativeFrame::write(output, kIdle));
    EXPECT_EQ(output.bytes(), frame(kIdle));
    // The header and the body are written by separate calls. The failing output further down
    // relies on this split to break a reply in its middle.
    EXPECT_EQ(output.writes(), 2);
}

// One input with everything the reader should report about it. The body is expected only for a
// whole frame; what was read of a truncated one is not handed back.
struct ReadCase
{
    const char *name;
    std::string input;
    ReadOutcome outcome;
    std::string body;
    /// Bytes the reader may take from the input: it never reads past what the frame announced.
    std::size_t consumed;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name instead of a dump of
// the object's bytes.
void PrintTo(const ReadCase &row, std::ostream *os)
{
    *os << row.name;
}

class ProviderUsageBrowserFrameReadTest : public testing::TestWithParam<ReadCase>
{
};

TEST_P(ProviderUsageBrowserFrameReadTest, ReadsOneFrameAndNothingBeyondIt)
{
    // The result must not depend on how the bytes arrive. With a chunk of 3 the header comes as 3
    // + 1 bytes and the 27-byte body as nine reads of 3, so the reader has to go on until each
    // part is complete.
    for (const std::size_t chunk : {SIZE_MAX, std::size_t(1), std::size_t(3)}) {
        MemoryInput input(GetParam().input, chunk);
        const auto result = ProviderUsageBrowserNativeFrame::read(input);
        EXPECT_EQ(result.outcome, GetParam().outcome) << "chunk " << chunk;
        EXPECT_EQ(result.body, GetParam().body) << "chunk " << chunk;
        EXPECT_EQ(input.consumed(), GetParam().consumed) << "chunk " << chunk;
    }
}

// Exactly the 16384 bytes a body may have. JSON allows trailing white space, so the padded text is
// still a valid poll. It has to stay below kPoll, since constants in one file are initialised in
// the order they are written.
const std::string kLargest = kPoll + std::string(16384 - kPoll.size(), ' ');

// The refused lengths stop the reader after the 4 header bytes, though body bytes follow. For
// 16385 the whole body is supplied, so the length alone is the reason and not a missing byte. On a
// little-endian machine the bytes 0, 0, 0, 0x1b read as 0x1b000000, which is 452984832 and far
// over the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderUsageBrowserFrameReadTest,
    testing::Values(ReadCase{"whole", frame(kPoll), ReadOutcome::frame, kPoll, 31},
                    ReadCase{"followedByAnother", frame(kPoll) + frame(kPoll), ReadOutcome::frame, kPoll, 31},
                    ReadCase{"largest", frame(kLargest), ReadOutcome::frame, kLargest, 16388},
                    ReadCase{"nothing", "", ReadOutcome::endOfInput, "", 0},
                    ReadCase{"twoLengthBytes", std::string("\x1b\0", 2), ReadOutcome::truncated, "", 2},
                    ReadCase{"lengthOnly", lengthOnly(27), ReadOutcome::truncated, "", 4},
                    ReadCase{"lengthAndOneByte", lengthOnly(27) + "{", ReadOutcome::truncated, "", 5},
                    ReadCase{"partOfTheBody", lengthOnly(27) + "{\"version\"", ReadOutcome::truncated, "", 14},
                    ReadCase{"zeroLength", lengthOnly(0) + kPoll, ReadOutcome::lengthRefused, "", 4},
                    ReadCase{"oneTooMany", lengthOnly(16385) + kLargest + " ", ReadOutcome::lengthRefused, "", 4},
                    ReadCase{"largestLength", lengthOnly(0xFFFFFFFF) + kPoll, ReadOutcome::lengthRefused, "", 4},
                    ReadCase{"bigEndianLength", std::string("\0\0\0\x1b", 4) + kPoll, ReadOutcome::lengthRefused, "",
                             4}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ProviderUsageBrowserNativeFrameTest, AsksOnlyForTheMissingBytes)
{
    // Chunks of 5 make the reader come back several times for one body, with a second frame
    // waiting behind it that a careless request would run into.
    MemoryInput input(frame(kPoll) + frame(kPoll), 5);
    ASSERT_EQ(ProviderUsageBrowserNativeFrame::read(input).outcome, ReadOutcome::frame);
    EXPECT_LE(input.largestRequest(), kPoll.size());
    EXPECT_EQ(input.consumed(), 4 + kPoll.size());
}

TEST(ProviderUsageBrowserNativeFrameTest, AFailedReadIsReported)
{
    // Without the failure flag this input would count as endOfInput, and the one below as
    // truncated. A failed read must win over both.
    MemoryInput noHeader("", SIZE_MAX, true);
    EXPECT_EQ(ProviderUsageBrowserNativeFrame::read(noHeader).outcome, ReadOutcome::readFailed);
    MemoryInput partBody(lengthOnly(27) + "{", SIZE_MAX, true);
    EXPECT_EQ(ProviderUsageBrowserNativeFrame::read(partBody).outcome, ReadOutcome::readFailed);
}

// ---------------------------------------------------------------------------------------------------------------
// The connection

class ProviderUsageBrowserNativeConnectionTest : public testing::Test
{
protected:
    // The mailbox takes its path from the temporary folder, so that member has to be declared, and
    // so constructed, before it.
    ProviderUsageBrowserNativeConnectionTest() : mailbox(temporary / "BrowserBridge") {}

    // Each call gets a new input, while the mailbox and the clock carry over within a test. Tests
    // that need to know how much was consumed build their own input instead.
    ProviderUsageBrowserNativeConnection::Outcome serve(const std::string &input, MemoryOutput &output)
    {
        MemoryInput in(input);
        return ProviderUsageBrowserNativeConnection::serve(in, output, mailbox, clock);
    }

    FakeWallClock clock{Samples::now()};
    ZazovoruVodaTests::TemporaryFolder temporary;
    ProviderUsageBrowserMailbox mailbox;
};

TEST_F(ProviderUsageBrowserNativeConnectionTest, AnswersEveryFrameInOrderUntilTheInputEnds)
{
    // Enqueued at the same time the fake clock shows, so the request is waiting when the first
    // poll arrives.
    const auto request = Samples::request(30);
    mailbox.enqueue(request, Samples::now());
    const std::string result =
        Json{{"version", 1}, {"type", "result"}, {"result", Samples::success(request).toJson()}}.dump();

    MemoryOutput output;
    // The first poll is offered the request, the result answers it, and the second poll finds
    // nothing left. That gives three replies: the request, then idle twice.
    const auto outcome = serve(frame(kPoll) + frame(result) + frame(kPoll), output);
    EXPECT_EQ(outcome.ending, Ending::endOfInput);
    EXPECT_EQ(outcome.replies, 3u);

    // The output is read back with the frame reader, and the end of input after the third reply
    // shows that nothing else was written.
    MemoryInput replies(output.bytes());
    const auto first = ProviderUsageBrowserNativeFrame::read(replies);
    ASSERT_EQ(first.outcome, ReadOutcome::frame);
    EXPECT_EQ(Json::parse(first.body).at("request"), request.toJson());
    EXPECT_EQ(ProviderUsageBrowserNativeFrame::read(replies).body, kIdle);
    EXPECT_EQ(ProviderUsageBrowserNativeFrame::read(replies).body, kIdle);
    EXPECT_EQ(ProviderUsageBrowserNativeFrame::read(replies).outcome, ReadOutcome::endOfInput);
}

struct EndingCase
{
    const char *name;
    std::string input;
    Ending ending;
    /// Replies written before the end; every reply here is the idle frame.
    std::size_t replies;
};

void PrintTo(const EndingCase &row, std::ostream *os)
{
    *os << row.name;
}

// WithParamInterface adds the parameter to the existing fixture. TestWithParam would bring in a
// second testing::Test base.
class ProviderUsageBrowserConnectionEndingTest : public ProviderUsageBrowserNativeConnectionTest,
                                                 public testing::WithParamInterface<EndingCase>
{
};

TEST_P(ProviderUsageBrowserConnectionEndingTest, EndsWithoutAReplyToTheOffendingFrame)
{
    MemoryOutput output;
    const auto outcome = serve(GetParam().input, output);
    EXPECT_EQ(outcome.ending, GetParam().ending);
    EXPECT_EQ(outcome.replies, GetParam().replies);
    // Comparing the whole output, not just the count, also rules out part of a reply to the frame
    // that ended the connection.
    std::string expected;
    for (std::size_t i = 0; i < GetParam().replies; ++i)
        expected += frame(kIdle);
    EXPECT_EQ(output.bytes(), expected);
    // An exception is kept only when a message was refused; the other endings have none to hand
    // on.
    EXPECT_EQ(static_cast<bool>(outcome.failure), GetParam().ending == Ending::messageRefused);
}

// Frames placed after a refused one show that the connection does not pick up again: in notJSON
// the first poll is answered and the third frame is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderUsageBrowserConnectionEndingTest,
    testing::Values(EndingCase{"emptyInput", "", Ending::endOfInput, 0},
                    EndingCase{"afterTwoPolls", frame(kPoll) + frame(kPoll), Ending::endOfInput, 2},
                    EndingCase{"lengthThenNothing", frame(kPoll) + lengthOnly(27), Ending::truncatedFrame, 1},
                    EndingCase{"twoHeaderBytes", frame(kPoll) + std::string("\x1b\0", 2), Ending::truncatedFrame, 1},
                    EndingCase{"partOfABody", lengthOnly(27) + kPoll.substr(0, 10), Ending::truncatedFrame, 0},
                    EndingCase{"zeroLength", frame(kPoll) + lengthOnly(0) + frame(kPoll), Ending::lengthRefused, 1},
                    EndingCase{"tooLong", lengthOnly(16385) + std::string(16385, ' '), Ending::lengthRefused, 0},
                    EndingCase{"largestBody", frame(kLargest) + frame(kPoll), Ending::endOfInput, 2},
                    EndingCase{"notJSON", frame(kPoll) + frame("hello") + frame(kPoll), Ending::messageRefused, 1},
                    EndingCase{"unknownType", frame(R"({"version":1,"type":"shutdown"})") + frame(kPoll),
                               Ending::messageRefused, 0},
                    EndingCase{"idleFromTheExtension", frame(kIdle), Ending::messageRefused, 0},
                    EndingCase{"binaryGarbage", frame(std::string("\0\xff\x01{", 4)), Ending::messageRefused, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProviderUsageBrowserNativeConnectionTest, KeepsTheHandlersErrorAndStopsAtAFailedWrite)
{
    MemoryOutput output;
    const auto refused = serve(frame(R"({"version":2,"type":"poll"})"), output);
    ASSERT_EQ(refused.ending, Ending::messageRefused);
    try {
        // Rethrowing is the way to look inside the stored exception, and it needs a non-null
        // pointer, hence the assertion on the ending first. An exception of another type passes
        // the handler and fails the test.
        std::rethrow_exception(refused.failure);
    } catch (const ProviderUsageBrowserProtocolError &error) {
        EXPECT_EQ(error.kind(), ProviderUsageBrowserProtocolError::Kind::invalidMessage);
    }

    // The header of the first reply is accepted and its body refused. A reply cut off like this
    // does not count, so the total stays 0.
    MemoryOutput failing(1);
    MemoryInput in(frame(kPoll) + frame(kPoll));
    const auto outcome = ProviderUsageBrowserNativeConnection::serve(in, failing, mailbox, clock);
    EXPECT_EQ(outcome.ending, Ending::writeFailed);
    EXPECT_EQ(outcome.replies, 0u);
    // Only the first frame's 31 bytes are gone: after a failed write the second poll is not even
    // read.
    EXPECT_EQ(in.consumed(), 4 + kPoll.size());
}

TEST_F(ProviderUsageBrowserNativeConnectionTest, TakesTheTimeJustBeforeEachFrame)
{
    // The clock moves 100 seconds with each reading, so a time taken once and reused would differ
    // from one taken per frame.
    clock.set(Samples::now().addingSeconds(100));
    clock.stepEachRead(100);
    MemoryInput in(frame(kPoll) + frame(kPoll));
    MemoryOutput output;
    ProviderUsageBrowserNativeConnection::serve(in, output, mailbox, clock);
    // Two frames, two readings. The last attempt to read, which finds the end of the input, takes
    // no time from the clock.
    EXPECT_EQ(clock.reads(), 2);
    EXPECT_TRUE(mailbox.isHeartbeatFresh(Samples::now().addingSeconds(200)));
    EXPECT_FALSE(mailbox.isHeartbeatFresh(Samples::now().addingSeconds(100)));
}

// ---------------------------------------------------------------------------------------------------------------
// Descriptors

class Pipe
{
public:
    Pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe2 failed");
        readEnd = fds[0];
        writeEnd = fds[1];
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    void closeRead()
    {
        // The -1 marks the end as closed, so a second call does not close a number that may by
        // then belong to another file.
        if (readEnd >= 0)
            ::close(readEnd);
        readEnd = -1;
    }
    void closeWrite()
    {
        if (writeEnd >= 0)
            ::close(writeEnd);
        writeEnd = -1;
    }
    int readEnd = -1;
    int writeEnd = -1;
};

TEST(ProviderUsageBrowserFileDescriptorStreamTest, WritingToAClosedPipeFailsWithoutSigpipe)
{
    // With the default disposition a stray SIGPIPE would end this test process.
    const auto previous = std::signal(SIGPIPE, SIG_DFL);
    Pipe pipe;
    pipe.closeRead();
    ProviderUsageBrowserFileDescriptorOutput output(pipe.writeEnd);
    // These are expectations and not assertions, so that a failure still reaches the line that
    // restores the signal handler.
    EXPECT_FALSE(output.writeAll(kIdle));
    EXPECT_FALSE(ProviderUsageBrowserNativeFrame::write(output, kIdle));
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    // A SIGPIPE that was merely blocked during the write would still be pending here, and would
    // arrive later.
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
    std::signal(SIGPIPE, previous);
}

TEST(ProviderUsageBrowserFileDescriptorStreamTest, ANonBlockingInputWaitsForTheWriter)
{
    Pipe pipe;
    ::fcntl(pipe.readEnd, F_SETFL, O_NONBLOCK);
    // One byte a millisecond spreads the 31 bytes over at least 31 milliseconds, so the reader
    // often finds the pipe empty. It has to wait then, and not report a failure or an end.
    std::thread writer([&] {
        const std::string bytes = frame(kPoll);
        for (const char byte : bytes) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (::write(pipe.writeEnd, &byte, 1) != 1)
                return;
        }
        // The second read can report the end of the input only once the last writing end is
        // closed.
        pipe.closeWrite();
    });
    ProviderUsageBrowserFileDescriptorInput input(pipe.readEnd);
    const auto first = ProviderUsageBrowserNativeFrame::read(input);
    const auto second = ProviderUsageBrowserNativeFrame::read(input);
    // The thread uses the pipe by reference and changes writeEnd, so it must be finished before
    // the pipe's destructor runs.
    writer.join();
    EXPECT_EQ(first.outcome, ReadOutcome::frame);
    EXPECT_EQ(first.body, kPoll);
    EXPECT_EQ(second.outcome, ReadOutcome::endOfInput);
}

TEST(ProviderUsageBrowserFileDescriptorStreamTest, AClosedDescriptorIsAFailedRead)
{
    // No open file has the descriptor -1, so reading the header fails at once. This must not look
    // like a browser that closed its port.
    ProviderUsageBrowserFileDescriptorInput input(-1);
    EXPECT_EQ(ProviderUsageBrowserNativeFrame::read(input).outcome, ReadOutcome::readFailed);
}

} // namespace

} // namespace ProviderUsageBrowserNativeFrameTestCases
