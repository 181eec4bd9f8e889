/*
 * Runs real programs such as /bin/sh, sleep and cat through a CommandRunner on a real
 * PosixProcessSpawner and checks the status, signal flag, output and time-out flag that come back
 * in a CommandResult. Cases use either the blocking runAndWait, often by way of the fixture's sh
 * helper, or run, whose QFuture carries the result or the start error. Since real processes and
 * clocks are involved, the timing checks compare against bounds, not exact durations. The last
 * cases cover ownership: what happens to running programs when a runner is destroyed, and which
 * executor does the work.
 */
#include "QuorvelDarireri/SystemServices/CommandRunner.h"

#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"
#include "QuorvelDarireri/Platform/ProcessStartError.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <thread>

namespace QuorvelDarireri {
namespace CommandRunnerTestCases {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class CommandRunnerTest : public testing::Test
{
protected:
    // Passes the script as one argument after -c, so quoting and redirection are the shell's work
    // and not the runner's. A case that is meant to time out gives its own, shorter limit.
    CommandResult sh(const std::string &script, double timeoutSeconds = 10)
    {
        return runner.runAndWait(Command{"/bin/sh", {"-c", script}, std::nullopt, timeoutSeconds});
    }

    PosixProcessSpawner spawner;
    // Declared after the spawner it is built on: members are destroyed in reverse order, so the
    // spawner is still there while the runner shuts down.
    CommandRunner runner{spawner};
};

struct EndingCase
{
    const char *name;
    const char *script;
    // An exit code or a signal number, depending on endedBySignal. The number alone is ambiguous,
    // as the two rows with 9 show.
    std::int32_t status;
    bool endedBySignal;
    // Standard output and standard error merged into one text, in the order written.
    std::string output;
};

TEST_F(CommandRunnerTest, ReportsHowTheProgramEnded)
{
    // In the kill rows $$ is the shell's own process id, so the signal ends the very process the
    // runner started and not a child of it.
    const EndingCase cases[] = {
        {"exit 7", "exit 7", 7, false, ""},
        {"success with output", "printf 'hello'", 0, false, "hello"},
        {"standard error only", "printf 'oops' >&2; exit 1", 1, false, "oops"},
        // Signal 9 ends the program; the result must not pass for "exit 9".
        {"killed by signal 9", "kill -9 $$", 9, true, ""},
        {"exit 9 is an exit code", "exit 9", 9, false, ""},
        {"terminated by signal 15", "kill -15 $$", 15, true, ""},
        {"output written just before exit", "printf 'last words'; exit 3", 3, false, "last words"},
        {"interleaved in write order", "printf a; printf b >&2; printf c", 0, false, "abc"},
    };
    for (const auto &row : cases) {
        const CommandResult result = sh(row.script);
        EXPECT_EQ(result.status, row.status) << row.name;
        EXPECT_EQ(result.endedBySignal, row.endedBySignal) << row.name;
        EXPECT_EQ(result.output, row.output) << row.name;
        EXPECT_FALSE(result.timedOut) << row.name;
    }
}

TEST_F(CommandRunnerTest, ArgumentsReachTheProgramUnchangedWithoutAShell)
{
    // After the script, sh takes the next word as $0 and the other four as $1 to $4. printf
    // repeats its format for each of them, so each argument comes out closed by a bar. If a shell
    // had parsed them again, the command substitution would have been replaced by the output of
    // touch and the operators would have split the line.
    const std::vector<std::string> arguments{"-c", "printf '%s|' \"$@\"", "sh", "a b", "$(touch /tmp/x)", "'\"", ";|&"};
    const CommandResult result = runner.runAndWait(Command{"/bin/sh", arguments, std::nullopt, 10});
    EXPECT_EQ(result.output, "a b|$(touch /tmp/x)|'\"|;|&|");
}

TEST_F(CommandRunnerTest, StopsAProgramThatOutlivesItsTimeOut)
{
    const auto start = Clock::now();
    // sleep does not handle SIGTERM, so the first stop request ends it. The bound of 2 s below is
    // well above the 0.1 s limit and well under the 5 s of an undisturbed sleep.
    const CommandResult result = runner.runAndWait(Command{"/bin/sleep", {"5"}, std::nullopt, 0.1});
    EXPECT_TRUE(result.timedOut);
    EXPECT_TRUE(result.endedBySignal);
    EXPECT_EQ(result.status, SIGTERM);
    EXPECT_LT(Clock::now() - start, 2s);
}

TEST_F(CommandRunnerTest, KillsAProgramThatIgnoresTheStopRequest)
{
    // The shell ignores SIGTERM and keeps waiting for its own sleep loop.
    const auto start = Clock::now();
    const CommandResult result = sh("trap '' TERM; while :; do sleep 0.05; done", 0.1);
    const auto elapsed = Clock::now() - start;
    EXPECT_TRUE(result.timedOut);
    EXPECT_TRUE(result.endedBySignal);
    EXPECT_EQ(result.status, SIGKILL);
    // The time-out accounts for only 0.1 s, so the rest of these 2 s is the grace period between
    // SIGTERM and SIGKILL. A runner that killed at once would fail here.
    EXPECT_GE(elapsed, 2s);
    EXPECT_LT(elapsed, 6s);
}

TEST_F(CommandRunnerTest, CapturesAtMostTheLimitOfAFloodingProgram)
{
    // Long enough for the flood to pass the limit on a busy machine; it runs until the time-out either way.
    const CommandResult result = runner.runAndWait(Command{"/usr/bin/yes", {}, std::nullopt, 2.0});
    EXPECT_TRUE(result.timedOut);
    // The exact size shows a cut at the limit itself, not at the end of some read block; the first
    // four bytes show that the beginning of the output is kept and not its tail.
    EXPECT_EQ(result.output.size(), CommandRunner::kCaptureLimitBytes);
    EXPECT_EQ(result.output.substr(0, 4), "y\ny\n");
}

TEST_F(CommandRunnerTest, KeepsDrainingPastTheLimitSoTheProgramFinishes)
{
    // 1 MiB through a 64 KiB pipe only finishes if the runner keeps reading after the capture is full.
    const CommandResult result = sh("head -c 1048576 /dev/zero; printf done >&2", 20);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output.size(), CommandRunner::kCaptureLimitBytes);
}

TEST_F(CommandRunnerTest, DecodesInvalidUtf8Leniently)
{
    // The scripts write bytes in octal: \344\270\255 is E4 B8 AD, the character 中. EF BF BD is
    // U+FFFD, the replacement character. A cut character gives one replacement for its whole valid
    // start, so E4 B8 becomes one; bytes that cannot form a sequence give one each, so ED A0 80
    // becomes three, because A0 may not follow ED.
    const struct
    {
        const char *name;
        const char *script;
        // One literal is split in two because a b straight after \xBD would be read as a further
        // hex digit.
        std::string output;
    } cases[] = {
        {"valid Chinese", "printf '\\344\\270\\255'", "中"},
        {"ends inside a character", "printf 'a\\344\\270'", "a\xEF\xBF\xBD"},
        {"stray continuation byte", "printf 'a\\200b'",
         "a\xEF\xBF\xBD"
         "b"},
        {"two cut characters in a row", "printf '\\344\\270\\344\\270x'", "\xEF\xBF\xBD\xEF\xBF\xBDx"},
        {"overlong encoding", "printf '\\300\\257'", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", "printf '\\355\\240\\200'", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"four-byte emoji", "printf '\\360\\237\\230\\200'", "\xF0\x9F\x98\x80"},
    };
    for (const auto &row : cases)
        EXPECT_EQ(sh(row.script).output, row.output) << row.name;
}

TEST_F(CommandRunnerTest, RunsInTheGivenWorkingDirectoryOrTheDefault)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    // Links in the temporary path are resolved first, since pwd may print the physical path.
    const auto here = std::filesystem::canonical(folder.path()).string();
    EXPECT_EQ(runner.runAndWait(Command{"/bin/pwd", {}, here, 10}).output, here + "\n");
    const auto current = std::filesystem::current_path().string();
    // With -P, pwd resolves links instead of trusting an inherited PWD. The two sides match only
    // if leaving out the directory means the test's own one.
    EXPECT_EQ(runner.runAndWait(Command{"/bin/pwd", {"-P"}, std::nullopt, 10}).output,
              std::filesystem::canonical(current).string() + "\n");
}

TEST_F(CommandRunnerTest, ThrowsWhenTheProgramCannotStart)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const auto notExecutable = folder.write("plain.txt", "echo hi\n").string();
    // Leads through a regular file as if it were a folder, so entering it fails with ENOTDIR and
    // not ENOENT.
    const auto belowAFile = notExecutable + "/child";
    const struct
    {
        const char *name;
        Command command;
        int code;
    } cases[] = {
        {"missing executable", Command{"/nonexistent/quorvel-tool", {}, std::nullopt, 5}, ENOENT},
        {"not executable", Command{notExecutable, {}, std::nullopt, 5}, EACCES},
        {"working directory below a file", Command{"/bin/true", {}, belowAFile, 5}, ENOTDIR},
    };
    for (const auto &row : cases) {
        // The error object is needed for its code and text, hence the try block. An exception of
        // another type leaves the loop and fails the test.
        try {
            (void)runner.runAndWait(row.command);
            ADD_FAILURE() << row.name << ": no error";
        } catch (const ProcessStartError &error) {
            EXPECT_EQ(error.code(), row.code) << row.name;
            // The text must name the executable even in the row where the working directory is at
            // fault.
            EXPECT_NE(std::string(error.what()).find(row.command.executable), std::string::npos) << row.name;
        }
    }
}

TEST_F(CommandRunnerTest, RunDoesNotBlockTheCallerAndDeliversOnTheMainThread)
{
    // The sleep keeps the program alive long enough for the next line to find the future
    // unfinished.
    QFuture<CommandResult> future = runner.run(Command{"/bin/sh", {"-c", "sleep 0.3; exit 4"}, std::nullopt, 10});
    EXPECT_FALSE(future.isFinished());

    QObject context;
    std::optional<CommandResult> delivered;
    Qt::HANDLE deliveredOn = nullptr;
    // With a context object, Qt runs the continuation in that object's thread, here the test's
    // own, and does so through its event loop.
    future.then(&context, [&](const CommandResult &result) {
        delivered = result;
        deliveredOn = QThread::currentThreadId();
    });
    const auto deadline = Clock::now() + 10s;
    // Blocking on the future would keep the continuation from running, so events are served until
    // it has. The deadline ends the loop if nothing arrives.
    while (!delivered && Clock::now() < deadline)
        QuorvelDarireri::TestSupport::serveEvents();
    ASSERT_TRUE(delivered.has_value());
    EXPECT_EQ(delivered->status, 4);
    EXPECT_EQ(deliveredOn, QThread::currentThreadId());
}

TEST_F(CommandRunnerTest, RunCarriesTheStartErrorInTheFuture)
{
    // run itself returns normally for a missing program; the exception is kept in the future and
    // thrown again by waitForFinished.
    QFuture<CommandResult> future = runner.run(Command{"/nonexistent/quorvel-tool", {}, std::nullopt, 5});
    EXPECT_THROW(future.waitForFinished(), ProcessStartError);
}

TEST_F(CommandRunnerTest, DestroyingTheRunnerEndsProgramsStillRunning)
{
    const auto start = Clock::now();
    QFuture<CommandResult> future;
    {
        CommandRunner shortLived(spawner);
        // An ignored signal stays ignored across exec, so the sleep that replaces the shell also
        // withstands SIGTERM and takes SIGKILL to end.
        future = shortLived.run(Command{"/bin/sh", {"-c", "trap '' TERM; exec sleep 30"}, std::nullopt, 60});
        // Time for the shell to set its trap and become sleep before the runner goes away.
        std::this_thread::sleep_for(100ms);
    }
    // Asked without waiting first: the destructor may return only when the run is over.
    ASSERT_TRUE(future.isFinished());
    EXPECT_TRUE(future.result().endedBySignal);
    EXPECT_LT(Clock::now() - start, 10s);
}

TEST_F(CommandRunnerTest, RunsGoToTheWorkersItIsHandedAndRunThereSideBySide)
{
    // Stepped by hand: the run waits for the test, which neither a pool of the runner's own nor the calling thread
    // would do.
    auto stepped = std::make_shared<ZazovoruVoda::ParallelExecutor>(ZazovoruVoda::ParallelExecutor::ManualStepping{});
    {
        CommandRunner handed(spawner, stepped);
        QFuture<CommandResult> future = handed.run(Command{"/bin/sh", {"-c", "exit 4"}, std::nullopt, 10});
        EXPECT_EQ(stepped->pendingCount(), 1u);
        EXPECT_FALSE(future.isFinished());
        // One run makes one job, and nothing happens to it before this step.
        ASSERT_EQ(stepped->runUntilIdle(), 1u);
        ASSERT_TRUE(future.isFinished());
        EXPECT_EQ(future.result().status, 4);
    }

    // Two programs that each wait for the other (the two ends of a FIFO) end only when they run at once.
    ZazovoruVodaTests::TemporaryFolder folder;
    const std::string pipe = (folder / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    auto workers = std::make_shared<ZazovoruVoda::ParallelExecutor>(2);
    CommandRunner pair(spawner, workers);
    // The path travels as $0, so it needs no quoting in the script. Opening a FIFO for writing
    // blocks until somebody opens it for reading; with a single worker the writer would occupy it
    // until its time-out while cat was still queued.
    QFuture<CommandResult> writer =
        pair.run(Command{"/bin/sh", {"-c", "printf hello > \"$0\"", pipe}, std::nullopt, 10});
    QFuture<CommandResult> reader = pair.run(Command{"/bin/cat", {pipe}, std::nullopt, 10});
    writer.waitForFinished();
    reader.waitForFinished();
    EXPECT_FALSE(writer.result().timedOut);
    EXPECT_EQ(writer.result().status, 0);
    EXPECT_EQ(reader.result().output, "hello");
    // A run hands its result to the future before its job returns to the executor, so the count may trail the
    // futures by a moment; runs that went anywhere else would never be counted, and CTest's limit ends the wait.
    while (workers->finishedCount() < 2u)
        std::this_thread::yield();
    EXPECT_EQ(workers->finishedCount(), 2u);
}

} // namespace CommandRunnerTestCases
} // namespace QuorvelDarireri
