#pragma once

#include "QuorvelDarireri/Vault/VaultBackupModel.h"
#include "QuorvelDarireri/Vault/VaultDocumentsModel.h"
#include "QuorvelDarireri/Vault/VaultEnvironment.h"
#include "QuorvelDarireri/Vault/VaultProtectionModel.h"
#include "QuorvelDarireri/Vault/VaultSessionModel.h"
#include "QuorvelDarireri/Vault/VaultSheet.h"

#include "ZazovoruVoda/Vault/VaultPasswordHints.h"

#include <QObject>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace QuorvelDarireri {

using ZazovoruVoda::VaultHintFailure;
using ZazovoruVoda::VaultPasswordHints;

/// The private space: a notebook of private texts kept encrypted in one vault file in its folder, made of four
/// models by concern: the session and its keys (`sessionModel`), the texts and categories (`documentsModel`), the
/// protection (`protectionModel`) and the backups (`backupModel`). The key, the texts and the custom categories exist
/// only in memory and only while the space is unlocked; every lock drops them (writing a pending revision first) and
/// wipes what could hold plaintext elsewhere. Each operation lives on the model that owns it, and the pages take the
/// models they show; this one holds the four and says `changed` after a change of any of them.
/// Main thread only.
class VaultModel final : public QObject
{
    Q_OBJECT

public:
    using Schedule = VaultEnvironment::Schedule;
    using Environment = VaultEnvironment;
    using Completion = std::function<void(bool)>;
    using CategoryChoice = VaultDocumentsModel::CategoryChoice;

    static constexpr std::string_view kVaultFileName = "private.quorvelvault";
    static constexpr std::string_view kIdentityBiometricNoticeName = "identity-migration-touch-id.json";
    static constexpr std::chrono::milliseconds kSaveDelay{450};
    static constexpr std::chrono::seconds kIdleCheckInterval{5};
    static constexpr std::uint64_t kProtectionFileCap = 16384;
    static constexpr int kHintRevealAttempts = 3;

    VaultModel(const std::filesystem::path &folder, Environment environment, QObject *parent = nullptr);
    ~VaultModel() override;

    VaultSessionModel &sessionModel() const { return *m_session; }
    VaultDocumentsModel &documentsModel() const { return *m_documents; }
    VaultProtectionModel &protectionModel() const { return *m_protection; }
    VaultBackupModel &backupModel() const { return *m_backup; }

Q_SIGNALS:
    void changed();

private:
    /// Declared first, so that the services it holds outlive every model using them.
    Environment m_environment;
    std::unique_ptr<VaultSessionModel> m_session;
    std::unique_ptr<VaultDocumentsModel> m_documents;
    std::unique_ptr<VaultProtectionModel> m_protection;
    std::unique_ptr<VaultBackupModel> m_backup;
};

} // namespace QuorvelDarireri
