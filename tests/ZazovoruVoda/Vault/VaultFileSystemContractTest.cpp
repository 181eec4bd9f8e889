#include "ZazovoruVoda/Fixtures/FaultInjectingVaultFileSystem.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Vault/VaultFileSystem.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ZazovoruVodaTests {
namespace {

using ZazovoruVoda::VaultFileSystem;
namespace fs = std::filesystem;

struct PosixVaultPart
{
    static std::unique_ptr<VaultFileSystem> make() { return std::make_unique<ZazovoruVoda::PosixVaultFileSystem>(); }
};

/// The fault-injecting calls with no fault set: they must be the Linux calls exactly.
struct FaultInjectingVaultPart
{
    static std::unique_ptr<VaultFileSystem> make()
    {
        return std::make_unique<ZazovoruVoda::FaultInjectingVaultFileSystem>();
    }
};

/// What the private space's stores rely on of their file calls, run on the Linux calls and on the tests' calls over
/// the same temporary folder.
template <class Part> class VaultFileSystemContractTest : public testing::Test
{
protected:
    void SetUp() override { files = Part::make(); }

    TemporaryFolder folder;
    std::unique_ptr<VaultFileSystem> files;
};

using VaultParts = testing::Types<PosixVaultPart, FaultInjectingVaultPart>;
TYPED_TEST_SUITE(VaultFileSystemContractTest, VaultParts);

TYPED_TEST(VaultFileSystemContractTest, ANewOwnerOnlyFileIsWrittenReadAndListed)
{
    const fs::path store = this->folder / "a/b/store";
    this->files->createFolders(store);
    EXPECT_EQ(fs::status(store).permissions() & fs::perms::all, fs::perms::owner_all);
    const fs::path document = store / "document.json";
    auto file = this->files->createExclusively(document);
    this->files->write(file, "{\"texts\":[]}", document);
    this->files->synchronize(file, document);
    this->files->close(file, document);
    this->files->synchronizeFolder(store);

    EXPECT_EQ(fs::status(document).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    const auto attributes = this->files->attributes(document);
    ASSERT_TRUE(attributes.has_value());
    EXPECT_TRUE(attributes->regularFile);
    EXPECT_EQ(attributes->sizeBytes, 12U);
    EXPECT_EQ(attributes->linkCount, 1U);
    EXPECT_TRUE(attributes->ownedByUser);
    EXPECT_EQ(this->files->read(document, 1024), std::optional<std::string>("{\"texts\":[]}"));
    EXPECT_EQ(this->files->read(document, 4), std::nullopt) << "more than the cap gives none";
    EXPECT_EQ(this->files->list(store), std::vector<std::string>{"document.json"});
    EXPECT_FALSE(this->files->attributes(store / "missing").has_value());
    EXPECT_THROW(this->files->createExclusively(document), ZazovoruVoda::FileError) << "never over a file";
    EXPECT_THROW(this->files->read(store, 1024), ZazovoruVoda::FileError) << "a folder is not read";
}

TYPED_TEST(VaultFileSystemContractTest, ExclusiveNamesNeverReplaceAndPlainRenamesDo)
{
    const fs::path first = this->folder.write("first", "1");
    const fs::path second = this->folder.write("second", "2");
    EXPECT_THROW(this->files->renameExclusively(first, second), ZazovoruVoda::FileError);
    EXPECT_THROW(this->files->link(first, second), ZazovoruVoda::FileError);
    EXPECT_EQ(TemporaryFolder::read(second), "2");

    this->files->link(first, this->folder / "linked");
    EXPECT_EQ(this->files->attributes(first)->linkCount, 2U);
    this->files->remove(this->folder / "linked");
    this->files->renameExclusively(first, this->folder / "third");
    EXPECT_FALSE(fs::exists(first));
    this->files->rename(this->folder / "third", second);
    EXPECT_EQ(TemporaryFolder::read(second), "1");
    fs::permissions(second, fs::perms::all);
    this->files->setOwnerOnly(second);
    EXPECT_EQ(fs::status(second).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TYPED_TEST(VaultFileSystemContractTest, AnExistingFolderIsSetBackToOwnerOnlyAndNoLinkIsFollowed)
{
    const auto permissionsOf = [](const fs::path &path) {
        return fs::symlink_status(path).permissions() & fs::perms::all;
    };
    const struct
    {
        const char *name;
        fs::perms before;
    } widened[] = {
        {"readable by everyone", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec},
        {"writable by the group", fs::perms::owner_all | fs::perms::group_all},
        {"narrower than owner-only", fs::perms::owner_read | fs::perms::owner_exec},
        {"already owner-only", fs::perms::owner_all},
    };
    for (const auto &row : widened) {
        SCOPED_TRACE(row.name);
        const fs::path store = this->folder / "existing";
        fs::create_directories(store);
        fs::permissions(store, row.before);
        this->files->createFolders(store);
        EXPECT_EQ(permissionsOf(store), fs::perms::owner_all);
    }

    // A link standing for the folder, or for a file to be narrowed: refused, and its target keeps its permissions.
    const fs::path elsewhere = this->folder / "elsewhere";
    fs::create_directories(elsewhere);
    fs::permissions(elsewhere, fs::perms::all);
    const fs::path linkedFolder = this->folder / "linked-store";
    fs::create_directory_symlink(elsewhere, linkedFolder);
    EXPECT_THROW(this->files->createFolders(linkedFolder), ZazovoruVoda::FileError);
    EXPECT_EQ(permissionsOf(elsewhere), fs::perms::all);

    const fs::path target = this->folder.write("elsewhere/notes", "shared");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    const fs::path linkedFile = this->folder / "vault.quorvelvault";
    fs::create_symlink(target, linkedFile);
    try {
        this->files->setOwnerOnly(linkedFile);
        ADD_FAILURE() << "a link was narrowed";
    } catch (const ZazovoruVoda::FileError &error) {
        EXPECT_EQ(error.code(), ELOOP);
    }
    EXPECT_EQ(permissionsOf(target), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_THROW(this->files->setOwnerOnly(elsewhere), ZazovoruVoda::FileError) << "a folder is no vault file";
}

} // namespace
} // namespace ZazovoruVodaTests
