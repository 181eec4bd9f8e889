#include "ZazovoruVoda/Vault/VaultPasswordChange.h"

#include "ZazovoruVoda/Fixtures/FaultInjectingVaultFileSystem.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Vault/VaultCryptography.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"
#include "ZazovoruVoda/Vault/VaultFileStore.h"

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

namespace VaultPasswordChangeTestCases {
namespace {

constexpr const char *kName = "private.quorvelvault";
constexpr const char *kJournal = "private.quorvelvault.password-change";
const std::string kSamePasswordCopy = "vault-before-restore-1E5B7A57-0D3B-4F7B-9C57-2A4C7C0F9A11.quorvelvault";
const std::string kOtherPasswordCopy = "vault-before-restore-7C0F9A11-2A4C-4F7B-9C57-0D3B1E5B7A57.quorvelvault";
const std::string kNewPassword = "新的密码 correct";

template <class F> std::optional<VaultFailure::Kind> failureOf(F &&f)
{
    try {
        f();
    } catch (const VaultFailure &failure) {
        return failure.kind();
    }
    return std::nullopt;
}

/// The vault, its previous generation, a restore copy under the same password and one under an older password.
std::map<std::string, std::string> startingFiles()
{
    return {
        {kName, primaryVault().bytes},
        {std::string(kName) + ".previous", primaryGeneration("上一代")},
        {kSamePasswordCopy, primaryGeneration("恢复前")},
        {kOtherPasswordCopy, otherPasswordVault().bytes},
    };
}

struct JournalFixture
{
    TemporaryFolder temporary;
    PosixVaultFileSystem fileSystem;
    fs::path folder = temporary / "Vault";
    VaultFileStore store{folder / kName, fileSystem};

    JournalFixture()
    {
        for (const auto &[name, bytes] : startingFiles())
            put(name, bytes);
    }
    void put(const std::string &name, const std::string &bytes) const
    {
        temporary.write(fs::path("Vault") / name, bytes);
    }
};

/// Prepared once: it reads the files (which every fixture starts with) and costs three key derivations.
const VaultPasswordChange &preparedChange()
{
    static const VaultPasswordChange change = [] {
        JournalFixture f;
        return f.store.preparePasswordChange(primaryVault().password, kNewPassword, VaultKeyCost::floors());
    }();
    return change;
}

const VaultKey &newKey()
{
    static const VaultKey key = VaultCryptography::deriveKey(
        kNewPassword, VaultKeyDerivation::argon2id(preparedChange().replacementSalt(), VaultKeyCost::floors()));
    return key;
}

std::map<std::string, std::string> finalFiles()
{
    std::map<std::string, std::string> files;
    for (const auto &target : preparedChange().targets)
        files[target.name] = target.replacement ? *target.replacement : startingFiles().at(target.name);
    return files;
}

/// Only the vault files: the journal and staging files are checked apart.
std::map<std::string, std::string> vaultFiles(const JournalFixture &f)
{
    std::map<std::string, std::string> files;
    for (const auto &name : f.temporary.entries("Vault"))
        if (f.store.isVaultFileName(name))
            files[name] = TemporaryFolder::read(f.folder / name);
    return files;
}

TEST(VaultPasswordChangeTest, ReSealsEveryCopyTheOldPasswordOpensAndKeepsTheOthers)
{
    const VaultPasswordChange &change = preparedChange();
    ASSERT_EQ(change.targets.size(), 4u);
    EXPECT_EQ(change.targets[0].name, std::string(kName));
    EXPECT_EQ(change.targets[1].name, std::string(kName) + ".previous");
    EXPECT_EQ(change.targets[2].name, kSamePasswordCopy);
    EXPECT_EQ(change.targets[3].name, kOtherPasswordCopy);
    EXPECT_FALSE(change.targets[3].replacement);
    const std::string journal = change.encode();
    EXPECT_EQ(Json::parse(journal)["targets"][3].count("replacement"), 0u);
    EXPECT_EQ(VaultPasswordChange::decode(journal), change);

    JournalFixture f;
    const VaultPasswordChangeResult result = f.store.commitPasswordChange(change);
    EXPECT_EQ(result, (VaultPasswordChangeResult{2, {kOtherPasswordCopy}}));
    EXPECT_EQ(folderFiles(f.folder), finalFiles()) << "no journal and no staging file stays";
    EXPECT_EQ(TemporaryFolder::read(f.folder / kOtherPasswordCopy), otherPasswordVault().bytes);
    for (const std::string &name :
         {std::string(kName), std::string(kName) + ".previous", std::string(kSamePasswordCopy)}) {
        const UnlockedVault opened = VaultCryptography::openData(TemporaryFolder::read(f.folder / name), newKey());
        EXPECT_EQ(opened.envelope.salt, change.replacementSalt()) << name;
        EXPECT_EQ(TemporaryFolder::mode(f.folder / name), 0600u) << name;
    }
    EXPECT_EQ(VaultCryptography::openData(TemporaryFolder::read(f.folder / kName), newKey()).contents,
              primaryVault().vault.contents);
    EXPECT_FALSE(f.store.resumePendingPasswordChange());
    EXPECT_EQ(fileHoldingSecrets(f.folder), "");
}

TEST(VaultPasswordChangeTest, VersionOneFilesAndCopiesOfOtherHeadersComeOutAsVersionTwoUnderTheNewPassword)
{
    // A version-1 vault, a version-1 copy of it and a version-2 copy under the same password but a header of its
    // own: each is opened with the key of its own header, and all come out at version 2 under the new one.
    const auto &older = pbkdf2Vault();
    ASSERT_EQ(older.password, primaryVault().password);
    const std::string olderCopy =
        VaultCryptography::seal(markedContents("第一版的副本"), older.vault.key, older.vault.envelope.derivation())
            .encoded();
    JournalFixture f;
    f.put(kName, older.bytes);
    f.put(std::string(kName) + ".previous", olderCopy);
    f.put(kSamePasswordCopy, primaryVault().bytes);
    const VaultKeyCost cost{98304, 3, 2};
    const VaultPasswordChange change = f.store.preparePasswordChange(older.password, kNewPassword, cost);
    ASSERT_EQ(change.targets.size(), 4u);
    const VaultKey key =
        VaultCryptography::deriveKey(kNewPassword, VaultKeyDerivation::argon2id(change.replacementSalt(), cost));
    const VaultContents expected[] = {older.vault.contents, markedContents("第一版的副本"),
                                      primaryVault().vault.contents};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(change.targets[i].name);
        ASSERT_TRUE(change.targets[i].replacement);
        const UnlockedVault opened = VaultCryptography::openData(*change.targets[i].replacement, key);
        EXPECT_EQ(opened.envelope.version, 2);
        EXPECT_EQ(opened.envelope.cost, cost);
        EXPECT_EQ(opened.contents.documents, expected[i].documents);
    }
    EXPECT_FALSE(change.targets[3].replacement);
}

TEST(VaultPasswordChangeTest, RefusesBeforeReadingWhatCannotChange)
{
    JournalFixture f;
    FaultInjectingVaultFileSystem counting;
    const VaultFileStore store(f.store.url(), counting);
    EXPECT_EQ(failureOf([&] { store.preparePasswordChange("same password", "same password", VaultKeyCost::floors()); }),
              VaultFailure::Kind::unchangedPassword);
    EXPECT_EQ(counting.log, (std::vector<std::string>{"attributes private.quorvelvault.password-change"}));
    counting.log.clear();
    EXPECT_EQ(failureOf([&] { store.preparePasswordChange("same password", "7 chars", VaultKeyCost::floors()); }),
              VaultFailure::Kind::weakPassword);
    EXPECT_EQ(counting.log, (std::vector<std::string>{"attributes private.quorvelvault.password-change"}))
        << "a new password under the minimum reads no file and derives no key";

    f.put(kJournal, "{}");
    const auto before = folderFiles(f.folder);
    EXPECT_EQ(failureOf([&] { f.store.commitPasswordChange(preparedChange()); }),
              VaultFailure::Kind::passwordChangePending);
    EXPECT_EQ(failureOf([&] { f.store.preparePasswordChange("a", "b", VaultKeyCost::floors()); }),
              VaultFailure::Kind::passwordChangePending);
    EXPECT_EQ(folderFiles(f.folder), before);
}

TEST(VaultPasswordChangeTest, ACopyAddedAfterPreparationStopsTheCommitBeforeAnyWrite)
{
    JournalFixture f;
    f.put("vault-before-restore-2A4C7C0F-9A11-4F7B-9C57-1E5B7A570D3B.quorvelvault", primaryVault().bytes);
    const auto before = folderFiles(f.folder);
    EXPECT_EQ(failureOf([&] { f.store.commitPasswordChange(preparedChange()); }),
              VaultFailure::Kind::passwordChangeSourceChanged);
    EXPECT_EQ(folderFiles(f.folder), before) << "no journal, nothing replaced";

    JournalFixture changed;
    changed.put(std::string(kName) + ".previous", primaryGeneration("别处改过"));
    EXPECT_EQ(failureOf([&] { changed.store.commitPasswordChange(preparedChange()); }),
              VaultFailure::Kind::passwordChangeSourceChanged);
    EXPECT_FALSE(changed.store.hasPendingPasswordChange());
}

TEST(VaultPasswordChangeTest, AJournalThatAppearsJustBeforeTheLinkWinsAndNothingIsReplaced)
{
    JournalFixture f;
    FaultInjectingVaultFileSystem racing;
    racing.before = [&](std::size_t, const std::string &operation, const std::string &name) {
        if (operation == "link" && name == kJournal)
            f.put(kJournal, "another change");
    };
    EXPECT_EQ(failureOf([&] { VaultFileStore(f.store.url(), racing).commitPasswordChange(preparedChange()); }),
              VaultFailure::Kind::passwordChangePending);
    EXPECT_EQ(TemporaryFolder::read(f.folder / kJournal), "another change");
    EXPECT_EQ(vaultFiles(f), startingFiles());
    for (const auto &name : f.temporary.entries("Vault"))
        EXPECT_EQ(name.find("-staging-"), std::string::npos) << name;
}

struct JournalCase
{
    const char *name;
    std::function<void(VaultPasswordChange &)> change;
    VaultFailure::Kind failure;
    /// Also written as the journal on disk, for recovery to refuse (the large rows are checked in memory only).
    bool onDisk = true;
};

const JournalCase kJournalCases[] = {
    {"schema 2", [](VaultPasswordChange &c) { c.schema = 2; }, VaultFailure::Kind::invalidData},
    {"another vault's name", [](VaultPasswordChange &c) { c.vaultName = "other.quorvelvault"; },
     VaultFailure::Kind::invalidData},
    {"no targets", [](VaultPasswordChange &c) { c.targets.clear(); }, VaultFailure::Kind::invalidData},
    {"a name twice", [](VaultPasswordChange &c) { c.targets[1].name = c.targets[2].name; },
     VaultFailure::Kind::invalidData},
    {"the vault without a replacement", [](VaultPasswordChange &c) { c.targets[0].replacement.reset(); },
     VaultFailure::Kind::invalidData},
    {"a name that is no vault file's", [](VaultPasswordChange &c) { c.targets[1].name = "protection.json"; },
     VaultFailure::Kind::invalidData},
    {"a 31-byte digest", [](VaultPasswordChange &c) { c.targets[2].originalDigest.pop_back(); },
     VaultFailure::Kind::invalidData},
    {"a replacement that is no envelope", [](VaultPasswordChange &c) { c.targets[1].replacement = "{}"; },
     VaultFailure::Kind::invalidData},
    {"a replacement over 24,000,000 bytes",
     [](VaultPasswordChange &c) { c.targets[1].replacement = std::string(24000001, ' '); },
     VaultFailure::Kind::tooLarge, false},
    {"1001 targets",
     [](VaultPasswordChange &c) {
         while (c.targets.size() <= 1000) {
             auto copy = c.targets[3];
             copy.name = "vault-before-restore-" + Uuid::random().text() + ".quorvelvault";
             c.targets.push_back(copy);
         }
     },
     VaultFailure::Kind::invalidData, false},
};

TEST(VaultPasswordChangeTest, AJournalThatBreaksARuleIsRefused)
{
    JournalFixture f;
    for (const JournalCase &c : kJournalCases) {
        SCOPED_TRACE(c.name);
        VaultPasswordChange change = preparedChange();
        c.change(change);
        EXPECT_EQ(failureOf([&] { f.store.validate(change); }), c.failure);
        if (!c.onDisk)
            continue;
        // A journal on disk that breaks it stops recovery and changes nothing.
        f.put(kJournal, change.encode());
        EXPECT_EQ(failureOf([&] { f.store.resumePendingPasswordChange(); }), c.failure);
        EXPECT_EQ(vaultFiles(f), startingFiles());
    }
    VaultPasswordChange withoutVault = preparedChange();
    withoutVault.targets.erase(withoutVault.targets.begin());
    EXPECT_EQ(failureOf([&] { withoutVault.replacementSalt(); }), VaultFailure::Kind::invalidData);
}

TEST(VaultPasswordChangeTest, StaleStagingFilesGoUnlessTheyAreNotTheirs)
{
    JournalFixture f;
    const std::string prefix = std::string(kJournal) + "-staging-";
    f.put(prefix + "1E5B7A57-0D3B-4F7B-9C57-2A4C7C0F9A11", "half a journal");
    f.put(prefix + "keep-me", "not ours");
    EXPECT_FALSE(f.store.resumePendingPasswordChange());
    EXPECT_FALSE(fs::exists(f.folder / (prefix + "1E5B7A57-0D3B-4F7B-9C57-2A4C7C0F9A11")));
    EXPECT_TRUE(fs::exists(f.folder / (prefix + "keep-me")));

    fs::create_directory(f.folder / (prefix + "2A4C7C0F-9A11-4F7B-9C57-1E5B7A570D3B"));
    EXPECT_EQ(failureOf([&] { f.store.resumePendingPasswordChange(); }), VaultFailure::Kind::invalidData);
}

TEST(VaultPasswordChangeTest, AJournalLargerThanTheLimitIsRefusedByItsSize)
{
    JournalFixture f;
    f.put(kJournal, "");
    ASSERT_EQ(::truncate((f.folder / kJournal).c_str(), 256000001), 0);
    EXPECT_EQ(failureOf([&] { f.store.resumePendingPasswordChange(); }), VaultFailure::Kind::invalidData);
    EXPECT_EQ(vaultFiles(f), startingFiles());
}

/// After an interrupted commit and a recovery, the files are all as they were (the journal never made it to disk)
/// or all changed; no journal or staging file stays and no file holds a secret.
void expectAllOldOrAllNew(const JournalFixture &f, const std::string &context)
{
    const auto files = folderFiles(f.folder);
    EXPECT_TRUE(files == startingFiles() || files == finalFiles()) << context;
    EXPECT_EQ(fileHoldingSecrets(f.folder), "") << context;
}

std::size_t commitSteps()
{
    JournalFixture f;
    FaultInjectingVaultFileSystem counting;
    VaultFileStore(f.store.url(), counting).commitPasswordChange(preparedChange());
    return counting.steps();
}

TEST(VaultPasswordChangeTest, AFailureAtAnyStepOfTheCommitRollsForwardOrChangesNothing)
{
    preparedChange();
    finalFiles();
    const std::size_t steps = commitSteps();
    for (const int code : {ENOSPC, EIO}) {
        for (std::size_t step = 0; step < steps; ++step) {
            const std::string context = std::string(std::strerror(code)) + " at step " + std::to_string(step);
            JournalFixture f;
            FaultInjectingVaultFileSystem faulty;
            faulty.failWith = FaultInjectingVaultFileSystem::failingStep(step, code);
            try {
                VaultFileStore(f.store.url(), faulty).commitPasswordChange(preparedChange());
            } catch (const FileError &error) {
                EXPECT_EQ(error.code(), code) << context << " (" << faulty.log.at(step) << ")";
            }
            if (f.store.hasPendingPasswordChange()) {
                // Decided: every save is refused until the change completes, which the next recovery does.
                EXPECT_EQ(failureOf([&] { f.store.readVaultData(); }), VaultFailure::Kind::passwordChangePending);
                ASSERT_TRUE(f.store.resumePendingPasswordChange()) << context;
            } else {
                // What the next start does: a staging file left by a failed removal goes.
                EXPECT_FALSE(f.store.resumePendingPasswordChange()) << context;
            }
            expectAllOldOrAllNew(f, context);
        }
    }
}

/// Every file holds its old content or already its replacement: the state a roll-forward can start from.
void expectEachFileOldOrReplaced(const JournalFixture &f, const std::string &context)
{
    for (const auto &target : preparedChange().targets) {
        const std::string bytes = TemporaryFolder::read(f.folder / target.name);
        EXPECT_TRUE(bytes == startingFiles().at(target.name) || (target.replacement && bytes == *target.replacement))
            << context << ": " << target.name;
    }
}

TEST(VaultPasswordChangeTest, AKillAtAnyStepOfTheCommitOrOfItsRecoveryEndsAllOldOrAllNew)
{
    preparedChange();
    finalFiles();
    std::size_t killedAfterTheJournal = 0;
    for (std::size_t step = 0;; ++step) {
        const std::string context = "commit killed at its change " + std::to_string(step);
        JournalFixture f;
        const StepRun run = runKilledAtStep(step, [&](FaultInjectingVaultFileSystem &fileSystem) {
            VaultFileStore(f.store.url(), fileSystem).commitPasswordChange(preparedChange());
        });
        ASSERT_NE(run, StepRun::failed) << context;
        if (run == StepRun::completed) {
            EXPECT_EQ(folderFiles(f.folder), finalFiles());
            break;
        }
        if (f.store.hasPendingPasswordChange()) {
            expectEachFileOldOrReplaced(f, context);
            EXPECT_EQ(failureOf([&] { f.store.write(primaryVault().vault.envelope, true); }),
                      VaultFailure::Kind::passwordChangePending);
            // From the first state with the journal in place, the recovery itself is killed at each of its
            // changes in turn, each run going on from where the last one was stopped.
            if (killedAfterTheJournal++ == 0) {
                for (std::size_t recoveryStep = 0;; ++recoveryStep) {
                    const StepRun recovery = runKilledAtStep(recoveryStep, [&](FaultInjectingVaultFileSystem &fs) {
                        VaultFileStore(f.store.url(), fs).resumePendingPasswordChange();
                    });
                    ASSERT_NE(recovery, StepRun::failed) << context << ", recovery change " << recoveryStep;
                    if (recovery == StepRun::completed || !f.store.hasPendingPasswordChange())
                        break;
                    expectEachFileOldOrReplaced(f, context + ", recovery change " + std::to_string(recoveryStep));
                }
            }
        }
        f.store.resumePendingPasswordChange();
        expectAllOldOrAllNew(f, context);
        EXPECT_FALSE(f.store.resumePendingPasswordChange()) << context;
    }
    EXPECT_GT(killedAfterTheJournal, 3u) << "the kills never reached the applying of the journal";
}

} // namespace
} // namespace VaultPasswordChangeTestCases
