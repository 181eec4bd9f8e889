/*
 * Checks that FreedesktopTrash and other Trash programs understand each other's items, by running
 * the real programs. One test trashes items with our code, then lists and restores them with
 * trash-cli. The other lets trash-put or gio trash an item, finds it through entry(), moves it
 * back and discards its info. Both sides work on the same Trash folder, which ourTrash() and run()
 * must therefore name alike. Where a needed program is not installed, the tests are skipped.
 */
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrash.h"
#include "ZazovoruVoda/SpaceCleaning/fixtures/trash/FreedesktopTrashTestSupport.h"

#include "Support/ChildProcess.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace fs = std::filesystem;

namespace FreedesktopTrashInteropTestCases {

namespace {

/// Other Trash programs (trash-cli, `gio trash`) run against a Trash inside a temporary folder: XDG_DATA_HOME and
/// HOME point there, so the real user's Trash is never read or changed.
class FreedesktopTrashInteropTest : public ::testing::Test
{
protected:
    struct Run
    {
        ChildProcess::Exit exit;
        std::string output;
        std::string error;
    };

    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running. The gio row needs trash-cli
        // too, because listed() calls trash-list.
        if (::access("/usr/bin/trash-list", X_OK) != 0 || ::access("/usr/bin/trash-put", X_OK) != 0)
            GTEST_SKIP() << "trash-cli is not installed (Debian package trash-cli)";
        fs::create_directories(folder / "home");
    }

    FreedesktopTrash ourTrash() const
    {
        // Only the home Trash path is replaced; the other settings stay those of the running
        // process. The path has to be XDG_DATA_HOME from run() plus "/Trash", where the tools
        // look.
        FreedesktopTrashEnvironment environment = FreedesktopTrashEnvironment::current();
        environment.homeTrashPath = (folder / "data/Trash").string();
        return FreedesktopTrash(environment);
    }

    Run run(const std::vector<std::string> &command, const std::string &input = {}) const
    {
        // Going through env sets the variables for the child alone and leaves the test process's
        // own environment as it was. The two encoding settings let names such as 季度报告.txt come out
        // as UTF-8.
        std::vector<std::string> arguments = {"/usr/bin/env", "XDG_DATA_HOME=" + (folder / "data").string(),
                                              "HOME=" + (folder / "home").string(), "LC_ALL=C.UTF-8",
                                              "PYTHONIOENCODING=utf-8"};
        arguments.insert(arguments.end(), command.begin(), command.end());
        ChildProcess child(arguments);
        if (!input.empty())
            child.write(input);
        // With its input closed, a tool that asks for more sees the end of input instead of
        // waiting forever.
        child.closeStdin();
        Run result;
        // Output is read to its end before wait(), since a child blocked on a full pipe would
        // never exit.
        result.output = child.readToEnd();
        result.exit = child.wait();
        result.error = child.standardError();
        return result;
    }

    /// The original paths trash-list shows ("<date> <time> <path>" per line).
    std::vector<std::string> listed() const
    {
        const Run listing = run({"trash-list"});
        // An ASSERT cannot be used here because it returns without a value, and this method
        // returns a list.
        EXPECT_EQ(listing.exit.code, 0) << listing.error;
        std::vector<std::string> paths;
        std::istringstream lines(listing.output);
        std::string line;
        while (std::getline(lines, line)) {
            const std::size_t date = line.find(' ');
            // The path starts after the second blank, so blanks within it survive: "2024-01-02
            // 03:04:05 /w/report final.pdf" gives "/w/report final.pdf". A line with fewer than
            // two blanks is skipped.
            const std::size_t time = date == std::string::npos ? date : line.find(' ', date + 1);
            if (time != std::string::npos)
                paths.push_back(line.substr(time + 1));
        }
        return paths;
    }

    static bool contains(const std::vector<std::string> &list, const fs::path &path)
    {
        return std::find(list.begin(), list.end(), path.string()) != list.end();
    }

    TemporaryFolder folder;
};

TEST_F(FreedesktopTrashInteropTest, ItemsWeTrashAreListedAndRestoredByTrashCli)
{
    // Each item in its own folder: trash-restore picks items by path prefix.
    const std::vector<fs::path> items = {
        folder.write("work/1/report final.pdf", "blank"),
        folder.write("work/2/100%.txt", "percent"),
        folder.write("work/3/季度报告.txt", "chinese"),
        folder.write("work/4/same", "ours"),
    };
    fs::create_directories(folder / "work/Build/obj");
    // Trashed first, so the name "same" is already taken when our code trashes work/4/same.
    const Run theirs = run({"trash-put", folder.write("work/0/same", "theirs").string()});
    ASSERT_EQ(theirs.exit.code, 0) << theirs.error;

    const FreedesktopTrash trash = ourTrash();
    for (const fs::path &item : items)
        trash.moveToTrash(SpaceCleaningURL::fileURL(item.string()));
    trash.moveToTrash(SpaceCleaningURL::fileURL((folder / "work/Build").string()));

    const std::vector<std::string> paths = listed();
    for (const fs::path &item : items)
        EXPECT_TRUE(contains(paths, item)) << item;
    EXPECT_TRUE(contains(paths, folder / "work/Build"));
    EXPECT_TRUE(contains(paths, folder / "work/0/same")) << "the earlier item of the same name is kept";

    for (const fs::path &item : items) {
        // trash-restore asks which item to restore; "0" picks the first, which is the only one
        // under that folder.
        const Run restore = run({"trash-restore", item.parent_path().string()}, "0\n");
        EXPECT_EQ(restore.exit.code, 0) << restore.error;
        EXPECT_TRUE(fs::is_regular_file(item)) << item << "\n" << restore.output << restore.error;
    }
    EXPECT_EQ(TemporaryFolder::read(items[1]), "percent");
    EXPECT_EQ(TemporaryFolder::read(items[2]), "chinese");
    // The content tells our "same" from the other one, which would otherwise pass for it.
    EXPECT_EQ(TemporaryFolder::read(items[3]), "ours");
    const std::vector<std::string> left = listed();
    for (const fs::path &item : items)
        EXPECT_FALSE(contains(left, item)) << item;
}

struct ForeignTool
{
    const char *name;
    // The first element also decides which installed program the test looks for.
    std::vector<std::string> command; // the item's path is appended
};

class FreedesktopTrashForeignItemTest : public FreedesktopTrashInteropTest,
                                        public ::testing::WithParamInterface<ForeignTool>
{
};

TEST_P(FreedesktopTrashForeignItemTest, ItemsAnotherProgramTrashedAreFoundAndTheirInfoDiscardedAfterRestore)
{
    // The name contains a literal "%20" and a plus, so decoding twice, or reading a plus as a
    // blank, would give a different path.
    const fs::path item = folder.write("work/their item %20 +.txt", "content");
    std::vector<std::string> command = GetParam().command;
    if (::access(command.front() == "gio" ? "/usr/bin/gio" : "/usr/bin/trash-put", X_OK) != 0)
        GTEST_SKIP() << command.front() << " is not installed";
    command.push_back(item.string());
    const Run trashed = run(command);
    // An installed gio may still fail without a desktop session, which says nothing about our
    // code.
    if (command.front() == "gio" && trashed.exit.code != 0)
        GTEST_SKIP() << "gio trash does not work without a desktop session here: " << trashed.error;
    ASSERT_EQ(trashed.exit.code, 0) << trashed.error;
    ASSERT_FALSE(isPresent(item));
    ASSERT_TRUE(contains(listed(), item));

    const FreedesktopTrash trash = ourTrash();
    std::optional<FreedesktopTrashEntry> found;
    // The other program chooses the name inside the Trash, so the item is found by its original
    // path instead.
    for (const std::string &name : folder.entries("data/Trash/files")) {
        const SpaceCleaningURL url = SpaceCleaningURL::fileURL((folder / "data/Trash/files" / name).string());
        EXPECT_TRUE(trash.isTrashedItemURL(url));
        if (auto entry = trash.entry(url); entry && entry->originalURL.path() == item.string())
            found = entry;
    }
    ASSERT_TRUE(found.has_value());
    // Only the length is compared, 19 characters, since the time of the run varies.
    EXPECT_EQ(found->deletionDate.size(), std::string("YYYY-MM-DDThh:mm:ss").size()) << found->deletionDate;

    // The item must leave before its info is discarded, as discardInfo refuses while it is still
    // in the Trash.
    fs::rename(found->trashedURL.path(), item);
    trash.discardInfo(found->trashedURL);
    EXPECT_FALSE(contains(listed(), item));
    EXPECT_TRUE(folder.entries("data/Trash/info").empty());
    EXPECT_EQ(TemporaryFolder::read(item), "content");
}

INSTANTIATE_TEST_SUITE_P(Tools, FreedesktopTrashForeignItemTest,
                         ::testing::Values(ForeignTool{"trash_put", {"trash-put"}},
                                           ForeignTool{"gio_trash", {"gio", "trash"}}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

} // namespace FreedesktopTrashInteropTestCases
