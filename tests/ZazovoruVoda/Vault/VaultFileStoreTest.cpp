#include "ZazovoruVoda/Vault/VaultFileStore.h"

#include "ZazovoruVoda/Fixtures/FaultInjectingVaultFileSystem.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"
#include "ZazovoruVoda/Vault/VaultFileSystem.h"

#include "Support/TemporaryFolder.h"
#include "Support/VaultFileSystemRuns.h"
#include "Support/VaultFixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace fs = std::filesystem;

namespace VaultFileStoreTestCases {
namespace {

constexpr const char *kName = "private.quorvelvault";

template <class F> std::optional<VaultFailure::Kind> failureOf(F &&f)
{
    try {
        f();
    } catch (const VaultFailure &failure) {
        return failure.kind();
    }
    return std::nullopt;
}

struct StoreFixture
{
    TemporaryFolder temporary;
    PosixVaultFileSystem fileSystem;
    fs::path folder = temporary / "Workbench/Vault";
    VaultFileStore store{folder / kName, fileSystem};

    void put(const std::string &name, const std::string &bytes) const
    {
        temporary.write(fs::path("Workbench/Vault") / name, bytes);
    }
    std::string get(const std::string &name) const { return TemporaryFolder::read(folder / name); }
    bool has(const std::string &name) const { return fs::exists(folder / name); }
};

std::string restoreCopyName(const std::string &uuid)
{
    return "vault-before-restore-" + uuid + ".quorvelvault";
}

TEST(VaultFileStoreTest, SavingKeepsThePreviousGenerationAndOwnerOnlyModes)
{
    StoreFixture f;
    const std::string first = primaryVault().bytes;
    const std::string second = primaryGeneration("第二份");
    EXPECT_EQ(failureOf([&] { f.store.readVaultData(); }), VaultFailure::Kind::notConfigured);

    EXPECT_FALSE(f.store.write(VaultEnvelope::decode(first), true));
    EXPECT_EQ(f.get(kName), first);
    EXPECT_FALSE(f.has("private.quorvelvault.previous")) << "no previous generation without an earlier save";
    EXPECT_EQ(TemporaryFolder::mode(f.folder), 0700u);
    EXPECT_EQ(TemporaryFolder::mode(f.folder / kName), 0600u);

    f.store.write(VaultEnvelope::decode(second), true);
    f.store.write(VaultEnvelope::decode(primaryGeneration("第三份")), true);
    EXPECT_EQ(f.get("private.quorvelvault.previous"), second);
    EXPECT_EQ(TemporaryFolder::mode(f.folder / "private.quorvelvault.previous"), 0600u);
    EXPECT_EQ(f.store.readVaultData(), primaryGeneration("第三份"));
    EXPECT_EQ(f.temporary.entries("Workbench/Vault"),
              (std::vector<std::string>{"private.quorvelvault", "private.quorvelvault.previous"}));
}

TEST(VaultFileStoreTest, ADamagedVaultFileIsSetAsideInsteadOfRefusingEverySave)
{
    StoreFixture f;
    const std::string previous = primaryVault().bytes;
    f.put(kName, "{\"format\":\"quorvel-encrypted-vault\"");
    f.put("private.quorvelvault.previous", previous);

    const auto setAside = f.store.write(VaultEnvelope::decode(primaryGeneration("保存")), true);
    ASSERT_TRUE(setAside);
    EXPECT_TRUE(setAside->filename().string().starts_with("private.quorvelvault.damaged-"));
    EXPECT_EQ(TemporaryFolder::read(*setAside), "{\"format\":\"quorvel-encrypted-vault\"");
    EXPECT_EQ(f.get("private.quorvelvault.previous"), previous) << "the last good generation stays the previous one";
    EXPECT_EQ(f.store.readVaultData(), primaryGeneration("保存"));
    EXPECT_FALSE(f.store.isVaultFileName(setAside->filename().string()));
    EXPECT_EQ(f.store.vaultFileNames(),
              (std::vector<std::string>{"private.quorvelvault", "private.quorvelvault.previous"}));
}

TEST(VaultFileStoreTest, SizesAreJudgedFromTheFileBeforeReadingIt)
{
    StoreFixture f;
    f.put(kName, "");
    ASSERT_EQ(::truncate((f.folder / kName).c_str(), 24000001), 0);
    EXPECT_EQ(failureOf([&] { f.store.readVaultData(); }), VaultFailure::Kind::tooLarge);
    EXPECT_EQ(failureOf([&] { f.store.readVaultFile(kName); }), VaultFailure::Kind::invalidData);
    ASSERT_EQ(::truncate((f.folder / kName).c_str(), 24000000), 0);
    // At the limit the file is read, and then it is judged as an envelope.
    EXPECT_EQ(failureOf([&] { f.store.readVaultData(); }), VaultFailure::Kind::invalidData);
    fs::create_directory(f.folder / "private.quorvelvault.previous");
    EXPECT_EQ(failureOf([&] { f.store.readVaultFile("private.quorvelvault.previous"); }),
              VaultFailure::Kind::invalidData);
    EXPECT_EQ(failureOf([&] { f.store.readVaultFile("protection.json"); }), VaultFailure::Kind::invalidData);
}

TEST(VaultFileStoreTest, RestoringKeepsACopyOrNeverReplacesAVault)
{
    StoreFixture f;
    const VaultEnvelope backup = otherPasswordVault().vault.envelope;
    EXPECT_FALSE(f.store.restore(backup, true)) << "no vault, so nothing to keep";
    EXPECT_EQ(f.get(kName), backup.encoded());

    const auto first = f.store.restore(primaryVault().vault.envelope, true);
    const auto second = f.store.restore(backup, true);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(TemporaryFolder::read(*first), backup.encoded());
    EXPECT_EQ(TemporaryFolder::read(*second), primaryVault().bytes);
    EXPECT_EQ(TemporaryFolder::mode(*first), 0600u);
    EXPECT_EQ(f.store.vaultFileNames().size(), 3u);

    const std::string before = f.get(kName);
    try {
        f.store.restore(primaryVault().vault.envelope, false);
        ADD_FAILURE() << "replaced an existing vault";
    } catch (const FileError &error) {
        EXPECT_EQ(error.code(), EEXIST);
    }
    EXPECT_EQ(f.get(kName), before);
    for (const auto &name : f.temporary.entries("Workbench/Vault"))
        EXPECT_FALSE(name.starts_with(".quorvel-restore-")) << name;

    StoreFixture empty;
    EXPECT_FALSE(empty.store.restore(backup, false));
    EXPECT_EQ(empty.get(kName), backup.encoded());
    EXPECT_EQ(empty.temporary.entries("Workbench/Vault"), (std::vector<std::string>{kName}));
}

TEST(VaultFileStoreTest, TheExclusiveRenameRefusesAnExistingVaultEitherWay)
{
    using Rename = PosixVaultFileSystem::ExclusiveRename;
    for (const Rename way : {Rename::noReplaceFlag, Rename::linkAndRemove}) {
        SCOPED_TRACE(way == Rename::noReplaceFlag ? "no-replace flag" : "link and removal");
        TemporaryFolder temporary;
        PosixVaultFileSystem fileSystem(way);
        const VaultFileStore store(temporary / "Vault" / kName, fileSystem);
        EXPECT_FALSE(store.restore(otherPasswordVault().vault.envelope, false));
        EXPECT_EQ(temporary.entries("Vault"), (std::vector<std::string>{kName}));
        try {
            store.restore(primaryVault().vault.envelope, false);
            ADD_FAILURE() << "replaced the vault";
        } catch (const FileError &error) {
            EXPECT_EQ(error.code(), EEXIST);
        }
        EXPECT_EQ(TemporaryFolder::read(temporary / "Vault" / kName), otherPasswordVault().bytes);
        EXPECT_EQ(temporary.entries("Vault"), (std::vector<std::string>{kName}));
    }
}

TEST(VaultFileStoreTest, RecognisesTheVaultFileNames)
{
    StoreFixture f;
    const std::pair<std::string, bool> cases[] = {
        {kName, true},
        {"private.quorvelvault.previous", true},
        {restoreCopyName("1E5B7A57-0D3B-4F7B-9C57-2A4C7C0F9A11"), true},
        {restoreCopyName("1e5b7a57-0d3b-4f7b-9c57-2a4c7c0f9a11"), true},
        {"vault-before-restore-.quorvelvault", false},
        {restoreCopyName("not-a-uuid"), false},
        {restoreCopyName("1E5B7A570D3B4F7B9C572A4C7C0F9A11"), false},
        {"private.quorvelvault.password-change", false},
        {"private.quorvelvault.password-change-staging-1E5B7A57-0D3B-4F7B-9C57-2A4C7C0F9A11", false},
        {"private.quorvelvault.damaged-1E5B7A57-0D3B-4F7B-9C57-2A4C7C0F9A11", false},
        {"protection.json", false},
        {"password-hints.json", false},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(f.store.isVaultFileName(name), expected) << name;
}

TEST(VaultFileStoreTest, ListingWithoutTheVaultFileIsNotConfigured)
{
    StoreFixture f;
    f.put("private.quorvelvault.previous", primaryVault().bytes);
    f.put(restoreCopyName("1E5B7A57-0D3B-4F7B-9C57-2A4C7C0F9A11"), primaryVault().bytes);
    EXPECT_EQ(failureOf([&] { f.store.vaultFileNames(); }), VaultFailure::Kind::notConfigured);
    f.put(kName, primaryVault().bytes);
    f.put("notes.txt", "x");
    EXPECT_EQ(f.store.vaultFileNames(),
              (std::vector<std::string>{"private.quorvelvault", "private.quorvelvault.previous",
                                        restoreCopyName("1E5B7A57-0D3B-4F7B-9C57-2A4C7C0F9A11")}));
}

TEST(VaultFileStoreTest, AJournalBesideTheVaultBlocksEveryWriteAndTouchesNothing)
{
    StoreFixture f;
    f.put(kName, primaryVault().bytes);
    f.put("private.quorvelvault.password-change", "{}");
    const auto before = folderFiles(f.folder);
    EXPECT_TRUE(f.store.hasPendingPasswordChange());
    EXPECT_EQ(failureOf([&] { f.store.readVaultData(); }), VaultFailure::Kind::passwordChangePending);
    EXPECT_EQ(failureOf([&] { f.store.write(primaryVault().vault.envelope, true); }),
              VaultFailure::Kind::passwordChangePending);
    EXPECT_EQ(failureOf([&] { f.store.restore(primaryVault().vault.envelope, true); }),
              VaultFailure::Kind::passwordChangePending);
    EXPECT_EQ(failureOf([&] { f.store.restore(primaryVault().vault.envelope, false); }),
              VaultFailure::Kind::passwordChangePending);
    EXPECT_EQ(folderFiles(f.folder), before);
}

// Each write path of the store, from a folder holding the vault file and its previous generation.
struct WritePath
{
    const char *name;
    std::function<void(const VaultFileStore &)> run;
    /// The vault file's bytes once the path completed.
    std::function<std::string()> expectedVault;
    bool startsEmpty = false;
};

const WritePath kWritePaths[] = {
    {"save keeping the previous generation",
     [](const VaultFileStore &store) { store.write(VaultEnvelope::decode(primaryGeneration("新的")), true); },
     [] { return primaryGeneration("新的"); }},
    {"preserving restore",
     [](const VaultFileStore &store) { store.restore(otherPasswordVault().vault.envelope, true); },
     [] { return otherPasswordVault().bytes; }},
    {"restore into an empty space",
     [](const VaultFileStore &store) { store.restore(otherPasswordVault().vault.envelope, false); },
     [] { return otherPasswordVault().bytes; }, true},
};

void prepare(const StoreFixture &f, const WritePath &path)
{
    if (path.startsEmpty)
        return;
    f.put(kName, primaryVault().bytes);
    f.put("private.quorvelvault.previous", primaryGeneration("更早"));
}

/// The folder holds the state before the write or the state after it, whole: every vault file opens, none holds a
/// secret, and a save on top of it works.
void expectOldOrNew(const StoreFixture &f, const WritePath &path, const std::string &context)
{
    const std::string newVault = path.expectedVault();
    if (path.startsEmpty && !f.has(kName)) {
        EXPECT_EQ(failureOf([&] { f.store.readVaultData(); }), VaultFailure::Kind::notConfigured) << context;
    } else {
        const std::string vault = f.store.readVaultData();
        EXPECT_TRUE(vault == primaryVault().bytes || vault == newVault) << context;
        const std::string previous = f.get("private.quorvelvault.previous");
        if (std::string(path.name).starts_with("save")) {
            // The replaced generation becomes the previous one before the vault file changes.
            if (vault == newVault)
                EXPECT_EQ(previous, primaryVault().bytes) << context;
            else
                EXPECT_TRUE(previous == primaryGeneration("更早") || previous == primaryVault().bytes) << context;
        } else if (!path.startsEmpty) {
            EXPECT_EQ(previous, primaryGeneration("更早")) << context;
        }
    }
    if (f.has(kName)) {
        for (const auto &name : f.store.vaultFileNames())
            EXPECT_NO_THROW(f.store.readVaultFile(name)) << context << " " << name;
    }
    EXPECT_EQ(fileHoldingSecrets(f.folder), "") << context;
}

/// The number of file-system steps `path` takes from its starting state.
std::size_t stepsOf(const WritePath &path)
{
    StoreFixture f;
    prepare(f, path);
    FaultInjectingVaultFileSystem counting;
    path.run(VaultFileStore(f.store.url(), counting));
    return counting.steps();
}

TEST(VaultFileStoreTest, AFailureAtAnyStepLeavesTheOldOrTheNewStateWithItsErrno)
{
    for (const WritePath &path : kWritePaths) {
        path.expectedVault();
        const std::size_t steps = stepsOf(path);
        for (const int code : {ENOSPC, EIO}) {
            for (std::size_t step = 0; step < steps; ++step) {
                const std::string context =
                    std::string(path.name) + ", " + std::strerror(code) + " at step " + std::to_string(step);
                StoreFixture f;
                prepare(f, path);
                FaultInjectingVaultFileSystem faulty;
                faulty.failWith = FaultInjectingVaultFileSystem::failingStep(step, code);
                const VaultFileStore store(f.store.url(), faulty);
                try {
                    path.run(store);
                    // Only the clean-up of a temporary that is already gone ignores a failure.
                    EXPECT_EQ(f.store.readVaultData(), path.expectedVault()) << context;
                    continue;
                } catch (const FileError &error) {
                    EXPECT_EQ(error.code(), code) << context << " (" << faulty.log.at(step) << ")";
                }
                for (const auto &name : f.temporary.entries("Workbench/Vault"))
                    EXPECT_FALSE(name.starts_with(".quorvel-")) << context << " left " << name;
                expectOldOrNew(f, path, context);
            }
        }
    }
}

TEST(VaultFileStoreTest, AKillAtAnyStepLeavesTheOldOrTheNewState)
{
    for (const WritePath &path : kWritePaths) {
        path.expectedVault();
        primaryGeneration("更早");
        primaryGeneration("之后");
        for (std::size_t step = 0;; ++step) {
            const std::string context = std::string(path.name) + ", killed at its change " + std::to_string(step);
            StoreFixture f;
            prepare(f, path);
            const StepRun run = runKilledAtStep(step, [&](FaultInjectingVaultFileSystem &fileSystem) {
                path.run(VaultFileStore(f.store.url(), fileSystem));
            });
            ASSERT_NE(run, StepRun::failed) << context;
            if (run == StepRun::completed) {
                EXPECT_EQ(f.store.readVaultData(), path.expectedVault()) << context;
                EXPECT_GT(step, 3u) << "the path made fewer changes than expected";
                break;
            }
            expectOldOrNew(f, path, context);
            // Whatever the kill left behind, the next save goes through.
            f.store.write(VaultEnvelope::decode(primaryGeneration("之后")), true);
            EXPECT_EQ(f.store.readVaultData(), primaryGeneration("之后")) << context;
        }
    }
}

TEST(VaultFileStoreTest, AFailingSaveNamesTheVaultFileNeverItsTemporary)
{
    struct Case
    {
        const char *name;
        const char *operation;
        int code;
    };
    const Case cases[] = {
        {"the temporary cannot be made", "createExclusively", EACCES},
        {"the disk is full", "write", ENOSPC},
        {"the flush fails", "synchronize", EIO},
        {"the close fails", "close", EIO},
        {"the rename fails", "rename", EXDEV},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder temporary;
        FaultInjectingVaultFileSystem fileSystem;
        const fs::path folder = temporary / "Workbench/Vault";
        const VaultFileStore store(folder / kName, fileSystem);
        store.write(VaultEnvelope::decode(primaryVault().bytes), true);
        fileSystem.failWith = [&](std::size_t, const std::string &operation, const std::string &) {
            return operation == c.operation ? c.code : 0;
        };
        std::string message;
        try {
            store.write(VaultEnvelope::decode(primaryGeneration("第二份")), false);
        } catch (const FileError &error) {
            message = error.what();
            EXPECT_EQ(error.path().filename().string(), kName);
            EXPECT_EQ(error.code(), c.code);
        }
        EXPECT_NE(message.find(kName), std::string::npos) << message;
        EXPECT_EQ(message.find(".quorvel-save-"), std::string::npos) << message;
        fileSystem.failWith = nullptr;
        EXPECT_EQ(store.readVaultData(), primaryVault().bytes);
    }
}

TEST(VaultFileStoreTest, APasswordChangeRemovesTheTemporariesAKilledSaveLeftUnderTheOldPassword)
{
    StoreFixture f;
    f.put(kName, primaryVault().bytes);
    const VaultPasswordChange change =
        f.store.preparePasswordChange(primaryVault().password, "新的密码 horse 9", VaultKeyCost::floors());
    // A save killed after its flush: a whole envelope that the old password opens.
    const std::string leftover = ".quorvel-save-" + Uuid::random().text();
    const std::string restoreLeftover = ".quorvel-restore-" + Uuid::random().text();
    f.put(leftover, primaryGeneration("被中断的保存"));
    f.put(restoreLeftover, primaryVault().bytes);
    f.store.commitPasswordChange(change);
    EXPECT_FALSE(f.has(leftover));
    EXPECT_FALSE(f.has(restoreLeftover));
    EXPECT_EQ(f.temporary.entries("Workbench/Vault"), (std::vector<std::string>{kName}));
}

} // namespace
} // namespace VaultFileStoreTestCases
