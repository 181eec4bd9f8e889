/*
 * Keeps the lock preferences, password hints and fingerprint unlock of one vault, working through
 * the session model reached by `m_space`. `start` loads two files; one that exists but cannot be
 * loaded sets a flag that blocks later writes to it. Saving writes the file first and changes the
 * matching members only after that succeeded. Fingerprint operations answer through callbacks:
 * each takes a generation from the session's work and compares it when the store replies, while
 * `m_biometricOperationInFlight` keeps them from overlapping. Hints belong to vault envelopes by
 * salt, so updating or pruning them means choosing which salts keep a record.
 */
#include "QuorvelDarireri/Vault/VaultProtectionModel.h"

#include "QuorvelDarireri/Vault/VaultDocumentsModel.h"
#include "QuorvelDarireri/Vault/VaultModel.h"
#include "QuorvelDarireri/Vault/VaultSecretText.h"
#include "QuorvelDarireri/Vault/VaultSessionModel.h"

#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"
#include "ZazovoruVoda/Vault/VaultCryptography.h"
#include "ZazovoruVoda/Vault/VaultEnvelope.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"

#include <openssl/crypto.h>

#include <QPointer>
#include <algorithm>
#include <variant>

namespace QuorvelDarireri {

using ZazovoruVoda::Bytes;
using ZazovoruVoda::UnlockedVault;
using ZazovoruVoda::VaultCryptography;
using ZazovoruVoda::VaultEnvelope;
using ZazovoruVoda::VaultFailure;
using ZazovoruVoda::VaultHintFailure;
using ZazovoruVoda::VaultPasswordHints;
using ZazovoruVoda::VaultUnlockMethod;

namespace {

/// What opening the vault with the fingerprint's key hands back: the vault, or the failure's message.
struct KeyOpening
{
    // Empty when opening threw; `failure` is filled only in that case.
    std::optional<UnlockedVault> vault;
    QString failure;
};

} // namespace

// Only builds the paths and touches no file. `space` is held by reference and must outlive this
// object. The unavailable reason says a check is running until `start` replaces it.
VaultProtectionModel::VaultProtectionModel(VaultModel &space, const std::filesystem::path &folder)
    : m_space(space), m_folder(folder),
      m_protectionURL(folder / std::string(ZazovoruVoda::VaultProtectionPreferences::kFileName)),
      m_passwordHintsURL(folder / std::string(VaultPasswordHints::kFileName)),
      m_biometricUnavailableReason(QStringLiteral("正在检查指纹是否可用"))
{
}

VaultProtectionModel::~VaultProtectionModel() = default;

// Must run before anything that saves: until then the members hold defaults and neither protected
// flag is set, so a save would not know that the file on disk is unreadable.
void VaultProtectionModel::start()
{
    // Unreadable files are kept as they are for the whole run.
    readProtectionPreferences();
    loadPasswordHints();

    // This desktop never offers fingerprint unlock, so the earlier identity's notice asks for nothing; the
    // notice file stays where the migration left it.
    m_identityBiometricSetupRequired = false;
    VaultBiometricStore &biometrics = m_space.sessionModel().biometrics();
    // These answers are cached for the getters. They can go stale, which is why the fingerprint
    // operations below ask the store again before they begin.
    m_biometricAvailable = biometrics.isAvailable();
    m_biometricCanRemove = biometrics.canRemoveKey();
    m_biometricUnavailableReason = biometrics.unavailableReason();
}

void VaultProtectionModel::announce()
{
    Q_EMIT changed();
}

// Falls back to the password without touching the stored choice: with `touchID` stored and the
// switch on but the store unavailable, this gives `password`, and `touchID` again once it is
// available.
VaultUnlockMethod VaultProtectionModel::effectiveUnlockMethod() const
{
    return m_biometricEnabled && m_biometricAvailable ? m_preferredUnlockMethod : VaultUnlockMethod::password;
}

// ----- the protection page -----

void VaultProtectionModel::openProtectionSettings(bool fromSettings)
{
    VaultSessionModel &session = m_space.sessionModel();
    // The protected data check stands last, so it runs only for an unlocked session that is not
    // busy.
    if (!session.isUnlocked() || session.busy() || !session.protectedDataCheck())
        return;
    m_protectionFromSettings = fromSettings;
    m_showingProtection = true;
    session.recordActivity();
    announce();
}

void VaultProtectionModel::closeProtectionSettings()
{
    dropShownSettings();
    announce();
}

void VaultProtectionModel::dropShownSettings()
{
    m_showingProtection = false;
    m_protectionFromSettings = false;
}

// ----- fingerprint unlock -----

void VaultProtectionModel::refreshBiometricAvailability()
{
    VaultBiometricStore &biometrics = m_space.sessionModel().biometrics();
    m_biometricUnavailableReason = biometrics.probeAuthorization();
    // The probe can veto: even if the store calls itself available, a reason from the probe means
    // unavailable.
    m_biometricAvailable = biometrics.isAvailable() && !m_biometricUnavailableReason;
    m_biometricCanRemove = biometrics.canRemoveKey();
    announce();
}

// Changes only what is known about availability. `m_biometricEnabled` stays as it was, so the
// user's switch survives an outage. It does not announce; its callers do.
void VaultProtectionModel::markBiometricsUnavailable(const std::optional<QString> &reason)
{
    m_biometricAvailable = false;
    m_biometricUnavailableReason = m_space.sessionModel().biometrics().unavailableReason();
    // The store's own reason wins, then the caller's, then a general message, so a reason is set
    // whenever this returns.
    if (!m_biometricUnavailableReason)
        m_biometricUnavailableReason =
            reason.value_or(VaultBiometricFailure::of(VaultBiometricFailure::Kind::unavailable).message());
    m_space.sessionModel().setError(std::nullopt);
}

// Turns a failure into state to show. Both callbacks finish the session's work before they call
// this, and it announces once at the end for every kind.
void VaultProtectionModel::presentBiometricFailure(const VaultBiometricFailure &failure)
{
    using Kind = VaultBiometricFailure::Kind;
    VaultSessionModel &session = m_space.sessionModel();
    switch (failure.kind) {
    case Kind::cancelled:
        session.setError(std::nullopt);
        break;
    case Kind::authenticationFailed:
        // The store is asked again after a failed attempt: while still available the message is an
        // ordinary error, otherwise it becomes the reason for being unavailable.
        if (session.biometrics().isAvailable())
            session.setError(failure.message());
        else
            markBiometricsUnavailable(failure.message());
        break;
    case Kind::invalidated:
        // An invalidated key is of no more use, so it is removed and the switch goes off. The
        // result of the removal is not looked at.
        session.biometrics().removeKey();
        try {
            saveProtectionPreferences(m_idleMinutes, false, VaultUnlockMethod::password);
            session.setError(failure.message());
        } catch (const std::exception &error) {
            // The failed save left the members alone, so they are set here: fingerprint is off for
            // this run even if the file still says on.
            m_biometricEnabled = false;
            m_preferredUnlockMethod = VaultUnlockMethod::password;
            session.setError(failure.message() + QStringLiteral("\n锁定偏好未能保存：") + vaultFailureText(error));
        }
        break;
    case Kind::unavailable:
    case Kind::status:
        markBiometricsUnavailable(failure.message());
        break;
    }
    announce();
}

// Gives the open session's key to the biometric store, then writes the preference. `done` gets
// true only when both worked, and false on every other way out, early returns included.
void VaultProtectionModel::enableFingerprint(Completion done)
{
    const auto finish = [done](bool result) {
        if (done)
            done(result);
    };
    VaultSessionModel &session = m_space.sessionModel();
    VaultDocumentsModel &documents = m_space.documentsModel();
    if (!session.isUnlocked() || session.busy() || m_biometricOperationInFlight || session.key().empty() ||
        !session.salt())
        return finish(false);
    if (!session.protectedDataCheck() || !documents.savePendingChanges()) {
        announce();
        return finish(false);
    }
    if (!session.biometrics().isAvailable()) {
        markBiometricsUnavailable(std::nullopt);
        announce();
        return finish(false);
    }
    // Checked before the key is handed over, because the switch could not be saved afterwards and
    // the key would have to be taken back.
    if (m_protectionProtected) {
        session.setError(QStringLiteral("锁定偏好无法读取，指纹未启用。"));
        announce();
        return finish(false);
    }
    // For payload version 1 the current documents are committed again and saved first; if either
    // step fails, no key is stored.
    if (session.openedPayloadVersion() == 1 &&
        (!documents.commit(documents.documents()) || !documents.savePendingChanges())) {
        announce();
        return finish(false);
    }
    // Set before the store is called, so a second request returns early until `end` in the
    // callback clears it.
    m_biometricOperationInFlight = true;
    const ModelWork::Generation generation = session.work().begin();
    session.setError(std::nullopt);
    const ZazovoruVoda::LockedKeyMemory &held = session.key();
    // This constructor copies the bytes, so overwriting the array later leaves the session's own
    // key intact.
    QByteArray key(reinterpret_cast<const char *>(held.bytes().data()), qsizetype(held.bytes().size()));
    const QByteArray salt(reinterpret_cast<const char *>(session.salt()->data()), qsizetype(session.salt()->size()));
    // Turns null when the model is destroyed, which can happen before the store answers. The
    // callback must test it before it touches a member.
    QPointer<VaultProtectionModel> self(this);
    session.biometrics().storeKey(key, salt, [self, generation, finish](std::optional<VaultBiometricFailure> failure) {
        if (!self)
            return finish(false);
        VaultProtectionModel &model = *self;
        VaultSessionModel &session = model.m_space.sessionModel();
        ModelWork &work = session.work();
        // Each return below goes through this; one that did not would leave the flag set and block
        // further fingerprint operations.
        const auto end = [&model, finish](bool result) {
            model.m_biometricOperationInFlight = false;
            model.announce();
            finish(result);
        };
        // Undoes the stored key when a later step fails, so a failed attempt does not leave it
        // behind. The outcome of the deletion is ignored.
        const auto takeBack = [&session] {
            session.biometrics().deleteKey([](std::optional<VaultBiometricFailure>) {});
        };
        if (failure) {
            // Only the current generation may finish the work or show a message; a late answer
            // would otherwise disturb whatever work came after it.
            if (work.isCurrent(generation)) {
                work.finish();
                model.presentBiometricFailure(*failure);
            }
            return end(false);
        }
        // The key was stored, but the session has moved on or locked in the meantime, so it is
        // taken back.
        if (!work.isCurrent(generation) || !session.isUnlocked()) {
            takeBack();
            return end(false);
        }
        if (!session.protectedDataCheck()) {
            takeBack();
            return end(false);
        }
        try {
            // Written after the key is stored, so the file does not say on before there is a key.
            // The default method becomes the password; `setPreferredUnlockMethod` is the separate
            // step that picks the fingerprint.
            model.saveProtectionPreferences(model.m_idleMinutes, true, VaultUnlockMethod::password);
        } catch (const std::exception &error) {
            takeBack();
            if (work.isCurrent(generation)) {
                work.finish();
                session.setError(vaultFailureText(error));
            }
            return end(false);
        }
        std::error_code ignored;
        // The `error_code` form reports failure without throwing, so a notice that is missing or
        // cannot be deleted does not spoil the success.
        std::filesystem::remove(model.m_folder / std::string(VaultModel::kIdentityBiometricNoticeName), ignored);
        model.m_identityBiometricSetupRequired = false;
        model.m_biometricAvailable = session.biometrics().isAvailable();
        model.m_biometricCanRemove = session.biometrics().canRemoveKey();
        work.finish();
        session.recordActivity();
        end(true);
    });
    OPENSSL_cleanse(key.data(), std::size_t(key.size()));
}

// Removes the key first and stops if that fails, so the switch stays on while a key may remain.
// False can also mean that only the preferences write failed; the switch is off by then.
bool VaultProtectionModel::disableFingerprint()
{
    VaultSessionModel &session = m_space.sessionModel();
    if (!session.isUnlocked() || session.busy() || m_biometricOperationInFlight || !m_biometricEnabled)
        return false;
    if (!session.protectedDataCheck())
        return false;
    if (m_protectionProtected) {
        session.setError(QStringLiteral("锁定偏好无法读取，指纹未停用。"));
        announce();
        return false;
    }
    if (const std::optional<VaultBiometricFailure> failure = session.biometrics().removeKey()) {
        session.setError(failure->message());
        announce();
        return false;
    }
    // The key is gone: the switch says off at once, whatever becomes of the preferences file. A failed write
    // leaves protection.json saying on until the next save of the preferences, which writes off.
    m_biometricEnabled = false;
    m_preferredUnlockMethod = VaultUnlockMethod::password;
    announce();
    try {
        saveProtectionPreferences(m_idleMinutes, false, VaultUnlockMethod::password);
    } catch (const std::exception &error) {
        session.setError(vaultFailureText(error));
        announce();
        return false;
    }
    session.setError(std::nullopt);
    session.recordActivity();
    announce();
    return true;
}

// Takes the salt from the vault file, asks the store for the key with that salt, opens the data in
// the session's work and applies the result. It needs a configured, locked session that is not
// busy, with the switch on.
void VaultProtectionModel::unlockWithFingerprint(Completion done)
{
    const auto finish = [done](bool result) {
        if (done)
            done(result);
    };
    VaultSessionModel &session = m_space.sessionModel();
    if (!session.isConfigured() || session.isUnlocked() || session.busy() || m_biometricOperationInFlight ||
        !m_biometricEnabled)
        return finish(false);
    if (!session.protectedDataCheck() || !m_space.documentsModel().savePendingChanges()) {
        announce();
        return finish(false);
    }
    if (!session.biometrics().isAvailable()) {
        markBiometricsUnavailable(std::nullopt);
        announce();
        return finish(false);
    }
    m_biometricOperationInFlight = true;
    const ModelWork::Generation generation = session.work().begin();
    session.setError(std::nullopt);
    // The bytes that gave the salt are the ones opened later, so a vault file replaced during the
    // prompt cannot pair one file's salt with another's contents.
    auto data = std::make_shared<std::string>();
    Bytes salt;
    try {
        *data = session.store().readVaultData();
        salt = VaultEnvelope::decode(*data).salt;
    } catch (const std::exception &error) {
        // The work has begun and the flag is set, so a failure here must undo both before it
        // reports.
        session.work().finish();
        m_biometricOperationInFlight = false;
        session.setError(vaultFailureText(error));
        announce();
        return finish(false);
    }
    QPointer<VaultProtectionModel> self(this);
    const QByteArray saltBytes(reinterpret_cast<const char *>(salt.data()), qsizetype(salt.size()));
    session.biometrics().readKey(saltBytes, [self, generation, data, finish](VaultBiometricKeyReading reading) {
        if (!self)
            return finish(false);
        VaultProtectionModel &model = *self;
        VaultSessionModel &session = model.m_space.sessionModel();
        ModelWork &work = session.work();
        if (std::holds_alternative<VaultBiometricFailure>(reading)) {
            model.m_biometricOperationInFlight = false;
            // The flag is cleared even for a stale answer, but the work and the message are
            // touched only while the generation is current.
            if (work.isCurrent(generation)) {
                work.finish();
                model.presentBiometricFailure(std::get<VaultBiometricFailure>(reading));
            }
            return finish(false);
        }
        QByteArray &bytes = std::get<QByteArray>(reading);
        // Built before the array is cleansed, since its bytes are zero afterwards. Sharing the
        // pointer lets the callable be copied without a second copy of the key.
        auto key = std::make_shared<ZazovoruVoda::VaultKey>(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())));
        OPENSSL_cleanse(bytes.data(), std::size_t(bytes.size()));
        if (!work.isCurrent(generation) || !session.protectedDataCheck()) {
            model.m_biometricOperationInFlight = false;
            return finish(false);
        }
        work.run(
            generation,
            [data, key] {
                // Failures become text here, so the completion receives one plain value for either
                // outcome.
                KeyOpening result;
                try {
                    result.vault = VaultCryptography::openData(*data, *key);
                } catch (const std::exception &error) {
                    result.failure = vaultFailureText(error);
                }
                // Reached after success and after a caught failure alike, so the key is cleared in
                // both cases.
                key->clear();
                return result;
            },
            [&model, &session, finish](KeyOpening result) {
                model.m_biometricOperationInFlight = false;
                if (!result.vault) {
                    session.work().finish();
                    session.setError(result.failure);
                    session.setLockReason(QString());
                    model.announce();
                    return finish(false);
                }
                if (!session.protectedDataCheck())
                    return finish(false);
                session.apply(std::move(*result.vault));
                session.work().finish();
                model.announce();
                finish(true);
            },
            [&model, finish] {
                model.m_biometricOperationInFlight = false;
                finish(false);
            });
    });
}

// ----- lock preferences and hints -----

void VaultProtectionModel::readProtectionPreferences()
{
    ZazovoruVoda::VaultFileSystem &fileSystem = m_space.sessionModel().fileSystem();
    try {
        // No file is not an error: the defaults stay and the protected flag stays off, so the
        // first save creates it.
        if (!fileSystem.attributes(m_protectionURL))
            return;
        const std::optional<std::string> bytes = fileSystem.read(m_protectionURL, VaultModel::kProtectionFileCap);
        if (!bytes)
            throw VaultFailure::invalidData();
        const ZazovoruVoda::VaultProtectionPreferences preferences =
            ZazovoruVoda::VaultProtectionPreferences::decode(*bytes).validated();
        // Assigned only after reading, decoding and validation have passed, so a bad file cannot
        // leave a mix of old and new values.
        m_idleMinutes = preferences.idleMinutes;
        m_biometricEnabled = preferences.biometricEnabled;
        m_preferredUnlockMethod = preferences.preferredUnlockMethod;
    } catch (const std::exception &) {
        m_protectionProtected = true;
        // The same values as the member initialisers: an unreadable file acts like a missing one,
        // except that saving is refused.
        m_idleMinutes = 5;
        m_biometricEnabled = false;
        m_preferredUnlockMethod = VaultUnlockMethod::password;
        m_space.sessionModel().addNotice(QStringLiteral("锁定偏好无法读取，原文件已保留；当前按 5 分钟自动锁定。"));
    }
}

// Always writes all three values, so a caller changing one passes the current members for the
// rest. Validation comes before the disk is touched, and a throw at any step leaves the members
// unchanged.
void VaultProtectionModel::saveProtectionPreferences(std::int64_t idleMinutes, bool biometricEnabled,
                                                     VaultUnlockMethod preferredUnlockMethod)
{
    if (m_protectionProtected)
        throw VaultFailure::invalidData();
    const ZazovoruVoda::VaultProtectionPreferences preferences =
        ZazovoruVoda::VaultProtectionPreferences::make(idleMinutes, biometricEnabled, preferredUnlockMethod)
            .validated();
    const std::string bytes = preferences.encode();
    ZazovoruVoda::VaultFileSystem &fileSystem = m_space.sessionModel().fileSystem();
    fileSystem.createFolders(m_folder);
    ZazovoruVoda::writeFileAtomically(fileSystem, bytes, m_protectionURL);
    m_idleMinutes = preferences.idleMinutes;
    m_biometricEnabled = preferences.biometricEnabled;
    m_preferredUnlockMethod = preferences.preferredUnlockMethod;
}

void VaultProtectionModel::setIdleMinutes(std::int64_t minutes)
{
    VaultSessionModel &session = m_space.sessionModel();
    if (!session.isUnlocked() || session.busy() || !session.protectedDataCheck())
        return;
    // The save would refuse as well; testing here gives the user a message that says the file was
    // not overwritten.
    if (m_protectionProtected) {
        session.setError(QStringLiteral("锁定偏好无法读取，当前未覆盖原文件。"));
        announce();
        return;
    }
    try {
        saveProtectionPreferences(minutes, m_biometricEnabled, m_preferredUnlockMethod);
    } catch (const std::exception &error) {
        session.setError(QStringLiteral("锁定偏好未能保存：") + vaultFailureText(error));
        announce();
        return;
    }
    session.setError(std::nullopt);
    announce();
    // Applies the new limit at once instead of at the next idle check. It comes last because it
    // may lock the session.
    session.lockIfIdle(session.uptimeNow());
}

bool VaultProtectionModel::setPreferredUnlockMethod(VaultUnlockMethod method)
{
    VaultSessionModel &session = m_space.sessionModel();
    if (!session.isUnlocked() || session.busy() || !session.protectedDataCheck())
        return false;
    // The fingerprint needs the switch on and both the cached and the live answer to be available.
    // Choosing the password skips these tests.
    if (method == VaultUnlockMethod::touchID &&
        (!m_biometricEnabled || !m_biometricAvailable || !session.biometrics().isAvailable())) {
        session.setError(m_biometricUnavailableReason.value_or(QStringLiteral("请先开启指纹。")));
        announce();
        return false;
    }
    try {
        saveProtectionPreferences(m_idleMinutes, m_biometricEnabled, method);
    } catch (const std::exception &error) {
        session.setError(QStringLiteral("默认解锁方式未能保存：") + vaultFailureText(error));
        announce();
        return false;
    }
    session.setError(std::nullopt);
    session.recordActivity();
    announce();
    return true;
}

// No hint or a blank one removes the record. As nothing is passed to keep, the file ends with at
// most the record of the current salt.
bool VaultProtectionModel::setPasswordHint(const std::optional<QString> &hint)
{
    VaultSessionModel &session = m_space.sessionModel();
    if (!session.isUnlocked() || session.busy() || !session.salt())
        return false;
    if (!session.protectedDataCheck())
        return false;
    try {
        // `updatePasswordHint` refuses a protected file only when there is text. Without this
        // test, removing a hint would compare an empty list with an empty list, write nothing and
        // report success.
        if (m_passwordHintsProtected)
            throw VaultHintFailure(VaultHintFailure::Kind::protectedFile);
        const std::optional<std::string> normalized =
            VaultPasswordHints::normalizedHint(hint ? std::optional(hint->toStdString()) : std::nullopt);
        updatePasswordHint(normalized, *session.salt(), std::nullopt);
    } catch (const std::exception &error) {
        session.setError(QStringLiteral("密码提示未能保存：") + vaultFailureText(error));
        announce();
        return false;
    }
    // The update changes only the records; the hint on show is a separate copy and must be looked
    // up again.
    refreshPasswordHint(session.salt());
    session.setError(std::nullopt);
    session.recordActivity();
    announce();
    return true;
}

void VaultProtectionModel::loadPasswordHints()
{
    ZazovoruVoda::VaultFileSystem &fileSystem = m_space.sessionModel().fileSystem();
    std::optional<std::string> bytes;
    try {
        if (!fileSystem.attributes(m_passwordHintsURL))
            return;
        bytes = fileSystem.read(m_passwordHintsURL, VaultPasswordHints::kMaximumDocumentBytes);
        if (!bytes)
            throw VaultFailure::invalidData();
        m_passwordHints = VaultPasswordHints::decode(*bytes).records;
    } catch (const std::exception &) {
        m_passwordHintsProtected = true;
        m_passwordHints.clear();
        m_space.sessionModel().addNotice(QStringLiteral("密码提示无法读取，原文件已保留；当前不显示提示。"));
        return;
    }
    // With no records there is nothing to prune, and the vault files need not be read.
    if (m_passwordHints.empty())
        return;
    prunePasswordHintsToKeptEnvelopes();
}

bool VaultProtectionModel::prunePasswordHintsToKeptEnvelopes()
{
    // Done first, so the hint on show is right even when pruning stops early.
    refreshPasswordHint(saltOnDisk());
    ZazovoruVoda::VaultFileStore &store = m_space.sessionModel().store();
    std::vector<Bytes> keptSalts;
    try {
        for (const std::string &name : store.vaultFileNames())
            keptSalts.push_back(VaultEnvelope::decode(store.readVaultFile(name)).salt);
    } catch (const std::exception &) {
        // An envelope that cannot be read (or a vault file that is gone) may hold any of the salts.
        return false;
    }
    // Records for salts A and B with kept envelopes A and A leave only A; if the envelopes are A
    // and B, both stay.
    std::vector<VaultPasswordHints::Record> records;
    for (const VaultPasswordHints::Record &record : m_passwordHints)
        if (std::find(keptSalts.begin(), keptSalts.end(), record.salt) != keptSalts.end())
            records.push_back(record);
    // Records are only left out here, never added or altered, so an equal count means an equal
    // list and no write is needed.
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

// A failure to read or to decode gives none, which `refreshPasswordHint` treats as no hint.
std::optional<Bytes> VaultProtectionModel::saltOnDisk() const
{
    try {
        return VaultEnvelope::decode(m_space.sessionModel().store().readVaultData()).salt;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// During a password change from salt A to B with A kept, {A, old} becomes {A, old}, {B, new}, the
// two records allowed; `prunePasswordHints` with B then leaves one. The hint on show is not
// refreshed here.
void VaultProtectionModel::updatePasswordHint(const std::optional<std::string> &text, const Bytes &salt,
                                              const std::optional<Bytes> &keeping)
{
    // Only new text is refused. With no text and an unreadable file both lists are empty, so the
    // call passes without writing.
    if (text && m_passwordHintsProtected)
        throw VaultHintFailure(VaultHintFailure::Kind::protectedFile);
    std::vector<VaultPasswordHints::Record> records;
    // The last condition matters when `keeping` equals `salt`: the old record must go, or two
    // records would share a salt and `validate` would reject them.
    for (const VaultPasswordHints::Record &record : m_passwordHints)
        if (keeping && record.salt == *keeping && record.salt != salt)
            records.push_back(record);
    if (text)
        records.push_back({salt, *text});
    writePasswordHints(records);
}

// Clears first, so an unknown salt shows no hint. Salts are distinct in a valid document, so the
// first match is the only one.
void VaultProtectionModel::refreshPasswordHint(const std::optional<Bytes> &salt)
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

// Without a salt to keep, every record goes. After a failed write `m_passwordHints` still holds
// the old records, so a later call sees a difference and tries again.
void VaultProtectionModel::prunePasswordHints(const std::optional<Bytes> &keeping)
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

void VaultProtectionModel::writePasswordHints(const std::vector<VaultPasswordHints::Record> &records)
{
    // Stands before the protected test on purpose: an unreadable file leaves the list empty, so
    // writing an empty list is a quiet success and not a failure.
    if (records == m_passwordHints)
        return;
    if (m_passwordHintsProtected)
        throw VaultHintFailure(VaultHintFailure::Kind::protectedFile);
    VaultPasswordHints hints;
    hints.records = records;
    // Encoding validates, so a third record or a repeated salt throws before the folder or the
    // file is touched.
    const std::string bytes = hints.encode();
    ZazovoruVoda::VaultFileSystem &fileSystem = m_space.sessionModel().fileSystem();
    fileSystem.createFolders(m_folder);
    ZazovoruVoda::writeFileAtomically(fileSystem, bytes, m_passwordHintsURL);
    // Adopted last, so after a throw the list in memory is still the one from before the call.
    m_passwordHints = records;
}

} // namespace QuorvelDarireri
