#include "QuorvelDarireri/Vault/VaultSessionModel.h"

#include "QuorvelDarireri/Vault/VaultBackupModel.h"
#include "QuorvelDarireri/Vault/VaultDocumentsModel.h"
#include "QuorvelDarireri/Vault/VaultModel.h"
#include "QuorvelDarireri/Vault/VaultProtectionModel.h"
#include "QuorvelDarireri/Vault/VaultSecretText.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Vault/VaultContents.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"
#include "ZazovoruVoda/Vault/VaultPasswordHints.h"
#include "ZazovoruVoda/Vault/VaultPasswordRules.h"
#include "ZazovoruVoda/Vault/VaultPrimitives.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

namespace QuorvelDarireri {

using ZazovoruVoda::Bytes;
using ZazovoruVoda::UnlockedVault;
using ZazovoruVoda::VaultContents;
using ZazovoruVoda::VaultCryptography;
using ZazovoruVoda::VaultFailure;
using ZazovoruVoda::VaultPasswordHints;
using ZazovoruVoda::VaultPasswordRules;
using ZazovoruVoda::VaultUnlockMethod;

namespace {

const QString kProtectedDataLockReason = QStringLiteral("系统保护数据不可用，资料已锁定");

/// What a background derivation hands back: the vault, or the failure's message and whether it was a wrong
/// password.
struct DerivationResult
{
    std::optional<UnlockedVault> vault;
    QString failure;
    bool incorrectPassword = false;
};

} // namespace

VaultSessionModel::VaultSessionModel(VaultModel &space, const std::filesystem::path &folder,
                                     VaultEnvironment &environment)
    : m_space(space), m_environment(environment), m_folder(folder), m_work(*this, environment.executor)
{
    m_sessionID = QUuid::createUuid();
    m_lastActivityUptime = uptimeNow();
    m_vaultDataURL = m_folder / std::string(VaultModel::kVaultFileName);
    m_store = std::make_unique<ZazovoruVoda::VaultFileStore>(m_vaultDataURL, *m_environment.fileSystem);
}

VaultSessionModel::~VaultSessionModel()
{
    *m_alive = false;
    if (m_cancelIdle)
        m_cancelIdle();
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void VaultSessionModel::start()
{
    // A password change a crash interrupted is finished before anything else reads the vault.
    try {
        if (m_store->resumePendingPasswordChange())
            m_lockReason = QStringLiteral("上次密码更改已完成，请使用新密码解锁");
    } catch (const std::exception &error) {
        m_space.documentsModel().holdUnfinishedPasswordChange(error);
    }

    // A save or restore killed before its rename left a whole envelope under a temporary name, which would still
    // open with the password of its time. No save of this model is under way yet. One that cannot be removed now is
    // tried again at the next start and before a password change.
    try {
        m_store->removeAbandonedTemporaries();
    } catch (const std::exception &) {
    }

    // Configured when the file is there. A vault file that is no regular file (a named pipe) is never read; it
    // is kept as it is and the page says so.
    try {
        const auto attributes = fileSystem().attributes(m_vaultDataURL);
        m_isConfigured = attributes.has_value();
        if (attributes && !attributes->regularFile)
            addNotice(QStringLiteral("私密资料文件“%1”无法读取，原文件已保留。")
                          .arg(QString::fromUtf8(VaultModel::kVaultFileName)));
    } catch (const std::exception &) {
        m_isConfigured = false;
    }
}

void VaultSessionModel::startWatching()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
    m_watchingIdle = m_environment.watchIdle;
    if (m_isUnlocked)
        watchIdle();
}

double VaultSessionModel::uptimeNow() const
{
    return m_environment.uptime();
}

ZazovoruVoda::Date VaultSessionModel::dateNow() const
{
    return ZazovoruVoda::nowOn(m_environment.clock);
}

std::function<void()> VaultSessionModel::schedule(std::chrono::milliseconds delay, std::function<void()> work) const
{
    return m_environment.schedule(delay, std::move(work));
}

QMetaObject::Connection VaultSessionModel::observeSpace(QObject *receiver, std::function<void()> changed) const
{
    return QObject::connect(&m_space, &VaultModel::changed, receiver, std::move(changed));
}

void VaultSessionModel::announce()
{
    Q_EMIT changed();
}

void VaultSessionModel::addNotice(const QString &notice)
{
    m_errorMessage = m_errorMessage ? *m_errorMessage + QLatin1Char('\n') + notice : notice;
}

ZazovoruVoda::VaultKey VaultSessionModel::currentKey() const
{
    return ZazovoruVoda::VaultKey(m_key.bytes());
}

std::optional<QString> VaultSessionModel::lockedNotice() const
{
    if (m_isUnlocked)
        return std::nullopt;
    for (const char *prefix : {"密码已更改", "上次密码更改已完成", "备份已恢复"})
        if (m_lockReason.startsWith(QString::fromUtf8(prefix)))
            return m_lockReason;
    if (m_space.protectionModel().identityBiometricSetupRequired())
        return QStringLiteral("资料已迁移。请先用密码解锁，再重新开启指纹。");
    return std::nullopt;
}

bool VaultSessionModel::hasPendingPasswordChange() const
{
    try {
        return m_store->hasPendingPasswordChange();
    } catch (const std::exception &) {
        return false;
    }
}

// ----- state, start-up and locking -----

bool VaultSessionModel::protectedDataCheck()
{
    if (m_environment.protectedDataAvailable())
        return true;
    lock(kProtectedDataLockReason);
    m_errorMessage = QStringLiteral("系统保护数据不可用，请解锁这台电脑后再试。");
    announce();
    return false;
}

void VaultSessionModel::lock(const QString &reason)
{
    const bool plaintextMaybeShown = m_isUnlocked || m_sheet.has_value() || !m_plaintextClearers.empty();
    m_work.drop();
    biometrics().invalidateAuthentication();
    clipboard().clearOwnedContents();
    // A pending revision is written while the key is still here; a failure keeps it sealed in memory.
    m_space.documentsModel().savePendingChanges();
    m_isUnlocked = false;
    // A locked space has nothing an idle check could lock: the watch sleeps until the next unlock.
    if (m_cancelIdle) {
        m_cancelIdle();
        m_cancelIdle = nullptr;
    }
    m_key.clear();
    m_salt.reset();
    m_derivation.reset();
    m_space.documentsModel().dropContents();
    m_failedPasswordAttempts = 0;
    m_shouldRevealPasswordHint = false;
    m_space.backupModel().dropRestore();
    m_sheet.reset();
    m_space.protectionModel().dropShownSettings();
    m_space.backupModel().cancelPanel();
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

void VaultSessionModel::lockIfIdle(double now)
{
    if (!m_isUnlocked)
        return;
    const std::int64_t idleMinutes = m_space.protectionModel().idleMinutes();
    if (now - m_lastActivityUptime >= double(idleMinutes) * 60.0)
        lock(QStringLiteral("已闲置 %1 分钟，资料已锁定").arg(idleMinutes));
}

void VaultSessionModel::watchIdle()
{
    if (!m_watchingIdle || m_cancelIdle || !m_isUnlocked)
        return;
    std::weak_ptr<bool> alive = m_alive;
    m_cancelIdle = schedule(VaultModel::kIdleCheckInterval, [this, alive] {
        const std::shared_ptr<bool> living = alive.lock();
        if (!living || !*living)
            return;
        m_cancelIdle = nullptr;
        lockIfIdle(uptimeNow());
        watchIdle();
    });
}

void VaultSessionModel::recordActivity()
{
    m_lastActivityUptime = uptimeNow();
}

bool VaultSessionModel::eventFilter(QObject *watched, QEvent *event)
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

bool VaultSessionModel::markActivity(QObject *watched)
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

void VaultSessionModel::setHostWindow(QWidget *window)
{
    m_hostWindow = window;
}

void VaultSessionModel::beginPasswordChange()
{
    if (!m_isUnlocked || busy() || !protectedDataCheck())
        return;
    m_errorMessage.reset();
    m_sheet = VaultSheet::password;
    announce();
}

void VaultSessionModel::dismissSheet()
{
    if (busy())
        return;
    if (m_sheet == VaultSheet::restore)
        return m_space.backupModel().cancelRestore();
    m_sheet.reset();
    m_errorMessage.reset();
    announce();
}

void VaultSessionModel::beginSetup()
{
    m_errorMessage.reset();
    m_sheet = VaultSheet::setup;
    announce();
}

void VaultSessionModel::setSheet(std::optional<VaultSheet> sheet)
{
    m_sheet = sheet;
    announce();
}

void VaultSessionModel::presentSheet(VaultSheet sheet)
{
    m_errorMessage.reset();
    m_sheet = sheet;
    announce();
}

void VaultSessionModel::registerPlaintextClearer(const QUuid &id, std::function<void()> clear)
{
    m_plaintextClearers[id] = std::move(clear);
}

void VaultSessionModel::unregisterPlaintextClearer(const QUuid &id)
{
    m_plaintextClearers.erase(id);
}

// ----- creation and unlocking -----

void VaultSessionModel::createVault(const QString &password, const QString &confirmation,
                                    const std::optional<QString> &hint, Completion done)
{
    const auto finish = [done](bool result) {
        if (done)
            done(result);
    };
    if (busy() || m_isUnlocked || m_isConfigured)
        return finish(false);
    if (!protectedDataCheck())
        return finish(false);
    auto secret = std::make_shared<VaultSecretText>(password);
    // Equal texts are equal however they are composed, as the set-up dialog that enabled the button compares them;
    // the key then comes from the password as typed.
    if (!ZazovoruVoda::Text::canonicallyEqual(secret->bytes, VaultSecretText(confirmation).bytes)) {
        m_errorMessage = QStringLiteral("两次输入的密码不一致。");
        announce();
        return finish(false);
    }
    const ModelWork::Generation generation = m_work.begin();
    m_errorMessage.reset();
    std::optional<std::string> normalizedHint;
    try {
        normalizedHint = VaultPasswordHints::normalizedHint(hint ? std::optional(hint->toStdString()) : std::nullopt);
        VaultPasswordRules::requireNewPassword(secret->bytes, normalizedHint);
    } catch (const std::exception &error) {
        if (m_work.isCurrent(generation)) {
            m_work.finish();
            m_errorMessage = vaultFailureText(error);
        }
        announce();
        return finish(false);
    }
    announce();

    m_work.run(
        generation,
        [secret, cost = keyCost()] {
            DerivationResult result;
            try {
                result.vault = VaultCryptography::create(
                    secret->bytes, VaultContents::make({}, ZazovoruVoda::VaultCategory::defaults()), cost());
            } catch (const std::exception &error) {
                result.failure = vaultFailureText(error);
            }
            return result;
        },
        [this, normalizedHint, finish](DerivationResult result) {
            if (!result.vault) {
                m_work.finish();
                m_errorMessage = result.failure;
                announce();
                return finish(false);
            }
            if (!protectedDataCheck())
                return finish(false);
            bool exists = false;
            try {
                exists = fileSystem().attributes(m_vaultDataURL).has_value();
            } catch (const std::exception &) {
                exists = true;
            }
            if (exists) {
                m_isConfigured = true;
                m_work.finish();
                m_errorMessage = QStringLiteral("资料库已经存在，请使用密码解锁。");
                announce();
                return finish(false);
            }
            try {
                m_space.protectionModel().updatePasswordHint(normalizedHint, result.vault->envelope.salt, std::nullopt);
            } catch (const std::exception &error) {
                m_work.finish();
                m_errorMessage = vaultFailureText(error);
                announce();
                return finish(false);
            }
            VaultDocumentsModel &documents = m_space.documentsModel();
            documents.stagePendingEnvelope(result.vault->envelope);
            if (documents.savePendingChanges()) {
                apply(std::move(*result.vault));
                m_sheet.reset();
                m_work.finish();
                announce();
                return finish(true);
            }
            m_work.finish();
            m_isConfigured = true;
            announce();
            finish(false);
        },
        [finish] { finish(false); });
}

void VaultSessionModel::unlock(const QString &password, Completion done)
{
    const auto finish = [done](bool result) {
        if (done)
            done(result);
    };
    if (busy() || m_isUnlocked || password.isEmpty())
        return finish(false);
    if (!protectedDataCheck())
        return finish(false);
    if (!m_space.documentsModel().savePendingChanges()) {
        announce();
        return finish(false);
    }
    const ModelWork::Generation generation = m_work.begin();
    m_errorMessage.reset();
    auto data = std::make_shared<std::string>();
    try {
        *data = m_store->readVaultData();
    } catch (const std::exception &error) {
        m_work.finish();
        m_errorMessage = vaultFailureText(error);
        announce();
        return finish(false);
    }
    announce();
    auto secret = std::make_shared<VaultSecretText>(password);
    m_work.run(
        generation,
        [secret, data, cost = keyCost()] {
            DerivationResult result;
            try {
                result.vault = VaultCryptography::unlockUpgrading(*data, secret->bytes, cost);
            } catch (const VaultFailure &failure) {
                result.failure = vaultFailureText(failure);
                result.incorrectPassword = failure.kind() == VaultFailure::Kind::incorrectPassword;
            } catch (const std::exception &error) {
                result.failure = vaultFailureText(error);
            }
            return result;
        },
        [this, finish](DerivationResult result) {
            if (result.vault) {
                if (!protectedDataCheck())
                    return finish(false);
                const bool upgraded = result.vault->upgraded;
                ZazovoruVoda::VaultEnvelope resealed = result.vault->envelope;
                apply(std::move(*result.vault));
                m_work.finish();
                if (upgraded)
                    storeUpgradedVault(std::move(resealed));
                announce();
                return finish(true);
            }
            if (result.incorrectPassword) {
                m_failedPasswordAttempts =
                    std::min<std::int64_t>(m_failedPasswordAttempts + 1, VaultModel::kHintRevealAttempts);
                m_shouldRevealPasswordHint = m_failedPasswordAttempts >= VaultModel::kHintRevealAttempts &&
                                             m_space.protectionModel().passwordHint().has_value();
            }
            m_work.finish();
            m_errorMessage = result.failure;
            // The attempt's failure is the newer fact: the lock's notice ("密码已更改…") never shows beside it.
            m_lockReason.clear();
            announce();
            finish(false);
        },
        [finish] { finish(false); });
}

void VaultSessionModel::apply(UnlockedVault unlocked)
{
    m_key.assign(unlocked.key.bytes());
    unlocked.key.clear();
    m_salt = unlocked.envelope.salt;
    m_derivation = unlocked.envelope.derivation();
    m_openedPayloadVersion = unlocked.contents.version;
    m_space.documentsModel().adopt(std::move(unlocked.contents));
    m_space.protectionModel().refreshPasswordHint(m_salt);
    m_failedPasswordAttempts = 0;
    m_shouldRevealPasswordHint = false;
    m_isConfigured = true;
    m_isUnlocked = true;
    m_lockReason.clear();
    m_errorMessage.reset();
    m_sessionID = QUuid::createUuid();
    m_lastActivityUptime = uptimeNow();
    watchIdle();
    announce();
}

void VaultSessionModel::storeUpgradedVault(ZazovoruVoda::VaultEnvelope envelope)
{
    // A version-1 file is replaced by its version-2 sealing at once, not at the next edit: a copy taken from the
    // disk meanwhile should already cost Argon2id to guess. A failed write stays pending, as any revision does.
    VaultDocumentsModel &documents = m_space.documentsModel();
    documents.stagePendingEnvelope(envelope);
    // Written twice: the first write keeps the version-1 file as the previous generation, the second replaces it
    // with the version-2 one, so no copy of the old derivation stays beside the vault.
    if (documents.savePendingChanges()) {
        documents.stagePendingEnvelope(std::move(envelope));
        documents.savePendingChanges();
    }
    // The fingerprint's stored key is the version-1 key, which no longer opens the file; it is replaced by the new
    // one under the same salt.
    VaultProtectionModel &protection = m_space.protectionModel();
    if (protection.biometricEnabled() && m_salt) {
        QByteArray key(reinterpret_cast<const char *>(m_key.bytes().data()), qsizetype(m_key.bytes().size()));
        const QByteArray salt(reinterpret_cast<const char *>(m_salt->data()), qsizetype(m_salt->size()));
        biometrics().storeKey(key, salt, [](std::optional<VaultBiometricFailure>) {});
        // This copy only: a store that kept the bytes shares them and gets its own when this one detaches.
        ZazovoruVoda::VaultPrimitives::scrub(key.data(), std::size_t(key.size()));
    }
}

ZazovoruVoda::VaultCryptography::CostSource VaultSessionModel::keyCost() const
{
    if (m_environment.keyCost)
        return m_environment.keyCost;
    return [] { return ZazovoruVoda::VaultKeyCost::floors(); };
}

// ----- password change -----

void VaultSessionModel::changePassword(const QString &current, const QString &newPassword, const QString &confirmation,
                                       const std::optional<QString> &hint, Completion done)
{
    const auto finish = [done](bool result) {
        if (done)
            done(result);
    };
    if (!m_isUnlocked || busy())
        return finish(false);
    if (!protectedDataCheck())
        return finish(false);
    auto secrets = std::make_shared<std::pair<VaultSecretText, VaultSecretText>>(current, newPassword);
    // Compared as the password dialog compares them: canonically equivalent texts are the same new password.
    if (!ZazovoruVoda::Text::canonicallyEqual(secrets->second.bytes, VaultSecretText(confirmation).bytes)) {
        m_errorMessage = QStringLiteral("两次输入的新密码不一致。");
        announce();
        return finish(false);
    }
    if (!m_space.documentsModel().savePendingChanges()) {
        announce();
        return finish(false);
    }
    const ModelWork::Generation generation = m_work.begin();
    m_errorMessage.reset();
    std::optional<std::string> normalizedHint;
    try {
        normalizedHint = VaultPasswordHints::normalizedHint(hint ? std::optional(hint->toStdString()) : std::nullopt);
        VaultPasswordRules::requireNewPassword(secrets->second.bytes, normalizedHint);
    } catch (const std::exception &error) {
        return finish(failPasswordChange(generation, vaultFailureText(error)));
    }
    announce();

    struct Prepared
    {
        std::optional<ZazovoruVoda::VaultPasswordChange> change;
        QString failure;
    };
    const ZazovoruVoda::VaultFileStore store = *m_store;
    m_work.run(
        generation,
        [secrets, store, cost = keyCost()] {
            Prepared prepared;
            try {
                prepared.change = store.preparePasswordChange(secrets->first.bytes, secrets->second.bytes, cost());
            } catch (const std::exception &error) {
                prepared.failure = vaultFailureText(error);
            }
            return prepared;
        },
        [this, generation, normalizedHint, finish](Prepared prepared) {
            if (!prepared.change)
                return finish(failPasswordChange(generation, prepared.failure));
            if (!m_isUnlocked)
                return finish(false);
            if (!protectedDataCheck())
                return finish(false);
            VaultProtectionModel &protection = m_space.protectionModel();
            try {
                const Bytes newSalt = prepared.change->replacementSalt();
                protection.updatePasswordHint(normalizedHint, newSalt, m_salt);
                if (protection.biometricEnabled()) {
                    if (const std::optional<VaultBiometricFailure> failure = biometrics().removeKey())
                        throw ZazovoruVoda::Error(failure->message().toStdString());
                    protection.saveProtectionPreferences(protection.idleMinutes(), false, VaultUnlockMethod::password);
                }
                m_store->commitPasswordChange(*prepared.change);
                protection.prunePasswordHints(newSalt);
            } catch (const std::exception &error) {
                return finish(failPasswordChange(generation, vaultFailureText(error)));
            }
            lock(QStringLiteral("密码已更改，本机对应历史副本已更新，请重新解锁"));
            finish(true);
        },
        [finish] { finish(false); });
}

bool VaultSessionModel::failPasswordChange(ModelWork::Generation generation, const QString &message)
{
    if (!m_work.isCurrent(generation))
        return false;
    if (hasPendingPasswordChange()) {
        m_space.documentsModel().markPendingSave();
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
    m_work.finish();
    m_errorMessage = message;
    announce();
    return false;
}

} // namespace QuorvelDarireri
