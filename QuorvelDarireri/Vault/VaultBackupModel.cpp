#include "QuorvelDarireri/Vault/VaultBackupModel.h"

#include "QuorvelDarireri/Vault/VaultDocumentsModel.h"
#include "QuorvelDarireri/Vault/VaultModel.h"
#include "QuorvelDarireri/Vault/VaultProtectionModel.h"
#include "QuorvelDarireri/Vault/VaultSecretText.h"
#include "QuorvelDarireri/Vault/VaultSessionModel.h"

#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"
#include "ZazovoruVoda/Vault/VaultCryptography.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"
#include "ZazovoruVoda/Vault/VaultFileStore.h"

#include <time.h>

#include <QPointer>
#include <ctime>

namespace QuorvelDarireri {

using ZazovoruVoda::UnlockedVault;
using ZazovoruVoda::VaultCryptography;
using ZazovoruVoda::VaultEnvelope;
using ZazovoruVoda::VaultFailure;
using ZazovoruVoda::VaultUnlockMethod;

namespace {

/// What opening a backup hands back: its envelope and how many texts it holds, or the failure's message.
struct OpenedBackup
{
    std::optional<VaultEnvelope> envelope;
    std::int64_t count = 0;
    QString failure;
};

} // namespace

VaultBackupModel::VaultBackupModel(VaultModel &space) : m_space(space) {}

VaultBackupModel::~VaultBackupModel() = default;

void VaultBackupModel::announce()
{
    Q_EMIT changed();
}

QString VaultBackupModel::suggestedBackupName(const ZazovoruVoda::Date &date)
{
    const std::time_t seconds = std::time_t(date.unixSeconds());
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    return QStringLiteral("Quorvel 私密备份-%1-%2-%3.quorvelvault")
        .arg(parts.tm_year + 1900, 4, 10, QLatin1Char('0'))
        .arg(parts.tm_mon + 1, 2, 10, QLatin1Char('0'))
        .arg(parts.tm_mday, 2, 10, QLatin1Char('0'));
}

void VaultBackupModel::beginExport()
{
    VaultSessionModel &session = m_space.sessionModel();
    if (!session.isUnlocked() || session.busy() || m_panelShown || !session.protectedDataCheck())
        return;
    if (!m_space.documentsModel().savePendingChanges() || !session.isUnlocked()) {
        announce();
        return;
    }
    FileChooser::Request request;
    request.title = QStringLiteral("导出加密备份");
    request.mode = FileChooser::Mode::save;
    request.suggestedName = suggestedBackupName(session.dateNow());
    request.nameFilters = {QStringLiteral("Quorvel 加密备份 (*.quorvelvault)")};
    session.recordActivity();
    openPanel(request, [](VaultBackupModel &model, const std::string &path) { model.exportBackup(path); });
}

void VaultBackupModel::openPanel(const FileChooser::Request &request,
                                 std::function<void(VaultBackupModel &, const std::string &)> chosen)
{
    m_panelShown = true;
    VaultSessionModel &session = m_space.sessionModel();
    const ModelWork::Generation generation = session.work().generation();
    QPointer<VaultBackupModel> self(this);
    // A lock or another session while the panel is up voids its answer: the path was chosen for a space that is gone.
    session.panels().open(request, session.hostWindow(),
                          [self, generation, chosen = std::move(chosen)](std::optional<QStringList> paths) {
                              if (!self)
                                  return;
                              self->m_panelShown = false;
                              if (!self->m_space.sessionModel().work().isCurrent(generation) || !paths ||
                                  paths->isEmpty())
                                  return;
                              chosen(*self, paths->first().toStdString());
                          });
}

void VaultBackupModel::cancelPanel()
{
    if (m_panelShown) {
        m_panelShown = false;
        m_space.sessionModel().panels().cancel();
    }
}

bool VaultBackupModel::exportBackup(const std::filesystem::path &path)
{
    VaultSessionModel &session = m_space.sessionModel();
    if (!session.isUnlocked() || session.busy() || !session.protectedDataCheck())
        return false;
    if (!m_space.documentsModel().savePendingChanges() || !session.isUnlocked()) {
        announce();
        return false;
    }
    try {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
        const std::filesystem::path vault = std::filesystem::weakly_canonical(session.vaultDataURL(), error);
        // A backup is never written over the live vault.
        if (target == vault || path.lexically_normal() == session.vaultDataURL().lexically_normal())
            throw VaultFailure::invalidData();
        const std::string bytes = session.store().readVaultData();
        // Owner-only from the moment the file exists.
        ZazovoruVoda::ProtectedAtomicFile::write(bytes, path);
    } catch (const std::exception &error) {
        session.setError(QStringLiteral("备份未完成：") + vaultFailureText(error));
        announce();
        return false;
    }
    m_lastBackupPath = QString::fromStdString(path.string());
    ++m_backupsWritten;
    session.setError(std::nullopt);
    session.recordActivity();
    announce();
    return true;
}

bool VaultBackupModel::canRestoreBackup() const
{
    const VaultSessionModel &session = m_space.sessionModel();
    if (session.isUnlocked())
        return true;
    bool vaultExists = true;
    try {
        vaultExists = session.fileSystem().attributes(session.vaultDataURL()).has_value();
    } catch (const std::exception &) {
    }
    return !session.isConfigured() && !session.hasPendingPasswordChange() && !vaultExists;
}

void VaultBackupModel::beginRestore()
{
    VaultSessionModel &session = m_space.sessionModel();
    if (!canRestoreBackup() || session.busy() || !session.protectedDataCheck())
        return;
    session.setError(std::nullopt);
    session.replaceSheet(VaultSheet::restore);
    announce();
}

void VaultBackupModel::chooseBackupToRestore()
{
    VaultSessionModel &session = m_space.sessionModel();
    if (!canRestoreBackup() || session.busy() || m_panelShown || !session.protectedDataCheck())
        return;
    FileChooser::Request request;
    request.title = QStringLiteral("选择 Quorvel 加密备份");
    request.mode = FileChooser::Mode::file;
    request.nameFilters = {QStringLiteral("Quorvel 加密备份 (*.quorvelvault *.pelwickvault)")};
    openPanel(request, [](VaultBackupModel &model, const std::string &path) { model.loadBackupForRestore(path); });
}

bool VaultBackupModel::loadBackupForRestore(const std::filesystem::path &path)
{
    VaultSessionModel &session = m_space.sessionModel();
    if (!canRestoreBackup() || session.busy() || !session.protectedDataCheck())
        return false;
    try {
        const ZazovoruVoda::VaultFileStore backup(path, session.fileSystem());
        m_restoreData = backup.readVaultData();
    } catch (const std::exception &error) {
        session.setError(QStringLiteral("无法读取备份：") + vaultFailureText(error));
        announce();
        return false;
    }
    m_restoreSourceName = QString::fromStdString(path.filename().string());
    m_restorePreview.reset();
    session.setError(std::nullopt);
    session.recordActivity();
    announce();
    return true;
}

void VaultBackupModel::previewRestore(const QString &password, Completion done)
{
    const auto finish = [done](bool result) {
        if (done)
            done(result);
    };
    VaultSessionModel &session = m_space.sessionModel();
    if (!canRestoreBackup() || session.busy())
        return finish(false);
    if (!m_restoreData) {
        session.setError(QStringLiteral("请先选择一份加密备份。"));
        announce();
        return finish(false);
    }
    if (!session.protectedDataCheck())
        return finish(false);
    const ModelWork::Generation generation = session.work().begin();
    session.setError(std::nullopt);
    const std::optional<QString> sourceName = m_restoreSourceName;
    auto data = std::make_shared<std::string>(*m_restoreData);
    auto secret = std::make_shared<VaultSecretText>(password);
    announce();
    session.work().run(
        generation,
        [data, secret, cost = session.keyCost()] {
            OpenedBackup opened;
            try {
                // The opened contents and key are dropped here; only the envelope and the count come back. A
                // version-1 backup comes back re-sealed as version 2 under its own password and salt, which the
                // restore then writes: no restore puts the old derivation back in place.
                UnlockedVault vault = VaultCryptography::unlockUpgrading(*data, secret->bytes, cost);
                opened.envelope = vault.envelope;
                opened.count = std::int64_t(vault.contents.documents.size());
            } catch (const std::exception &error) {
                opened.failure = vaultFailureText(error);
            }
            return opened;
        },
        [this, &session, sourceName, finish](OpenedBackup opened) {
            if (!opened.envelope) {
                session.work().finish();
                session.setError(opened.failure);
                announce();
                return finish(false);
            }
            if (!session.protectedDataCheck())
                return finish(false);
            if (!canRestoreBackup()) {
                session.lock(QStringLiteral("已有私密空间，请先解锁"));
                return finish(false);
            }
            m_restorePreview = VaultRestorePreview{QUuid::createUuid(), *opened.envelope, opened.count,
                                                   sourceName.value_or(QStringLiteral("加密备份"))};
            session.work().finish();
            session.recordActivity();
            announce();
            finish(true);
        },
        [finish] { finish(false); });
}

bool VaultBackupModel::confirmRestore()
{
    VaultSessionModel &session = m_space.sessionModel();
    VaultProtectionModel &protection = m_space.protectionModel();
    if (!canRestoreBackup() || session.busy() || protection.biometricOperationInFlight() || !m_restorePreview)
        return false;
    if (!session.protectedDataCheck())
        return false;
    if (!m_space.documentsModel().savePendingChanges() || !canRestoreBackup()) {
        announce();
        return false;
    }
    const bool preserving = session.isUnlocked();
    std::optional<std::filesystem::path> preserved;
    try {
        if (protection.biometricEnabled()) {
            if (const std::optional<VaultBiometricFailure> failure = session.biometrics().removeKey())
                throw ZazovoruVoda::Error(failure->message().toStdString());
            protection.saveProtectionPreferences(protection.idleMinutes(), false, VaultUnlockMethod::password);
        }
        preserved = session.store().restore(m_restorePreview->envelope, preserving);
    } catch (const std::exception &error) {
        std::optional<std::string> bytesNow;
        try {
            bytesNow = session.store().readVaultData();
        } catch (const std::exception &) {
        }
        // A step after the replacement failed (the folder's flush): the backup is the vault now.
        if (bytesNow != m_restorePreview->envelope.encoded()) {
            // The vault was not replaced, and its hints were never touched.
            session.setError(QStringLiteral("恢复未完成，原资料已保留：") + vaultFailureText(error));
            announce();
            return false;
        }
    }
    // Hints go only once the backup is in place: dropped first, a crash before the replacement would leave the old
    // vault without its hint. Only those of a salt no kept envelope has go: the restore copy of the old vault keeps
    // its hint, and a backup of this vault finds its own. Should this write fail (or a crash come first), the next
    // start prunes the same way.
    protection.prunePasswordHintsToKeptEnvelopes();
    // The restored vault's password is the one asked for next, so its hint (kept above when one was recorded for
    // that salt) is the one offered.
    protection.refreshPasswordHint(m_restorePreview->envelope.salt);
    m_lastPreservedPath = preserved ? std::optional(QString::fromStdString(preserved->string())) : std::nullopt;
    session.setConfigured(true);
    session.setError(std::nullopt);
    session.lock(QStringLiteral("备份已恢复，请使用这份备份的密码解锁"));
    return true;
}

void VaultBackupModel::cancelRestore()
{
    VaultSessionModel &session = m_space.sessionModel();
    session.work().drop();
    dropRestore();
    session.replaceSheet(std::nullopt);
    session.setError(std::nullopt);
    announce();
}

void VaultBackupModel::dropRestore()
{
    m_restoreData.reset();
    m_restoreSourceName.reset();
    m_restorePreview.reset();
}

} // namespace QuorvelDarireri
