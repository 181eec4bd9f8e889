#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"

#include "QuorvelDarireri/Platform/ProcessStartError.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace QuorvelDarireri {
namespace PosixProcessSpawnerTestCases {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

/// Waits (bounded) until a detached program has written its whole report, which ends with "end".
std::string waitForReport(const std::string &path)
{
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
        root()});
    const std::string report = waitForReport(root() + "/report.txt");
    const std::string expectedStart = "$(id)|a b|';rm -rf ~'|%U|" + root() + "\n";
    ASSERT_TRUE(report.starts_with(expectedStart)) << report;
    ASSERT_TRUE(report.ends_with("\nend\n")) << report;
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
        int code;
    } cases[] = {
        {"name not in the search path", {"quorvel-no-such-program", {}, std::nullopt}, ENOENT},
        {"missing absolute path", {root() + "/missing", {}, std::nullopt}, ENOENT},
        {"not executable", {plain, {}, std::nullopt}, EACCES},
        {"missing working folder", {"/bin/true", {}, root() + "/absent"}, ENOENT},
        {"working folder below a file", {"/bin/true", {}, plain + "/below"}, ENOTDIR},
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
    fs::create_directories(root() + "/second/folder-tool");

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
    auto process = spawner.startCaptured(ProcessLaunch{"/bin/sleep", {"30"}, std::nullopt});
    EXPECT_TRUE(process->isRunning());
    const auto start = std::chrono::steady_clock::now();
    process.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

} // namespace PosixProcessSpawnerTestCases
} // namespace QuorvelDarireri
