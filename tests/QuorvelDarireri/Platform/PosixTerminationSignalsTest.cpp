/*
 * Raises real SIGTERMs in the test process and checks that they arrive as terminationRequested
 * emissions once the event loop runs, and that the earlier disposition returns when the object
 * goes. QSignalSpy's wait runs that loop, so raising and then waiting is the order the first test
 * depends on.
 */
#include "QuorvelDarireri/Platform/Linux/PosixTerminationSignals.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <csignal>

using namespace QuorvelDarireri;

namespace PosixTerminationSignalsTestCases {

TEST(PosixTerminationSignals, EachSigtermBecomesOneRequestOnTheMainThread)
{
    PosixTerminationSignals signals;
    ASSERT_TRUE(signals.isInstalled());
    QSignalSpy requests(&signals, &TerminationSignals::terminationRequested);

    ASSERT_EQ(::raise(SIGTERM), 0);
    // The handler only wrote to the pipe: nothing is reported before the event loop runs.
    EXPECT_EQ(requests.count(), 0);
    ASSERT_TRUE(requests.wait(5000));
    EXPECT_EQ(requests.count(), 1);

    // Both signals are raised before the loop runs again and must not merge into one request: the
    // count goes from 1 to 3. A wait may return after the first of them, hence the loop below.
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(requests.wait(5000));
    while (requests.count() < 3 && requests.wait(1000)) {
    }
    EXPECT_EQ(requests.count(), 3);
}

TEST(PosixTerminationSignals, ThePreviousDispositionComesBack)
{
    // SIG_IGN differs from the default disposition, so a destructor that merely reset SIGTERM to
    // its default would fail the last check.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction saved = {};
    ASSERT_EQ(::sigaction(SIGTERM, &ignore, &saved), 0);
    {
        PosixTerminationSignals signals;
        struct sigaction during = {};
        ::sigaction(SIGTERM, nullptr, &during);
        EXPECT_NE(during.sa_handler, SIG_IGN);
    }
    struct sigaction after = {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    ::sigaction(SIGTERM, &saved, nullptr);
}

} // namespace PosixTerminationSignalsTestCases
