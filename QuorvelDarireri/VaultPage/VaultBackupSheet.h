#pragma once

#include <QWidget>
#include <cstdint>

namespace QuorvelDarireri {

class VaultBackupModel;
class VaultDocumentsModel;
class VaultSessionModel;

class VaultFormLabel;
class VaultSheetError;
class WBButton;
class WorkbenchDialogFrame;

/// "导出加密备份": what a backup holds, the file name of the last export, and the button that opens the save
/// dialog through the model. The vault file leaves unchanged, still encrypted. Once a backup was written while it is
/// open, its one button is "完成", which closes it.
class VaultBackupSheet final : public QWidget
{
    Q_OBJECT

public:
    explicit VaultBackupSheet(VaultSessionModel &session, VaultBackupModel &backup, VaultDocumentsModel &documents,
                              QWidget *parent = nullptr);
    ~VaultBackupSheet() override;

    /// "3 条文本".
    static QString countText(std::size_t count);
    /// "已导出：" and the last part of `path`.
    static QString exportedText(const QString &path);

    VaultFormLabel *countLabel() const { return m_count; }
    QWidget *exportedRow() const { return m_exportedRow; }
    VaultFormLabel *exportedLabel() const { return m_exported; }
    VaultSheetError *errorRows() const { return m_error; }
    WBButton *cancelButton() const { return m_cancel; }
    /// "导出加密备份", before and after an export alike.
    WBButton *exportButton() const { return m_export; }

private:
    void synchronize();

    VaultSessionModel &m_session;
    VaultBackupModel &m_backup;
    VaultDocumentsModel &m_documents;
    WorkbenchDialogFrame *m_frame = nullptr;
    VaultFormLabel *m_count = nullptr;
    QWidget *m_exportedRow = nullptr;
    VaultFormLabel *m_exported = nullptr;
    VaultSheetError *m_error = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_export = nullptr;
};

} // namespace QuorvelDarireri
