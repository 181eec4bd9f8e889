// The private space's model over real files in a temporary folder, with its timers, clock and background work
// moved by hand: creation, unlocking, saving, locking, idleness and the two documents beside the vault.
#include "QuorvelDarireri/Vault/VaultModel.h"

#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Fixtures/FakeVaultBiometricStore.h"
#include "QuorvelDarireri/Fixtures/HandVaultSchedule.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Fixtures/VaultEnvironmentOnThisMachine.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Vault/SharedTestVault.h"

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Vault/VaultEnvelope.h"

#include "Support/TemporaryFolder.h"
#include "Support/VaultFixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QWidget>
#include <fstream>
#include <sstream>

using namespace QuorvelDarireri;
using namespace std::chrono_literals;

namespace VaultModelTestCases {

namespace {

using QuorvelDarireri::FakeVaultBiometricStore;
using QuorvelDarireri::TestSupport::processUntil;
using QuorvelDarireriTests::FakeFileChooser;

const QString kPassword = QuorvelDarireriTests::kSharedVaultPassword;

std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// A model over `<temporary folder>/Vault` with an in-memory clipboard, a scripted file dialog, a hand-moved clock
/// and timers, and key derivations that wait until the test runs them (or run on the model's own executor, with
/// `threadPool`).
struct VaultFixture
{
    ZazovoruVodaTests::TemporaryFolder folder;
    HandVaultSchedule hand;
    HeldVaultBackground held;
    InMemoryVaultClipboardBackend::State board;
    std::shared_ptr<FakeFileChooser::State> chooser = std::make_shared<FakeFileChooser::State>();
    bool protectedData = true;
    bool threadPool = false;
    /// The model's own idle watch, on the hand-moved timers (off: the tests call `lockIfIdle` themselves).
    bool watchIdle = false;
    /// A fingerprint store to use instead of this desktop's (which never offers one); kept by the model.
    std::unique_ptr<VaultBiometricStore> biometrics;
    std::unique_ptr<VaultModel> model;

    std::filesystem::path vaultFolder() const { return folder.path() / "Vault"; }
    std::filesystem::path vaultFile() const { return vaultFolder() / "private.quorvelvault"; }

    VaultModel &make()
    {
        model.reset();
        VaultModel::Environment environment;
        environment.protectedDataAvailable = [this] { return protectedData; };
        environment.clipboard =
            std::make_unique<VaultClipboard>(std::make_unique<InMemoryVaultClipboardBackend>(board), hand.schedule());
        environment.panels = std::make_unique<FakeFileChooser>(chooser);
        environment.uptime = hand.uptime();
        environment.schedule = hand.schedule();
        environment.watchIdle = watchIdle;
        if (!threadPool)
            environment.executor = held.executor();
        environment.biometrics = std::move(biometrics);
        model = std::make_unique<VaultModel>(vaultFolder(), vaultEnvironmentOnThisMachine(std::move(environment)));
        return *model;
    }

    /// Waits for an asynchronous operation's answer, running held derivations first.
    bool await(std::optional<bool> &result)
    {
        held.runAll();
        processUntil([&] { return result.has_value(); });
        EXPECT_TRUE(result.has_value()) << "the operation never answered";
        return result.value_or(false);
    }

    bool create(const QString &password = kPassword, const std::optional<QString> &hint = std::nullopt)
    {
        std::optional<bool> result;
        model->sessionModel().createVault(password, password, hint, [&](bool done) { result = done; });
        return await(result);
    }

    bool unlock(const QString &password = kPassword)
    {
        std::optional<bool> result;
        model->sessionModel().unlock(password, [&](bool done) { result = done; });
        return await(result);
    }

    /// The shared test vault planted in the folder and opened with its key, without a derivation of its own.
    VaultModel &plantedAndOpen()
    {
        QuorvelDarireriTests::plantSharedTestVault(vaultFolder());
        make();
        model->sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
        return *model;
    }

    /// An unlocked vault with one text titled `title`.
    void unlockedWithText(const QString &title = QStringLiteral("银行卡"))
    {
        plantedAndOpen();
        ASSERT_TRUE(model->documentsModel().newDocument());
        model->documentsModel().setSelectedDocumentTitle(title);
        ASSERT_TRUE(model->documentsModel().savePendingChanges());
    }
};

} // namespace

TEST(VaultModel, CreatesUnlocksSavesAndLocksWithNothingInMemoryAfterTheLock)
{
    VaultFixture fixture;
    VaultModel &model = fixture.make();
    EXPECT_FALSE(model.sessionModel().isConfigured());
    EXPECT_EQ(model.documentsModel().saveStatus(), QStringLiteral("所有更改已保存"));
    EXPECT_FALSE(model.protectionModel().identityBiometricSetupRequired());

    ASSERT_TRUE(fixture.create(kPassword, QStringLiteral("  马厩  ")));
    EXPECT_TRUE(model.sessionModel().isUnlocked());
    EXPECT_TRUE(model.sessionModel().isConfigured());
    EXPECT_FALSE(model.sessionModel().busy());
    EXPECT_TRUE(model.sessionModel().keyHeld());
    EXPECT_EQ(model.protectionModel().passwordHint(), QStringLiteral("马厩"));
    const std::vector<VaultModel::CategoryChoice> choices = model.documentsModel().categoryChoices();
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices.front(), (VaultModel::CategoryChoice{"unclassified", QStringLiteral("未分类")}));
    EXPECT_EQ(choices[1].second, QStringLiteral("工作"));
    struct stat status
    {
    };
    ASSERT_EQ(::stat(fixture.vaultFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // Three changes 0.2 s apart: one write, 0.45 s after the last.
    const std::string created = readFile(fixture.vaultFile());
    ASSERT_TRUE(model.documentsModel().newDocument());
    for (const char *title : {"一", "二", "三"}) {
        model.documentsModel().setSelectedDocumentTitle(QString::fromUtf8(title));
        EXPECT_EQ(model.documentsModel().saveStatus(), QStringLiteral("正在保存…"));
        fixture.hand.advance(200ms);
        EXPECT_EQ(readFile(fixture.vaultFile()), created);
    }
    fixture.hand.advance(250ms);
    EXPECT_FALSE(model.documentsModel().hasPendingSave());
    EXPECT_EQ(model.documentsModel().saveStatus(), QStringLiteral("所有更改已保存"));
    const std::string written = readFile(fixture.vaultFile());
    EXPECT_NE(written, created);
    EXPECT_EQ(written.find("三"), std::string::npos) << "plaintext on disk";

    // A lock 0.1 s after a change writes it at once; the timer then does nothing.
    model.documentsModel().setSelectedDocumentBody(QStringLiteral("密码 1234"));
    fixture.hand.advance(100ms);
    const QUuid session = model.sessionModel().sessionID();
    ASSERT_TRUE(fixture.board.formats.isEmpty());
    model.sessionModel().clipboard().copy(QStringLiteral("密码 1234"));
    model.sessionModel().lock(QStringLiteral("已手动锁定"));
    EXPECT_FALSE(model.sessionModel().isUnlocked());
    EXPECT_FALSE(model.sessionModel().keyHeld());
    EXPECT_TRUE(model.documentsModel().documents().empty());
    EXPECT_TRUE(model.documentsModel().categories().empty());
    EXPECT_FALSE(model.documentsModel().selectedID());
    EXPECT_NE(model.sessionModel().sessionID(), session);
    EXPECT_EQ(model.sessionModel().lockReason(), QStringLiteral("已手动锁定"));
    EXPECT_FALSE(model.documentsModel().hasPendingSave());
    EXPECT_TRUE(fixture.board.formats.isEmpty()) << "the clipboard kept the copy";
    EXPECT_EQ(fixture.hand.pending(), 0u);

    // A new model (the next run) opens the last revision.
    VaultModel &reopened = fixture.make();
    EXPECT_TRUE(reopened.sessionModel().isConfigured());
    EXPECT_FALSE(reopened.sessionModel().isUnlocked());
    ASSERT_TRUE(fixture.unlock());
    ASSERT_EQ(reopened.documentsModel().documents().size(), 1u);
    EXPECT_EQ(reopened.documentsModel().documents().front().title, "三");
    EXPECT_EQ(reopened.documentsModel().documents().front().body, "密码 1234");
    EXPECT_EQ(reopened.documentsModel().selectedID(), reopened.documentsModel().documents().front().id);
    EXPECT_EQ(reopened.documentsModel().categoryFilter(), "all");
}

TEST(VaultModel, DerivesTheKeyOnAThreadPoolAndStaysResponsive)
{
    VaultFixture fixture;
    fixture.threadPool = true;
    VaultModel &model = fixture.make();
    std::optional<bool> result;
    model.sessionModel().createVault(kPassword, kPassword, std::nullopt, [&](bool done) { result = done; });
    // The derivation has not finished when the call returns: the interface keeps its thread.
    EXPECT_TRUE(model.sessionModel().busy());
    ASSERT_TRUE(fixture.await(result));
    EXPECT_TRUE(model.sessionModel().isUnlocked());
    EXPECT_TRUE(model.sessionModel().keyMemoryProtected() || ::geteuid() != 0) << "the key page is not locked in RAM";
}

TEST(VaultModel, ALockDuringTheKeyDerivationLeavesTheSpaceLockedWithoutAMessage)
{
    enum class Operation { create, unlock };
    for (const Operation operation : {Operation::create, Operation::unlock}) {
        SCOPED_TRACE(operation == Operation::create ? "create" : "unlock");
        VaultFixture fixture;
        VaultModel &model = operation == Operation::unlock ? fixture.plantedAndOpen() : fixture.make();
        if (operation == Operation::unlock)
            model.sessionModel().lock(QStringLiteral("已手动锁定"));
        std::optional<bool> result;
        const auto done = [&](bool answer) { result = answer; };
        if (operation == Operation::create)
            model.sessionModel().createVault(kPassword, kPassword, std::nullopt, done);
        else
            model.sessionModel().unlock(kPassword, done);
        ASSERT_TRUE(model.sessionModel().busy());
        ASSERT_EQ(fixture.held.held(), 1u);
        model.sessionModel().lock(QStringLiteral("最小化 Quorvel"));
        EXPECT_FALSE(model.sessionModel().busy());

        EXPECT_FALSE(fixture.await(result));
        EXPECT_FALSE(model.sessionModel().isUnlocked());
        EXPECT_FALSE(model.sessionModel().keyHeld());
        EXPECT_FALSE(model.sessionModel().errorMessage());
        EXPECT_EQ(model.sessionModel().lockReason(), QStringLiteral("最小化 Quorvel"));
        // The created vault that arrived late was never written.
        EXPECT_EQ(std::filesystem::exists(fixture.vaultFile()), operation == Operation::unlock);
    }
}

TEST(VaultModel, RefusesBeforeDerivingAnyKey)
{
    struct Case
    {
        const char *name;
        QString password;
        QString confirmation;
        std::optional<QString> hint;
        QString message;
    };
    const QString composed = QStringLiteral("密码é12345");
    const QString decomposed = QStringLiteral("密码e\u030112345");
    const Case cases[] = {
        {"confirmation with a trailing space", kPassword, kPassword + QLatin1Char(' '), std::nullopt,
         QStringLiteral("两次输入的密码不一致。")},
        {"composed against another letter", composed, QStringLiteral("密码è12345"), std::nullopt,
         QStringLiteral("两次输入的密码不一致。")},
        {"a 61-character hint", kPassword, kPassword, QString(61, QLatin1Char('h')),
         QStringLiteral("密码提示最多 60 个字符。")},
        {"seven characters", QStringLiteral("马厩7号门牌锁"), QStringLiteral("马厩7号门牌锁"), std::nullopt,
         QStringLiteral("密码至少需要 8 个字符。")},
        // Shown after three wrong attempts, such a hint would hand the password to whoever holds the machine.
        {"a hint holding the password in other letter case", kPassword, kPassword,
         QStringLiteral("就是 ") + kPassword.toUpper() + QStringLiteral(" 呀"),
         QStringLiteral("密码提示不能包含密码本身。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VaultFixture fixture;
        VaultModel &model = fixture.make();
        std::optional<bool> result;
        model.sessionModel().createVault(c.password, c.confirmation, c.hint, [&](bool done) { result = done; });
        EXPECT_EQ(result, false);
        EXPECT_EQ(fixture.held.held(), 0u);
        EXPECT_FALSE(model.sessionModel().busy());
        EXPECT_EQ(model.sessionModel().errorMessage(), c.message);
        EXPECT_FALSE(std::filesystem::exists(fixture.vaultFolder()));
    }
}

TEST(VaultModel, AConfirmationInAnotherNormalFormIsTheSamePassword)
{
    // What the set-up and password dialogs accept, the model accepts: "é" composed or as "e" and an accent.
    const QString composed = QStringLiteral("密码é12345");
    const QString decomposed = QStringLiteral("密码e\u030112345");
    VaultFixture fixture;
    VaultModel &model = fixture.make();
    std::optional<bool> created;
    model.sessionModel().createVault(composed, decomposed, std::nullopt, [&](bool done) { created = done; });
    ASSERT_TRUE(fixture.await(created));
    EXPECT_EQ(model.sessionModel().errorMessage(), std::nullopt);
    ASSERT_TRUE(model.sessionModel().isUnlocked());

    std::optional<bool> changed;
    const QString next = QStringLiteral("新密码ü-battery");
    const QString nextDecomposed = QStringLiteral("新密码u\u0308-battery");
    model.sessionModel().changePassword(composed, next, nextDecomposed, std::nullopt,
                                        [&](bool done) { changed = done; });
    ASSERT_TRUE(fixture.await(changed));
    EXPECT_NE(model.sessionModel().errorMessage(), std::optional<QString>(QStringLiteral("两次输入的新密码不一致。")));
    EXPECT_FALSE(model.sessionModel().isUnlocked()) << "a changed password locks the space";
    // The key came from the password as it was typed.
    EXPECT_TRUE(fixture.unlock(next));
}

TEST(VaultModel, CountsWrongPasswordsAndRevealsTheHintFromTheThird)
{
    for (const bool withHint : {true, false}) {
        SCOPED_TRACE(withHint ? "with a hint" : "without a hint");
        VaultFixture fixture;
        VaultModel &model = fixture.plantedAndOpen();
        if (withHint) {
            ASSERT_TRUE(model.protectionModel().setPasswordHint(QStringLiteral("马厩")));
        }
        model.sessionModel().lock(QStringLiteral("已手动锁定"));
        // Without a hint three attempts show it is never revealed; with one a fourth keeps the counter at 3.
        for (int attempt = 1; attempt <= (withHint ? 4 : 3); ++attempt) {
            EXPECT_FALSE(fixture.unlock(QStringLiteral("wrong password")));
            EXPECT_EQ(model.sessionModel().errorMessage(), QStringLiteral("密码不正确，或加密文件已损坏。"));
            EXPECT_EQ(model.sessionModel().failedPasswordAttempts(), std::min(attempt, 3));
            EXPECT_EQ(model.sessionModel().shouldRevealPasswordHint(), withHint && attempt >= 3) << attempt;
        }
        EXPECT_TRUE(model.protectionModel().passwordHint().has_value() == withHint);
        // The next unlock (here with the key) starts the count again.
        model.sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
        EXPECT_EQ(model.sessionModel().failedPasswordAttempts(), 0);
        EXPECT_FALSE(model.sessionModel().shouldRevealPasswordHint());
    }
}

// What the page reads at each change it is told of: a retry that writes at last takes the failure away at once.
TEST(VaultModel, ARetriedSaveThatWritesTellsThePageTheFailureIsGone)
{
    VaultFixture fixture;
    ASSERT_NO_FATAL_FAILURE(fixture.unlockedWithText());
    VaultModel &model = *fixture.model;
    const std::filesystem::path aside = fixture.folder.path() / "Vault-aside";
    std::filesystem::rename(fixture.vaultFolder(), aside);
    fixture.folder.write("Vault", "not a folder");
    model.documentsModel().setSelectedDocumentTitle(QStringLiteral("改过的标题"));
    fixture.hand.advance(450ms);
    ASSERT_TRUE(model.sessionModel().errorMessage());

    struct Shown
    {
        bool error;
        QString status;
        bool pending;
    };
    std::vector<Shown> told;
    QObject page;
    model.sessionModel().observeSpace(&page, [&] {
        told.push_back({model.sessionModel().errorMessage().has_value(), model.documentsModel().saveStatus(),
                        model.documentsModel().hasPendingSave()});
    });
    // A retry while the folder is still in the way fails again, and the failure stays told.
    EXPECT_FALSE(model.documentsModel().retrySave());
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(told.back().error);

    std::filesystem::remove(fixture.vaultFolder());
    std::filesystem::rename(aside, fixture.vaultFolder());
    told.clear();
    ASSERT_TRUE(model.documentsModel().retrySave());
    ASSERT_FALSE(told.empty()) << "the page is never told the save went through";
    EXPECT_FALSE(told.back().error);
    EXPECT_EQ(told.back().status, QStringLiteral("所有更改已保存"));
    EXPECT_FALSE(told.back().pending);
}

TEST(VaultModel, AFailedWriteKeepsTheSealedRevisionUntilALaterSaveSucceeds)
{
    VaultFixture fixture;
    ASSERT_NO_FATAL_FAILURE(fixture.unlockedWithText());
    VaultModel &model = *fixture.model;
    // The folder gives way to a regular file: every write below it fails.
    const std::filesystem::path aside = fixture.folder.path() / "Vault-aside";
    std::filesystem::rename(fixture.vaultFolder(), aside);
    fixture.folder.write("Vault", "not a folder");

    model.documentsModel().setSelectedDocumentTitle(QStringLiteral("改过的标题"));
    fixture.hand.advance(450ms);
    EXPECT_TRUE(model.documentsModel().hasPendingSave());
    EXPECT_EQ(model.documentsModel().saveStatus(), QStringLiteral("尚未写入磁盘"));
    ASSERT_TRUE(model.sessionModel().errorMessage());
    EXPECT_TRUE(model.sessionModel().errorMessage()->startsWith(
        QStringLiteral("保存失败。最新更改已加密保留在内存中，请重试保存后再退出。\n")));
    // The quit asks: nothing is silently dropped.
    EXPECT_FALSE(model.documentsModel().savePendingChanges());
    // A lock drops the key but keeps the sealed revision.
    model.sessionModel().lock(QStringLiteral("退出 Quorvel"));
    EXPECT_FALSE(model.sessionModel().keyHeld());
    EXPECT_TRUE(model.documentsModel().hasPendingSave());

    std::filesystem::remove(fixture.vaultFolder());
    std::filesystem::rename(aside, fixture.vaultFolder());
    // The next unlock writes it first, then reads it back.
    ASSERT_TRUE(fixture.unlock());
    EXPECT_FALSE(model.documentsModel().hasPendingSave());
    EXPECT_EQ(model.documentsModel().saveStatus(), QStringLiteral("所有更改已保存"));
    ASSERT_EQ(model.documentsModel().documents().size(), 1u);
    EXPECT_EQ(model.documentsModel().documents().front().title, "改过的标题");
}

TEST(VaultModel, LocksWhenIdleForTheChosenMinutesOnTheMonotonicClock)
{
    VaultFixture fixture;
    VaultModel &model = fixture.plantedAndOpen();
    model.protectionModel().setIdleMinutes(1);
    EXPECT_EQ(model.protectionModel().idleMinutes(), 1);
    EXPECT_FALSE(model.sessionModel().errorMessage());
    model.sessionModel().recordActivity();
    const double t = fixture.hand.seconds();
    model.sessionModel().lockIfIdle(t + 59.9);
    EXPECT_TRUE(model.sessionModel().isUnlocked());
    model.sessionModel().lockIfIdle(t + 60);
    EXPECT_FALSE(model.sessionModel().isUnlocked());
    EXPECT_EQ(model.sessionModel().lockReason(), QStringLiteral("已闲置 1 分钟，资料已锁定"));
    EXPECT_EQ(readFile(fixture.vaultFolder() / "protection.json").find("\"idleMinutes\": 1") != std::string::npos,
              true);

    // Minutes outside 1, 5 and 10 are refused and nothing changes.
    model.sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    model.protectionModel().setIdleMinutes(3);
    EXPECT_EQ(model.protectionModel().idleMinutes(), 1);
    EXPECT_EQ(model.sessionModel().errorMessage(),
              QStringLiteral("锁定偏好未能保存：私密资料或备份格式无效，当前资料未被替换。"));
}

TEST(VaultModel, TheIdleWatchRunsOnlyWhileTheSpaceIsUnlocked)
{
    VaultFixture fixture;
    fixture.watchIdle = true;
    QuorvelDarireriTests::plantSharedTestVault(fixture.vaultFolder());
    VaultModel &model = fixture.make();
    // Locked: nothing for a check to lock, so no timer wakes the program.
    EXPECT_EQ(fixture.hand.pending(), 0u);
    fixture.hand.advance(std::chrono::minutes(30));
    EXPECT_EQ(fixture.hand.pending(), 0u);

    model.sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    ASSERT_TRUE(model.sessionModel().isUnlocked());
    EXPECT_EQ(fixture.hand.pending(), 1u);
    model.protectionModel().setIdleMinutes(1);
    // The check every 5 s locks within one period of the limit, then sleeps again.
    fixture.hand.advance(std::chrono::seconds(55));
    EXPECT_TRUE(model.sessionModel().isUnlocked());
    fixture.hand.advance(std::chrono::seconds(5));
    EXPECT_FALSE(model.sessionModel().isUnlocked());
    EXPECT_EQ(model.sessionModel().lockReason(), QStringLiteral("已闲置 1 分钟，资料已锁定"));
    EXPECT_EQ(fixture.hand.pending(), 0u);

    // A second unlock watches again, and a lock by hand stops the watch as well.
    model.sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    EXPECT_EQ(fixture.hand.pending(), 1u);
    model.sessionModel().lock(QStringLiteral("手动锁定"));
    EXPECT_EQ(fixture.hand.pending(), 0u);
}

TEST(VaultModel, UnreadablePreferencesAndHintsStayByteForByteAndAreNeverWritten)
{
    const std::string salt = ZazovoruVoda::Base64::encode(ZazovoruVoda::Bytes(16, 7));
    const std::string shortSalt = ZazovoruVoda::Base64::encode(ZazovoruVoda::Bytes(15, 7));
    struct Case
    {
        const char *name;
        std::string protection;
        std::string hints;
    };
    const auto record = [](const std::string &s, const char *text) {
        return "{\"salt\":\"" + s + "\",\"text\":\"" + text + "\"}";
    };
    const Case cases[] = {
        {"3 idle minutes", R"({"schema":2,"idleMinutes":3,"biometricEnabled":false})", ""},
        {"schema 3", R"({"schema":3,"idleMinutes":5,"biometricEnabled":false})", ""},
        {"schema 2 without the switch", R"({"schema":2,"idleMinutes":5})", ""},
        {"not JSON", "{\"schema\":", ""},
        {"over 16,384 bytes",
         R"({"schema":2,"idleMinutes":5,"biometricEnabled":false,"x":")" + std::string(16400, 'x') + "\"}", ""},
        {"three hint records", "",
         "{\"schema\":1,\"records\":[" + record(salt, "a") + "," +
             record(ZazovoruVoda::Base64::encode(ZazovoruVoda::Bytes(16, 8)), "b") + "," +
             record(ZazovoruVoda::Base64::encode(ZazovoruVoda::Bytes(16, 9)), "c") + "]}"},
        {"two equal salts", "", "{\"schema\":1,\"records\":[" + record(salt, "a") + "," + record(salt, "b") + "]}"},
        {"a 15-byte salt", "", "{\"schema\":1,\"records\":[" + record(shortSalt, "a") + "]}"},
        {"an empty hint", "", "{\"schema\":1,\"records\":[" + record(salt, "") + "]}"},
        {"hints schema 2", "", "{\"schema\":2,\"records\":[]}"},
        {"40,000 bytes of hints", "", std::string(40000, ' ') + "{\"schema\":1,\"records\":[]}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VaultFixture fixture;
        if (!c.protection.empty())
            fixture.folder.write("Vault/protection.json", c.protection);
        if (!c.hints.empty())
            fixture.folder.write("Vault/password-hints.json", c.hints);
        VaultModel &model = fixture.make();
        if (!c.protection.empty()) {
            EXPECT_FALSE(model.protectionModel().canEditLockPreferences());
            EXPECT_EQ(model.sessionModel().errorMessage(),
                      QStringLiteral("锁定偏好无法读取，原文件已保留；当前按 5 分钟自动锁定。"));
            EXPECT_EQ(model.protectionModel().idleMinutes(), 5);
        } else {
            EXPECT_TRUE(model.protectionModel().canEditLockPreferences());
            // A hints file that cannot be read is said at once, not only when a save of a hint fails.
            EXPECT_EQ(model.sessionModel().errorMessage(),
                      QStringLiteral("密码提示无法读取，原文件已保留；当前不显示提示。"));
        }
        EXPECT_FALSE(model.protectionModel().passwordHint());

        // Changing the minutes or the hint, and locking, leave the two files as they were.
        model.sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
        if (!c.hints.empty()) {
            EXPECT_FALSE(model.protectionModel().setPasswordHint(QStringLiteral("新提示")));
            EXPECT_EQ(model.sessionModel().errorMessage(),
                      QStringLiteral("密码提示未能保存：密码提示无法读取，原文件已保留。"));
        } else {
            model.protectionModel().setIdleMinutes(10);
            EXPECT_EQ(model.sessionModel().errorMessage(), QStringLiteral("锁定偏好无法读取，当前未覆盖原文件。"));
            EXPECT_EQ(model.protectionModel().idleMinutes(), 5);
        }
        model.sessionModel().lock(QStringLiteral("已手动锁定"));
        if (!c.protection.empty()) {
            EXPECT_EQ(readFile(fixture.vaultFolder() / "protection.json"), c.protection);
        }
        if (!c.hints.empty()) {
            EXPECT_EQ(readFile(fixture.vaultFolder() / "password-hints.json"), c.hints);
        }
    }
}

TEST(VaultModel, CreationWithAHintOverAnUnreadableHintsFileIsRefusedAndWritesNothing)
{
    VaultFixture fixture;
    const std::string hints = "{\"schema\":2,\"records\":[]}";
    fixture.folder.write("Vault/password-hints.json", hints);
    VaultModel &model = fixture.make();
    EXPECT_FALSE(fixture.create(kPassword, QStringLiteral("提示")));
    EXPECT_EQ(model.sessionModel().errorMessage(), QStringLiteral("密码提示无法读取，原文件已保留。"));
    EXPECT_FALSE(model.sessionModel().busy());
    EXPECT_FALSE(std::filesystem::exists(fixture.vaultFile()));
    EXPECT_EQ(readFile(fixture.vaultFolder() / "password-hints.json"), hints);
}

TEST(VaultModel, ProtectedDataUnavailableLocksAndExplains)
{
    VaultFixture fixture;
    ASSERT_NO_FATAL_FAILURE(fixture.unlockedWithText());
    VaultModel &model = *fixture.model;
    fixture.protectedData = false;
    model.protectionModel().openProtectionSettings(false);
    EXPECT_FALSE(model.protectionModel().showingProtection());
    EXPECT_FALSE(model.sessionModel().isUnlocked());
    EXPECT_EQ(model.sessionModel().lockReason(), QStringLiteral("系统保护数据不可用，资料已锁定"));
    EXPECT_FALSE(fixture.unlock());
    EXPECT_EQ(model.sessionModel().errorMessage(), QStringLiteral("系统保护数据不可用，请解锁这台电脑后再试。"));
    EXPECT_EQ(fixture.held.held(), 0u);
    fixture.protectedData = true;
    EXPECT_TRUE(fixture.unlock());
}

TEST(VaultModel, ChangesThePasswordMovesTheHintAndLocks)
{
    VaultFixture fixture;
    ASSERT_NO_FATAL_FAILURE(fixture.unlockedWithText());
    VaultModel &model = *fixture.model;
    ASSERT_TRUE(model.protectionModel().setPasswordHint(QStringLiteral("旧提示")));
    const QString changed = QStringLiteral("battery staple 9");

    struct Refusal
    {
        const char *name;
        QString current;
        QString confirmation;
        QString message;
    };
    const Refusal refusals[] = {
        {"confirmation differs", kPassword, changed + QLatin1Char('x'), QStringLiteral("两次输入的新密码不一致。")},
        {"wrong current password", QStringLiteral("not the password"), changed,
         QStringLiteral("密码不正确，或加密文件已损坏。")},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.name);
        std::optional<bool> result;
        model.sessionModel().changePassword(r.current, changed, r.confirmation, std::nullopt,
                                            [&](bool done) { result = done; });
        EXPECT_FALSE(fixture.await(result));
        EXPECT_EQ(model.sessionModel().errorMessage(), r.message);
        EXPECT_TRUE(model.sessionModel().isUnlocked());
        EXPECT_FALSE(model.sessionModel().busy());
        EXPECT_FALSE(model.sessionModel().hasPendingPasswordChange());
    }

    std::optional<bool> result;
    model.sessionModel().changePassword(kPassword, changed, changed, QStringLiteral(" 新提示 "),
                                        [&](bool done) { result = done; });
    ASSERT_TRUE(fixture.await(result));
    EXPECT_FALSE(model.sessionModel().isUnlocked());
    EXPECT_EQ(model.sessionModel().lockedNotice(), QStringLiteral("密码已更改，本机对应历史副本已更新，请重新解锁"));
    EXPECT_FALSE(model.sessionModel().hasPendingPasswordChange());
    EXPECT_EQ(model.protectionModel().passwordHint(), QStringLiteral("新提示"));
    const std::string hints = readFile(fixture.vaultFolder() / "password-hints.json");
    EXPECT_EQ(hints.find("旧提示"), std::string::npos);
    // A wrong password then: its error replaces the notice, which never comes back with a further attempt.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_FALSE(fixture.unlock(kPassword));
        EXPECT_EQ(model.sessionModel().errorMessage(), QStringLiteral("密码不正确，或加密文件已损坏。"));
        EXPECT_EQ(model.sessionModel().lockedNotice(), std::nullopt);
    }
    ASSERT_TRUE(fixture.unlock(changed));
    ASSERT_EQ(model.documentsModel().documents().size(), 1u);
    EXPECT_EQ(model.documentsModel().documents().front().title, "银行卡");
}

TEST(VaultModel, FingerprintUnlockIsNeverOfferedHereAndSwitchingItOffNeverBlocks)
{
    VaultFixture fixture;
    // Preferences brought over with fingerprint unlock on.
    fixture.folder.write("Vault/protection.json", R"({"schema":2,"idleMinutes":5,"biometricEnabled":true})");
    VaultModel &model = fixture.plantedAndOpen();
    EXPECT_TRUE(model.protectionModel().biometricEnabled());
    EXPECT_FALSE(model.protectionModel().biometricAvailable());
    EXPECT_EQ(model.protectionModel().biometricUnavailableReason(),
              QStringLiteral("这台电脑当前无法使用指纹。请继续使用私密空间密码。"));
    std::optional<bool> enabled;
    model.protectionModel().enableFingerprint([&](bool done) { enabled = done; });
    EXPECT_EQ(enabled, false);
    EXPECT_FALSE(model.sessionModel().errorMessage());

    EXPECT_TRUE(model.protectionModel().disableFingerprint());
    EXPECT_FALSE(model.protectionModel().biometricEnabled());
    EXPECT_EQ(readFile(fixture.vaultFolder() / "protection.json").find("\"biometricEnabled\": false") !=
                  std::string::npos,
              true);
}

TEST(VaultModel, FingerprintUnlockWithAStoreThatHasOneAndAnOffSwitchThatSaysOffOnceTheKeyIsGone)
{
    VaultFixture fixture;
    auto store = std::make_unique<FakeVaultBiometricStore>(FakeVaultBiometricStore::Script{true, true, {}, {}});
    FakeVaultBiometricStore &fake = *store;
    fixture.biometrics = std::move(store);
    VaultModel &model = fixture.plantedAndOpen();
    model.protectionModel().refreshBiometricAvailability();
    ASSERT_TRUE(model.protectionModel().biometricAvailable());

    std::optional<bool> enabled;
    model.protectionModel().enableFingerprint([&](bool done) { enabled = done; });
    ASSERT_EQ(enabled, true);
    EXPECT_TRUE(model.protectionModel().biometricEnabled());
    ASSERT_EQ(fake.record().size(), 48);
    EXPECT_EQ(
        fake.record().left(16),
        QByteArray(reinterpret_cast<const char *>(QuorvelDarireriTests::sharedTestVault().envelope.salt.data()), 16));

    model.sessionModel().lock(QStringLiteral("已手动锁定"));
    EXPECT_GE(fake.invalidations, 1);
    std::optional<bool> unlocked;
    model.protectionModel().unlockWithFingerprint([&](bool done) { unlocked = done; });
    ASSERT_TRUE(fixture.await(unlocked));
    EXPECT_TRUE(model.sessionModel().isUnlocked());

    // The off switch cannot write its preferences: the key is removed, so the switch says off at once and the
    // failure is told; the file still says on until the next save of the preferences.
    const std::filesystem::path aside = fixture.folder.path() / "Vault-aside";
    std::filesystem::rename(fixture.vaultFolder(), aside);
    fixture.folder.write("Vault", "not a folder");
    EXPECT_FALSE(model.protectionModel().disableFingerprint());
    EXPECT_FALSE(model.protectionModel().biometricEnabled());
    EXPECT_EQ(model.protectionModel().preferredUnlockMethod(), ZazovoruVoda::VaultUnlockMethod::password);
    EXPECT_TRUE(model.sessionModel().errorMessage());
    EXPECT_TRUE(fake.record().isEmpty()) << "the key went before the write was tried";
    std::filesystem::remove(fixture.vaultFolder());
    std::filesystem::rename(aside, fixture.vaultFolder());
    EXPECT_NE(readFile(fixture.vaultFolder() / "protection.json").find("\"biometricEnabled\": true"),
              std::string::npos);
    EXPECT_FALSE(model.protectionModel().disableFingerprint()) << "already off";
    model.protectionModel().setIdleMinutes(10);
    EXPECT_NE(readFile(fixture.vaultFolder() / "protection.json").find("\"biometricEnabled\": false"),
              std::string::npos);
}

TEST(VaultModel, AVersionOneVaultIsWrittenAsVersionTwoAtItsUnlockAndTheFingerprintKeyFollows)
{
    using namespace ZazovoruVoda;
    const auto &older = ZazovoruVodaTests::pbkdf2Vault();
    const auto keyOf = [](std::span<const std::uint8_t> key) {
        return QByteArray(reinterpret_cast<const char *>(key.data()), qsizetype(key.size()));
    };
    VaultFixture fixture;
    auto store = std::make_unique<FakeVaultBiometricStore>(FakeVaultBiometricStore::Script{true, true, {}, {}});
    FakeVaultBiometricStore &fake = *store;
    fixture.biometrics = std::move(store);
    std::filesystem::create_directories(fixture.vaultFolder());
    fixture.folder.write("Vault/private.quorvelvault", older.bytes);
    VaultModel &model = fixture.make();
    // Opened with its stored key, a version-1 vault stays at version 1: nothing here can derive the new key.
    model.sessionModel().apply(older.vault);
    model.protectionModel().refreshBiometricAvailability();
    std::optional<bool> enabled;
    model.protectionModel().enableFingerprint([&](bool done) { enabled = done; });
    ASSERT_EQ(enabled, true);
    EXPECT_EQ(fake.record().right(32), keyOf(older.vault.key.bytes()));
    ASSERT_TRUE(model.documentsModel().commit(model.documentsModel().documents()));
    ASSERT_TRUE(model.documentsModel().savePendingChanges());
    EXPECT_EQ(VaultEnvelope::decode(readFile(fixture.vaultFile())).version, 1);
    model.sessionModel().lock(QStringLiteral("已手动锁定"));

    // The password's unlock writes it again as version 2 at once, under the same salt and the environment's cost
    // (the floors here), and the fingerprint's record takes the new key.
    ASSERT_TRUE(fixture.unlock(QString::fromStdString(older.password)));
    const VaultEnvelope written = VaultEnvelope::decode(readFile(fixture.vaultFile()));
    EXPECT_EQ(written.version, 2);
    EXPECT_EQ(written.cost, VaultKeyCost::floors());
    EXPECT_EQ(written.salt, older.vault.envelope.salt);
    // Nor does the previous generation keep the version-1 file.
    EXPECT_EQ(VaultEnvelope::decode(readFile(fixture.vaultFolder() / "private.quorvelvault.previous")).version, 2);
    const VaultKey newKey = VaultCryptography::deriveKey(
        older.password, VaultKeyDerivation::argon2id(written.salt, VaultKeyCost::floors()));
    EXPECT_EQ(VaultCryptography::open(written, newKey).contents.documents, older.vault.contents.documents);
    EXPECT_EQ(fake.record().right(32), keyOf(newKey.bytes()));
    EXPECT_EQ(model.documentsModel().documents(), older.vault.contents.documents);
    // Later revisions stay at version 2.
    ASSERT_TRUE(model.documentsModel().newDocument());
    ASSERT_TRUE(model.documentsModel().savePendingChanges());
    EXPECT_EQ(VaultEnvelope::decode(readFile(fixture.vaultFile())).derivation(), written.derivation());

    // Both ways in still open it; a version-2 vault is not written again by an unlock.
    model.sessionModel().lock(QStringLiteral("已手动锁定"));
    std::optional<bool> unlocked;
    model.protectionModel().unlockWithFingerprint([&](bool done) { unlocked = done; });
    ASSERT_TRUE(fixture.await(unlocked));
    model.sessionModel().lock(QStringLiteral("已手动锁定"));
    const std::string before = readFile(fixture.vaultFile());
    ASSERT_TRUE(fixture.unlock(QString::fromStdString(older.password)));
    EXPECT_EQ(readFile(fixture.vaultFile()), before);
}

TEST(VaultModel, OnlyInputInTheHostWindowOrItsDialogsPostponesTheIdleLock)
{
    VaultFixture fixture;
    VaultModel &model = fixture.plantedAndOpen();
    QWidget host;
    QLineEdit *field = new QLineEdit(&host);
    QDialog *sheet = new QDialog(&host);
    QWidget other;
    model.sessionModel().setHostWindow(&host);
    struct Case
    {
        const char *name;
        QWidget *target;
        QEvent::Type type;
        Qt::MouseButton button;
        bool counts;
    };
    const Case cases[] = {
        {"key press in the window", field, QEvent::KeyPress, Qt::NoButton, true},
        {"left click in the window", &host, QEvent::MouseButtonPress, Qt::LeftButton, true},
        {"right click in a dialog on it", sheet, QEvent::MouseButtonPress, Qt::RightButton, true},
        {"scroll in a dialog on it", sheet, QEvent::Wheel, Qt::NoButton, true},
        {"middle click in the window", &host, QEvent::MouseButtonPress, Qt::MiddleButton, false},
        {"pointer move in the window", &host, QEvent::MouseMove, Qt::NoButton, false},
        {"key press in another window", &other, QEvent::KeyPress, Qt::NoButton, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const double before = model.sessionModel().lastActivityUptime();
        fixture.hand.advance(1s);
        std::unique_ptr<QEvent> event;
        if (c.type == QEvent::KeyPress)
            event = std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        else if (c.type == QEvent::Wheel)
            event = std::make_unique<QWheelEvent>(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton,
                                                  Qt::NoModifier, Qt::NoScrollPhase, false);
        else
            event =
                std::make_unique<QMouseEvent>(c.type, QPointF(1, 1), QPointF(1, 1), c.button, c.button, Qt::NoModifier);
        QCoreApplication::sendEvent(c.target, event.get());
        EXPECT_EQ(model.sessionModel().lastActivityUptime() > before, c.counts);
    }
    // Nothing counts while locked.
    model.sessionModel().lock(QStringLiteral("已手动锁定"));
    const double locked = model.sessionModel().lastActivityUptime();
    fixture.hand.advance(1s);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(field, &press);
    EXPECT_EQ(model.sessionModel().lastActivityUptime(), locked);
}

TEST(VaultModel, RestoresABackupAfterItsOwnPasswordAndSetsTheOldVaultAside)
{
    VaultFixture fixture;
    ASSERT_NO_FATAL_FAILURE(fixture.unlockedWithText(QStringLiteral("旧资料")));
    VaultModel &model = *fixture.model;
    ASSERT_TRUE(model.protectionModel().setPasswordHint(QStringLiteral("旧提示")));
    // The backup: the shared vault as it was created, without texts, under the same password.
    const std::filesystem::path backup =
        fixture.folder.write("备份.quorvelvault", QuorvelDarireriTests::sharedTestVault().envelope.encoded());
    const std::filesystem::path notAVault = fixture.folder.write("notes.quorvelvault", "{}");

    EXPECT_FALSE(model.backupModel().loadBackupForRestore(notAVault));
    EXPECT_EQ(model.sessionModel().errorMessage(),
              QStringLiteral("无法读取备份：私密资料或备份格式无效，当前资料未被替换。"));
    std::optional<bool> previewed;
    model.backupModel().previewRestore(kPassword, [&](bool done) { previewed = done; });
    EXPECT_EQ(previewed, false);
    EXPECT_EQ(model.sessionModel().errorMessage(), QStringLiteral("请先选择一份加密备份。"));

    model.backupModel().beginRestore();
    EXPECT_EQ(model.sessionModel().sheet(), VaultSheet::restore);
    model.backupModel().chooseBackupToRestore();
    ASSERT_TRUE(fixture.chooser->isOpen());
    EXPECT_EQ(fixture.chooser->requests.back().title, QStringLiteral("选择 Quorvel 加密备份"));
    // The current extension first; backups saved under the earlier name open too.
    EXPECT_EQ(fixture.chooser->requests.back().nameFilters,
              QStringList{QStringLiteral("Quorvel 加密备份 (*.quorvelvault *.pelwickvault)")});
    fixture.chooser->answer(QStringList{QString::fromStdString(backup.string())});
    EXPECT_EQ(model.backupModel().restoreSourceName(), QStringLiteral("备份.quorvelvault"));

    previewed.reset();
    model.backupModel().previewRestore(kPassword, [&](bool done) { previewed = done; });
    ASSERT_TRUE(fixture.await(previewed));
    ASSERT_TRUE(model.backupModel().restorePreview());
    EXPECT_EQ(model.backupModel().restorePreview()->count, 0);

    ASSERT_TRUE(model.backupModel().confirmRestore());
    EXPECT_FALSE(model.sessionModel().isUnlocked());
    EXPECT_EQ(model.sessionModel().lockedNotice(), QStringLiteral("备份已恢复，请使用这份备份的密码解锁"));
    // The backup shares the old vault's password, whose hint the locked page offers for it.
    EXPECT_EQ(model.protectionModel().passwordHint(), QStringLiteral("旧提示"));
    ASSERT_TRUE(model.backupModel().lastPreservedPath());
    const std::filesystem::path preserved = model.backupModel().lastPreservedPath()->toStdString();
    EXPECT_EQ(preserved.filename().string().rfind("vault-before-restore-", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(preserved));
    EXPECT_FALSE(model.backupModel().restorePreview());
    EXPECT_EQ(readFile(fixture.vaultFile()), readFile(backup));
    // Locked with a vault in place, a restore is not offered.
    EXPECT_FALSE(model.backupModel().canRestoreBackup());
}

TEST(VaultModel, AVersionOneBackupIsRestoredAsVersionTwoUnderItsOwnPassword)
{
    using namespace ZazovoruVoda;
    const auto &older = ZazovoruVodaTests::pbkdf2Vault();
    VaultFixture fixture;
    VaultModel &model = fixture.make();
    const std::filesystem::path backup = fixture.folder.write("第一版.quorvelvault", older.bytes);
    ASSERT_TRUE(model.backupModel().loadBackupForRestore(backup));
    std::optional<bool> previewed;
    model.backupModel().previewRestore(QString::fromStdString(older.password), [&](bool done) { previewed = done; });
    ASSERT_TRUE(fixture.await(previewed));
    ASSERT_TRUE(model.backupModel().confirmRestore());

    const VaultEnvelope restored = VaultEnvelope::decode(readFile(fixture.vaultFile()));
    EXPECT_EQ(restored.version, 2);
    EXPECT_EQ(restored.cost, VaultKeyCost::floors());
    EXPECT_EQ(restored.salt, older.vault.envelope.salt);
    // The chosen file itself is left as it was.
    EXPECT_EQ(readFile(backup), older.bytes);
    ASSERT_TRUE(fixture.unlock(QString::fromStdString(older.password)));
    EXPECT_EQ(model.documentsModel().documents(), older.vault.contents.documents);
    EXPECT_EQ(VaultEnvelope::decode(readFile(fixture.vaultFile())), restored);
}

TEST(VaultModel, ALockReachesEveryPartOfTheSpaceAndIsAnnouncedOnce)
{
    // What each part of the space holds of the open vault when the lock comes.
    enum class Open { unsavedEdit, protectionPage, restoreOpeningUnderWay };
    struct Case
    {
        const char *name;
        Open open;
    };
    const Case cases[] = {
        {"an edit not yet written is written before the key goes", Open::unsavedEdit},
        {"the protection page closes", Open::protectionPage},
        {"a chosen backup still being opened is forgotten, and its answer comes late and shows nothing",
         Open::restoreOpeningUnderWay},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        VaultFixture fixture;
        ASSERT_NO_FATAL_FAILURE(fixture.unlockedWithText());
        VaultModel &model = *fixture.model;
        std::optional<bool> previewed;
        switch (row.open) {
        case Open::unsavedEdit:
            model.documentsModel().setSelectedDocumentTitle(QStringLiteral("刚输入"));
            ASSERT_TRUE(model.documentsModel().hasPendingSave());
            break;
        case Open::protectionPage:
            model.protectionModel().openProtectionSettings(true);
            ASSERT_TRUE(model.protectionModel().showingProtection());
            break;
        case Open::restoreOpeningUnderWay: {
            const std::filesystem::path backup =
                fixture.folder.write("备份.quorvelvault", QuorvelDarireriTests::sharedTestVault().envelope.encoded());
            model.backupModel().beginRestore();
            ASSERT_TRUE(model.backupModel().loadBackupForRestore(backup));
            model.backupModel().previewRestore(kPassword, [&](bool done) { previewed = done; });
            ASSERT_TRUE(model.sessionModel().busy());
            break;
        }
        }

        const std::string bytesBefore = readFile(fixture.vaultFile());
        QSignalSpy changes(&model, &VaultModel::changed);
        model.sessionModel().lock(QStringLiteral("已手动锁定"));
        EXPECT_EQ(changes.count(), 1);
        EXPECT_FALSE(model.sessionModel().keyHeld());
        EXPECT_FALSE(model.sessionModel().busy());
        EXPECT_TRUE(model.documentsModel().documents().empty());
        EXPECT_FALSE(model.documentsModel().selectedID());
        EXPECT_FALSE(model.documentsModel().hasPendingSave());
        EXPECT_FALSE(model.protectionModel().showingProtection());
        EXPECT_FALSE(model.sessionModel().sheet());
        EXPECT_FALSE(model.backupModel().restoreSourceName());
        if (row.open == Open::restoreOpeningUnderWay) {
            EXPECT_FALSE(fixture.await(previewed));
            EXPECT_FALSE(model.sessionModel().errorMessage());
        }
        EXPECT_FALSE(model.backupModel().restorePreview());
        // Only the pending edit made the lock write a new revision.
        EXPECT_EQ(readFile(fixture.vaultFile()) != bytesBefore, row.open == Open::unsavedEdit);
    }
}

TEST(VaultModel, ExportsAnOwnerOnlyCopyOfTheVaultButNeverOverIt)
{
    VaultFixture fixture;
    ASSERT_NO_FATAL_FAILURE(fixture.unlockedWithText());
    VaultModel &model = *fixture.model;
    EXPECT_EQ(VaultBackupModel::suggestedBackupName(ZazovoruVoda::Date::fromUnixSeconds(1797379200.0 + 3600)),
              QStringLiteral("Quorvel 私密备份-2026-12-16.quorvelvault"));

    // Typed just before: the backup holds it.
    model.documentsModel().setSelectedDocumentTitle(QStringLiteral("刚输入"));
    model.backupModel().beginExport();
    ASSERT_TRUE(fixture.chooser->isOpen());
    const FileChooser::Request &request = fixture.chooser->requests.back();
    EXPECT_EQ(request.mode, FileChooser::Mode::save);
    EXPECT_EQ(request.title, QStringLiteral("导出加密备份"));
    const std::filesystem::path backup = fixture.folder.path() / "备份.quorvelvault";
    fixture.chooser->answer(QStringList{QString::fromStdString(backup.string())});
    EXPECT_EQ(model.backupModel().lastBackupPath(), QString::fromStdString(backup.string()));
    EXPECT_EQ(readFile(backup), readFile(fixture.vaultFile()));
    struct stat status
    {
    };
    ASSERT_EQ(::stat(backup.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    EXPECT_FALSE(model.backupModel().exportBackup(fixture.vaultFolder() / "." / "private.quorvelvault"));
    EXPECT_EQ(model.sessionModel().errorMessage(),
              QStringLiteral("备份未完成：私密资料或备份格式无效，当前资料未被替换。"));

    // A lock closes an open save dialog; its late answer writes nothing.
    model.backupModel().beginExport();
    ASSERT_TRUE(fixture.chooser->isOpen());
    const int cancels = fixture.chooser->cancelCalls;
    model.sessionModel().lock(QStringLiteral("已手动锁定"));
    EXPECT_EQ(fixture.chooser->cancelCalls, cancels + 1);
}

TEST(VaultModel, KeepsCategoriesDistinctAndTextsInTheirCategory)
{
    VaultFixture fixture;
    ASSERT_NO_FATAL_FAILURE(fixture.unlockedWithText());
    VaultModel &model = *fixture.model;
    struct Case
    {
        QString name;
        bool added;
    };
    const Case cases[] = {
        {QStringLiteral("  旅行 "), true}, {QStringLiteral("旅行"), false},        {QStringLiteral("工作"), false},
        {QStringLiteral("未分类"), false}, {QString(31, QLatin1Char('x')), false}, {QStringLiteral("   "), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(model.documentsModel().addCategory(c.name), c.added) << c.name.toStdString();
    EXPECT_EQ(model.sessionModel().errorMessage(),
              QStringLiteral("分类名称不能重复，需为 1–30 个字；最多 100 个分类。"));
    const std::string travel = model.documentsModel().categories().back().id;
    EXPECT_EQ(model.documentsModel().categories().back().name, "旅行");

    ASSERT_TRUE(model.documentsModel().setCategoryFilter(travel, QString()));
    EXPECT_FALSE(model.documentsModel().selectedID()) << "the only text is not in the category";
    const std::optional<ZazovoruVoda::Uuid> created = model.documentsModel().newDocument();
    ASSERT_TRUE(created);
    EXPECT_EQ(model.documentsModel().selectedDocument()->categoryKey(), travel);
    EXPECT_EQ(model.documentsModel().categoryName(*model.documentsModel().selectedDocument()), QStringLiteral("旅行"));

    ASSERT_TRUE(model.documentsModel().deleteCategory(travel, "unclassified"));
    EXPECT_EQ(model.documentsModel().categoryFilter(), "unclassified");
    EXPECT_EQ(model.documentsModel().selectedDocument()->categoryKey(), "unclassified");
    EXPECT_TRUE(model.documentsModel().deleteDocument(*created));
    EXPECT_EQ(model.documentsModel().documents().size(), 1u);
}

TEST(VaultModel, ListsTextsWhoseTitleHoldsTheQueryIgnoringCaseDiacriticsAndWidth)
{
    VaultFixture fixture;
    VaultModel &model = fixture.plantedAndOpen();
    ASSERT_TRUE(model.documentsModel().addCategory(QStringLiteral("旅行")));
    const std::string travel = model.documentsModel().categories().back().id;
    auto text = [](const char *title, const char *body, std::optional<std::string> category = std::nullopt) {
        ZazovoruVoda::PrivateDocument document = ZazovoruVoda::PrivateDocument::make(
            ZazovoruVoda::Uuid::random(), title, body, ZazovoruVoda::PrivateDocumentCategory::unclassified,
            ZazovoruVoda::Date{1000.0});
        document.categoryID = std::move(category);
        return document;
    };
    ASSERT_TRUE(model.documentsModel().commit({text("bank notes", "PIN 1234"), text("Café 账单", "咖啡"),
                                               text("账户 密码", "bank", travel), text("", "untitled bank"),
                                               text("Ｄｅｓｋ key", "", travel), text("nospace", "")}));
    struct Case
    {
        const char *name;
        std::string filter;
        QString query;
        std::vector<std::size_t> listed;
    };
    const Case cases[] = {
        {"an empty query lists every text in stored order", "all", QString(), {0, 1, 2, 3, 4, 5}},
        {"full-width capitals find half-width lower case", "all", QStringLiteral("ＢＡＮＫ"), {0}},
        {"half-width finds full-width", "all", QStringLiteral("desk"), {4}},
        {"no accents find an accented title", "all", QStringLiteral("CAFE"), {1}},
        {"the body is never searched", "all", QStringLiteral("1234"), {}},
        {"a query of one space lists titles holding a space", "all", QStringLiteral(" "), {0, 1, 2, 4}},
        {"a query is not trimmed", "all", QStringLiteral(" notes"), {0}},
        {"nothing matches", "all", QStringLiteral("xyz"), {}},
        {"the filter and the query both hold", travel, QStringLiteral("k"), {4}},
        {"a filter alone", travel, QString(), {2, 4}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(model.documentsModel().setCategoryFilter(c.filter, QString())) << c.name;
        EXPECT_EQ(model.documentsModel().visiblePositions(c.query), c.listed) << c.name;
        EXPECT_EQ(model.documentsModel().visibleDocuments(c.query).size(), c.listed.size()) << c.name;
    }

    // A renamed title is searched under its new name at once, though the old one was folded before.
    ASSERT_TRUE(model.documentsModel().setCategoryFilter("all", QString()));
    model.documentsModel().selectDocument(model.documentsModel().documents()[5].id);
    model.documentsModel().setSelectedDocumentTitle(QStringLiteral("Bänk statement"));
    EXPECT_EQ(model.documentsModel().visiblePositions(QStringLiteral("bank")), (std::vector<std::size_t>{0, 5}));
    EXPECT_TRUE(model.documentsModel().visiblePositions(QStringLiteral("nospace")).empty());

    // The filter keeps the selection only while the selected text is listed under the given query.
    ASSERT_TRUE(model.documentsModel().setCategoryFilter("all", QStringLiteral("bank")));
    EXPECT_EQ(model.documentsModel().selectedID(), model.documentsModel().documents()[5].id);
    ASSERT_TRUE(model.documentsModel().setCategoryFilter("unclassified", QStringLiteral("café")));
    EXPECT_EQ(model.documentsModel().selectedID(), model.documentsModel().documents()[1].id)
        << "the first listed text is selected instead";
    ASSERT_TRUE(model.documentsModel().setCategoryFilter(travel, QStringLiteral("xyz")));
    EXPECT_FALSE(model.documentsModel().selectedID()) << "nothing listed, nothing selected";
}

TEST(VaultModel, ATitleLongerThanTheLimitIsRefusedWithTheReasonAndTheTitleKept)
{
    VaultFixture fixture;
    ASSERT_NO_FATAL_FAILURE(fixture.unlockedWithText(QStringLiteral("旧标题")));
    VaultModel &model = *fixture.model;
    // User-perceived characters count: a family emoji of seven code points is one character.
    const QString family = QStringLiteral("👨‍👩‍👧‍👦");
    struct Case
    {
        const char *name;
        QString title;
        bool kept;
    };
    const Case cases[] = {
        {"100 characters", QString(100, QChar(0x5b57)), true},
        {"100 emoji of several code points each", family.repeated(100), true},
        {"101 characters", QString(101, QChar(0x5b57)), false},
        {"104 characters", QStringLiteral("带有较长标题的合成私密文本").repeated(8), false},
    };
    for (const Case &c : cases) {
        model.documentsModel().setSelectedDocumentTitle(QStringLiteral("旧标题"));
        ASSERT_FALSE(model.sessionModel().errorMessage()) << c.name;
        model.documentsModel().setSelectedDocumentTitle(c.title);
        EXPECT_EQ(model.documentsModel().selectedDocument()->title,
                  (c.kept ? c.title : QStringLiteral("旧标题")).toStdString())
            << c.name;
        if (c.kept)
            EXPECT_FALSE(model.sessionModel().errorMessage()) << c.name;
        else
            EXPECT_EQ(model.sessionModel().errorMessage(),
                      QStringLiteral("更改尚未应用：私密资料或备份格式无效，当前资料未被替换。"))
                << c.name;
    }
    ASSERT_TRUE(model.documentsModel().savePendingChanges());
}

} // namespace VaultModelTestCases
