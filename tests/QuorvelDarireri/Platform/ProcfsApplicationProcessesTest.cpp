// The running check of installed applications, over fixture /proc trees.
#include "QuorvelDarireri/Platform/Linux/ProcfsApplicationProcesses.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

using namespace QuorvelDarireri;
namespace fs = std::filesystem;

namespace ProcfsApplicationProcessesTestCases {

namespace {

// Builds a small /proc and an application folder inside one temporary directory. Tests add files
// with install and process entries with process, then give the root to ProcfsApplicationProcesses,
// so programs running on the machine cannot change a result.
class ProcfsApplicationProcessesTest : public testing::Test
{
protected:
    QTemporaryDir folder;
    fs::path proc;
    fs::path apps;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        proc = fs::path(folder.path().toStdString()) / "proc";
        apps = fs::path(folder.path().toStdString()) / "home" / "Applications";
        fs::create_directories(proc);
        fs::create_directories(apps);
    }

    // Creates a real file, so that links to it can be resolved.
    fs::path install(const std::string &name)
    {
        const fs::path path = apps / name;
        std::ofstream(path) << "#!/bin/sh\n";
        return path;
    }

    // Without exe the link is left out, like a process whose executable cannot be read. The link
    // may also point at a path that does not exist, as the mounted AppRun paths below do.
    void process(const std::string &pid, const std::optional<fs::path> &exe, const std::string &environmentBlock = {})
    {
        const fs::path folderPath = proc / pid;
        fs::create_directories(folderPath);
        if (exe)
            fs::create_symlink(*exe, folderPath / "exe");
        std::ofstream(folderPath / "environ", std::ios::binary) << environmentBlock;
    }

    // Ends each entry with a NUL as the kernel does in environ: {"A=1", "B=2"} becomes the eight
    // bytes A=1\0B=2\0.
    static std::string environment(std::initializer_list<std::string> entries)
    {
        std::string block;
        for (const auto &entry : entries)
            block += entry + '\0';
        return block;
    }
};

TEST_F(ProcfsApplicationProcessesTest, FindsAProcessByItsExecutable)
{
    const fs::path editor = install("editor");
    process("120", fs::path("/usr/bin/bash"));
    process("121", editor);
    ProcfsApplicationProcesses processes(proc.string());
    EXPECT_TRUE(processes.isRunningAny({editor.string()}));
    // One match in the list is enough, wherever it stands; an empty list matches nothing.
    EXPECT_TRUE(processes.isRunningAny({"/opt/other", editor.string()}));
    EXPECT_FALSE(processes.isRunningAny({"/opt/other"}));
    EXPECT_FALSE(processes.isRunningAny({}));
}

TEST_F(ProcfsApplicationProcessesTest, FindsAnAppImageByTheRuntimesVariable)
{
    // APPIMAGE_EXTRA comes before APPIMAGE in the block, so a lookup that took the first name
    // starting with APPIMAGE would read the wrong value and miss the image.
    const fs::path image = install("Tool.AppImage");
    // The AppImage runtime executes a mounted copy; only APPIMAGE names the installed file.
    process("300", fs::path("/tmp/.mount_ToolXyz/AppRun"),
            environment({"HOME=/home/u", "APPIMAGE_EXTRA=no", "APPIMAGE=" + image.string(), "LANG=C"}));
    ProcfsApplicationProcesses processes(proc.string());
    EXPECT_TRUE(processes.isRunningAny({image.string()}));
}

TEST_F(ProcfsApplicationProcessesTest, ResolvesLinksInTheAppImageVariable)
{
    const fs::path image = install("Tool.AppImage");
    const fs::path link = fs::path(folder.path().toStdString()) / "tool-link";
    fs::create_symlink(image, link);
    // The variable holds the link while the question names the file behind it, so comparing the
    // two strings as they are would find nothing.
    process("301", fs::path("/tmp/.mount_ToolXyz/AppRun"), environment({"APPIMAGE=" + link.string()}));
    ProcfsApplicationProcesses processes(proc.string());
    EXPECT_TRUE(processes.isRunningAny({image.string()}));
}

TEST_F(ProcfsApplicationProcessesTest, IgnoresWhatIsNoProcessOrCannotBeRead)
{
    const fs::path editor = install("editor");
    // Entries that are not pids, a process without details, a variable that only starts like APPIMAGE.
    process("self", editor);
    // Both named entries link to the editor, so counting either one as a process would make the
    // answer true.
    process("thread-self", editor);
    // XAPPIMAGE covers a search that finds the name in the middle of an entry, APPIMAGEX one that
    // ignores where the name ends.
    process("77", std::nullopt, environment({"APPIMAGEX=" + editor.string(), "XAPPIMAGE=" + editor.string()}));
    fs::create_directories(proc / "78");
    ProcfsApplicationProcesses processes(proc.string());
    EXPECT_FALSE(processes.isRunningAny({editor.string()}));
    // A root that does not exist gives false instead of an exception.
    EXPECT_FALSE(ProcfsApplicationProcesses((proc / "missing").string()).isRunningAny({editor.string()}));
}

TEST(ProcfsApplicationProcessesEnvironmentTest, ReadsOneVariable)
{
    using std::string_literals::operator""s;
    // The s suffix keeps the whole literal as a std::string. Taken as a plain C string it would
    // end at the first NUL, after A=1.
    const std::string block = "A=1\0APPIMAGE=/x/y\0B=\0"s;
    EXPECT_EQ(ProcfsApplicationProcesses::environmentValue(block, "APPIMAGE"), "/x/y");
    // A variable set to nothing gives an empty string, which differs from the nullopt of one that
    // is not set.
    EXPECT_EQ(ProcfsApplicationProcesses::environmentValue(block, "B"), "");
    EXPECT_EQ(ProcfsApplicationProcesses::environmentValue(block, "C"), std::nullopt);
    // The last entry may lack its closing NUL; the value then runs to the end of the block.
    EXPECT_EQ(ProcfsApplicationProcesses::environmentValue("APPIMAGE=/last", "APPIMAGE"), "/last");
}

TEST(ProcfsApplicationProcessesLiveTest, SeesThisTestProcess)
{
    std::error_code error;
    const auto self = fs::read_symlink("/proc/self/exe", error);
    ASSERT_FALSE(error);
    // The default constructor reads the real /proc, where this process is certain to be running.
    EXPECT_TRUE(ProcfsApplicationProcesses().isRunningAny({self.string()}));
}

} // namespace

} // namespace ProcfsApplicationProcessesTestCases
