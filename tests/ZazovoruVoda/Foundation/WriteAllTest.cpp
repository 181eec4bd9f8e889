/*
 * Checks that writing a whole buffer carries on through short and interrupted writes and stops at
 * a real failure. The first test replaces the system call with a scripted object, which makes each
 * kind of answer repeatable; the other two use real pipes. The result separates an errno from a
 * stall, where a write took nothing without failing.
 */
#include "ZazovoruVoda/Foundation/WriteAll.h"

#include "ZazovoruVoda/Foundation/FileDescriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

using namespace ZazovoruVoda;

namespace WriteAllTestCases {

namespace {

/// What one call of the scripted write does: take up to `bytes` bytes, or fail with `error` (bytes < 0).
struct Step
{
    ssize_t bytes;
    int error = 0;
};

Step takes(ssize_t bytes)
{
    return {bytes};
}

Step fails(int error)
{
    return {-1, error};
}

/// A write call that follows a script and records what it was given; past the script it takes everything.
class ScriptedWrite
{
public:
    explicit ScriptedWrite(std::vector<Step> script) : m_script(std::move(script)) {}

    ssize_t operator()(const char *data, std::size_t size)
    {
        // The call number picks the step, so a script shorter than the calls made ends with one
        // write that takes all that is left.
        const Step step = m_calls < m_script.size() ? m_script[m_calls] : takes(static_cast<ssize_t>(size));
        ++m_calls;
        if (step.bytes < 0) {
            // Sets errno as the real call would; a step of `fails(0)` stands for a failure that
            // left none.
            errno = step.error;
            return -1;
        }
        // A step may offer more than is left, so the smaller value counts.
        const std::size_t taken = std::min(size, static_cast<std::size_t>(step.bytes));
        // Only the accepted part is recorded, so a caller that resumed at the wrong offset would
        // show up as repeated or lost bytes.
        m_received.append(data, taken);
        return static_cast<ssize_t>(taken);
    }

    const std::string &received() const { return m_received; }
    std::size_t calls() const { return m_calls; }

private:
    std::vector<Step> m_script;
    std::string m_received;
    std::size_t m_calls = 0;
};

} // namespace

// In the short-write row the steps take 3 + 1 + 5 = 9 of 16 bytes, and a fourth call takes the
// other 7. In the interrupted row two of the four calls move nothing, and the last takes 16 - 4 =
// 12.
TEST(WriteAllTest, GoesOnAfterShortAndInterruptedWritesAndStopsAtTheFirstRealFailure)
{
    const std::string bytes = "0123456789abcdef";
    const struct
    {
        const char *name;
        std::string bytes;
        std::vector<Step> script;
        WriteAllResult expected;
        std::string received;
        std::size_t calls;
    } cases[] = {
        {"one write takes everything", bytes, {}, {}, bytes, 1},
        {"short writes go on with the rest", bytes, {takes(3), takes(1), takes(5)}, {}, bytes, 4},
        {"interrupted writes are asked again", bytes, {fails(EINTR), takes(4), fails(EINTR)}, {}, bytes, 4},
        {"a failure ends it with its errno", bytes, {takes(3), fails(ENOSPC), takes(99)}, {ENOSPC, false}, "012", 2},
        {"a failure that left no errno is an input/output error", bytes, {fails(0)}, {EIO, false}, "", 1},
        {"a write that takes nothing stalls instead of spinning", bytes, {takes(2), takes(0)}, {0, true}, "01", 2},
        {"nothing to write makes no call", "", {fails(EBADF)}, {}, "", 0},
    };
    for (const auto &row : cases) {
        // A fresh script for each row. The counts are read from this same object afterwards, so
        // `writeAll` has to call it and not a copy.
        ScriptedWrite write(row.script);
        const WriteAllResult result = writeAll(row.bytes, write);
        EXPECT_EQ(result.error, row.expected.error) << row.name;
        EXPECT_EQ(result.stalled, row.expected.stalled) << row.name;
        EXPECT_EQ(result.complete(), row.expected.complete()) << row.name;
        EXPECT_EQ(write.received(), row.received) << row.name;
        EXPECT_EQ(write.calls(), row.calls) << row.name;
    }
}

TEST(WriteAllTest, WritesMoreThanAPipeHoldsWhileTheOtherEndReads)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    FileDescriptor readEnd(ends[0]);
    FileDescriptor writeEnd(ends[1]);
    // Four times a pipe's default capacity: the writes come back short whenever the reader lags.
    std::string bytes(4 * 65536 + 17, '\0');
    // The pattern repeats every 251 bytes, which does not divide the power-of-two block sizes, so
    // a lost or swapped block changes the content.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 31 % 251);

    std::string received;
    // The reader has to run alongside: with nobody reading, the write would block as soon as the
    // pipe was full.
    std::thread reader([&] {
        char buffer[4096];
        while (true) {
            const ssize_t n = ::read(readEnd.get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
    });
    const WriteAllResult result = writeAll(writeEnd.get(), bytes);
    // Must come before the join, because the reader ends only when `read` returns 0, and that
    // needs the write end closed.
    EXPECT_EQ(writeEnd.close(), 0);
    reader.join();

    EXPECT_TRUE(result.complete()) << result.error;
    EXPECT_EQ(received, bytes);
}

TEST(WriteAllTest, AFailingDescriptorReportsItsErrno)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const FileDescriptor readEnd(ends[0]);
    const FileDescriptor writeEnd(ends[1]);
    // The read end of a pipe takes no writes.
    const WriteAllResult result = writeAll(readEnd.get(), "x");
    EXPECT_EQ(result.error, EBADF);
    EXPECT_FALSE(result.complete());
}

} // namespace WriteAllTestCases
