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

} // namespace
} // namespace ZazovoruVodaTests
