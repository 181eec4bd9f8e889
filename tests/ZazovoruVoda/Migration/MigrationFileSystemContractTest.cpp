/*
 * Runs one set of file-system expectations against two implementations of the same interface, so
 * that a fake used elsewhere cannot drift from the real calls. Each part type supplies a factory,
 * and the fixture builds a fresh tree and a fresh implementation for each test. One test covers
 * looking at items and reading them, the other covers changing the tree. Results are checked
 * through `std::filesystem` and `TemporaryFolder` as well as through the interface itself.
 */
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Migration/PosixMigrationFileSystem.h"

#include "Fakes/FaultInjectingMigrationFileSystem.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ZazovoruVodaTests {
namespace {

using ZazovoruVoda::MigrationFileSystem;
using ZazovoruVoda::MigrationItemAttributes;
namespace fs = std::filesystem;

struct PosixMigrationPart
{
    static std::unique_ptr<MigrationFileSystem> make()
    {
        return std::make_unique<ZazovoruVoda::PosixMigrationFileSystem>();
    }
};

/// The fault-injecting calls with no failure set: they must be the Linux calls exactly.
struct FaultInjectingMigrationPart
{
    static std::unique_ptr<MigrationFileSystem> make() { return std::make_unique<FaultInjectingMigrationFileSystem>(); }
};

/// What the one-time migration relies on of its file calls, run on the Linux calls and on the tests' calls over the
/// same temporary tree.
template <class Part> class MigrationFileSystemContractTest : public testing::Test
{
protected:
    void SetUp() override
    {
        files = Part::make();
        folder.write("old/data/launcher.json", "{\"bindings\":[]}");
        folder.write("old/.hidden", "h");
        // The target is relative to the link's own folder, so it resolves inside `old`, and a
        // copied link resolves inside the copy.
        fs::create_symlink("data/launcher.json", folder / "old/link");
    }

    TemporaryFolder folder;
    std::unique_ptr<MigrationFileSystem> files;
};

using MigrationParts = testing::Types<PosixMigrationPart, FaultInjectingMigrationPart>;
TYPED_TEST_SUITE(MigrationFileSystemContractTest, MigrationParts);

TYPED_TEST(MigrationFileSystemContractTest, ItemsAreSeenWithoutFollowingTheirLastLink)
{
    using Type = MigrationItemAttributes::Type;
    // `this->` is required because the fixture is a template base, whose members are not found by
    // unqualified lookup.
    EXPECT_EQ(this->files->attributes(this->folder / "old/link")->type, Type::symbolicLink);
    EXPECT_EQ(this->files->attributes(this->folder / "old/data")->type, Type::directory);
    const auto file = this->files->attributes(this->folder / "old/data/launcher.json");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->type, Type::regularFile);
    // The text written in `SetUp` is 15 bytes: two braces, ten for the quoted key, one colon and
    // two brackets.
    EXPECT_EQ(file->sizeBytes, 15U);
    EXPECT_FALSE(this->files->attributes(this->folder / "old/none").has_value());

    std::vector<std::string> names = this->files->list(this->folder / "old");
    // Sorting keeps the check independent of listing order; the dot in `.hidden` sorts before
    // letters.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "data", "link"}));
    EXPECT_EQ(this->files->read(this->folder / "old/data/launcher.json", 100),
              std::optional<std::string>("{\"bindings\":[]}"));
    // A limit of 3 is below the 15 bytes, so the result must be empty rather than a truncated
    // prefix.
    EXPECT_EQ(this->files->read(this->folder / "old/data/launcher.json", 3), std::nullopt);
    EXPECT_FALSE(this->files->digest(this->folder / "old/link").has_value()) << "a link is never read through";
    EXPECT_EQ(this->files->digest(this->folder / "old/data/launcher.json")->size(), 32U);
    // The expected path is canonicalised too, since the temporary folder may itself be reached
    // through a link.
    EXPECT_EQ(this->files->resolved(this->folder / "old/link"),
              fs::weakly_canonical(this->folder / "old/data/launcher.json"));
}

TYPED_TEST(MigrationFileSystemContractTest, CopiesWritesAndRenamesNeverReplace)
{
    const fs::path copy = this->folder / "new";
    this->files->copyTree(this->folder / "old", copy);
    EXPECT_EQ(TemporaryFolder::read(copy / "data/launcher.json"), "{\"bindings\":[]}");
    EXPECT_TRUE(fs::is_symlink(copy / "link")) << "links are copied as links";
    EXPECT_EQ(this->files->digest(copy / "data/launcher.json"),
              this->files->digest(this->folder / "old/data/launcher.json"));

    this->files->writeAtomically("marker", copy / "marker");
    EXPECT_EQ(TemporaryFolder::read(copy / "marker"), "marker");
    EXPECT_EQ(this->files->attributes(copy / "marker")->permissions, 0600U);
    this->files->createFolder(copy / "made", 0700);
    EXPECT_EQ(this->files->attributes(copy / "made")->permissions, 0700U);
    this->files->setPermissions(copy / "made", 0750);
    EXPECT_EQ(this->files->attributes(copy / "made")->permissions, 0750U);

    // `.hidden` arrived with the copied tree, so the target name is taken. The failed call must
    // leave both files in place: the old content is checked next, and `marker` is renamed again
    // afterwards.
    EXPECT_THROW(this->files->renameExclusively(copy / "marker", copy / ".hidden"), ZazovoruVoda::FileError);
    EXPECT_EQ(TemporaryFolder::read(copy / ".hidden"), "h");
    this->files->renameExclusively(copy / "marker", copy / "renamed");
    EXPECT_FALSE(fs::exists(copy / "marker"));
    this->files->removeTree(copy);
    // Removing a tree that is already gone must succeed without throwing.
    this->files->removeTree(copy);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(fs::exists(this->folder / "old/data/launcher.json"));
}

} // namespace
} // namespace ZazovoruVodaTests
