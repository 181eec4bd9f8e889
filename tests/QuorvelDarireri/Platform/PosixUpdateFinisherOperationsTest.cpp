#include "QuorvelDarireri/Platform/Linux/PosixUpdateFinisherOperations.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace QuorvelDarireri;

namespace PosixUpdateFinisherOperationsTestCases {

TEST(PosixUpdateFinisherOperationsTest, AnExitIsAwaitedAndASilentProgramIsEnded)
{
    // A program that ends: its exit is seen at once (the finisher is not its parent in real use, so no reaping).
    const auto quick = PosixUpdateFinisherOperations::start("/bin/true", {});
    ASSERT_TRUE(quick);
    EXPECT_TRUE(PosixUpdateFinisherOperations::waitForExit(*quick, 5));
    waitpid(*quick, nullptr, 0);
    EXPECT_TRUE(PosixUpdateFinisherOperations::waitForExit(*quick, 0)) << "a pid that is gone has ended";

    // A program that keeps running is still running after the wait, in a session of its own, and is stopped.
    const auto lasting = PosixUpdateFinisherOperations::start("/bin/sleep", {"30"});
    ASSERT_TRUE(lasting);
    EXPECT_FALSE(PosixUpdateFinisherOperations::waitForExit(*lasting, 0.05));
    EXPECT_EQ(getsid(*lasting), *lasting);
    PosixUpdateFinisherOperations::stop(*lasting);
    EXPECT_NE(::kill(*lasting, 0), 0);

    EXPECT_FALSE(PosixUpdateFinisherOperations::start("/nonexistent/quorvel", {}));
}

// The finisher waits for the new program to answer only while it runs: one that died is seen as ended and reaped,
// so no zombie of it is left to wait on; one that runs is not.
TEST(PosixUpdateFinisherOperationsTest, AStartedProgramThatDiedIsSeenEndedAndReaped)
{
    const auto dying = PosixUpdateFinisherOperations::start("/bin/false", {});
    ASSERT_TRUE(dying);
    ASSERT_TRUE(PosixUpdateFinisherOperations::waitForExit(*dying, 5));
    EXPECT_TRUE(PosixUpdateFinisherOperations::hasEnded(*dying));
    EXPECT_NE(::kill(*dying, 0), 0) << "the ended program was reaped, not left a zombie";
    EXPECT_TRUE(PosixUpdateFinisherOperations::hasEnded(*dying)) << "asked again after the reaping";

    const auto lasting = PosixUpdateFinisherOperations::start("/bin/sleep", {"30"});
    ASSERT_TRUE(lasting);
    EXPECT_FALSE(PosixUpdateFinisherOperations::hasEnded(*lasting));
    PosixUpdateFinisherOperations::stop(*lasting);
    EXPECT_TRUE(PosixUpdateFinisherOperations::hasEnded(*lasting));
}

} // namespace PosixUpdateFinisherOperationsTestCases
