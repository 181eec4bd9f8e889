// The private space's model writes its files through a file system that ends the process at any step or fails a
// step with ENOSPC or EIO: the save, the restore, the lock preferences and the hints. Each run forks the test with
// the model already unlocked (a key derivation is costly) and runs one write in the child; the parent then opens a
// new model over the folder, which must see exactly the state before or after the write, and no file may hold
// plaintext or a key. A password change cut short is finished by the next model at its start.
#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Fixtures/HandVaultSchedule.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Fixtures/VaultEnvironmentOnThisMachine.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Vault/SharedTestVault.h"
#include "QuorvelDarireri/Vault/VaultModel.h"

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"

#include "Support/VaultFileSystemRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

using namespace QuorvelDarireri;

namespace VaultModelWritePathsTestCases {

namespace {

using QuorvelDarireri::TestSupport::processUntil;
using QuorvelDarireriTests::FakeFileChooser;
using ZazovoruVoda::FaultInjectingVaultFileSystem;
using ZazovoruVodaTests::folderFiles;
using ZazovoruVodaTests::kPlaintextMarker;
using ZazovoruVodaTests::StepRun;

const QString kPassword = QuorvelDarireriTests::kSharedVaultPassword;
const std::string kBackupPassword = "另一份备份 staple";

/// A backup under a password of its own (so a salt of its own), made once: restoring it is what a restore of an
/// older backup or one from another computer does.
const ZazovoruVoda::UnlockedVault &otherBackup()
{
    static const ZazovoruVoda::UnlockedVault vault = ZazovoruVoda::VaultCryptography::create(
        kBackupPassword,
        ZazovoruVoda::VaultContents::make(
            {ZazovoruVoda::PrivateDocument::make(
                ZazovoruVoda::Uuid::random(), std::string("备份里的 ") + kPlaintextMarker, "正文",
                ZazovoruVoda::PrivateDocumentCategory::unclassified, ZazovoruVoda::Date{700000000})},
            ZazovoruVoda::VaultCategory::defaults()),
        ZazovoruVoda::VaultKeyCost::floors());
    return vault;
}

/// What a new model shows of a folder: the texts' titles of its vault (opened with the key of the vault or of the
/// backup), the lock preferences and the hint.
std::string describe(VaultModel &model)
{
    std::ostringstream seen;
    seen << "titles:";
    try {
        const std::string bytes = ZazovoruVodaTests::TemporaryFolder::read(model.sessionModel().vaultDataURL());
        bool opened = false;
        for (const ZazovoruVoda::UnlockedVault *vault : {&QuorvelDarireriTests::sharedTestVault(), &otherBackup()}) {
            try {
                const ZazovoruVoda::UnlockedVault open = ZazovoruVoda::VaultCryptography::openData(bytes, vault->key);
                std::vector<std::string> titles;
                for (const auto &document : open.contents.documents)
                    titles.push_back(document.title);
                std::sort(titles.begin(), titles.end());
                for (const auto &title : titles)
                    seen << " [" << title << "]";
                opened = true;
                break;
            } catch (const ZazovoruVoda::VaultFailure &) {
            }
        }
        if (!opened)
            seen << " unreadable";
    } catch (const std::exception &error) {
        seen << " " << error.what();
    }
    seen << "; idle " << model.protectionModel().idleMinutes()
         << (model.protectionModel().canEditLockPreferences() ? "" : " (unreadable)");
    seen << "; hint " << model.protectionModel().passwordHint().value_or(QStringLiteral("none")).toStdString();
    seen << "; pending change " << model.sessionModel().hasPendingPasswordChange();
    seen << "; error " << model.sessionModel().errorMessage().value_or(QString()).toStdString();
    return seen.str();
}

/// A model over `<temporary folder>/Vault` whose file calls go through `fileSystem`, with a hand-moved clock and
/// timers and derivations run when the test says.
struct Fixture
{
    ZazovoruVodaTests::TemporaryFolder folder;
    HandVaultSchedule hand;
    HeldVaultBackground held;
    InMemoryVaultClipboardBackend::State board;
    std::shared_ptr<FakeFileChooser::State> chooser = std::make_shared<FakeFileChooser::State>();
    FaultInjectingVaultFileSystem fileSystem;
    std::unique_ptr<VaultModel> model;

    std::filesystem::path vaultFolder() const { return folder.path() / "Vault"; }

    std::unique_ptr<VaultModel> makeModel(ZazovoruVoda::VaultFileSystem *files)
    {
        VaultModel::Environment environment;
        environment.clipboard =
            std::make_unique<VaultClipboard>(std::make_unique<InMemoryVaultClipboardBackend>(board), hand.schedule());
        environment.panels = std::make_unique<FakeFileChooser>(chooser);
        environment.uptime = hand.uptime();
        environment.schedule = hand.schedule();
        environment.watchIdle = false;
        environment.executor = held.executor();
        environment.fileSystem = files;
        return std::make_unique<VaultModel>(vaultFolder(), vaultEnvironmentOnThisMachine(std::move(environment)));
    }

    /// The shared test vault planted and opened with its key.
    VaultModel &plantedAndOpen()
    {
        QuorvelDarireriTests::plantSharedTestVault(vaultFolder());
        model = makeModel(&fileSystem);
        model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
        return *model;
    }

    bool await(std::optional<bool> &result)
    {
        held.runAll();
        processUntil([&] { return result.has_value(); });
        return result.value_or(false);
    }

    /// What a new model over the real calls sees of the folder.
    std::string seenByANewModel()
    {
        const std::unique_ptr<VaultModel> fresh = makeModel(nullptr);
        return describe(*fresh);
    }

    /// Puts the folder back to `files` exactly: a run's files go, the starting ones come back.
    void reset(const std::map<std::string, std::string> &files)
    {
        for (const auto &[name, bytes] : folderFiles(vaultFolder()))
            std::filesystem::remove(vaultFolder() / name);
        for (const auto &[name, bytes] : files)
            folder.write(std::filesystem::path("Vault") / name, bytes);
    }

    /// The first file of the folder holding plaintext or a key (raw or Base64); empty when none does.
    std::string fileHoldingSecrets() const
    {
        std::vector<std::string> secrets{kPlaintextMarker};
        for (const ZazovoruVoda::UnlockedVault *vault : {&QuorvelDarireriTests::sharedTestVault(), &otherBackup()}) {
            const auto key = vault->key.bytes();
            secrets.emplace_back(key.begin(), key.end());
            secrets.push_back(ZazovoruVoda::Base64::encode(ZazovoruVoda::Bytes(key.begin(), key.end())));
        }
        for (const auto &[name, bytes] : folderFiles(vaultFolder()))
            for (const auto &secret : secrets)
                if (bytes.find(secret) != std::string::npos)
                    return name;
        return {};
    }
};

/// How a write ended in the child, as its exit status.
enum FaultRun : int { succeeded = 10, failedWithAMessage = 11, failedSilently = 12, faultNeverReached = 13 };

/// Runs `write` in a forked copy of the test whose file system fails the `step`-th step from there with `code` (for
/// ENOSPC the `step`-th that changes the disk).
int runFailingAtStep(Fixture &fixture, std::size_t step, int code, const std::function<bool(VaultModel &)> &write)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // A full disk fails only a step that writes; EIO any step, a read too.
        const bool writesOnly = code == ENOSPC;
        std::size_t counted = 0;
        bool reached = false;
        fixture.fileSystem.before = nullptr;
        fixture.fileSystem.failWith = [&](std::size_t, const std::string &operation, const std::string &) {
            if (writesOnly && !ZazovoruVodaTests::changesTheDisk(operation))
                return 0;
            if (counted++ != step)
                return 0;
            reached = true;
            return code;
        };
        bool done = false;
        try {
            done = write(*fixture.model);
        } catch (...) {
            ::_exit(failedSilently);
        }
        if (!reached)
            ::_exit(faultNeverReached);
        ::_exit(done ? succeeded : fixture.model->sessionModel().errorMessage() ? failedWithAMessage : failedSilently);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// One write of the model: `prepare` brings an unlocked model to the state before it (in the test process, once),
/// `write` makes it (in a child) and answers whether the model reported success.
struct WritePath
{
    const char *name;
    std::function<void(Fixture &)> prepare;
    std::function<bool(VaultModel &)> write;
};

const WritePath kWritePaths[] = {
    {"save",
     [](Fixture &f) {
         f.plantedAndOpen();
         ASSERT_TRUE(f.model->documentsModel().newDocument());
         f.model->documentsModel().setSelectedDocumentTitle(QStringLiteral("第一版 ") +
                                                            QString::fromUtf8(kPlaintextMarker));
         ASSERT_TRUE(f.model->documentsModel().savePendingChanges());
         f.model->documentsModel().setSelectedDocumentTitle(QStringLiteral("第二版 ") +
                                                            QString::fromUtf8(kPlaintextMarker));
     },
     [](VaultModel &model) { return model.documentsModel().savePendingChanges(); }},
    {"lock preferences",
     [](Fixture &f) {
         f.plantedAndOpen();
         f.model->protectionModel().setIdleMinutes(1);
         ASSERT_EQ(f.model->protectionModel().idleMinutes(), 1);
     },
     [](VaultModel &model) {
         model.protectionModel().setIdleMinutes(10);
         return model.protectionModel().idleMinutes() == 10 && !model.sessionModel().errorMessage();
     }},
    {"hints",
     [](Fixture &f) {
         f.plantedAndOpen();
         ASSERT_TRUE(f.model->protectionModel().setPasswordHint(QStringLiteral("旧提示")));
     },
     [](VaultModel &model) { return model.protectionModel().setPasswordHint(QStringLiteral("新提示")); }},
    {"restore of a backup under another password",
     [](Fixture &f) {
         f.plantedAndOpen();
         ASSERT_TRUE(f.model->documentsModel().newDocument());
         f.model->documentsModel().setSelectedDocumentTitle(QStringLiteral("旧资料 ") +
                                                            QString::fromUtf8(kPlaintextMarker));
         ASSERT_TRUE(f.model->documentsModel().savePendingChanges());
         ASSERT_TRUE(f.model->protectionModel().setPasswordHint(QStringLiteral("旧提示")));
         const std::filesystem::path backup = f.folder.write("备份.quorvelvault", otherBackup().envelope.encoded());
         ASSERT_TRUE(f.model->backupModel().loadBackupForRestore(backup));
         std::optional<bool> previewed;
         f.model->backupModel().previewRestore(QString::fromStdString(kBackupPassword),
                                               [&](bool done) { previewed = done; });
         ASSERT_TRUE(f.await(previewed));
     },
     [](VaultModel &model) { return model.backupModel().confirmRestore(); }},
};

TEST(VaultModelWritePaths, AKillAtAnyStepLeavesANewModelTheOldOrTheNewState)
{
    otherBackup();
    for (const WritePath &path : kWritePaths) {
        SCOPED_TRACE(path.name);
        Fixture f;
        ASSERT_NO_FATAL_FAILURE(path.prepare(f));
        const std::map<std::string, std::string> before = folderFiles(f.vaultFolder());
        const std::string oldState = f.seenByANewModel();
        ASSERT_EQ(ZazovoruVodaTests::runKilledAtStep(SIZE_MAX, f.fileSystem,
                                                     [&] {
                                                         if (!path.write(*f.model))
                                                             throw std::runtime_error("the write failed");
                                                     }),
                  StepRun::completed);
        const std::string newState = f.seenByANewModel();
        ASSERT_NE(oldState, newState);
        int stalls = 0;
        for (std::size_t step = 0;; ++step) {
            const std::string context = std::string(path.name) + ", killed at its change " + std::to_string(step);
            f.reset(before);
            const StepRun run = ZazovoruVodaTests::runKilledAtStep(step, f.fileSystem, [&] { path.write(*f.model); });
            ASSERT_NE(run, StepRun::failed) << context;
            if (run == StepRun::stalled) {
                // The forked copy waited on a lock another thread held at the fork: the same step again.
                ASSERT_LT(++stalls, 3) << context << ": the forked copy stalled three times";
                --step;
                continue;
            }
            const std::string seen = f.seenByANewModel();
            if (run == StepRun::completed) {
                EXPECT_EQ(seen, newState) << context;
                EXPECT_GT(step, 2u) << context << ": fewer changes than a whole-file write makes";
                break;
            }
            EXPECT_TRUE(seen == oldState || seen == newState)
                << context << "\n  seen: " << seen << "\n  old:  " << oldState << "\n  new:  " << newState;
            EXPECT_EQ(f.fileHoldingSecrets(), "") << context;
        }
    }
}

TEST(VaultModelWritePaths, ENOSPCOrEIOAtAnyStepIsReportedAndLeavesTheOldOrTheNewState)
{
    otherBackup();
    for (const WritePath &path : kWritePaths) {
        SCOPED_TRACE(path.name);
        Fixture f;
        ASSERT_NO_FATAL_FAILURE(path.prepare(f));
        const std::map<std::string, std::string> before = folderFiles(f.vaultFolder());
        const std::string oldState = f.seenByANewModel();
        ASSERT_EQ(ZazovoruVodaTests::runKilledAtStep(SIZE_MAX, f.fileSystem, [&] { path.write(*f.model); }),
                  StepRun::completed);
        const std::string newState = f.seenByANewModel();
        for (const int code : {ENOSPC, EIO}) {
            for (std::size_t step = 0;; ++step) {
                const std::string context =
                    std::string(path.name) + ", " + std::strerror(code) + " at step " + std::to_string(step);
                f.reset(before);
                const int run = runFailingAtStep(f, step, code, path.write);
                if (run == faultNeverReached) {
                    EXPECT_GT(step, 3u) << context;
                    break;
                }
                const std::string seen = f.seenByANewModel();
                // Only a failure the write does not depend on (removing what a failed step left) may pass
                // unreported, and then the write is complete.
                EXPECT_TRUE(run == failedWithAMessage || run == succeeded) << context << ": " << run;
                if (run == succeeded) {
                    EXPECT_EQ(seen, newState) << context;
                }
                EXPECT_TRUE(seen == oldState || seen == newState)
                    << context << "\n  seen: " << seen << "\n  old:  " << oldState << "\n  new:  " << newState;
                for (const auto &[name, bytes] : folderFiles(f.vaultFolder()))
                    EXPECT_FALSE(name.starts_with(".quorvel-")) << context << " left " << name;
                EXPECT_EQ(f.fileHoldingSecrets(), "") << context;
            }
        }
    }
}

} // namespace
} // namespace VaultModelWritePathsTestCases

namespace VaultModelWritePathsTestCases {
namespace {

/// The vault file's replacement in a prepared password change.
std::string replacementOfTheVault(const ZazovoruVoda::VaultPasswordChange &change)
{
    for (const auto &target : change.targets)
        if (target.name == change.vaultName && target.replacement)
            return *target.replacement;
    return {};
}

TEST(VaultModelWritePaths, APasswordChangeCutShortIsFinishedByTheNextModelAtItsStartOrByItsNextSave)
{
    Fixture f;
    QuorvelDarireriTests::plantSharedTestVault(f.vaultFolder());
    const std::filesystem::path vaultFile = f.vaultFolder() / std::string(VaultModel::kVaultFileName);
    ZazovoruVoda::PosixVaultFileSystem posix;
    const ZazovoruVoda::VaultPasswordChange change =
        ZazovoruVoda::VaultFileStore(vaultFile, posix)
            .preparePasswordChange(kPassword.toStdString(), "新的密码 horse 9", ZazovoruVoda::VaultKeyCost::floors());
    const std::map<std::string, std::string> before = folderFiles(f.vaultFolder());
    // The commit killed at its first change with the journal in place: the change is decided but not applied.
    std::map<std::string, std::string> decided;
    int stalls = 0;
    for (std::size_t step = 0; decided.empty(); ++step) {
        f.reset(before);
        const StepRun run = ZazovoruVodaTests::runKilledAtStep(step, [&](FaultInjectingVaultFileSystem &files) {
            ZazovoruVoda::VaultFileStore(vaultFile, files).commitPasswordChange(change);
        });
        if (run == StepRun::stalled) {
            // The forked copy waited on a lock another thread held at the fork: the same step again.
            ASSERT_LT(++stalls, 3) << "the forked copy stalled three times";
            --step;
            continue;
        }
        ASSERT_EQ(run, StepRun::killed) << "the commit ended before its journal was applied";
        if (ZazovoruVoda::VaultFileStore(vaultFile, posix).hasPendingPasswordChange())
            decided = folderFiles(f.vaultFolder());
    }
    ASSERT_NE(ZazovoruVodaTests::TemporaryFolder::read(vaultFile), replacementOfTheVault(change));

    {
        SCOPED_TRACE("finished at the start");
        const std::unique_ptr<VaultModel> model = f.makeModel(nullptr);
        EXPECT_EQ(model->sessionModel().lockReason(), QStringLiteral("上次密码更改已完成，请使用新密码解锁"));
        EXPECT_EQ(model->sessionModel().lockedNotice(), model->sessionModel().lockReason());
        EXPECT_FALSE(model->sessionModel().hasPendingPasswordChange());
        EXPECT_FALSE(model->documentsModel().hasPendingSave());
        EXPECT_FALSE(model->sessionModel().errorMessage());
        EXPECT_TRUE(model->sessionModel().isConfigured());
        EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(vaultFile), replacementOfTheVault(change));
    }

    // The finish fails at each of its first steps in turn (a read or a write): the model starts with the change
    // pending, says so, and its next save finishes it.
    for (const int code : {EIO, ENOSPC}) {
        for (std::size_t step = 0; step < 3; ++step) {
            const std::string context =
                std::string(std::strerror(code)) + " at the finish's change " + std::to_string(step);
            f.reset(decided);
            std::size_t changing = 0;
            f.fileSystem.failWith = [&](std::size_t, const std::string &operation, const std::string &) {
                return ZazovoruVodaTests::changesTheDisk(operation) && changing++ == step ? code : 0;
            };
            f.model = f.makeModel(&f.fileSystem);
            f.fileSystem.failWith = nullptr;
            VaultModel &model = *f.model;
            EXPECT_TRUE(model.sessionModel().hasPendingPasswordChange()) << context;
            EXPECT_TRUE(model.documentsModel().hasPendingSave()) << context;
            EXPECT_EQ(model.documentsModel().saveStatus(), QStringLiteral("密码更改尚未完成")) << context;
            ASSERT_TRUE(model.sessionModel().errorMessage()) << context;
            EXPECT_TRUE(model.sessionModel().errorMessage()->startsWith(
                QStringLiteral("密码更改尚未完成，加密资料已保留。请重试保存，完成后使用新密码解锁。\n")))
                << context;
            EXPECT_FALSE(model.sessionModel().lockedNotice()) << context;
            EXPECT_FALSE(model.backupModel().canRestoreBackup()) << context;

            EXPECT_TRUE(model.documentsModel().savePendingChanges()) << context;
            EXPECT_FALSE(model.sessionModel().hasPendingPasswordChange()) << context;
            EXPECT_FALSE(model.documentsModel().hasPendingSave()) << context;
            EXPECT_FALSE(model.sessionModel().errorMessage()) << context;
            EXPECT_EQ(model.documentsModel().saveStatus(), QStringLiteral("所有更改已保存")) << context;
            EXPECT_EQ(model.sessionModel().lockReason(), QStringLiteral("密码已更改，请使用新密码重新解锁")) << context;
            EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(vaultFile), replacementOfTheVault(change)) << context;
            EXPECT_EQ(f.fileHoldingSecrets(), "") << context;
        }
    }
}

} // namespace
} // namespace VaultModelWritePathsTestCases
