/*
 * Runs one set of tests against two Trash movers, the production one and the fixture, through
 * their common interface. A part type builds the mover over a temporary home, and the test class
 * prepares a Trash already in use before handing control to a test. Tests move items by URL and
 * follow the returned URL to the new place, or compare the whole tree before and after a refusal.
 * A change in behaviour has to be made in both movers, or one of the two runs fails.
 */
#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrash.h"
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrashFileOperator.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemFailure.h"
#include "ZazovoruVoda/SpaceCleaning/fixtures/trash/FreedesktopTrashTestSupport.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace ZazovoruVodaTests {
namespace {

using ZazovoruVoda::SpaceCleaningFileOperating;
using ZazovoruVoda::SpaceCleaningURL;
namespace fs = std::filesystem;

/// The Trash of a temporary home: "<home>/data/Trash", its items in "files".
struct RealTrashPart
{
    static std::unique_ptr<SpaceCleaningFileOperating> make(const fs::path &home)
    {
        return std::make_unique<ZazovoruVoda::FreedesktopTrashFileOperator>(
            ZazovoruVoda::FreedesktopTrash(trashEnvironment(home)));
    }
};

/// The fixture Trash over the same home, its items in the same "files" folder.
struct FakeTrashPart
{
    static std::unique_ptr<SpaceCleaningFileOperating> make(const fs::path &home)
    {
        return std::make_unique<ZazovoruVoda::FakeSpaceCleaningFileOperator>(home, home / "data/Trash/files");
    }
};

/// What the cleaning transactions rely on of any Trash mover, run on the production Trash and on the fixture Trash
/// alike: a fixture that passes here behaves as the Trash it stands for.
template <class Part> class SpaceCleaningFileOperatingContractTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A Trash in use: both its folders exist, one item lies in it.
        home.write("data/Trash/files/already", "in the Trash");
        fs::create_directories(home / "data/Trash/info");
        // Created last, so the mover finds the Trash folders already in place.
        mover = Part::make(home.path());
    }

    /// Every path below the home with its contents, to show that a refusal changed nothing.
    std::set<std::string> tree() const
    {
        // Regular files appear as "path=content" and the rest as the bare path, so a changed byte
        // shows up as well as a missing or added entry. The set makes the order of iteration
        // irrelevant.
        std::set<std::string> entries;
        for (const auto &entry : fs::recursive_directory_iterator(home.path())) {
            const std::string relative = fs::relative(entry.path(), home.path()).string();
            entries.insert(entry.is_regular_file() ? relative + "=" + TemporaryFolder::read(entry.path()) : relative);
        }
        return entries;
    }

    TemporaryFolder home;
    // Declared after home and therefore destroyed first, while the folder it works on still
    // exists.
    std::unique_ptr<SpaceCleaningFileOperating> mover;
};

using TrashParts = testing::Types<RealTrashPart, FakeTrashPart>;
// Instantiates every test of the suite once per part. The members of the test class then depend on
// the type parameter, which is why the tests reach them through this->.
TYPED_TEST_SUITE(SpaceCleaningFileOperatingContractTest, TrashParts);

TYPED_TEST(SpaceCleaningFileOperatingContractTest, AFileAndAFolderLeaveTheirPlaceForTheTrashWhole)
{
    const fs::path file = this->home.write("work/report.log", "log");
    this->home.write("work/cache/entry", "entry");
    const fs::path folder = this->home / "work/cache";

    const fs::path movedFile = this->mover->moveToTrash(SpaceCleaningURL::fileURL(file.string())).path().str();
    const fs::path movedFolder =
        this->mover->moveToTrash(SpaceCleaningURL::fileURL(folder.string(), true)).path().str();

    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(TemporaryFolder::read(movedFile), "log");
    EXPECT_TRUE(fs::is_directory(movedFolder));
    EXPECT_EQ(TemporaryFolder::read(movedFolder / "entry"), "entry");
    // Both items must lie directly in "files", not in a subfolder. The two sides are normalised
    // because the same folder may be spelled differently.
    for (const fs::path &moved : {movedFile, movedFolder})
        EXPECT_EQ(moved.lexically_normal().parent_path(), (this->home / "data/Trash/files").lexically_normal());
}

TYPED_TEST(SpaceCleaningFileOperatingContractTest, TwoItemsOfOneNameBothArriveUnderDistinctNames)
{
    const fs::path first = this->home.write("a/notes.txt", "first");
    const fs::path second = this->home.write("b/notes.txt", "second");

    const fs::path movedFirst = this->mover->moveToTrash(SpaceCleaningURL::fileURL(first.string())).path().str();
    const fs::path movedSecond = this->mover->moveToTrash(SpaceCleaningURL::fileURL(second.string())).path().str();

    // Only the difference between the names is fixed, not how a mover forms the second one.
    EXPECT_NE(movedFirst, movedSecond);
    EXPECT_EQ(TemporaryFolder::read(movedFirst), "first");
    EXPECT_EQ(TemporaryFolder::read(movedSecond), "second");
    // The item that lay in the Trash beforehand must not be overwritten by the arrivals.
    EXPECT_EQ(TemporaryFolder::read(this->home / "data/Trash/files/already"), "in the Trash");
}

TYPED_TEST(SpaceCleaningFileOperatingContractTest, WhatCannotBeTrashedIsRefusedAndNothingChanges)
{
    this->home.write("work/file", "x");
    struct Refusal
    {
        const char *name;
        std::string path; // relative to the home folder
    };
    // The reasons differ: some paths lead to nothing, some would move the Trash or its content
    // into itself, and the two with dots name the existing "work/file" but are refused for their
    // spelling.
    const Refusal refusals[] = {
        {"a missing item", "work/none"},          {"a path below a regular file", "work/file/below"},
        {"the Trash itself", "data/Trash/files"}, {"an item already in the Trash", "data/Trash/files/already"},
        {"a folder holding the Trash", "data"},   {"a dot-dot component", "work/../work/file"},
        {"a dot component", "work/./file"},
    };
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // Taken anew for each row, so a row that changes the tree is reported under its own name.
        const std::set<std::string> before = this->tree();
        // Joined as plain text, which leaves the "." and ".." components as written.
        const std::string path = this->home.path().string() + "/" + refusal.path;
        EXPECT_THROW(this->mover->moveToTrash(SpaceCleaningURL::fileURL(path)),
                     ZazovoruVoda::SpaceCleaningFilesystem::Failure);
        EXPECT_EQ(this->tree(), before);
    }
    // Stands outside the table because the rows are paths below the home folder.
    EXPECT_THROW(this->mover->moveToTrash(*SpaceCleaningURL::parse("https://example.com/x")),
                 ZazovoruVoda::SpaceCleaningFilesystem::Failure)
        << "a place that is no local file";
}

} // namespace
} // namespace ZazovoruVodaTests
