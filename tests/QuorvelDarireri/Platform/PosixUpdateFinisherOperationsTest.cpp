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

} // namespace PosixUpdateFinisherOperationsTestCases
