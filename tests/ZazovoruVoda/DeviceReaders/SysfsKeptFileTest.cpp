/*
 * Checks a reader that holds one file open across readings, using a temporary folder and the live
 * /proc of the running machine. Each test builds a SysfsKeptFile, changes what its path holds and
 * reads again through the same object, so a stale descriptor would show up as old text. openings()
 * tells a reading in place from one that opened the path again.
 */
#include "ZazovoruVoda/DeviceReaders/SysfsKeptFile.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace SysfsKeptFileTestCases {

TEST(SysfsKeptFileTest, AKeptFileFollowsItsPath)
{
    // Between two readings of one kept file the file changes; the second reading must be what the path holds now,
    // never what a descriptor of a removed file still holds.
    struct Row
    {
        const char *label;
        void (*change)(const TemporaryFolder &tree);
        std::optional<std::string> expected;
    };
    const Row rows[] = {
        {"unchanged", [](const TemporaryFolder &) {}, "first\n"},
        {"rewritten in place", [](const TemporaryFolder &tree) { tree.write("value", "second, longer\n"); },
         "second, longer\n"},
        {"removed", [](const TemporaryFolder &tree) { std::filesystem::remove(tree / "value"); }, std::nullopt},
        {"replaced by a rename",
         [](const TemporaryFolder &tree) {
             // Writing under another name and renaming puts a different inode at the path, while a
             // descriptor opened earlier still yields "first".
             tree.write("next", "renamed\n");
             std::filesystem::rename(tree / "next", tree / "value");
         },
         "renamed\n"},
        {"removed and written again",
         [](const TemporaryFolder &tree) {
             std::filesystem::remove(tree / "value");
             tree.write("value", "again\n");
         },
         "again\n"},
        {"its folder removed", [](const TemporaryFolder &tree) { std::filesystem::remove_all(tree.path()); },
         std::nullopt},
        {"became a folder",
         [](const TemporaryFolder &tree) {
             // create_directory does not replace a regular file, so the file goes first. The path
             // still exists afterwards, yet a folder must give no text.
             std::filesystem::remove(tree / "value");
             std::filesystem::create_directory(tree / "value");
         },
         std::nullopt},
    };
    for (const Row &row : rows) {
        TemporaryFolder tree;
        tree.write("value", "first\n");
        SysfsKeptFile file(tree / "value");
        // Without a successful first reading there would be no kept file for the change to go
        // behind.
        ASSERT_EQ(file.read(), std::optional<std::string_view>("first\n")) << row.label;
        row.change(tree);
        const auto text = file.read();
        EXPECT_EQ(text ? std::optional<std::string>(*text) : std::nullopt, row.expected) << row.label;
    }
}

TEST(SysfsKeptFileTest, AFileThatAppearsLaterIsReadAndLimitsHold)
{
    TemporaryFolder tree;
    SysfsKeptFile file(tree / "late");
    EXPECT_EQ(file.read(), std::nullopt);
    // An attempt that finds no file is not counted as an opening.
    EXPECT_EQ(file.openings(), 0u);
    const std::string large(10000, 'x');
    tree.write("late", large);
    EXPECT_EQ(file.read(), std::optional<std::string_view>(large)) << "longer than one buffer: read on";
    // The limit shortens the text to its first 100 bytes; it does not make the reading fail.
    EXPECT_EQ(file.read(100), std::optional<std::string_view>(std::string_view(large).substr(0, 100)));
    EXPECT_EQ(file.openings(), 1u) << "read again in place";
    // Blanks on both sides are dropped and the sign is kept, for the number and for the line
    // alike.
    tree.write("late", "  -42 \n");
    EXPECT_EQ(file.readInteger(), -42);
    EXPECT_EQ(file.readLine(), std::optional<std::string_view>("-42"));
    // Trailing characters spoil the whole number: the result is nothing, not 12.
    tree.write("late", "12x\n");
    EXPECT_EQ(file.readInteger(), std::nullopt);
    tree.write("late", " \n");
    EXPECT_EQ(file.readLine(), std::nullopt) << "an empty line is no line";
}

TEST(SysfsKeptFileTest, KernelFilesAreWrittenAfreshOnEveryReading)
{
    // Every read this process makes counts in its I/O figures: a kept /proc file read at its start must show the
    // bytes the previous reading itself took.
    SysfsKeptFile io("/proc/self/io");
    const auto readBytes = [&] {
        const auto text = io.read();
        EXPECT_TRUE(text);
        const std::size_t at = text ? text->find("rchar: ") : std::string_view::npos;
        // "rchar: " is seven characters long, and stoull stops at the end of the line. A missing
        // label gives 0 both times, which fails the strict comparison below.
        return at == std::string_view::npos ? 0ull : std::stoull(std::string(text->substr(at + 7)));
    };
    const unsigned long long first = readBytes();
    const unsigned long long second = readBytes();
    EXPECT_GT(second, first);
    EXPECT_EQ(io.openings(), 1u);
}

TEST(SysfsKeptFileTest, AProcessThatEndedIsNoLongerRead)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child only waits to be killed, and _exit would end it without running exit handlers or
    // flushing buffers copied from the parent.
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    const std::filesystem::path path = std::filesystem::path("/proc") / std::to_string(child) / "stat";
    SysfsKeptFile stat(path);
    const auto before = stat.read();
    ASSERT_TRUE(before);
    EXPECT_TRUE(before->starts_with(std::to_string(child) + " ("));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child has been reaped by waitpid at this point. A killed process that is not yet reaped
    // keeps its /proc entry, and its stat could still be read.
    const auto after = stat.read();
    // Only a new process that took the pid at once may answer, and then as itself, opened afresh.
    if (after)
        EXPECT_EQ(stat.openings(), 2u);
    else
        EXPECT_FALSE(stat.isOpen());
}

} // namespace SysfsKeptFileTestCases
