// The deadline that ends a process whose last steps never return: a child process whose worker is blocked for good
// on a named pipe, so that destroying the executor would wait for ever, ends at its armed deadline with the status
// given; a process that ends first is not touched.
#include "ZazovoruVoda/Foundation/ProcessEndDeadline.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace ProcessEndDeadlineTestCases {

namespace {

/// The exit status of `child`, waiting at most `bound`; none (and the child killed) when it was still running.
std::optional<int> exitStatusWithin(pid_t child, std::chrono::seconds bound)
{
    const auto until = std::chrono::steady_clock::now() + bound;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::optional<int>(-1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return std::nullopt;
}

} // namespace

TEST(ProcessEndDeadline, EndsAProcessWhoseWorkerNeverReturns)
{
    TemporaryFolder folder;
    const std::string pipe = (folder / "never-written").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Row
    {
        const char *label;
        /// Whether the child's worker blocks on the pipe, so that only the deadline can end the child.
        bool blocked;
        int expectedStatus;
    };
    const Row rows[] = {
        {"a worker blocked for good: the deadline ends the process", true, 7},
        {"nothing blocks: the process ends on its own, before the deadline", false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            {
                SerialExecutor worker;
                if (row.blocked)
                    worker.submit([&pipe](const CancellationToken &) {
                        // Opening a pipe for reading waits for a writer; there is none.
                        const int fd = ::open(pipe.c_str(), O_RDONLY);
                        if (fd >= 0)
                            ::close(fd);
                    });
                ProcessEndDeadline::arm(std::chrono::steady_clock::now() + std::chrono::milliseconds(300), 7, {});
                // The executor's destructor joins its worker.
            }
            ::_exit(0);
        }
        EXPECT_EQ(exitStatusWithin(child, std::chrono::seconds(20)), std::optional<int>(row.expectedStatus));
    }
}

} // namespace ProcessEndDeadlineTestCases
