/*
 * Starts real programs through PosixProcessSpawner in three ways: detached, captured and piped.
 * The detached program writes a report file that waitForReport polls; piped ones are read through
 * drain until both streams end. Failed starts must throw a ProcessStartError from the start call
 * itself. Dropping the handle of a running child must end it promptly, which is measured against a
 * long sleep. The waits for output are limited in time.
 */
#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"

#include "QuorvelDarireri/Platform/ProcessStartError.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace QuorvelDarireri {
namespace PosixProcessSpawnerTestCases {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

/// Waits (bounded) until a detached program has written its whole report, which ends with "end".
std::string waitForReport(const std::string &path)
{
    // On a timeout the text read so far is returned, so the caller's assertion can print it.
    // Looking for the end mark rather than for the file avoids taking a half-written report as
    // complete.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::string text;
    while (std::chrono::steady_clock::now() < deadline) {
        text = ZazovoruVodaTests::TemporaryFolder::read(path);
        if (text.ends_with("end\n"))
            break;
        std::this_thread::sleep_for(20ms);
    }
    return text;
}

class PosixProcessSpawnerTest : public testing::Test
{
protected:
    // Resolved, because `pwd` in the child may print the path without links, and the expected
    // texts are compared letter by letter.
    std::string root() const { return fs::canonical(temporary.path()).string(); }

    ZazovoruVodaTests::TemporaryFolder temporary;
    PosixProcessSpawner spawner;
};

TEST_F(PosixProcessSpawnerTest, DetachedProgramGetsExactArgumentsItsFolderAndASessionOfItsOwn)
{
    // "sh" has no slash, so it is looked up in the search path; the arguments never meet a shell of ours.
    spawner.startDetached(ProcessLaunch{
        "sh",
        {"-c",
         "printf '%s|' \"$@\" > report.txt; pwd >> report.txt; cut -d' ' -f6 /proc/$$/stat >> report.txt; "
         "echo end >> report.txt",
         "sh", "$(id)", "a b", "';rm -rf ~'", "%U"},
        root(),
        std::nullopt});
    // The sixth field of the shell's stat file in /proc is its session id. Splitting at spaces
    // works because the program name in the second field, (sh), has none.
    const std::string report = waitForReport(root() + "/report.txt");
    // The "sh" after the script becomes $0 and is not part of "$@". Each real argument then
    // appears unchanged with a bar after it; had a shell expanded them, $(id) would have become
    // the output of that command.
    const std::string expectedStart = "$(id)|a b|';rm -rf ~'|%U|" + root() + "\n";
    ASSERT_TRUE(report.starts_with(expectedStart)) << report;
    ASSERT_TRUE(report.ends_with("\nend\n")) << report;
    // What remains between the known start and the five characters of "\nend\n" is the session id.
    const std::string session = report.substr(expectedStart.size(), report.size() - expectedStart.size() - 5);
    EXPECT_FALSE(session.empty());
    EXPECT_NE(session, std::to_string(::getsid(0))) << "the application must not share the launcher's session";
}

TEST_F(PosixProcessSpawnerTest, DetachedStartFailuresAreThrownWithTheirCause)
{
    const auto plain = root() + "/plain";
    std::ofstream(plain) << "not a program\n";
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
    const struct
    {
        const char *name;
        ProcessLaunch launch;
        // The errno of the step that failed. The last two rows start /bin/true, which exists, so
        // their error comes from the working folder.
        int code;
    } cases[] = {
        {"name not in the search path", {"quorvel-no-such-program", {}, std::nullopt, std::nullopt}, ENOENT},
        {"missing absolute path", {root() + "/missing", {}, std::nullopt, std::nullopt}, ENOENT},
        {"not executable", {plain, {}, std::nullopt, std::nullopt}, EACCES},
        {"missing working folder", {"/bin/true", {}, root() + "/absent", std::nullopt}, ENOENT},
        {"working folder below a file", {"/bin/true", {}, plain + "/below", std::nullopt}, ENOTDIR},
    };
    for (const auto &row : cases) {
        try {
            spawner.startDetached(row.launch);
            ADD_FAILURE() << row.name << ": no error";
        } catch (const ProcessStartError &error) {
            EXPECT_EQ(error.code(), row.code) << row.name;
            EXPECT_EQ(error.executable(), row.launch.executable) << row.name;
        }
    }
}

TEST_F(PosixProcessSpawnerTest, FindsExecutablesInTheSearchPath)
{
    fs::create_directories(root() + "/first");
    fs::create_directories(root() + "/second");
    std::ofstream(root() + "/first/tool") << "#!/bin/sh\n";
    fs::permissions(root() + "/first/tool", fs::perms::owner_read); // present but not executable
    std::ofstream(root() + "/second/tool") << "#!/bin/sh\n";
    fs::permissions(root() + "/second/tool", fs::perms::owner_all);
    // Folders usually carry execute permission, so a check of that bit alone would take this one
    // for a program.
    fs::create_directories(root() + "/second/folder-tool");

    // The relative entry and the empty one between the two colons make the search get past entries
    // that are not absolute before it reaches the test's folders.
    const std::string path = "relative/bin::" + root() + "/first:" + root() + "/second";
    const struct
    {
        const char *name;
        std::string program;
        std::optional<std::string> found;
    } cases[] = {
        {"skips a non-executable earlier match", "tool", root() + "/second/tool"},
        {"a folder is no program", "folder-tool", std::nullopt},
        {"missing", "absent", std::nullopt},
        {"a path is taken as it is", "./tool", "./tool"},
        {"empty name", "", std::nullopt},
    };
    for (const auto &row : cases)
        EXPECT_EQ(PosixProcessSpawner::findExecutable(row.program, path), row.found) << row.name;
}

TEST_F(PosixProcessSpawnerTest, AnAbandonedCapturedChildIsEndedAndReaped)
{
    auto process = spawner.startCaptured(ProcessLaunch{"/bin/sleep", {"30"}, std::nullopt, std::nullopt});
    EXPECT_TRUE(process->isRunning());
    const auto start = std::chrono::steady_clock::now();
    // Dropping the handle has to end the child: waiting for the sleep to finish would take 30
    // seconds, far over the limit of 5.
    process.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

/// Everything a piped child writes to its two streams until both end (bounded: a child that never closes them
/// leaves the loop after ten seconds with what it wrote).
struct PipedOutput
{
    std::string output;
    std::string error;
};

// Reads both streams in turn, because a child blocked on a full error pipe would never close its
// output, and the other way round. Each stream is emptied until a read would block; a status other
// than data or wouldBlock ends it for good.
PipedOutput drain(PipedProcess &process)
{
    PipedOutput collected;
    bool outputEnded = false;
    bool errorEnded = false;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!(outputEnded && errorEnded) && std::chrono::steady_clock::now() < deadline) {
        for (const auto stream : {PipedProcess::Stream::output, PipedProcess::Stream::error}) {
            bool &ended = stream == PipedProcess::Stream::output ? outputEnded : errorEnded;
            std::string &text = stream == PipedProcess::Stream::output ? collected.output : collected.error;
            while (!ended) {
                const PipeRead read = process.read(stream, buffer, sizeof buffer);
                if (read.status == PipeRead::Status::data)
                    text.append(buffer, read.size);
                else if (read.status == PipeRead::Status::wouldBlock)
                    break;
                else
                    ended = true;
            }
        }
        // Keeps the loop from spinning while both pipes are empty.
        process.waitForOutput(10);
    }
    return collected;
}

TEST_F(PosixProcessSpawnerTest, PipedChildReadsItsInputAndWritesTwoStreamsApartWithExactlyItsEnvironment)
{
    ::setenv("QUORVEL_PIPED_TEST_INHERITED", "1", 1);
    // The variable is set in this process around the start, so the child would print inherited=1
    // if it got the parent's environment. The map has to replace that environment, not add to it.
    auto process = spawner.startPiped(
        ProcessLaunch{"/bin/sh",
                      {"-c",
                       "read line; printf 'line=%s\\n' \"$line\"; printf '%s|' \"$@\"; echo; echo to-error >&2; "
                       "echo \"only=$ONLY inherited=$QUORVEL_PIPED_TEST_INHERITED\"; pwd",
                       "sh", "a b", "$(id)", "';rm -rf ~'"},
                      root(),
                      std::map<std::string, std::string>{{"ONLY", "x y"}, {"PATH", "/usr/bin:/bin"}}});
    ::unsetenv("QUORVEL_PIPED_TEST_INHERITED");
    // The child reads one line, so "second" must not show up in its output.
    ASSERT_TRUE(process->writeInput("first request\nsecond\n"));
    process->closeInput();
    EXPECT_FALSE(process->writeInput("after close")) << "a closed input takes nothing";
    const PipedOutput collected = drain(*process);
    EXPECT_EQ(collected.output, "line=first request\na b|$(id)|';rm -rf ~'|\nonly=x y inherited=\n" + root() + "\n");
    EXPECT_EQ(collected.error, "to-error\n");
    // Asked after draining, since a child blocked on a full pipe would not exit.
    EXPECT_EQ(process->waitForExit(), (ProcessTermination{ProcessTermination::Reason::exited, 0}));
}

TEST_F(PosixProcessSpawnerTest, WritingToAPipedChildThatIsGoneFailsWithoutEndingTheProcess)
{
    auto process = spawner.startPiped(ProcessLaunch{"/bin/sh", {"-c", "exit 3"}, std::nullopt, std::nullopt});
    // Waiting first makes sure that the reading end is gone before the write, so the write meets a
    // broken pipe and not a full buffer.
    EXPECT_EQ(process->waitForExit(), (ProcessTermination{ProcessTermination::Reason::exited, 3}));
    // Without the signal held back, this write would end the test binary by SIGPIPE.
    EXPECT_FALSE(process->writeInput(std::string(100000, 'x')));
    const PipedOutput collected = drain(*process);
    EXPECT_EQ(collected.output, "");
    // A SIGPIPE that is blocked during a write stays pending and would strike once unblocked, so
    // none may be left over here.
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "no stray signal is left pending";
}

TEST_F(PosixProcessSpawnerTest, PipedStartOfAMissingProgramThrowsItsCause)
{
    try {
        spawner.startPiped(ProcessLaunch{root() + "/absent", {}, std::nullopt, std::nullopt});
        ADD_FAILURE() << "started";
    } catch (const ProcessStartError &error) {
        EXPECT_EQ(error.code(), ENOENT);
    }
}

TEST_F(PosixProcessSpawnerTest, AnAbandonedPipedChildIsEndedAndReaped)
{
    auto process = spawner.startPiped(ProcessLaunch{"/bin/sleep", {"30"}, std::nullopt, std::nullopt});
    EXPECT_TRUE(process->isRunning());
    const auto start = std::chrono::steady_clock::now();
    // The same limit as for the captured child; this one also has its pipes still open, and they
    // must not delay its end.
    process.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

} // namespace PosixProcessSpawnerTestCases
} // namespace QuorvelDarireri
