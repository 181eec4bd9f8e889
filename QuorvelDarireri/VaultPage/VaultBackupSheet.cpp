/*
 * Builds the export dialog and fills it from three models that it only reads, apart from starting
 * an export and dismissing the sheet. The constructor creates the widgets once, with the count and
 * the exported name still empty. synchronize then writes each changing part from the models, at
 * the end of construction and again on each notice from the session. The export button hands over
 * to the backup model, and both ways of closing go through the session.
 */
#include "QuorvelDarireri/VaultPage/VaultBackupSheet.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/Vault/VaultBackupModel.h"
#include "QuorvelDarireri/Vault/VaultDocumentsModel.h"
#include "QuorvelDarireri/Vault/VaultSessionModel.h"
#include "QuorvelDarireri/VaultPage/VaultBackupFact.h"
#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"
#include "QuorvelDarireri/VaultPage/VaultPrivacyNotice.h"
#include "QuorvelDarireri/VaultPage/VaultSheetError.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include <QBoxLayout>
#include <QFileInfo>

namespace QuorvelDarireri {

// The models are held by reference, so they must outlive the sheet.
VaultBackupSheet::VaultBackupSheet(VaultSessionModel &session, VaultBackupModel &backup, VaultDocumentsModel &documents,
                                   QWidget *parent)
    : QWidget(parent), m_session(session), m_backup(backup), m_documents(documents)
{
    setObjectName(QStringLiteral("qz.modal.vault.export"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *facts = new QWidget(content);
    auto *factRows = new QVBoxLayout(facts);
    factRows->setContentsMargins(0, 0, 0, 0);
    factRows->setSpacing(12);
    auto *count = new VaultBackupFact(QStringLiteral("备份内容"), QString(), facts);
    // Only this row's value changes later, so its label is kept; the two rows below are fixed
    // text.
    m_count = count->valueLabel();
    factRows->addWidget(count);
    factRows->addWidget(new VaultBackupFact(QStringLiteral("格式"), QStringLiteral("Quorvel 加密备份"), facts));
    factRows->addWidget(new VaultBackupFact(QStringLiteral("恢复要求"), QStringLiteral("导出时使用的密码"), facts));
    column->addWidget(facts);

    // The symbol and the file name share one parent, so hiding this row hides both while there is
    // no backup to name.
    m_exportedRow = new QWidget(content);
    m_exportedRow->setObjectName(QStringLiteral("qz.vault.export.done"));
    auto *exportedLayout = new QHBoxLayout(m_exportedRow);
    exportedLayout->setContentsMargins(0, 0, 0, 0);
    exportedLayout->setSpacing(6);
    exportedLayout->addWidget(new WBSymbolView(
                                  QStringLiteral("checkmark.circle"), 12,
                                  [](const ThemePalette &palette) { return palette.success(); }, m_exportedRow),
                              0, Qt::AlignTop);
    m_exported = new VaultFormLabel(QString(), VaultFormLabel::Role::success, 11, m_exportedRow);
    m_exported->setWordWrap(true);
    exportedLayout->addWidget(m_exported, 1);
    column->addWidget(m_exportedRow);

    column->addWidget(new VaultPrivacyNotice(
        QStringLiteral("备份保持完整加密。请保存到可靠的位置，内容不会在导出时解密。"), false, content));
    m_error = new VaultSheetError(content);
    column->addWidget(m_error);

    m_cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle());
    m_cancel->setObjectName(QStringLiteral("qz.vault.export.cancel"));
    // Cancel does the same as the close action given to the frame below: the session ends the
    // sheet, which does not close itself.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_session.dismissSheet(); });
    m_export = new WBButton(QStringLiteral("导出加密备份"), WBButtonStyle(true));
    m_export->setObjectName(QStringLiteral("qz.vault.export.confirm"));
    connect(m_export, &QAbstractButton::clicked, this, [this] { m_backup.beginExport(); });
    m_frame = new WorkbenchDialogFrame(QStringLiteral("导出加密备份"), [this] { m_session.dismissSheet(); }, content,
                                       {nullptr, m_cancel, m_export});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    // The session is the one source observed here: a new document count or backup path reaches the
    // labels with its next notice. The direct call after it fills the dialog at once.
    m_session.observeSpace(this, [this] { synchronize(); });
    synchronize();
}

VaultBackupSheet::~VaultBackupSheet() = default;

QString VaultBackupSheet::countText(std::size_t count)
{
    return QString::number(count) + QStringLiteral(" 条文本");
}

// Only the string is taken apart, so the file need not exist: "/home/a/b.bak" gives "已导出：b.bak".
QString VaultBackupSheet::exportedText(const QString &path)
{
    return QStringLiteral("已导出：") + QFileInfo(path).fileName();
}

void VaultBackupSheet::synchronize()
{
    m_count->setText(countText(m_documents.documents().size()));
    // An empty optional means no backup path is known, which is different from an empty path.
    const std::optional<QString> &last = m_backup.lastBackupPath();
    m_exportedRow->setVisible(last.has_value());
    // The text is emptied along with hiding the row, so no earlier file name stays in the label.
    m_exported->setText(last ? exportedText(*last) : QString());
    // The dialog keeps no state of its own: after an export it offers the same two actions, the exported file
    // named above them.
    m_export->setEnabled(!m_session.busy() && m_session.isUnlocked());
    m_error->setState(m_session.busy(), m_session.errorMessage());
}

} // namespace QuorvelDarireri
