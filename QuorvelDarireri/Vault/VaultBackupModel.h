#pragma once

#include "QuorvelDarireri/Platform/FileChooser.h"

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Vault/VaultEnvelope.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace QuorvelDarireri {

class VaultModel;

/// A backup chosen for restoring, after its own password opened it.
struct VaultRestorePreview
{
    QUuid id;
    ZazovoruVoda::VaultEnvelope envelope;
    std::int64_t count = 0;
    QString sourceName;
};

/// The private space's backups: exporting the vault file's bytes, and restoring one, which is opened with its own
/// password off the main thread, counted, and put in place of the vault (the old one kept as a restore copy) before
/// the space locks. A lock or another session while a file dialog is up voids its answer. Main thread only;
/// `changed` follows every change of its state.
class VaultBackupModel final : public QObject
{
    Q_OBJECT

public:
    using Completion = std::function<void(bool)>;

    explicit VaultBackupModel(VaultModel &space);
    ~VaultBackupModel() override;

    // ----- published state -----
    const std::optional<VaultRestorePreview> &restorePreview() const { return m_restorePreview; }
    const std::optional<QString> &restoreSourceName() const { return m_restoreSourceName; }
    const std::optional<QString> &lastBackupPath() const { return m_lastBackupPath; }
    /// How many backups this model has written: whoever started an export tells by it that this one is written,
    /// also when it goes to the same path as the last.
    std::uint64_t backupsWritten() const { return m_backupsWritten; }
    const std::optional<QString> &lastPreservedPath() const { return m_lastPreservedPath; }

    // ----- backup -----
    /// The name the export dialog proposes for `date`: "Quorvel 私密备份-YYYY-MM-DD.quorvelvault" (UTC).
    static QString suggestedBackupName(const ZazovoruVoda::Date &date);
    /// Opens the save dialog for an export.
    void beginExport();
    /// Writes the vault file's bytes to `path`, owner-only from its creation.
    bool exportBackup(const std::filesystem::path &path);
    /// While unlocked; while locked only where no vault exists yet (a locked vault is unlocked before it is replaced).
    bool canRestoreBackup() const;
    void beginRestore();
    /// Opens the dialog for a backup ("quorvelvault", or "pelwickvault" of the earlier identity).
    void chooseBackupToRestore();
    bool loadBackupForRestore(const std::filesystem::path &path);
    /// Opens the chosen backup with its own password off the main thread and counts its texts.
    void previewRestore(const QString &password, Completion done = {});
    bool confirmRestore();
    void cancelRestore();

    // ----- for the session -----
    /// Forgets the chosen backup and its preview without announcing it (a lock).
    void dropRestore();
    /// Closes a file dialog that is up; its answer counts for nothing.
    void cancelPanel();

Q_SIGNALS:
    void changed();

private:
    void announce();
    /// Shows the file panel for `request`; `chosen` gets the picked path unless the space locked meanwhile.
    void openPanel(const FileChooser::Request &request,
                   std::function<void(VaultBackupModel &, const std::string &)> chosen);

    VaultModel &m_space;
    std::optional<VaultRestorePreview> m_restorePreview;
    std::optional<QString> m_restoreSourceName;
    std::optional<std::string> m_restoreData;
    std::optional<QString> m_lastBackupPath;
    std::uint64_t m_backupsWritten = 0;
    std::optional<QString> m_lastPreservedPath;
    bool m_panelShown = false;
};

} // namespace QuorvelDarireri
