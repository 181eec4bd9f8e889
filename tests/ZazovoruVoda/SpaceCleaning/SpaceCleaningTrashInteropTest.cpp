/*
 * Moves one small folder into a Trash inside a temporary folder, by trash-put or by the
 * application's own clean, then restores or purges it and checks that the files on disk and the
 * output of trash-list agree. A test first needs a record in the trashed state, which it then
 * hands to restore or purge together with discardInfo(), the closure that removes the Trash entry.
 * The command-line tools and FreedesktopTrash take their location from the same dataHome(),
 * without which neither side would see the other's items. Where the tools are not installed, the
 * tests are skipped.
 */
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrash.h"
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrashFileOperator.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRestore.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransaction.h"

#include "SpaceCleaningRestoreFixtures.h"
#include "Support/ChildProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

// Restore and purge against the real freedesktop Trash, shared with trash-cli: every command runs with HOME and
// XDG_DATA_HOME inside the test's temporary folder, so the user's own Trash is never touched.

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace fs = std::filesystem;
namespace SpaceCleaningTrashInteropTestCases {

using State = SpaceCleaningRecordState;

namespace {

const SpaceCleaningTransaction::CancellationCheck kNever = [] { return false; };
// An empty optional raises no objection, so the outcome of a test rests on the files and on the
// conflict choice alone.
const SpaceCleaningTransaction::PolicyCheck kAllow = [](const SpaceCleaningCandidate &) {
    return std::optional<std::string>();
};
const SpaceCleaningTransaction::ActivityCheck kIdle = [](const SpaceCleaningCandidate &, const SpaceCleaningURL &) {
    return std::optional<std::string>();
};
// Keys are relative to the item, so "a/cache/sub/two.bin" from the constructor appears here as
// "sub/two.bin". Both lists must change together, or the checks after a restore fail.
const std::map<std::string, std::string> kItemFiles{{"one.bin", "first"}, {"sub/two.bin", "second"}};

class TrashInteropTest : public ::testing::Test
{
protected:
    TrashInteropTest()
    {
        scene.write({{"a/cache/one.bin", "first"}, {"a/cache/sub/two.bin", "second"}, {"a/sibling.txt", "keep"}});
        fs::create_directories(dataHome());
    }

    // GTEST_SKIP returns from the function it stands in, and when that is SetUp the test body does
    // not run either. The two tools checked are the ones the tests pass to trashCli().
    void SetUp() override
    {
        for (const char *tool : {"/usr/bin/trash-put", "/usr/bin/trash-list"})
            if (::access(tool, X_OK) != 0)
                GTEST_SKIP() << tool << " is not installed (Debian package trash-cli)";
    }

    fs::path dataHome() const { return scene.top() / "data"; }
    fs::path item() const { return scene.root() / "a/cache"; }

    FreedesktopTrash trash() const
    {
        // Only the home Trash path is replaced; the other fields stay as current() returned them.
        auto environment = FreedesktopTrashEnvironment::current();
        // The freedesktop rules put the home Trash in "Trash" below XDG_DATA_HOME, so this is the
        // folder the tools use when trashCli() gives them dataHome().
        environment.homeTrashPath = (dataHome() / "Trash").string();
        return FreedesktopTrash(environment);
    }

    /// Runs a trash-cli command in the test's own Trash; returns its standard output.
    std::string trashCli(const std::string &tool, const std::vector<std::string> &arguments = {}) const
    {
        // env sets both variables for the child alone, which leaves the environment of the test
        // process unchanged.
        std::vector<std::string> command{"/usr/bin/env", "HOME=" + scene.top().string(),
                                         "XDG_DATA_HOME=" + dataHome().string(), "/usr/bin/" + tool};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ChildProcess child(command);
        // With its input closed, a tool that asks a question gets end of file instead of waiting
        // for an answer.
        child.closeStdin();
        // Output is drained before the wait, because a child that fills the pipe would block and
        // never exit.
        const std::string output = child.readToEnd();
        const auto exit = child.wait();
        EXPECT_TRUE(exit.exited && exit.code == 0) << tool << " failed";
        return output;
    }

    /// The original paths trash-list shows for this test's folder (other volumes' Trash folders may list other
    /// things, which are left out).
    std::vector<std::string> listed() const
    {
        std::vector<std::string> paths;
        std::istringstream lines(trashCli("trash-list"));
        // The leading space matches the gap before the path in a trash-list line, and `at + 1`
        // steps over it. The closing slash keeps out folders that merely start alike: with a top
        // of "/tmp/t1", the path "/tmp/t10/x" does not match.
        const std::string ours = " " + scene.top().string() + "/";
        for (std::string line; std::getline(lines, line);)
            if (const auto at = line.find(ours); at != std::string::npos)
                paths.push_back(line.substr(at + 1));
        return paths;
    }

    /// Whether trash-list shows an entry for `original`.
    bool lists(const fs::path &original) const
    {
        const auto paths = listed();
        return std::find(paths.begin(), paths.end(), original.string()) != paths.end();
    }

    /// Whether trash-list shows any entry named `name`, wherever it says the item came from.
    bool listsSomethingNamed(const std::string &name) const
    {
        // Only the last component is compared, so an entry that names a wrong folder of origin is
        // found too, provided it lies below scene.top(), since listed() drops the rest.
        for (const auto &path : listed())
            if (fs::path(path).filename() == name)
                return true;
        return false;
    }

    /// Cleans the item to our real Trash, as the application does.
    SpaceCleaningRecord cleanToTrash()
    {
        FreedesktopTrashFileOperator mover(trash());
        const auto record =
            SpaceCleaningTransaction::execute(scene.candidate(item()), Uuid::random(), SpaceCleaningMethod::trash,
                                              false, mover, kNever, kAllow, kIdle, saves.persist());
        // EXPECT lets the record be returned even after a failed clean, so a test that cannot go
        // on without a trashed item has to assert the state itself.
        EXPECT_EQ(record.state, State::trashed) << record.explanation;
        return record;
    }

    SpaceCleaningTransaction::TrashDeparture discardInfo() const
    {
        // The closure owns its Trash object, built when discardInfo() is called, and so does not
        // refer back to the fixture.
        return [trash = trash()](const SpaceCleaningURL &url) { trash.discardInfo(url); };
    }

    CleaningScene scene;
    SaveLog saves;
};

TEST_F(TrashInteropTest, RestoresAnItemThatTrashPutTrashed)
{
    // The record a clean would have written: the candidate and proof taken before the item moved.
    const auto candidate = scene.candidate(item());
    auto record =
        SpaceCleaningRecord::make(Uuid::random(), Uuid::random(), candidate, SpaceCleaningMethod::trash, Date::now());
    // The snapshot reads the item at its original place and therefore has to come before trash-put
    // moves it away.
    record.proof = SpaceCleaningFilesystem::snapshot(candidate.url, candidate.identity, false, 100'000, nullptr).proof;
    trashCli("trash-put", {item().string()});
    ASSERT_FALSE(fs::exists(item()));

    // The Trash is still empty here, so the item keeps its own name, "cache", under files.
    const auto trashedURL = fileURL(dataHome() / "Trash/files/cache");
    const auto entry = trash().entry(trashedURL);
    ASSERT_TRUE(entry.has_value()) << "trash-put's info file is read by our Trash";
    EXPECT_EQ(entry->originalURL.path(), item().string());
    // Location and state are filled in only once the move is confirmed; from here on the record
    // describes a trashed item and can be given to restore.
    record.locationURL = trashedURL;
    record.state = State::trashed;
    ASSERT_TRUE(lists(item())) << "trash-list shows what trash-put trashed";

    const auto result = SpaceCleaningTransaction::restore(record, SpaceCleaningRestoreConflict::skip, kNever, kAllow,
                                                          saves.persist(), discardInfo());
    EXPECT_EQ(result.state, State::restored) << result.explanation;
    EXPECT_EQ(contents(item()), kItemFiles);
    EXPECT_FALSE(lists(item())) << "the restored item is no longer listed";
    // The info folder is read directly as well, because listed() would hide a leftover entry whose
    // path lies outside the scene.
    EXPECT_TRUE(scene.folder().entries("data/Trash/info").empty());
}

TEST_F(TrashInteropTest, ItemWeTrashedAndRestoredLeavesTrashList)
{
    const auto record = cleanToTrash();
    ASSERT_EQ(record.state, State::trashed);
    // Seeing the entry first gives the last check its meaning, as a listing that was empty all
    // along would pass that one too.
    EXPECT_TRUE(listsSomethingNamed("cache"));

    const auto result = SpaceCleaningTransaction::restore(record, SpaceCleaningRestoreConflict::skip, kNever, kAllow,
                                                          saves.persist(), discardInfo());
    EXPECT_EQ(result.state, State::restored) << result.explanation;
    EXPECT_EQ(contents(item()), kItemFiles);
    EXPECT_EQ(TemporaryFolder::read(scene.root() / "a/sibling.txt"), "keep");
    EXPECT_FALSE(listsSomethingNamed("cache"));
}

TEST_F(TrashInteropTest, RestoreUnderANewNameAlsoLeavesTrashList)
{
    const auto record = cleanToTrash();
    // The new file can only be written after the clean has vacated the path. It forces the
    // conflict that `rename` resolves by restoring to "a/cache（已恢复）" and leaving the newcomer
    // alone.
    scene.write({{"a/cache", "a new file in the old place"}});
    const auto result = SpaceCleaningTransaction::restore(record, SpaceCleaningRestoreConflict::rename, kNever, kAllow,
                                                          saves.persist(), discardInfo());
    EXPECT_EQ(result.state, State::restored) << result.explanation;
    EXPECT_EQ(contents(scene.root() / "a/cache（已恢复）"), kItemFiles);
    EXPECT_EQ(TemporaryFolder::read(item()), "a new file in the old place");
    EXPECT_FALSE(listsSomethingNamed("cache"));
}

TEST_F(TrashInteropTest, PurgedItemLeavesTrashListAndTheTrash)
{
    // A second item, trashed by the other program, gives the purge a neighbour that has to survive
    // with both its file and its entry.
    scene.write({{"b/other.txt", "another trashed item"}});
    trashCli("trash-put", {(scene.root() / "b/other.txt").string()});
    const auto record = cleanToTrash();

    const auto result = SpaceCleaningTransaction::purge(record, true, kNever, kAllow, saves.persist(), discardInfo());
    EXPECT_EQ(result.state, State::deleted) << result.explanation;
    EXPECT_EQ(scene.folder().entries("data/Trash/files"), std::vector<std::string>{"other.txt"});
    EXPECT_FALSE(listsSomethingNamed("cache"));
    EXPECT_TRUE(lists(scene.root() / "b/other.txt")) << "the other Trash item keeps its entry";
}

TEST_F(TrashInteropTest, ItemThatStaysInTheTrashKeepsItsEntry)
{
    const auto record = cleanToTrash();
    scene.write({{"a/cache", "occupied"}});
    // With the old place occupied, `skip` leaves the item in the Trash. Its info file must then
    // stay as well, since trash-list would otherwise no longer show an item that is still there.
    const auto result = SpaceCleaningTransaction::restore(record, SpaceCleaningRestoreConflict::skip, kNever, kAllow,
                                                          saves.persist(), discardInfo());
    EXPECT_EQ(result.state, State::trashed);
    EXPECT_TRUE(listsSomethingNamed("cache"));
}

TEST_F(TrashInteropTest, TrashListShowsWhereWeTrashedAnItemFrom)
{
    // The clean moves the item to the Trash from its private isolation folder; the Trash must still name the
    // item's own place, or file managers and trash-restore would send it back into a folder that no longer exists.
    cleanToTrash();
    // Comparing the whole list also catches a second entry for the same item, or one that names
    // another folder of the scene.
    EXPECT_EQ(listed(), std::vector<std::string>{item().string()});
}

} // namespace

} // namespace SpaceCleaningTrashInteropTestCases
