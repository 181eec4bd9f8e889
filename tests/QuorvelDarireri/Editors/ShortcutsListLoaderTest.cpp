/*
 * Checks how the loader cuts a tool's output into shortcut targets, and how it reports a run that
 * succeeds, fails, hangs, is replaced or is cancelled. The parse table works on plain strings; the
 * other tests write a small shell script to a temporary folder and run it through a real process
 * spawner. Results arrive as Qt signals, `loaded` with the targets or `failed`, so those tests
 * wait on signal spies, whose waits keep the event loop turning while the script runs.
 */
#include "QuorvelDarireri/Editors/ShortcutsListLoader.h"

#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"
#include "QuorvelDarireri/SystemServices/CommandRunner.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <filesystem>

using namespace QuorvelDarireri;
namespace ShortcutsListLoaderTestCases {

// Keeps the order of the targets, so the comparisons below check order as well as content.
std::vector<std::string> names(const std::vector<ZazovoruVoda::LaunchTarget> &targets)
{
    std::vector<std::string> result;
    for (const auto &target : targets)
        result.push_back(target.name);
    return result;
}

struct ParseCase
{
    const char *name;
    std::string output;
    std::vector<std::string> shortcuts;
};

TEST(ShortcutsListLoaderTest, CutsTheOutputAtEveryLineBreakAndKeepsNamesAsPrinted)
{
    // The NEL, LS and PS row is split into several literals because a hex escape swallows the hex
    // digits that follow it: written in one piece, "\x85B" would be a single escape and the letter
    // B would be lost.
    const ParseCase cases[] = {
        {"line feeds", "Alpha\nBeta\n", {"Alpha", "Beta"}},
        {"CR LF gives no empty names", "Alpha\r\nBeta\r\n", {"Alpha", "Beta"}},
        {"lone carriage returns", "Alpha\rBeta", {"Alpha", "Beta"}},
        {"blank lines skipped", "\n\nAlpha\n\n\r\n", {"Alpha"}},
        {"spaces around a name stay", "  Alpha \n", {"  Alpha "}},
        {"vertical tab and form feed", "A\vB\fC", {"A", "B", "C"}},
        {"NEL, LS and PS",
         "A\xC2\x85"
         "B\xE2\x80\xA8"
         "C\xE2\x80\xA9"
         "D",
         {"A", "B", "C", "D"}},
        {"Chinese names", "打开日历\n发消息\n", {"打开日历", "发消息"}},
        {"nothing", "", {}},
    };
    for (const auto &row : cases)
        EXPECT_EQ(names(ShortcutsListLoader::parse(row.output)), row.shortcuts) << row.name;

    const auto parsed = ShortcutsListLoader::parse("Alpha\n");
    // Stops the test here on an empty result, since the lines below index the first element.
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].kind, ZazovoruVoda::TargetKind::shortcut);
    // The tool prints nothing but names, so the name serves as the location too.
    EXPECT_EQ(parsed[0].location, "Alpha");
    EXPECT_FALSE(parsed[0].bundleIdentifier || parsed[0].bookmark || parsed[0].iconData || parsed[0].iconIsCustom);
    EXPECT_TRUE(parsed[0].keywords.empty());
}

/// A stand-in for the Shortcuts tool: a script that prints what a test gives it, in a temporary folder.
class ShortcutsListLoaderToolTest : public testing::Test
{
protected:
    // Turns a script body into an executable and returns its path. The file name is fixed, so a
    // test should make one script and reuse its path.
    std::string tool(const std::string &body)
    {
        const auto path = folder.write("shortcuts", "#!/bin/sh\n" + body + "\n");
        // The spawner has to execute the script directly, which needs the execute bit.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    }

    ZazovoruVodaTests::TemporaryFolder folder;
    PosixProcessSpawner spawner;
    // Built from the spawner, so it must stay declared after it.
    CommandRunner runner{spawner};
};

TEST_F(ShortcutsListLoaderToolTest, ListsTheToolsOutputOnSuccess)
{
    // The script exits with 9 unless its first argument is `list`, so a success also proves the
    // argument. Beta comes before Alpha to show that the printed order is kept and not sorted.
    ShortcutsListLoader loader(runner, tool("[ \"$1\" = list ] || exit 9\nprintf 'Beta\\r\\nAlpha\\r\\n\\r\\n'"));
    QSignalSpy loaded(&loader, &ShortcutsListLoader::loaded);
    QSignalSpy failed(&loader, &ShortcutsListLoader::failed);
    loader.load();
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(names(loaded.at(0).at(0).value<std::vector<ZazovoruVoda::LaunchTarget>>()),
              (std::vector<std::string>{"Beta", "Alpha"}));
}

TEST_F(ShortcutsListLoaderToolTest, FailsWhenTheToolIsMissingOrExitsBadlyEvenWithNames)
{
    const std::string missing = (folder / "no-such-tool").string();
    // Two good names followed by status 1: the exit status decides, and the names must not be
    // reported.
    const std::string exitsBadly = tool("printf 'Alpha\\nBeta\\n'; exit 1");
    for (const std::string &path : {missing, exitsBadly}) {
        ShortcutsListLoader loader(runner, path);
        QSignalSpy loaded(&loader, &ShortcutsListLoader::loaded);
        QSignalSpy failed(&loader, &ShortcutsListLoader::failed);
        loader.load();
        ASSERT_TRUE(failed.wait(10000)) << path;
        EXPECT_EQ(loaded.count(), 0) << path;
    }
}

TEST_F(ShortcutsListLoaderToolTest, OnlyTheNewestLoadReportsAndACancelledOneLeavesNoTrace)
{
    // The pause keeps the first run alive while the test calls `load()` again or `cancel()`.
    const std::string path = tool("sleep 0.3; printf 'Alpha\\n'");
    ShortcutsListLoader loader(runner, path);
    QSignalSpy loaded(&loader, &ShortcutsListLoader::loaded);
    loader.load();
    loader.load(); // a retry replaces the first run
    ASSERT_TRUE(loaded.wait(10000));
    // The first run ends too; it must not report a second time.
    QSignalSpy nothing(&loader, &ShortcutsListLoader::loaded);
    // A time-out is the passing result here. One second is ample for a script that sleeps 0.3
    // seconds.
    EXPECT_FALSE(nothing.wait(1000));
    EXPECT_EQ(loaded.count(), 1);

    ShortcutsListLoader cancelled(runner, path);
    QSignalSpy cancelledLoaded(&cancelled, &ShortcutsListLoader::loaded);
    QSignalSpy cancelledFailed(&cancelled, &ShortcutsListLoader::failed);
    cancelled.load();
    cancelled.cancel();
    // Checked before the event loop turns again, so `cancel()` must end the loading state by
    // itself and not when the process ends.
    EXPECT_FALSE(cancelled.isLoading());
    EXPECT_FALSE(cancelledLoaded.wait(1500));
    EXPECT_EQ(cancelledFailed.count(), 0);
}

TEST_F(ShortcutsListLoaderToolTest, AToolThatHangsPastItsTimeOutFails)
{
    // The name is printed before the hang, so output already received must not turn a time-out
    // into a success.
    ShortcutsListLoader loader(runner, tool("printf 'Alpha\\n'; sleep 16"));
    EXPECT_EQ(loader.timeoutSeconds(), 15.0) << "the tool gets fifteen seconds unless told otherwise";
    // The same path with a short time-out, so the run does not wait out the real one.
    loader.setTimeoutSeconds(1);
    QSignalSpy loaded(&loader, &ShortcutsListLoader::loaded);
    QSignalSpy failed(&loader, &ShortcutsListLoader::failed);
    loader.load();
    // The wait gives up after 10 seconds and the script sleeps for 16, so a failure seen here
    // comes from the one-second limit and not from the script ending.
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_EQ(loaded.count(), 0);
}

} // namespace ShortcutsListLoaderTestCases
