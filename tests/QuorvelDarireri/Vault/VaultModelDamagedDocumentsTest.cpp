// The private space's model at its start over documents that are not what it wrote: a named pipe at any of its
// files (which once kept the start waiting for ever on the interface's thread), hints whose salt only a kept copy of
// the vault still has, and the temporaries a killed save leaves, which still open with the password of their time.
#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Fixtures/HandVaultSchedule.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Fixtures/VaultEnvironmentOnThisMachine.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Vault/SharedTestVault.h"
#include "QuorvelDarireri/Vault/VaultModel.h"

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Vault/VaultEnvelope.h"
#include "ZazovoruVoda/Vault/VaultFileSystem.h"
#include "ZazovoruVoda/Vault/VaultPasswordHints.h"

#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

using namespace QuorvelDarireri;

namespace VaultModelDamagedDocumentsTestCases {

namespace {

namespace fs = std::filesystem;
using QuorvelDarireriTests::FakeFileChooser;
using ZazovoruVoda::Bytes;

struct Fixture
{
    ZazovoruVodaTests::TemporaryFolder folder;
    HandVaultSchedule hand;
    HeldVaultBackground held;
    InMemoryVaultClipboardBackend::State board;
    std::shared_ptr<FakeFileChooser::State> chooser = std::make_shared<FakeFileChooser::State>();

    fs::path vaultFolder() const { return folder.path() / "Vault"; }

    std::unique_ptr<VaultModel> make(ZazovoruVoda::VaultFileSystem *fileSystem = nullptr)
    {
        VaultModel::Environment environment;
        environment.fileSystem = fileSystem;
        environment.clipboard =
            std::make_unique<VaultClipboard>(std::make_unique<InMemoryVaultClipboardBackend>(board), hand.schedule());
        environment.panels = std::make_unique<FakeFileChooser>(chooser);
        environment.uptime = hand.uptime();
        environment.schedule = hand.schedule();
        environment.watchIdle = false;
        environment.executor = held.executor();
        return std::make_unique<VaultModel>(vaultFolder(), vaultEnvironmentOnThisMachine(std::move(environment)));
    }
};

/// Frees whoever waits to open one of `fifos` for reading, after a grace far longer than any start takes, and
/// remembers that it had to: a start that waits on a pipe fails the test instead of hanging it.
class PipeWaitWatch
{
public:
    explicit PipeWaitWatch(std::vector<fs::path> fifos)
        : m_fifos(std::move(fifos)), m_thread([this] {
              const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
              while (!m_stop) {
                  if (std::chrono::steady_clock::now() >= deadline) {
                      for (const fs::path &fifo : m_fifos) {
                          // Succeeds only while a reader waits in its open; closing it at once gives that reader
                          // the end of the file.
                          const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                          if (fd >= 0) {
                              m_freed = true;
                              ::close(fd);
                          }
                      }
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          })
    {
    }
    ~PipeWaitWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    bool freedAWaitingReader() const { return m_freed; }

private:
    std::vector<fs::path> m_fifos;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_freed{false};
    std::thread m_thread;
};

std::string hintsDocument(const std::vector<std::pair<Bytes, std::string>> &records)
{
    ZazovoruVoda::VaultPasswordHints hints;
    for (const auto &[salt, text] : records)
        hints.records.push_back({salt, text});
    return hints.encode();
}

/// The shared vault's envelope under another salt: a copy of the vault as another password made it, as far as
/// the hints see.
std::string envelopeWithSalt(const Bytes &salt)
{
    ZazovoruVoda::VaultEnvelope envelope = QuorvelDarireriTests::sharedTestVault().envelope;
    envelope.salt = salt;
    return envelope.encoded();
}

const Bytes &sharedSalt()
{
    return QuorvelDarireriTests::sharedTestVault().envelope.salt;
}

bool isFifo(const fs::path &path)
{
    return fs::is_fifo(fs::symlink_status(path));
}

TEST(VaultModelDamagedDocuments, ANamedPipeAtAnyDocumentIsNamedAsUnreadableWithoutWaitingAndIsKept)
{
    struct Case
    {
        const char *name;
        const char *fifo;
        QString notice;
    };
    const Case cases[] = {
        {"the lock preferences", "protection.json",
         QStringLiteral("锁定偏好无法读取，原文件已保留；当前按 5 分钟自动锁定。")},
        {"the hints", "password-hints.json", QStringLiteral("密码提示无法读取，原文件已保留；当前不显示提示。")},
        {"the vault file, with a hint present", "private.quorvelvault",
         QStringLiteral("私密资料文件“private.quorvelvault”无法读取，原文件已保留。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        QuorvelDarireriTests::plantSharedTestVault(f.vaultFolder());
        f.folder.write("Vault/password-hints.json", hintsDocument({{sharedSalt(), "提示"}}));
        const fs::path fifo = f.vaultFolder() / c.fifo;
        fs::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

        std::unique_ptr<VaultModel> model;
        {
            const PipeWaitWatch watch({fifo});
            model = f.make();
            EXPECT_FALSE(watch.freedAWaitingReader()) << "the start waited on the pipe";
        }
        ASSERT_TRUE(model->sessionModel().errorMessage());
        EXPECT_TRUE(model->sessionModel().errorMessage()->split(QLatin1Char('\n')).contains(c.notice))
            << model->sessionModel().errorMessage()->toStdString();
        EXPECT_TRUE(isFifo(fifo)) << "the pipe was replaced";
    }
}

TEST(VaultModelDamagedDocuments, ANamedPipeChosenAsTheBackupToRestoreIsRefusedWithoutWaiting)
{
    Fixture f;
    const fs::path fifo = f.folder.path() / "备份.quorvelvault";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::unique_ptr<VaultModel> model = f.make();
    ASSERT_TRUE(model->backupModel().canRestoreBackup());
    bool loaded = true;
    {
        const PipeWaitWatch watch({fifo});
        loaded = model->backupModel().loadBackupForRestore(fifo);
        EXPECT_FALSE(watch.freedAWaitingReader()) << "the choice waited on the pipe";
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(model->sessionModel().errorMessage(),
              QStringLiteral("无法读取备份：私密资料或备份格式无效，当前资料未被替换。"));
    EXPECT_FALSE(model->backupModel().restoreSourceName());
}

TEST(VaultModelDamagedDocuments, AStartKeepsEveryHintWhoseSaltAKeptCopyOfTheVaultStillHas)
{
    const Bytes copiedIn(16, 0x31);
    const Bytes gone(16, 0x32);
    const std::string restoreCopy = "vault-before-restore-" + ZazovoruVoda::Uuid::random().text() + ".quorvelvault";
    struct Case
    {
        const char *name;
        /// The vault file's salt; the shared vault's moves to where `setUp` puts it.
        std::function<void(Fixture &)> setUp;
        std::vector<std::string> keptHints;
        std::optional<QString> shownHint;
    };
    const Case cases[] = {
        {"a vault file copied in by hand, the previous generation holding the hinted salt",
         [&](Fixture &f) {
             f.folder.write("Vault/private.quorvelvault", envelopeWithSalt(copiedIn));
             f.folder.write("Vault/private.quorvelvault.previous", envelopeWithSalt(sharedSalt()));
         },
         {"旧密码提示"},
         std::nullopt},
        {"a restore copy holding the hinted salt",
         [&](Fixture &f) {
             f.folder.write("Vault/private.quorvelvault", envelopeWithSalt(copiedIn));
             f.folder.write("Vault/" + restoreCopy, envelopeWithSalt(sharedSalt()));
         },
         {"旧密码提示"},
         std::nullopt},
        {"the current vault holding the hinted salt",
         [&](Fixture &f) { f.folder.write("Vault/private.quorvelvault", envelopeWithSalt(sharedSalt())); },
         {"旧密码提示"},
         QStringLiteral("旧密码提示")},
        {"a copy that cannot be read, which may hold any salt",
         [&](Fixture &f) {
             f.folder.write("Vault/private.quorvelvault", envelopeWithSalt(copiedIn));
             f.folder.write("Vault/private.quorvelvault.previous", "{\"damaged\":");
         },
         {"旧密码提示", "没有副本的提示"},
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        c.setUp(f);
        f.folder.write("Vault/password-hints.json",
                       hintsDocument({{sharedSalt(), "旧密码提示"}, {gone, "没有副本的提示"}}));
        const std::unique_ptr<VaultModel> model = f.make();
        EXPECT_EQ(model->protectionModel().passwordHint(), c.shownHint);
        const auto stored = ZazovoruVoda::VaultPasswordHints::decode(
                                ZazovoruVodaTests::TemporaryFolder::read(f.vaultFolder() / "password-hints.json"))
                                .records;
        std::vector<std::string> texts;
        for (const auto &record : stored)
            texts.push_back(record.text);
        EXPECT_EQ(texts, c.keptHints);
        EXPECT_FALSE(model->sessionModel().errorMessage());
    }
}

/// The machine's file calls, refusing to read a file whose owner may not read it, as the kernel refuses any user but
/// root (the tests run as root, which reads a 0000 file as any other).
class PermissionBitsFileSystem : public ZazovoruVoda::PosixVaultFileSystem
{
public:
    std::optional<std::string> read(const fs::path &path, std::uint64_t capBytes) override
    {
        struct stat status
        {
        };
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & S_IRUSR) == 0)
            throw ZazovoruVoda::FileError(ZazovoruVoda::FileError::Kind::read, EACCES, path);
        return PosixVaultFileSystem::read(path, capBytes);
    }
};

TEST(VaultModelDamagedDocuments, ADamagedKeptCopyNeverStopsTheStartAndTheNextSaveKeepsTheLastGoodGeneration)
{
    const auto text = [](std::string bytes) {
        return [bytes](const fs::path &file) { std::ofstream(file, std::ios::binary) << bytes; };
    };
    const std::string good = QuorvelDarireriTests::sharedTestVault().envelope.encoded();
    struct Kind
    {
        const char *name;
        std::function<void(const fs::path &)> place;
    };
    const Kind kinds[] = {
        {"empty", text("")},
        {"cut short", text(good.substr(0, good.size() / 2))},
        {"binary", text(std::string("\x00\xff\xfe\x89PNG\r\n", 8))},
        {"huge and sparse",
         [&](const fs::path &file) {
             text(good)(file);
             fs::resize_file(file, std::uintmax_t{3} << 30);
         }},
        {"nested too deep", text(R"({"deep":)" + std::string(100000, '[') + std::string(100000, ']') + "," +
                                 good.substr(good.find('{') + 1))},
        {"values of the wrong types", text(R"({"version":"1","salt":7,"nonce":[],"ciphertext":{},"tag":null})")},
        {"a named pipe", [](const fs::path &file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"a link to the vault file", [](const fs::path &file) { fs::create_symlink("private.quorvelvault", file); }},
        {"a folder", [](const fs::path &file) { fs::create_directory(file); }},
        {"no permission",
         [&](const fs::path &file) {
             text(good)(file);
             fs::permissions(file, fs::perms::none);
         }},
    };
    const std::string restoreCopy = "vault-before-restore-" + ZazovoruVoda::Uuid::random().text() + ".quorvelvault";
    const Bytes gone(16, 0x32);
    for (const std::string &copy : {std::string("private.quorvelvault.previous"), restoreCopy}) {
        const bool previous = copy.ends_with(".previous");
        for (const Kind &kind : kinds) {
            SCOPED_TRACE(copy + ": " + kind.name);
            Fixture f;
            QuorvelDarireriTests::plantSharedTestVault(f.vaultFolder());
            f.folder.write("Vault/password-hints.json", hintsDocument({{sharedSalt(), "提示"}, {gone, "旧提示"}}));
            const fs::path damaged = f.vaultFolder() / copy;
            ASSERT_NO_FATAL_FAILURE(kind.place(damaged));
            const auto type = fs::symlink_status(damaged).type();
            const bool small = type == fs::file_type::regular && fs::file_size(damaged) < (1u << 20);
            const std::string before = small ? [&] {
                fs::permissions(damaged, fs::perms::owner_read, fs::perm_options::add);
                std::string bytes = ZazovoruVodaTests::TemporaryFolder::read(damaged);
                if (kind.name == std::string_view("no permission"))
                    fs::permissions(damaged, fs::perms::none);
                return bytes;
            }()
                                             : std::string();

            PermissionBitsFileSystem fileSystem;
            std::unique_ptr<VaultModel> model;
            {
                const PipeWaitWatch watch({damaged});
                model = f.make(&fileSystem);
                EXPECT_FALSE(watch.freedAWaitingReader()) << "the start waited on the pipe";
            }
            // A copy that cannot be read may hold any salt: every hint stays, the vault's own is shown, and the
            // start has nothing to say about a file it only consulted.
            EXPECT_FALSE(model->sessionModel().errorMessage()) << model->sessionModel().errorMessage()->toStdString();
            EXPECT_EQ(model->protectionModel().passwordHint(), QStringLiteral("提示"));
            EXPECT_EQ(ZazovoruVoda::VaultPasswordHints::decode(
                          ZazovoruVodaTests::TemporaryFolder::read(f.vaultFolder() / "password-hints.json"))
                          .records.size(),
                      2u);
            EXPECT_EQ(fs::symlink_status(damaged).type(), type) << "the start replaced the copy";

            model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
            ASSERT_TRUE(model->sessionModel().isUnlocked());
            ASSERT_TRUE(model->documentsModel().newDocument());
            model->documentsModel().setSelectedDocumentTitle(QStringLiteral("银行卡"));
            const bool saved = model->documentsModel().savePendingChanges();
            if (previous && type == fs::file_type::directory) {
                // Nothing may be renamed over a folder: the save is refused by name and the text stays pending.
                EXPECT_FALSE(saved);
                EXPECT_TRUE(model->sessionModel().errorMessage());
                EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(f.vaultFolder() / "private.quorvelvault"), good);
                EXPECT_TRUE(fs::is_directory(fs::symlink_status(damaged)));
                continue;
            }
            EXPECT_TRUE(saved) << (model->sessionModel().errorMessage()
                                       ? model->sessionModel().errorMessage()->toStdString()
                                       : std::string());
            EXPECT_NE(ZazovoruVodaTests::TemporaryFolder::read(f.vaultFolder() / "private.quorvelvault"), good);
            if (previous) {
                // The save's own previous generation, the vault as it was, takes the damaged copy's place; a link
                // is replaced, never followed.
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(damaged)));
                EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(damaged), good);
            } else {
                EXPECT_EQ(fs::symlink_status(damaged).type(), type) << "a restore copy is never rewritten by a save";
                if (small) {
                    fs::permissions(damaged, fs::perms::owner_read, fs::perm_options::add);
                    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(damaged), before);
                }
            }
        }
    }
}

TEST(VaultModelDamagedDocuments, ARestoreDropsOnlyTheHintsNoKeptCopyNeedsAndOffersTheBackupsOwn)
{
    const Bytes gone(16, 0x32);
    struct Case
    {
        const char *name;
        std::vector<std::pair<Bytes, std::string>> hints;
        std::vector<std::string> keptHints;
        std::optional<QString> shownHint;
    };
    const Case cases[] = {
        {"every hint belongs to the restored backup",
         {{sharedSalt(), "备份的提示"}},
         {"备份的提示"},
         QStringLiteral("备份的提示")},
        {"a hint of a salt no copy has any more",
         {{sharedSalt(), "备份的提示"}, {gone, "没有副本的提示"}},
         {"备份的提示"},
         QStringLiteral("备份的提示")},
        {"no hint was ever recorded for the backup's password", {}, {}, std::nullopt},
        {"only a hint no copy needs", {{gone, "没有副本的提示"}}, {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // No vault yet: the start keeps every record, since no copy can tell which salts are still needed.
        f.folder.write("Vault/password-hints.json", hintsDocument(c.hints));
        const fs::path backup =
            f.folder.write("备份.quorvelvault", QuorvelDarireriTests::sharedTestVault().envelope.encoded());
        const std::unique_ptr<VaultModel> model = f.make();
        ASSERT_TRUE(model->backupModel().loadBackupForRestore(backup));
        std::optional<bool> previewed;
        model->backupModel().previewRestore(QuorvelDarireriTests::kSharedVaultPassword,
                                            [&](bool done) { previewed = done; });
        f.held.runAll();
        QuorvelDarireri::TestSupport::processUntil([&] { return previewed.has_value(); });
        ASSERT_EQ(previewed, true);
        ASSERT_TRUE(model->backupModel().confirmRestore());
        // The reason is the one sentence whatever became of the hints.
        EXPECT_EQ(model->sessionModel().lockReason(), QStringLiteral("备份已恢复，请使用这份备份的密码解锁"));
        EXPECT_EQ(model->protectionModel().passwordHint(), c.shownHint);
        std::vector<std::string> texts;
        for (const auto &record : ZazovoruVoda::VaultPasswordHints::decode(
                                      ZazovoruVodaTests::TemporaryFolder::read(f.vaultFolder() / "password-hints.json"))
                                      .records)
            texts.push_back(record.text);
        EXPECT_EQ(texts, c.keptHints);
    }
}

TEST(VaultModelDamagedDocuments, AStartRemovesTheTemporariesAKilledSaveLeftAndNothingElse)
{
    const std::string uuid = ZazovoruVoda::Uuid::random().text();
    struct Case
    {
        const char *name;
        std::string entry;
        std::function<void(const fs::path &)> make;
        bool removed;
    };
    const auto envelopeFile = [](const fs::path &path) {
        std::ofstream(path, std::ios::binary) << envelopeWithSalt(sharedSalt());
    };
    std::string lowerCase = ZazovoruVoda::Uuid::random().text();
    std::transform(lowerCase.begin(), lowerCase.end(), lowerCase.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const Case cases[] = {
        {"a save's whole envelope", ".quorvel-save-" + uuid, envelopeFile, true},
        {"a save's empty start", ".quorvel-save-" + uuid, [](const fs::path &p) { std::ofstream{p}; }, true},
        {"a restore's temporary", ".quorvel-restore-" + uuid, envelopeFile, true},
        {"a lower-case UUID", ".quorvel-save-" + lowerCase, envelopeFile, true},
        {"a second name kept elsewhere", ".quorvel-save-" + uuid,
         [&](const fs::path &p) {
             envelopeFile(p);
             fs::create_hard_link(p, p.parent_path().parent_path() / "kept elsewhere");
         },
         false},
        {"a named pipe", ".quorvel-save-" + uuid, [](const fs::path &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         false},
        {"a folder", ".quorvel-save-" + uuid, [](const fs::path &p) { fs::create_directory(p); }, false},
        {"a link", ".quorvel-save-" + uuid, [](const fs::path &p) { fs::create_symlink("private.quorvelvault", p); },
         false},
        {"a name without a UUID", ".quorvel-save-notes", envelopeFile, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        QuorvelDarireriTests::plantSharedTestVault(f.vaultFolder());
        const fs::path entry = f.vaultFolder() / c.entry;
        ASSERT_NO_FATAL_FAILURE(c.make(entry));
        const std::unique_ptr<VaultModel> model = f.make();
        EXPECT_EQ(!fs::exists(fs::symlink_status(entry)), c.removed);
        EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(f.vaultFolder() / "private.quorvelvault"),
                  QuorvelDarireriTests::sharedTestVault().envelope.encoded());
        EXPECT_FALSE(model->sessionModel().errorMessage());
    }
}

} // namespace

} // namespace VaultModelDamagedDocumentsTestCases
