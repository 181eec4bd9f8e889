#include "QuorvelDarireri/Vault/VaultModel.h"

#include "QuorvelDarireri/Platform/FileChooser.h"
#include "QuorvelDarireri/Platform/VaultBiometricStore.h"
#include "QuorvelDarireri/Vault/VaultClipboard.h"

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"
#include "ZazovoruVoda/Vault/VaultContents.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"

#include <openssl/crypto.h>
#include <time.h>

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QThreadPool>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <variant>

namespace QuorvelDarireri {

using ZazovoruVoda::Bytes;
using ZazovoruVoda::PrivateDocument;
using ZazovoruVoda::UnlockedVault;
using ZazovoruVoda::VaultCategory;
using ZazovoruVoda::VaultContents;
using ZazovoruVoda::VaultCryptography;
using ZazovoruVoda::VaultEnvelope;
using ZazovoruVoda::VaultFailure;
using ZazovoruVoda::VaultUnlockMethod;

namespace {

const QString kAllSaved = QStringLiteral("所有更改已保存");
const QString kProtectedDataLockReason = QStringLiteral("系统保护数据不可用，资料已锁定");
const std::string kAll = "all";
const std::string kUnclassified{PrivateDocument::kUnclassifiedKey};
const QString kUnclassifiedName = QStringLiteral("未分类");

QString messageOf(const std::exception &error)
{
    if (const auto *known = dynamic_cast<const ZazovoruVoda::Error *>(&error))
        return QString::fromStdString(known->message());
    return QString::fromUtf8(error.what());
}

/// A password's UTF-8 bytes that are overwritten once the work that needed them is done.
struct SecretText
{
    std::string bytes;
    explicit SecretText(const QString &text) : bytes(text.toStdString()) {}
    ~SecretText() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    SecretText(const SecretText &) = delete;
    SecretText &operator=(const SecretText &) = delete;
};

/// What a background derivation hands back: the vault, or the failure's message and whether it was a wrong
/// password.
struct DerivationResult
{
    std::optional<UnlockedVault> vault;
    QString failure;
    bool incorrectPassword = false;
};

VaultModel::Background threadPoolBackground()
{
    return [](std::function<void()> work) { QThreadPool::globalInstance()->start(std::move(work)); };
}

double monotonicSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

/// Runs `work` off the main thread and `then` with its result back on it, for as long as `receiver` lives.
template <class Result>
void runInBackground(const VaultModel::Background &background, QObject *receiver, std::function<Result()> work,
                     std::function<void(Result)> then)
{
    // The relay lives on the main thread until the result arrives, so the worker never touches the model.
    auto *relay = new QObject;
    QPointer<QObject> guardedReceiver(receiver);
    background([relay, guardedReceiver, work = std::move(work), then = std::move(then)]() mutable {
        auto result = std::make_shared<Result>(work());
        QMetaObject::invokeMethod(
            relay,
            [relay, guardedReceiver, result, then] {
                relay->deleteLater();
                if (guardedReceiver)
                    then(std::move(*result));
            },
            Qt::QueuedConnection);
    });
}

} // namespace

QString vaultSheetRawValue(VaultSheet sheet)
{
    switch (sheet) {
    case VaultSheet::setup:
        return QStringLiteral("setup");
    case VaultSheet::password:
        return QStringLiteral("password");
    case VaultSheet::passwordHint:
        return QStringLiteral("passwordHint");
    case VaultSheet::touchIDDefault:
        return QStringLiteral("touchIDDefault");
    case VaultSheet::backup:
        return QStringLiteral("backup");
    case VaultSheet::restore:
        return QStringLiteral("restore");
    }
    return {};
}

VaultModel::VaultModel(const std::filesystem::path &folder, Environment environment, QObject *parent)
    : QObject(parent), m_folder(folder), m_environment(std::move(environment))
{
    if (!m_environment.uptime)
        m_environment.uptime = &monotonicSeconds;
    if (!m_environment.schedule)
        m_environment.schedule = VaultClipboard::timerSchedule();
    if (!m_environment.background)
        m_environment.background = threadPoolBackground();
    if (!m_environment.protectedDataAvailable)
        m_environment.protectedDataAvailable = [] { return true; };
    if (!m_environment.now)
        m_environment.now = &ZazovoruVoda::Date::now;
    Q_ASSERT(m_environment.biometrics && m_environment.clipboard && m_environment.panels && m_environment.fileSystem);
    m_biometrics = std::move(m_environment.biometrics);
    m_clipboard = std::move(m_environment.clipboard);
    m_panels = std::move(m_environment.panels);
    m_fileSystem = m_environment.fileSystem;

    // 1. Initial state.
    m_saveStatus = kAllSaved;
    m_sessionID = QUuid::createUuid();
    m_biometricUnavailableReason = QStringLiteral("正在检查指纹是否可用");
    m_lastActivityUptime = uptimeNow();

    // 2. Where the files are.
    m_vaultDataURL = m_folder / std::string(kVaultFileName);
    m_protectionURL = m_folder / std::string(ZazovoruVoda::VaultProtectionPreferences::kFileName);
    m_passwordHintsURL = m_folder / std::string(VaultPasswordHints::kFileName);
    m_store = std::make_unique<ZazovoruVoda::VaultFileStore>(m_vaultDataURL, *m_fileSystem);

    // 3. A password change a crash interrupted is finished before anything else reads the vault.
    try {
        if (m_store->resumePendingPasswordChange())
            m_lockReason = QStringLiteral("上次密码更改已完成，请使用新密码解锁");
    } catch (const std::exception &error) {
        m_hasPendingSave = true;
        m_saveStatus = QStringLiteral("密码更改尚未完成");
        m_errorMessage =
            QStringLiteral("密码更改尚未完成，加密资料已保留。请重试保存，完成后使用新密码解锁。\n") + messageOf(error);
    }

    // A save or restore killed before its rename left a whole envelope under a temporary name, which would still
    // open with the password of its time. No save of this model is under way yet. One that cannot be removed now is
    // tried again at the next start and before a password change.
    try {
        m_store->removeAbandonedTemporaries();
    } catch (const std::exception &) {
    }

    // 4. Configured when the file is there. A vault file that is no regular file (a named pipe) is never read; it
    // is kept as it is and the page says so.
    try {
        const auto attributes = m_fileSystem->attributes(m_vaultDataURL);
        m_isConfigured = attributes.has_value();
        if (attributes && !attributes->regularFile)
            addNotice(
                QStringLiteral("私密资料文件“%1”无法读取，原文件已保留。").arg(QString::fromUtf8(kVaultFileName)));
    } catch (const std::exception &) {
        m_isConfigured = false;
    }

    // 5 and 6. Preferences and hints; unreadable files are kept as they are for the whole run.
    readProtectionPreferences();
    loadPasswordHints();

    // 7. This desktop never offers fingerprint unlock, so the earlier identity's notice asks for nothing; the
    // notice file stays where the migration left it.
    m_identityBiometricSetupRequired = false;
    m_biometricAvailable = m_biometrics->isAvailable();
    m_biometricCanRemove = m_biometrics->canRemoveKey();
    m_biometricUnavailableReason = m_biometrics->unavailableReason();

    // 8 and 9. Activity and the idle watcher.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
    if (m_environment.watchIdle)
        watchIdle();
}

VaultModel::~VaultModel()
{
    *m_alive = false;
    if (m_cancelSave)
        m_cancelSave();
    if (m_cancelIdle)
        m_cancelIdle();
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

double VaultModel::uptimeNow() const
{
    return m_environment.uptime();
}

ZazovoruVoda::Date VaultModel::dateNow() const
{
    return m_environment.now();
}

void VaultModel::announce()
{
    Q_EMIT changed();
}

void VaultModel::setError(std::optional<QString> message)
{
    m_errorMessage = std::move(message);
}

ZazovoruVoda::VaultKey VaultModel::currentKey() const
{
    return ZazovoruVoda::VaultKey(m_key.bytes());
}

// ----- derived -----

std::optional<PrivateDocument> VaultModel::selectedDocument() const
{
    if (!m_selectedID)
        return std::nullopt;
    for (const PrivateDocument &document : m_documents)
        if (document.id == *m_selectedID)
            return document;
    return std::nullopt;
}

std::optional<QString> VaultModel::lockedNotice() const
{
    if (m_isUnlocked)
        return std::nullopt;
    for (const char *prefix : {"密码已更改", "上次密码更改已完成", "备份已恢复"})
        if (m_lockReason.startsWith(QString::fromUtf8(prefix)))
            return m_lockReason;
    if (m_identityBiometricSetupRequired)
        return QStringLiteral("资料已迁移。请先用密码解锁，再重新开启指纹。");
    return std::nullopt;
}

VaultUnlockMethod VaultModel::effectiveUnlockMethod() const
{
    return m_biometricEnabled && m_biometricAvailable ? m_preferredUnlockMethod : VaultUnlockMethod::password;
}

bool VaultModel::hasPendingPasswordChange() const
{
    try {
        return m_store->hasPendingPasswordChange();
    } catch (const std::exception &) {
        return false;
    }
}

// ----- state, start-up and locking -----

bool VaultModel::protectedDataCheck()
{
    if (m_environment.protectedDataAvailable())
        return true;
    lock(kProtectedDataLockReason);
    m_errorMessage = QStringLiteral("系统保护数据不可用，请解锁这台电脑后再试。");
    announce();
    return false;
}

void VaultModel::lock(const QString &reason)
{
    const bool plaintextMaybeShown = m_isUnlocked || m_sheet.has_value() || !m_plaintextClearers.empty();
    ++m_generation;
    m_biometrics->invalidateAuthentication();
    m_clipboard->clearOwnedContents();
    // A pending revision is written while the key is still here; a failure keeps it sealed in memory.
    savePendingChanges();
    m_isUnlocked = false;
    m_busy = false;
    m_key.clear();
    m_salt.reset();
    m_documents.clear();
    m_foldedTitles.clear();
    m_categories.clear();
    m_categoryFilter = kAll;
    m_selectedID.reset();
    m_failedPasswordAttempts = 0;
    m_shouldRevealPasswordHint = false;
    m_restoreData.reset();
    m_restorePreview.reset();
    m_restoreSourceName.reset();
    m_sheet.reset();
    m_showingProtection = false;
    m_protectionFromSettings = false;
    if (m_panelShown) {
        m_panelShown = false;
        m_panels->cancel();
    }
    std::map<QUuid, std::function<void()>> clearers = std::move(m_plaintextClearers);
    m_plaintextClearers.clear();
    for (auto &[id, clear] : clearers)
        if (clear)
            clear();
    if (plaintextMaybeShown && m_hostWindow) {
        if (QWidget *focused = m_hostWindow->focusWidget())
            focused->clearFocus();
    }
    m_sessionID = QUuid::createUuid();
    m_lockReason = reason;
    announce();
}

void VaultModel::lockIfIdle(double now)
{
    if (!m_isUnlocked)
        return;
    if (now - m_lastActivityUptime >= double(m_idleMinutes) * 60.0)
        lock(QStringLiteral("已闲置 %1 分钟，资料已锁定").arg(m_idleMinutes));
}

void VaultModel::watchIdle()
{
    std::weak_ptr<bool> alive = m_alive;
    m_cancelIdle = m_environment.schedule(kIdleCheckInterval, [this, alive] {
        const std::shared_ptr<bool> living = alive.lock();
        if (!living || !*living)
            return;
        m_cancelIdle = nullptr;
        lockIfIdle(uptimeNow());
        watchIdle();
    });
}

void VaultModel::recordActivity()
{
    m_lastActivityUptime = uptimeNow();
}

bool VaultModel::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton)
            markActivity(watched);
        break;
    }
    case QEvent::KeyPress:
    case QEvent::Wheel:
        markActivity(watched);
        break;
    default:
        break;
    }
    return false;
}

bool VaultModel::markActivity(QObject *watched)
{
    if (!m_isUnlocked || !m_hostWindow || !watched || !watched->isWidgetType())
        return false;
    QWidget *window = static_cast<QWidget *>(watched)->window();
    // The host window itself, or a dialog standing on it.
    const bool ours = window == m_hostWindow.data() ||
                      (window->parentWidget() && window->parentWidget()->window() == m_hostWindow.data());
    if (ours)
        m_lastActivityUptime = uptimeNow();
    return ours;
}

void VaultModel::setHostWindow(QWidget *window)
{
    m_hostWindow = window;
}

void VaultModel::openProtectionSettings(bool fromSettings)
{
    if (!m_isUnlocked || m_busy || !protectedDataCheck())
        return;
    m_protectionFromSettings = fromSettings;
    m_showingProtection = true;
    m_lastActivityUptime = uptimeNow();
    announce();
}

void VaultModel::closeProtectionSettings()
{
    m_showingProtection = false;
    m_protectionFromSettings = false;
    announce();
}

void VaultModel::beginPasswordChange()
{
    if (!m_isUnlocked || m_busy || !protectedDataCheck())
        return;
    m_errorMessage.reset();
    m_sheet = VaultSheet::password;
    announce();
}

void VaultModel::dismissSheet()
{
    if (m_busy)
        return;
    if (m_sheet == VaultSheet::restore)
        return cancelRestore();
    m_sheet.reset();
    m_errorMessage.reset();
    announce();
}

void VaultModel::cancelRestore()
{
    ++m_generation;
    m_busy = false;
    m_restoreData.reset();
    m_restoreSourceName.reset();
    m_restorePreview.reset();
    m_sheet.reset();
    m_errorMessage.reset();
    announce();
}

void VaultModel::beginSetup()
{
    m_errorMessage.reset();
    m_sheet = VaultSheet::setup;
    announce();
}

void VaultModel::setSheet(std::optional<VaultSheet> sheet)
{
    m_sheet = sheet;
    announce();
}

void VaultModel::presentSheet(VaultSheet sheet)
{
    m_errorMessage.reset();
    m_sheet = sheet;
    announce();
}

void VaultModel::registerPlaintextClearer(const QUuid &id, std::function<void()> clear)
{
    m_plaintextClearers[id] = std::move(clear);
}

void VaultModel::unregisterPlaintextClearer(const QUuid &id)
{
    m_plaintextClearers.erase(id);
}

// ----- creation and unlocking -----

void VaultModel::createVault(const QString &password, const QString &confirmation, const std::optional<QString> &hint,
                             Completion done)
{
    const auto finish = [done](bool result) {
        if (done)
            done(result);
    };
    if (m_busy || m_isUnlocked || m_isConfigured)
        return finish(false);
    if (!protectedDataCheck())
        return finish(false);
    auto secret = std::make_shared<SecretText>(password);
    // The key comes from these bytes: two texts that merely look alike (composed and decomposed forms) would give
    // two keys, so only the same bytes count as the same password.
    if (secret->bytes != SecretText(confirmation).bytes) {
        m_errorMessage = QStringLiteral("两次输入的密码不一致。");
        announce();
        return finish(false);
    }
    m_busy = true;
    m_errorMessage.reset();
    const std::int64_t generation = ++m_generation;
    std::optional<std::string> normalizedHint;
    try {
        normalizedHint = VaultPasswordHints::normalizedHint(hint ? std::optional(hint->toStdString()) : std::nullopt);
    } catch (const std::exception &error) {
        if (m_generation == generation) {
            m_busy = false;
            m_errorMessage = messageOf(error);
        }
        announce();
        return finish(false);
    }
    announce();

    runInBackground<DerivationResult>(
        m_environment.background, this,
        [secret] {
            DerivationResult result;
            try {
                result.vault = VaultCryptography::create(
                    secret->bytes, VaultContents::make({}, ZazovoruVoda::VaultCategory::defaults()));
            } catch (const std::exception &error) {
                result.failure = messageOf(error);
            }
            return result;
        },
        [this, generation, normalizedHint, finish](DerivationResult result) {
            if (!result.vault) {
                if (m_generation == generation) {
                    m_busy = false;
                    m_errorMessage = result.failure;
                    announce();
                }
                return finish(false);
            }
            if (m_generation != generation)
                return finish(false);
            if (!protectedDataCheck())
                return finish(false);
            bool exists = false;
            try {
                exists = m_fileSystem->attributes(m_vaultDataURL).has_value();
            } catch (const std::exception &) {
                exists = true;
            }
            if (exists) {
                m_isConfigured = true;
                m_busy = false;
                m_errorMessage = QStringLiteral("资料库已经存在，请使用密码解锁。");
                announce();
                return finish(false);
            }
            try {
                updatePasswordHint(normalizedHint, result.vault->envelope.salt, std::nullopt);
            } catch (const std::exception &error) {
                m_busy = false;
                m_errorMessage = messageOf(error);
                announce();
                return finish(false);
            }
            m_pendingEnvelope = result.vault->envelope;
            m_hasPendingSave = true;
            if (savePendingChanges()) {
                apply(std::move(*result.vault));
                m_sheet.reset();
                m_busy = false;
                announce();
                return finish(true);
            }
            m_busy = false;
            m_isConfigured = true;
            announce();
            finish(false);
        });
}

void VaultModel::unlock(const QString &password, Completion done)
{
    const auto finish = [done](bool result) {
        if (done)
            done(result);
    };
    if (m_busy || m_isUnlocked || password.isEmpty())
        return finish(false);
    if (!protectedDataCheck())
        return finish(false);
    if (!savePendingChanges()) {
        announce();
        return finish(false);
    }
    m_busy = true;
    m_errorMessage.reset();
    const std::int64_t generation = ++m_generation;
    auto data = std::make_shared<std::string>();
    try {
        *data = m_store->readVaultData();
    } catch (const std::exception &error) {
        m_busy = false;
        m_errorMessage = messageOf(error);
        announce();
        return finish(false);
    }
    announce();
    auto secret = std::make_shared<SecretText>(password);
    runInBackground<DerivationResult>(
        m_environment.background, this,
        [secret, data] {
            DerivationResult result;
            try {
                result.vault = VaultCryptography::unlock(*data, secret->bytes);
            } catch (const VaultFailure &failure) {
                result.failure = messageOf(failure);
                result.incorrectPassword = failure.kind() == VaultFailure::Kind::incorrectPassword;
            } catch (const std::exception &error) {
                result.failure = messageOf(error);
            }
            return result;
        },
        [this, generation, finish](DerivationResult result) {
            if (m_generation != generation)
                return finish(false);
            if (result.vault) {
                if (!protectedDataCheck())
                    return finish(false);
                apply(std::move(*result.vault));
                m_busy = false;
                announce();
                return finish(true);
            }
            if (result.incorrectPassword) {
                m_failedPasswordAttempts = std::min<std::int64_t>(m_failedPasswordAttempts + 1, kHintRevealAttempts);
                m_shouldRevealPasswordHint =
                    m_failedPasswordAttempts >= kHintRevealAttempts && m_passwordHint.has_value();
            }
            m_busy = false;
            m_errorMessage = result.failure;
            // The attempt's failure is the newer fact: the lock's notice ("密码已更改…") never shows beside it.
            m_lockReason.clear();
            announce();
            finish(false);
        });
}

void VaultModel::apply(UnlockedVault unlocked)
{
    m_key.assign(unlocked.key.bytes());
    unlocked.key.clear();
    m_salt = unlocked.envelope.salt;
    m_openedPayloadVersion = unlocked.contents.version;
    m_documents = std::move(unlocked.contents.documents);
    m_foldedTitles.clear();
    m_categories = std::move(unlocked.contents.categories);
    refreshPasswordHint(m_salt);
    m_failedPasswordAttempts = 0;
    m_shouldRevealPasswordHint = false;
    m_categoryFilter = kAll;
    m_selectedID = m_documents.empty() ? std::nullopt : std::optional(m_documents.front().id);
    m_isConfigured = true;
    m_isUnlocked = true;
    m_saveStatus = kAllSaved;
    m_lockReason.clear();
    m_errorMessage.reset();
    m_sessionID = QUuid::createUuid();
    m_lastActivityUptime = uptimeNow();
    announce();
}

// ----- password change -----

void VaultModel::changePassword(const QString &current, const QString &newPassword, const QString &confirmation,
                                const std::optional<QString> &hint, Completion done)
{
    const auto finish = [done](bool result) {
        if (done)
            done(result);
    };
    if (!m_isUnlocked || m_busy)
        return finish(false);
    if (!protectedDataCheck())
        return finish(false);
    auto secrets = std::make_shared<std::pair<SecretText, SecretText>>(current, newPassword);
    // The new key comes from these bytes; two look-alike texts are two passwords.
    if (secrets->second.bytes != SecretText(confirmation).bytes) {
        m_errorMessage = QStringLiteral("两次输入的新密码不一致。");
        announce();
        return finish(false);
    }
    if (!savePendingChanges()) {
        announce();
        return finish(false);
    }
    m_busy = true;
    m_errorMessage.reset();
    const std::int64_t generation = ++m_generation;
    std::optional<std::string> normalizedHint;
    try {
        normalizedHint = VaultPasswordHints::normalizedHint(hint ? std::optional(hint->toStdString()) : std::nullopt);
    } catch (const std::exception &error) {
        return finish(failPasswordChange(generation, messageOf(error)));
    }
    announce();

    struct Prepared
    {
        std::optional<ZazovoruVoda::VaultPasswordChange> change;
        QString failure;
    };
    const ZazovoruVoda::VaultFileStore store = *m_store;
    runInBackground<Prepared>(
        m_environment.background, this,
        [secrets, store] {
            Prepared prepared;
            try {
                prepared.change = store.preparePasswordChange(secrets->first.bytes, secrets->second.bytes);
            } catch (const std::exception &error) {
                prepared.failure = messageOf(error);
            }
            return prepared;
        },
        [this, generation, normalizedHint, finish](Prepared prepared) {
            if (!prepared.change)
                return finish(failPasswordChange(generation, prepared.failure));
            if (m_generation != generation || !m_isUnlocked)
                return finish(false);
            if (!protectedDataCheck())
                return finish(false);
            try {
                const Bytes newSalt = prepared.change->replacementSalt();
                updatePasswordHint(normalizedHint, newSalt, m_salt);
                if (m_biometricEnabled) {
                    if (const std::optional<VaultBiometricFailure> failure = m_biometrics->removeKey())
                        throw ZazovoruVoda::Error(failure->message().toStdString());
                    saveProtectionPreferences(m_idleMinutes, false, VaultUnlockMethod::password);
                }
                m_store->commitPasswordChange(*prepared.change);
                prunePasswordHints(newSalt);
            } catch (const std::exception &error) {
                return finish(failPasswordChange(generation, messageOf(error)));
            }
            lock(QStringLiteral("密码已更改，本机对应历史副本已更新，请重新解锁"));
            finish(true);
        });
}

bool VaultModel::failPasswordChange(std::int64_t generation, const QString &message)
{
    if (m_generation != generation)
        return false;
    if (hasPendingPasswordChange()) {
        m_hasPendingSave = true;
        // The lock's save tries to finish the journal.
        lock(QStringLiteral("密码更改尚未完成，请重试保存；完成后使用新密码"));
        if (!hasPendingPasswordChange()) {
            m_lockReason = QStringLiteral("密码已更改，本机对应历史副本已更新，请重新解锁");
            announce();
            return true;
        }
        announce();
        return false;
    }
    m_busy = false;
    m_errorMessage = message;
    announce();
    return false;
}

// ----- fingerprint unlock -----

void VaultModel::refreshBiometricAvailability()
{
    m_biometricUnavailableReason = m_biometrics->probeAuthorization();
    m_biometricAvailable = m_biometrics->isAvailable() && !m_biometricUnavailableReason;
    m_biometricCanRemove = m_biometrics->canRemoveKey();
    announce();
}

void VaultModel::markBiometricsUnavailable(const std::optional<QString> &reason)
{
    m_biometricAvailable = false;
    m_biometricUnavailableReason = m_biometrics->unavailableReason();
    if (!m_biometricUnavailableReason)
        m_biometricUnavailableReason =
            reason.value_or(VaultBiometricFailure::of(VaultBiometricFailure::Kind::unavailable).message());
    m_errorMessage.reset();
}

void VaultModel::presentBiometricFailure(const VaultBiometricFailure &failure)
{
    using Kind = VaultBiometricFailure::Kind;
    switch (failure.kind) {
    case Kind::cancelled:
        m_errorMessage.reset();
        break;
    case Kind::authenticationFailed:
        if (m_biometrics->isAvailable())
            m_errorMessage = failure.message();
        else
            markBiometricsUnavailable(failure.message());
        break;
    case Kind::invalidated:
        m_biometrics->removeKey();
        try {
            saveProtectionPreferences(m_idleMinutes, false, VaultUnlockMethod::password);
            m_errorMessage = failure.message();
        } catch (const std::exception &error) {
            m_biometricEnabled = false;
            m_preferredUnlockMethod = VaultUnlockMethod::password;
            m_errorMessage = failure.message() + QStringLiteral("\n锁定偏好未能保存：") + messageOf(error);
        }
        break;
    case Kind::unavailable:
    case Kind::status:
        markBiometricsUnavailable(failure.message());
        break;
    }
    announce();
}

void VaultModel::enableTouchID(Completion done)
{
    const auto finish = [done](bool result) {
        if (done)
            done(result);
    };
    if (!m_isUnlocked || m_busy || m_biometricOperationInFlight || m_key.empty() || !m_salt)
        return finish(false);
    if (!protectedDataCheck() || !savePendingChanges()) {
        announce();
        return finish(false);
    }
    if (!m_biometrics->isAvailable()) {
        markBiometricsUnavailable(std::nullopt);
        announce();
        return finish(false);
    }
    if (m_protectionProtected) {
        m_errorMessage = QStringLiteral("锁定偏好无法读取，指纹未启用。");
        announce();
        return finish(false);
    }
    if (m_openedPayloadVersion == 1 && (!commit(m_documents) || !savePendingChanges())) {
        announce();
        return finish(false);
    }
    m_biometricOperationInFlight = true;
    m_busy = true;
    m_errorMessage.reset();
    const std::int64_t generation = ++m_generation;
    QByteArray key(reinterpret_cast<const char *>(m_key.bytes().data()), qsizetype(m_key.bytes().size()));
    const QByteArray salt(reinterpret_cast<const char *>(m_salt->data()), qsizetype(m_salt->size()));
    QPointer<VaultModel> self(this);
    m_biometrics->storeKey(key, salt, [self, generation, finish](std::optional<VaultBiometricFailure> failure) {
        if (!self)
            return finish(false);
        VaultModel &model = *self;
        const auto end = [&model, finish](bool result) {
            model.m_biometricOperationInFlight = false;
            model.announce();
            finish(result);
        };
        const auto takeBack = [&model] { model.m_biometrics->deleteKey([](std::optional<VaultBiometricFailure>) {}); };
        if (failure) {
            if (model.m_generation == generation) {
                model.m_busy = false;
                model.presentBiometricFailure(*failure);
            }
            return end(false);
        }
        if (model.m_generation != generation || !model.m_isUnlocked) {
            takeBack();
            return end(false);
        }
        if (!model.protectedDataCheck()) {
            takeBack();
            return end(false);
        }
        try {
            model.saveProtectionPreferences(model.m_idleMinutes, true, VaultUnlockMethod::password);
        } catch (const std::exception &error) {
            takeBack();
            if (model.m_generation == generation) {
                model.m_busy = false;
                model.m_errorMessage = messageOf(error);
            }
            return end(false);
        }
        std::error_code ignored;
        std::filesystem::remove(model.m_folder / std::string(kIdentityBiometricNoticeName), ignored);
        model.m_identityBiometricSetupRequired = false;
        model.m_biometricAvailable = model.m_biometrics->isAvailable();
        model.m_biometricCanRemove = model.m_biometrics->canRemoveKey();
        model.m_busy = false;
        model.m_lastActivityUptime = model.uptimeNow();
        end(true);
    });
    OPENSSL_cleanse(key.data(), std::size_t(key.size()));
}

bool VaultModel::disableTouchID()
{
    if (!m_isUnlocked || m_busy || m_biometricOperationInFlight || !m_biometricEnabled)
        return false;
    if (!protectedDataCheck())
        return false;
    if (m_protectionProtected) {
        m_errorMessage = QStringLiteral("锁定偏好无法读取，指纹未停用。");
        announce();
        return false;
    }
    if (const std::optional<VaultBiometricFailure> failure = m_biometrics->removeKey()) {
        m_errorMessage = failure->message();
        announce();
        return false;
    }
    // The switch is published only after protection.json says off too, so the page never shows a state the file
    // does not hold.
    try {
        saveProtectionPreferences(m_idleMinutes, false, VaultUnlockMethod::password);
    } catch (const std::exception &error) {
        m_errorMessage = messageOf(error);
        announce();
        return false;
    }
    m_errorMessage.reset();
    m_lastActivityUptime = uptimeNow();
    announce();
    return true;
}

void VaultModel::unlockWithTouchID(Completion done)
{
    const auto finish = [done](bool result) {
        if (done)
            done(result);
    };
    if (!m_isConfigured || m_isUnlocked || m_busy || m_biometricOperationInFlight || !m_biometricEnabled)
        return finish(false);
    if (!protectedDataCheck() || !savePendingChanges()) {
        announce();
        return finish(false);
    }
    if (!m_biometrics->isAvailable()) {
        markBiometricsUnavailable(std::nullopt);
        announce();
        return finish(false);
    }
    m_biometricOperationInFlight = true;
    m_busy = true;
    m_errorMessage.reset();
    const std::int64_t generation = ++m_generation;
    auto data = std::make_shared<std::string>();
    Bytes salt;
    try {
        *data = m_store->readVaultData();
        salt = VaultEnvelope::decode(*data).salt;
    } catch (const std::exception &error) {
        m_busy = false;
        m_biometricOperationInFlight = false;
        m_errorMessage = messageOf(error);
        announce();
        return finish(false);
    }
    QPointer<VaultModel> self(this);
    const QByteArray saltBytes(reinterpret_cast<const char *>(salt.data()), qsizetype(salt.size()));
    m_biometrics->readKey(saltBytes, [self, generation, data, finish](VaultBiometricKeyReading reading) {
        if (!self)
            return finish(false);
        VaultModel &model = *self;
        if (std::holds_alternative<VaultBiometricFailure>(reading)) {
            model.m_biometricOperationInFlight = false;
            if (model.m_generation == generation) {
                model.m_busy = false;
                model.presentBiometricFailure(std::get<VaultBiometricFailure>(reading));
            }
            return finish(false);
        }
        QByteArray &bytes = std::get<QByteArray>(reading);
        auto key = std::make_shared<ZazovoruVoda::VaultKey>(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())));
        OPENSSL_cleanse(bytes.data(), std::size_t(bytes.size()));
        if (model.m_generation != generation || !model.protectedDataCheck()) {
            model.m_biometricOperationInFlight = false;
            return finish(false);
        }
        runInBackground<DerivationResult>(
            model.m_environment.background, &model,
            [data, key] {
                DerivationResult result;
                try {
                    result.vault = VaultCryptography::openData(*data, *key);
                } catch (const std::exception &error) {
                    result.failure = messageOf(error);
                }
                key->clear();
                return result;
            },
            [self, generation, finish](DerivationResult result) {
                VaultModel &model = *self;
                model.m_biometricOperationInFlight = false;
                if (model.m_generation != generation)
                    return finish(false);
                if (!result.vault) {
                    model.m_busy = false;
                    model.m_errorMessage = result.failure;
                    model.m_lockReason.clear();
                    model.announce();
                    return finish(false);
                }
                if (!model.protectedDataCheck())
                    return finish(false);
                model.apply(std::move(*result.vault));
                model.m_busy = false;
                model.announce();
                finish(true);
            });
    });
}

// ----- saving -----

bool VaultModel::commit(std::vector<PrivateDocument> documents, std::optional<std::vector<VaultCategory>> categories)
{
    if (!m_isUnlocked || m_busy || m_key.empty() || !m_salt)
        return false;
    const std::vector<VaultCategory> &sealedCategories = categories ? *categories : m_categories;
    try {
        m_pendingEnvelope =
            VaultCryptography::seal(VaultContents::make(documents, sealedCategories), currentKey(), *m_salt);
    } catch (const std::exception &error) {
        m_errorMessage = QStringLiteral("更改尚未应用：") + messageOf(error);
        announce();
        return false;
    }
    m_hasPendingSave = true;
    m_documents = std::move(documents);
    if (categories)
        m_categories = std::move(*categories);
    m_saveStatus = QStringLiteral("正在保存…");
    m_errorMessage.reset();
    m_lastActivityUptime = uptimeNow();
    scheduleSave();
    announce();
    return true;
}

void VaultModel::scheduleSave()
{
    if (m_cancelSave) {
        std::function<void()> cancel = std::move(m_cancelSave);
        m_cancelSave = nullptr;
        cancel();
    }
    std::weak_ptr<bool> alive = m_alive;
    m_cancelSave = m_environment.schedule(kSaveDelay, [this, alive] {
        const std::shared_ptr<bool> living = alive.lock();
        if (!living || !*living)
            return;
        m_cancelSave = nullptr;
        savePendingChanges();
        announce();
    });
}

bool VaultModel::savePendingChanges()
{
    if (m_cancelSave) {
        std::function<void()> cancel = std::move(m_cancelSave);
        m_cancelSave = nullptr;
        cancel();
    }
    if (hasPendingPasswordChange()) {
        if (m_pendingEnvelope) {
            m_errorMessage = QStringLiteral("密码更改与待保存资料发生冲突，原加密资料已保留，请先完成密码更改。");
            return false;
        }
        try {
            m_store->resumePendingPasswordChange();
        } catch (const std::exception &error) {
            m_hasPendingSave = true;
            m_saveStatus = QStringLiteral("密码更改尚未完成");
            m_errorMessage = QStringLiteral("密码更改尚未完成，加密资料已保留。请重试保存，完成后使用新密码解锁。\n") +
                             messageOf(error);
            return false;
        }
        prunePasswordHints(m_passwordHints.empty() ? std::nullopt : saltOnDisk());
        m_hasPendingSave = false;
        m_isConfigured = true;
        m_saveStatus = kAllSaved;
        m_errorMessage.reset();
        const QString reason = QStringLiteral("密码已更改，请使用新密码重新解锁");
        m_lockReason = reason;
        if (m_isUnlocked)
            lock(reason);
    }
    if (m_pendingEnvelope) {
        try {
            m_store->write(*m_pendingEnvelope, true);
        } catch (const std::exception &error) {
            m_hasPendingSave = true;
            m_saveStatus = QStringLiteral("尚未写入磁盘");
            m_errorMessage =
                QStringLiteral("保存失败。最新更改已加密保留在内存中，请重试保存后再退出。\n") + messageOf(error);
            return false;
        }
        const Bytes writtenSalt = m_pendingEnvelope->salt;
        m_pendingEnvelope.reset();
        m_hasPendingSave = false;
        m_openedPayloadVersion = 3;
        refreshPasswordHint(writtenSalt);
        m_isConfigured = true;
        m_saveStatus = kAllSaved;
        m_errorMessage.reset();
    }
    return true;
}

// ----- lock preferences and hints -----

void VaultModel::readProtectionPreferences()
{
    try {
        if (!m_fileSystem->attributes(m_protectionURL))
            return;
        const std::optional<std::string> bytes = m_fileSystem->read(m_protectionURL, kProtectionFileCap);
        if (!bytes)
            throw VaultFailure::invalidData();
        const ZazovoruVoda::VaultProtectionPreferences preferences =
            ZazovoruVoda::VaultProtectionPreferences::decode(*bytes).validated();
        m_idleMinutes = preferences.idleMinutes;
        m_biometricEnabled = preferences.biometricEnabled;
        m_preferredUnlockMethod = preferences.preferredUnlockMethod;
    } catch (const std::exception &) {
        m_protectionProtected = true;
        m_idleMinutes = 5;
        m_biometricEnabled = false;
        m_preferredUnlockMethod = VaultUnlockMethod::password;
        addNotice(QStringLiteral("锁定偏好无法读取，原文件已保留；当前按 5 分钟自动锁定。"));
    }
}

void VaultModel::saveProtectionPreferences(std::int64_t idleMinutes, bool biometricEnabled,
                                           VaultUnlockMethod preferredUnlockMethod)
{
    if (m_protectionProtected)
        throw VaultFailure::invalidData();
    const ZazovoruVoda::VaultProtectionPreferences preferences =
        ZazovoruVoda::VaultProtectionPreferences::make(idleMinutes, biometricEnabled, preferredUnlockMethod)
            .validated();
    const std::string bytes = preferences.encode();
    m_fileSystem->createFolders(m_folder);
    ZazovoruVoda::writeFileAtomically(*m_fileSystem, bytes, m_protectionURL);
    m_idleMinutes = preferences.idleMinutes;
    m_biometricEnabled = preferences.biometricEnabled;
    m_preferredUnlockMethod = preferences.preferredUnlockMethod;
}

void VaultModel::setIdleMinutes(std::int64_t minutes)
{
    if (!m_isUnlocked || m_busy || !protectedDataCheck())
        return;
    if (m_protectionProtected) {
        m_errorMessage = QStringLiteral("锁定偏好无法读取，当前未覆盖原文件。");
        announce();
        return;
    }
    try {
        saveProtectionPreferences(minutes, m_biometricEnabled, m_preferredUnlockMethod);
    } catch (const std::exception &error) {
        m_errorMessage = QStringLiteral("锁定偏好未能保存：") + messageOf(error);
        announce();
        return;
    }
    m_errorMessage.reset();
    announce();
    lockIfIdle(uptimeNow());
}

bool VaultModel::setPreferredUnlockMethod(VaultUnlockMethod method)
{
    if (!m_isUnlocked || m_busy || !protectedDataCheck())
        return false;
    if (method == VaultUnlockMethod::touchID &&
        (!m_biometricEnabled || !m_biometricAvailable || !m_biometrics->isAvailable())) {
        m_errorMessage = m_biometricUnavailableReason.value_or(QStringLiteral("请先开启指纹。"));
        announce();
        return false;
    }
    try {
        saveProtectionPreferences(m_idleMinutes, m_biometricEnabled, method);
    } catch (const std::exception &error) {
        m_errorMessage = QStringLiteral("默认解锁方式未能保存：") + messageOf(error);
        announce();
        return false;
    }
    m_errorMessage.reset();
    m_lastActivityUptime = uptimeNow();
    announce();
    return true;
}

bool VaultModel::setPasswordHint(const std::optional<QString> &hint)
{
    if (!m_isUnlocked || m_busy || !m_salt)
        return false;
    if (!protectedDataCheck())
        return false;
    try {
        if (m_passwordHintsProtected)
            throw VaultHintFailure(VaultHintFailure::Kind::protectedFile);
        const std::optional<std::string> normalized =
            VaultPasswordHints::normalizedHint(hint ? std::optional(hint->toStdString()) : std::nullopt);
        updatePasswordHint(normalized, *m_salt, std::nullopt);
    } catch (const std::exception &error) {
        m_errorMessage = QStringLiteral("密码提示未能保存：") + messageOf(error);
        announce();
        return false;
    }
    refreshPasswordHint(m_salt);
    m_errorMessage.reset();
    m_lastActivityUptime = uptimeNow();
    announce();
    return true;
}

void VaultModel::loadPasswordHints()
{
    std::optional<std::string> bytes;
    try {
        if (!m_fileSystem->attributes(m_passwordHintsURL))
            return;
        bytes = m_fileSystem->read(m_passwordHintsURL, VaultPasswordHints::kMaximumDocumentBytes);
        if (!bytes)
            throw VaultFailure::invalidData();
        m_passwordHints = VaultPasswordHints::decode(*bytes).records;
    } catch (const std::exception &) {
        m_passwordHintsProtected = true;
        m_passwordHints.clear();
        addNotice(QStringLiteral("密码提示无法读取，原文件已保留；当前不显示提示。"));
        return;
    }
    if (m_passwordHints.empty())
        return;
    prunePasswordHintsToKeptEnvelopes();
}

bool VaultModel::prunePasswordHintsToKeptEnvelopes()
{
    refreshPasswordHint(saltOnDisk());
    std::vector<Bytes> keptSalts;
    try {
        for (const std::string &name : m_store->vaultFileNames())
            keptSalts.push_back(VaultEnvelope::decode(m_store->readVaultFile(name)).salt);
    } catch (const std::exception &) {
        // An envelope that cannot be read (or a vault file that is gone) may hold any of the salts.
        return false;
    }
    std::vector<VaultPasswordHints::Record> records;
    for (const VaultPasswordHints::Record &record : m_passwordHints)
        if (std::find(keptSalts.begin(), keptSalts.end(), record.salt) != keptSalts.end())
            records.push_back(record);
    if (records.size() == m_passwordHints.size())
        return false;
    try {
        writePasswordHints(records);
    } catch (const std::exception &) {
        // The records stay in the file; the next start prunes them.
        return false;
    }
    return true;
}

void VaultModel::addNotice(const QString &notice)
{
    m_errorMessage = m_errorMessage ? *m_errorMessage + QLatin1Char('\n') + notice : notice;
}

std::optional<Bytes> VaultModel::saltOnDisk() const
{
    try {
        return VaultEnvelope::decode(m_store->readVaultData()).salt;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

void VaultModel::updatePasswordHint(const std::optional<std::string> &text, const Bytes &salt,
                                    const std::optional<Bytes> &keeping)
{
    if (text && m_passwordHintsProtected)
        throw VaultHintFailure(VaultHintFailure::Kind::protectedFile);
    std::vector<VaultPasswordHints::Record> records;
    for (const VaultPasswordHints::Record &record : m_passwordHints)
        if (keeping && record.salt == *keeping && record.salt != salt)
            records.push_back(record);
    if (text)
        records.push_back({salt, *text});
    writePasswordHints(records);
}

void VaultModel::refreshPasswordHint(const std::optional<Bytes> &salt)
{
    m_passwordHint.reset();
    if (!salt)
        return;
    for (const VaultPasswordHints::Record &record : m_passwordHints)
        if (record.salt == *salt) {
            m_passwordHint = QString::fromStdString(record.text);
            return;
        }
}

void VaultModel::prunePasswordHints(const std::optional<Bytes> &keeping)
{
    refreshPasswordHint(keeping);
    std::vector<VaultPasswordHints::Record> records;
    for (const VaultPasswordHints::Record &record : m_passwordHints)
        if (keeping && record.salt == *keeping)
            records.push_back(record);
    try {
        writePasswordHints(records);
    } catch (const std::exception &) {
    }
}

void VaultModel::writePasswordHints(const std::vector<VaultPasswordHints::Record> &records)
{
    if (records == m_passwordHints)
        return;
    if (m_passwordHintsProtected)
        throw VaultHintFailure(VaultHintFailure::Kind::protectedFile);
    VaultPasswordHints hints;
    hints.records = records;
    const std::string bytes = hints.encode();
    m_fileSystem->createFolders(m_folder);
    ZazovoruVoda::writeFileAtomically(*m_fileSystem, bytes, m_passwordHintsURL);
    m_passwordHints = records;
}

// ----- texts and categories -----

std::string VaultModel::effectiveCategory(const PrivateDocument &document)
{
    return document.categoryKey();
}

bool VaultModel::isCategoryKey(const std::string &key) const
{
    return key == kUnclassified || std::any_of(m_categories.begin(), m_categories.end(),
                                               [&key](const VaultCategory &category) { return category.id == key; });
}

std::optional<ZazovoruVoda::Uuid> VaultModel::newDocument()
{
    if (!m_isUnlocked || m_busy || !savePendingChanges())
        return std::nullopt;
    PrivateDocument document;
    document.id = ZazovoruVoda::Uuid::random();
    document.createdAt = dateNow();
    document.updatedAt = document.createdAt;
    document.category = ZazovoruVoda::PrivateDocumentCategory::unclassified;
    document.categoryID = m_categoryFilter == kAll ? kUnclassified : m_categoryFilter;
    std::vector<PrivateDocument> documents = m_documents;
    documents.insert(documents.begin(), document);
    if (!commit(std::move(documents)))
        return std::nullopt;
    m_selectedID = document.id;
    announce();
    return document.id;
}

void VaultModel::selectDocument(const ZazovoruVoda::Uuid &id)
{
    if (!m_isUnlocked || m_busy)
        return;
    const auto found = std::find_if(m_documents.begin(), m_documents.end(),
                                    [&id](const PrivateDocument &document) { return document.id == id; });
    if (found == m_documents.end() || !savePendingChanges())
        return;
    if (m_categoryFilter != kAll && effectiveCategory(*found) != m_categoryFilter)
        m_categoryFilter = kAll;
    m_selectedID = id;
    m_lastActivityUptime = uptimeNow();
    announce();
}

std::size_t VaultModel::UuidHash::operator()(const ZazovoruVoda::Uuid &id) const
{
    // Random identifiers: their leading bytes are already evenly spread.
    std::size_t hash = 0;
    std::memcpy(&hash, id.bytes().data(), sizeof hash);
    return hash;
}

const std::string &VaultModel::foldedTitle(const PrivateDocument &document) const
{
    FoldedTitle &entry = m_foldedTitles[document.id];
    if (entry.title != document.title) {
        entry.title = document.title;
        entry.folded = VaultContents::foldedCategoryName(document.title);
    }
    return entry.folded;
}

bool VaultModel::titleMatches(const PrivateDocument &document, const QString &query) const
{
    if (query.isEmpty())
        return true;
    const std::string folded = VaultContents::foldedCategoryName(query.toStdString());
    return folded.empty() || foldedTitle(document).find(folded) != std::string::npos;
}

std::vector<std::size_t> VaultModel::visiblePositions(const QString &query) const
{
    const std::string folded = query.isEmpty() ? std::string() : VaultContents::foldedCategoryName(query.toStdString());
    // Texts deleted since keep their entries until there are many of them.
    if (m_foldedTitles.size() > 2 * m_documents.size() + 64)
        m_foldedTitles.clear();
    const bool everyCategory = m_categoryFilter == kAll;
    std::vector<std::size_t> visible;
    visible.reserve(m_documents.size());
    for (std::size_t position = 0; position < m_documents.size(); ++position) {
        const PrivateDocument &document = m_documents[position];
        if (!everyCategory) {
            if (document.categoryKey() != m_categoryFilter)
                continue;
        }
        if (!folded.empty() && foldedTitle(document).find(folded) == std::string::npos)
            continue;
        visible.push_back(position);
    }
    return visible;
}

std::vector<PrivateDocument> VaultModel::visibleDocuments(const QString &query) const
{
    std::vector<PrivateDocument> visible;
    for (const std::size_t position : visiblePositions(query))
        visible.push_back(m_documents[position]);
    return visible;
}

bool VaultModel::setCategoryFilter(const std::string &filter, const QString &query)
{
    if (!m_isUnlocked || m_busy)
        return false;
    if (filter != kAll && !isCategoryKey(filter))
        return false;
    if (!savePendingChanges())
        return false;
    m_categoryFilter = filter;
    const std::vector<std::size_t> visible = visiblePositions(query);
    const bool selectedShown =
        m_selectedID && std::any_of(visible.begin(), visible.end(),
                                    [this](std::size_t position) { return m_documents[position].id == *m_selectedID; });
    if (!selectedShown)
        m_selectedID = visible.empty() ? std::nullopt : std::optional(m_documents[visible.front()].id);
    m_lastActivityUptime = uptimeNow();
    announce();
    return true;
}

void VaultModel::setSelectedDocumentTitle(const QString &title)
{
    if (!m_selectedID)
        return;
    std::vector<PrivateDocument> documents = m_documents;
    for (PrivateDocument &document : documents)
        if (document.id == *m_selectedID) {
            document.title = title.toStdString();
            document.updatedAt = dateNow();
            commit(std::move(documents));
            return;
        }
}

void VaultModel::setSelectedDocumentBody(const QString &body,
                                         const std::vector<ZazovoruVoda::VaultTextStyleRun> &formatting)
{
    if (!m_selectedID)
        return;
    std::vector<PrivateDocument> documents = m_documents;
    for (PrivateDocument &document : documents)
        if (document.id == *m_selectedID) {
            document.body = body.toStdString();
            document.formatting = formatting.empty() ? std::nullopt : std::optional(formatting);
            document.updatedAt = dateNow();
            commit(std::move(documents));
            return;
        }
}

void VaultModel::setSelectedDocumentBody(const QString &body)
{
    setSelectedDocumentBody(body, {});
}

void VaultModel::moveSelectedDocument(const std::string &category)
{
    if (!isCategoryKey(category) || !m_selectedID)
        return;
    std::vector<PrivateDocument> documents = m_documents;
    const auto found = std::find_if(documents.begin(), documents.end(),
                                    [this](const PrivateDocument &document) { return document.id == *m_selectedID; });
    if (found == documents.end() || effectiveCategory(*found) == category || !savePendingChanges())
        return;
    found->categoryID = category;
    found->category = ZazovoruVoda::PrivateDocumentCategory::unclassified;
    found->updatedAt = dateNow();
    if (commit(std::move(documents)) && m_categoryFilter != kAll) {
        m_categoryFilter = category;
        announce();
    }
}

bool VaultModel::deleteDocument(const ZazovoruVoda::Uuid &id)
{
    std::vector<PrivateDocument> documents = m_documents;
    std::erase_if(documents, [&id](const PrivateDocument &document) { return document.id == id; });
    if (!commit(std::move(documents)))
        return false;
    if (m_selectedID == id) {
        const std::vector<std::size_t> visible = visiblePositions(QString());
        m_selectedID = visible.empty() ? std::nullopt : std::optional(m_documents[visible.front()].id);
        announce();
    }
    return true;
}

QString VaultModel::categoryName(const std::string &id) const
{
    for (const VaultCategory &category : m_categories)
        if (category.id == id && id != kUnclassified)
            return QString::fromStdString(category.name);
    return kUnclassifiedName;
}

QString VaultModel::categoryName(const PrivateDocument &document) const
{
    return categoryName(effectiveCategory(document));
}

std::vector<VaultModel::CategoryChoice> VaultModel::categoryChoices() const
{
    std::vector<CategoryChoice> choices{{kUnclassified, kUnclassifiedName}};
    for (const VaultCategory &category : m_categories)
        choices.emplace_back(category.id, QString::fromStdString(category.name));
    return choices;
}

bool VaultModel::categoryNameTaken(const std::string &folded, const std::string &exceptId) const
{
    if (folded == VaultContents::foldedCategoryName(kUnclassifiedName.toStdString()))
        return true;
    return std::any_of(m_categories.begin(), m_categories.end(), [&](const VaultCategory &category) {
        return category.id != exceptId && VaultContents::foldedCategoryName(category.name) == folded;
    });
}

bool VaultModel::addCategory(const QString &name)
{
    const std::string trimmed = ZazovoruVoda::Text::trimmed(name.toStdString());
    const std::size_t length = ZazovoruVoda::Text::characterCount(trimmed);
    const bool refused = trimmed.empty() || length > VaultContents::kMaximumCategoryNameCharacters ||
                         categoryNameTaken(VaultContents::foldedCategoryName(trimmed), {}) ||
                         m_categories.size() >= VaultContents::kMaximumCategories;
    if (refused) {
        m_errorMessage = QStringLiteral("分类名称不能重复，需为 1–30 个字；最多 100 个分类。");
        announce();
        return false;
    }
    std::vector<VaultCategory> categories = m_categories;
    categories.push_back({QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(), trimmed});
    return commit(m_documents, std::move(categories));
}

bool VaultModel::renameCategory(const std::string &id, const QString &name)
{
    const std::string trimmed = ZazovoruVoda::Text::trimmed(name.toStdString());
    const std::size_t length = ZazovoruVoda::Text::characterCount(trimmed);
    const bool exists = id != kUnclassified && isCategoryKey(id);
    if (!exists || trimmed.empty() || length > VaultContents::kMaximumCategoryNameCharacters ||
        categoryNameTaken(VaultContents::foldedCategoryName(trimmed), id)) {
        m_errorMessage = QStringLiteral("分类名称不能重复，需为 1–30 个字。");
        announce();
        return false;
    }
    std::vector<VaultCategory> categories = m_categories;
    for (VaultCategory &category : categories)
        if (category.id == id)
            category.name = trimmed;
    return commit(m_documents, std::move(categories));
}

bool VaultModel::deleteCategory(const std::string &id, const std::string &destination)
{
    if (destination == id || id == kUnclassified || !isCategoryKey(id) || !isCategoryKey(destination))
        return false;
    if (!savePendingChanges())
        return false;
    std::vector<PrivateDocument> documents = m_documents;
    for (PrivateDocument &document : documents)
        if (effectiveCategory(document) == id) {
            document.categoryID = destination;
            document.category = ZazovoruVoda::PrivateDocumentCategory::unclassified;
            document.updatedAt = dateNow();
        }
    std::vector<VaultCategory> categories = m_categories;
    std::erase_if(categories, [&id](const VaultCategory &category) { return category.id == id; });
    if (!commit(std::move(documents), std::move(categories)))
        return false;
    if (m_categoryFilter == id) {
        m_categoryFilter = destination;
        if (!selectedDocument()) {
            const std::vector<std::size_t> visible = visiblePositions(QString());
            m_selectedID = visible.empty() ? std::nullopt : std::optional(m_documents[visible.front()].id);
        }
    }
    announce();
    return true;
}

// ----- backup -----

QString VaultModel::suggestedBackupName(const ZazovoruVoda::Date &date)
{
    const std::time_t seconds = std::time_t(date.unixSeconds());
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    return QStringLiteral("Quorvel 私密备份-%1-%2-%3.quorvelvault")
        .arg(parts.tm_year + 1900, 4, 10, QLatin1Char('0'))
        .arg(parts.tm_mon + 1, 2, 10, QLatin1Char('0'))
        .arg(parts.tm_mday, 2, 10, QLatin1Char('0'));
}

void VaultModel::beginExport()
{
    if (!m_isUnlocked || m_busy || m_panelShown || !protectedDataCheck())
        return;
    if (!savePendingChanges() || !m_isUnlocked) {
        announce();
        return;
    }
    FileChooser::Request request;
    request.title = QStringLiteral("导出加密备份");
    request.mode = FileChooser::Mode::save;
    request.suggestedName = suggestedBackupName(dateNow());
    request.nameFilters = {QStringLiteral("Quorvel 加密备份 (*.quorvelvault)")};
    m_lastActivityUptime = uptimeNow();
    openPanel(request, [](VaultModel &model, const std::string &path) { model.exportBackup(path); });
}

void VaultModel::openPanel(const FileChooser::Request &request,
                           std::function<void(VaultModel &, const std::string &)> chosen)
{
    m_panelShown = true;
    const std::int64_t generation = m_generation;
    QPointer<VaultModel> self(this);
    // A lock or another session while the panel is up voids its answer: the path was chosen for a space that is gone.
    m_panels->open(request, m_hostWindow.data(),
                   [self, generation, chosen = std::move(chosen)](std::optional<QStringList> paths) {
                       if (!self)
                           return;
                       self->m_panelShown = false;
                       if (self->m_generation != generation || !paths || paths->isEmpty())
                           return;
                       chosen(*self, paths->first().toStdString());
                   });
}

bool VaultModel::exportBackup(const std::filesystem::path &path)
{
    if (!m_isUnlocked || m_busy || !protectedDataCheck())
        return false;
    if (!savePendingChanges() || !m_isUnlocked) {
        announce();
        return false;
    }
    try {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
        const std::filesystem::path vault = std::filesystem::weakly_canonical(m_vaultDataURL, error);
        // A backup is never written over the live vault.
        if (target == vault || path.lexically_normal() == m_vaultDataURL.lexically_normal())
            throw VaultFailure::invalidData();
        const std::string bytes = m_store->readVaultData();
        // Owner-only from the moment the file exists.
        ZazovoruVoda::ProtectedAtomicFile::write(bytes, path);
    } catch (const std::exception &error) {
        m_errorMessage = QStringLiteral("备份未完成：") + messageOf(error);
        announce();
        return false;
    }
    m_lastBackupPath = QString::fromStdString(path.string());
    ++m_backupsWritten;
    m_errorMessage.reset();
    m_lastActivityUptime = uptimeNow();
    announce();
    return true;
}

bool VaultModel::canRestoreBackup() const
{
    if (m_isUnlocked)
        return true;
    bool vaultExists = true;
    try {
        vaultExists = m_fileSystem->attributes(m_vaultDataURL).has_value();
    } catch (const std::exception &) {
    }
    return !m_isConfigured && !hasPendingPasswordChange() && !vaultExists;
}

void VaultModel::beginRestore()
{
    if (!canRestoreBackup() || m_busy || !protectedDataCheck())
        return;
    m_errorMessage.reset();
    m_sheet = VaultSheet::restore;
    announce();
}

void VaultModel::chooseBackupToRestore()
{
    if (!canRestoreBackup() || m_busy || m_panelShown || !protectedDataCheck())
        return;
    FileChooser::Request request;
    request.title = QStringLiteral("选择 Quorvel 加密备份");
    request.mode = FileChooser::Mode::file;
    request.nameFilters = {QStringLiteral("Quorvel 加密备份 (*.quorvelvault *.pelwickvault)")};
    openPanel(request, [](VaultModel &model, const std::string &path) { model.loadBackupForRestore(path); });
}

bool VaultModel::loadBackupForRestore(const std::filesystem::path &path)
{
    if (!canRestoreBackup() || m_busy || !protectedDataCheck())
        return false;
    try {
        const ZazovoruVoda::VaultFileStore backup(path, *m_fileSystem);
        m_restoreData = backup.readVaultData();
    } catch (const std::exception &error) {
        m_errorMessage = QStringLiteral("无法读取备份：") + messageOf(error);
        announce();
        return false;
    }
    m_restoreSourceName = QString::fromStdString(path.filename().string());
    m_restorePreview.reset();
    m_errorMessage.reset();
    m_lastActivityUptime = uptimeNow();
    announce();
    return true;
}

void VaultModel::previewRestore(const QString &password, Completion done)
{
    const auto finish = [done](bool result) {
        if (done)
            done(result);
    };
    if (!canRestoreBackup() || m_busy)
        return finish(false);
    if (!m_restoreData) {
        m_errorMessage = QStringLiteral("请先选择一份加密备份。");
        announce();
        return finish(false);
    }
    if (!protectedDataCheck())
        return finish(false);
    m_busy = true;
    m_errorMessage.reset();
    const std::int64_t generation = ++m_generation;
    const std::optional<QString> sourceName = m_restoreSourceName;
    auto data = std::make_shared<std::string>(*m_restoreData);
    auto secret = std::make_shared<SecretText>(password);
    struct Opened
    {
        std::optional<VaultEnvelope> envelope;
        std::int64_t count = 0;
        QString failure;
    };
    announce();
    runInBackground<Opened>(
        m_environment.background, this,
        [data, secret] {
            Opened opened;
            try {
                // The opened contents and key are dropped here; only the envelope and the count come back.
                UnlockedVault vault = VaultCryptography::unlock(*data, secret->bytes);
                opened.envelope = vault.envelope;
                opened.count = std::int64_t(vault.contents.documents.size());
            } catch (const std::exception &error) {
                opened.failure = messageOf(error);
            }
            return opened;
        },
        [this, generation, sourceName, finish](Opened opened) {
            if (m_generation != generation)
                return finish(false);
            if (!opened.envelope) {
                m_busy = false;
                m_errorMessage = opened.failure;
                announce();
                return finish(false);
            }
            if (!protectedDataCheck())
                return finish(false);
            if (!canRestoreBackup()) {
                lock(QStringLiteral("已有私密空间，请先解锁"));
                return finish(false);
            }
            m_restorePreview = VaultRestorePreview{QUuid::createUuid(), *opened.envelope, opened.count,
                                                   sourceName.value_or(QStringLiteral("加密备份"))};
            m_busy = false;
            m_lastActivityUptime = uptimeNow();
            announce();
            finish(true);
        });
}

bool VaultModel::confirmRestore()
{
    if (!canRestoreBackup() || m_busy || m_biometricOperationInFlight || !m_restorePreview)
        return false;
    if (!protectedDataCheck())
        return false;
    if (!savePendingChanges() || !canRestoreBackup()) {
        announce();
        return false;
    }
    const bool preserving = m_isUnlocked;
    std::optional<std::filesystem::path> preserved;
    try {
        if (m_biometricEnabled) {
            if (const std::optional<VaultBiometricFailure> failure = m_biometrics->removeKey())
                throw ZazovoruVoda::Error(failure->message().toStdString());
            saveProtectionPreferences(m_idleMinutes, false, VaultUnlockMethod::password);
        }
        preserved = m_store->restore(m_restorePreview->envelope, preserving);
    } catch (const std::exception &error) {
        std::optional<std::string> bytesNow;
        try {
            bytesNow = m_store->readVaultData();
        } catch (const std::exception &) {
        }
        // A step after the replacement failed (the folder's flush): the backup is the vault now.
        if (bytesNow != m_restorePreview->envelope.encoded()) {
            // The vault was not replaced, and its hints were never touched.
            m_errorMessage = QStringLiteral("恢复未完成，原资料已保留：") + messageOf(error);
            announce();
            return false;
        }
    }
    // Hints go only once the backup is in place: dropped first, a crash before the replacement would leave the old
    // vault without its hint. Only those of a salt no kept envelope has go: the restore copy of the old vault keeps
    // its hint, and a backup of this vault finds its own. Should this write fail (or a crash come first), the next
    // start prunes the same way.
    const bool droppedHints = prunePasswordHintsToKeptEnvelopes();
    // The hint shows again once the restored vault is opened at a later start; until then none is offered.
    refreshPasswordHint(std::nullopt);
    m_lastPreservedPath = preserved ? std::optional(QString::fromStdString(preserved->string())) : std::nullopt;
    m_isConfigured = true;
    m_errorMessage.reset();
    lock(droppedHints ? QStringLiteral("备份已恢复，请使用这份备份的密码解锁。没有副本使用的旧密码提示已删除。")
                      : QStringLiteral("备份已恢复，请使用这份备份的密码解锁"));
    return true;
}

} // namespace QuorvelDarireri
