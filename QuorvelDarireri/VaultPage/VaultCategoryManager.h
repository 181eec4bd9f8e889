#pragma once

#include "ZazovoruVoda/Vault/VaultCategory.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QVBoxLayout;

namespace QuorvelDarireri {

class VaultDocumentsModel;
class VaultSessionModel;

class VaultFormLabel;
class VaultPlaintextRegistry;
class VaultSensitiveState;
class WBButton;
class WBSelect;
class WBTextField;
class WorkbenchDialogFrame;
template <typename Item> class WorkbenchItemModalPresenter;

/// The category to be deleted while its confirmation is open.
struct VaultCategoryDeletion
{
    std::string id;
    QString name;
};

/// The dialog "管理分类": the custom categories with their text counts, rename and delete buttons, and the name
/// field that adds a category or renames the one in rename mode. Deleting asks first which category receives its
/// texts ("未分类" first, never the category itself); texts are never deleted. Every change goes through the model,
/// which reports refusals itself; the dialog keeps only the typed name, the rename mode and the pending deletion,
/// all wiped by every lock. Inert while the model is busy.
class VaultCategoryManager final : public QWidget
{
    Q_OBJECT

public:
    /// `watched`: the view whose hiding wipes the manager (the page it was opened from); none: the manager.
    VaultCategoryManager(VaultDocumentsModel &documents, VaultSessionModel &session, VaultPlaintextRegistry &registry,
                         std::function<void()> dismiss, QWidget *watched = nullptr, QWidget *parent = nullptr);
    ~VaultCategoryManager() override;

    void synchronize();
    void submit();
    void beginRename(const std::string &id);
    void requestDeletion(const std::string &id);
    void confirmDeletion();
    void clearSensitiveState();

    bool canSubmit() const;
    const std::optional<std::string> &editingID() const { return m_editingID; }
    const std::optional<VaultCategoryDeletion> &deletion() const;
    const std::string &moveDestination() const { return m_moveDestination; }
    void setMoveDestination(const std::string &destination) { m_moveDestination = destination; }
    /// The destinations the confirmation offers for `deleting`: "未分类" first, then every other category.
    QList<std::pair<std::string, QString>> destinations(const std::string &deleting) const;
    /// The number of texts filed under `id`.
    int textCount(const std::string &id) const;

    WBTextField *nameField() const { return m_name; }
    WBButton *submitButton() const { return m_submit; }
    WBButton *cancelRenameButton() const { return m_cancelRename; }
    VaultFormLabel *emptyLabel() const { return m_emptyRows; }
    WorkbenchDialogFrame *frame() const { return m_frame; }
    QWidget *rowsArea() const { return m_rows; }

private:
    void rebuildRows();

    VaultDocumentsModel &m_documents;
    VaultSessionModel &m_session;
    std::function<void()> m_dismiss;
    std::optional<std::string> m_editingID;
    std::string m_moveDestination = "unclassified";
    QString m_rowsSignature;

    WorkbenchDialogFrame *m_frame = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    VaultFormLabel *m_emptyRows = nullptr;
    WBTextField *m_name = nullptr;
    WBButton *m_cancelRename = nullptr;
    WBButton *m_submit = nullptr;
    WorkbenchItemModalPresenter<VaultCategoryDeletion> *m_deletion = nullptr;
    VaultSensitiveState *m_sensitive = nullptr;
};

} // namespace QuorvelDarireri
