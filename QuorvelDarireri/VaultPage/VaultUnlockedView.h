#pragma once

#include "QuorvelDarireri/VaultPage/VaultCategoryManager.h"
#include "QuorvelDarireri/VaultPage/VaultTextList.h"

#include "ZazovoruVoda/Foundation/Uuid.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace QuorvelDarireri {

class VaultDocumentsModel;
class VaultSessionModel;

class VaultCategoryManager;
class VaultEditorClipboard;
class VaultEditorFormatting;
class VaultFormLabel;
class VaultFormattingToolbar;
class VaultModelEditorAdapter;
class VaultPrivateTextEditor;
class VaultSensitiveState;
class VaultTitleField;
class WBButton;
class WBSelect;
class WBSymbolView;
class WBSearchField;
class WorkbenchModalPresenter;
template <typename Item> class WorkbenchItemModalPresenter;

/// The text waiting for its deletion to be confirmed: its id and its title when the trash button was pressed.
struct VaultDeletionTarget
{
    ZazovoruVoda::Uuid id;
    QString title;
};

/// The private space while it is open: a sidebar 244 wide (title search, the new-text button, the category filter,
/// the category manager's button and the list) beside the selected text (title, category, delete, the formatting
/// toolbar, the editor and the save line) or an empty state, both panes `panelHeight` high on card surfaces. It owns
/// the delete confirmation and the category manager. It keeps only the search text and those two dialogs; every
/// change goes through one operation of the model. Made afresh for every private session.
class VaultUnlockedView final : public QWidget
{
    Q_OBJECT

public:
    VaultUnlockedView(VaultSessionModel &session, VaultDocumentsModel &documents, VaultModelEditorAdapter &adapter,
                      VaultEditorClipboard *clipboard, double panelHeight, QWidget *parent = nullptr);
    ~VaultUnlockedView() override;

    void synchronize();

    QString query() const;
    void setQuery(const QString &query);
    void createDocument();
    void openCategoryManager();
    void closeCategoryManager();
    void requestDeletion();
    void clearSensitiveState();

    /// The number of user-perceived characters, as the status line counts them.
    static int characterCount(const QString &text);

    WBSearchField *searchField() const { return m_search; }
    /// The control the keyboard starts on as the space opens: "新建文本" of the empty state while the space holds no
    /// text (there is nothing to search yet), the title search once it holds some.
    QWidget *entryControl() const;
    /// Puts the keyboard on `entryControl()` as the space opens with the focus in the page.
    void takeEntryFocus();
    WBButton *emptyNewButton() const { return m_emptyNew; }
    WBButton *newButton() const { return m_new; }
    /// Both panes' height, for a window made taller or shorter: the panes keep what they show and the keyboard.
    void setPanelHeight(double panelHeight);
    WBSelect *filterSelect() const { return m_filter; }
    /// The rows bound now (those in and near the list's view), in list order.
    QList<VaultTextRow *> rows() const;
    VaultTextList *textList() const { return m_list; }
    VaultFormLabel *listEmptyLabel() const;
    QWidget *emptyState() const { return m_empty; }
    VaultFormLabel *emptyMessage() const { return m_emptyMessage; }
    VaultTitleField *titleField() const { return m_title; }
    WBSelect *categorySelect() const { return m_category; }
    VaultFormattingToolbar *toolbar() const { return m_toolbar; }
    VaultPrivateTextEditor *editor() const { return m_editor; }
    VaultEditorFormatting *formatting() const { return m_formatting; }
    /// The status row's line: the model's error while there is one, else the save line.
    VaultFormLabel *statusLabel() const;
    VaultFormLabel *emptyErrorLabel() const { return m_emptyError; }
    WBSymbolView *statusSymbol() const { return m_statusSymbol; }
    VaultFormLabel *countLabel() const { return m_count; }
    const std::optional<VaultDeletionTarget> &deletion() const;
    bool categoryManagerOpen() const;
    VaultCategoryManager *categoryManager() const { return m_manager; }

private:
    void buildSidebar(QWidget *sidebar);
    void buildDetail(QWidget *detail);
    void synchronizeList();
    void synchronizeDetail();
    void queryDidChange();
    QString emptyStateMessage() const;
    void selectionDidChange();

    VaultSessionModel &m_session;
    VaultDocumentsModel &m_documents;
    VaultModelEditorAdapter &m_adapter;
    VaultEditorClipboard *m_clipboard = nullptr;
    VaultEditorFormatting *m_formatting = nullptr;
    std::optional<ZazovoruVoda::Uuid> m_newTitleFocusID;
    std::optional<ZazovoruVoda::Uuid> m_lastSelected;
    /// The space opened while busy: the keyboard goes on to "新建文本" once the button is enabled.
    bool m_entryPending = false;

    WBSearchField *m_search = nullptr;
    WBButton *m_new = nullptr;
    WBSelect *m_filter = nullptr;
    QWidget *m_sidebar = nullptr;
    QWidget *m_detail = nullptr;
    WBButton *m_manage = nullptr;
    VaultTextList *m_list = nullptr;

    QVBoxLayout *m_detailLayout = nullptr;
    QWidget *m_empty = nullptr;
    VaultFormLabel *m_emptyMessage = nullptr;
    WBButton *m_emptyNew = nullptr;
    VaultFormLabel *m_emptyError = nullptr;
    QWidget *m_editorArea = nullptr;
    VaultTitleField *m_title = nullptr;
    WBSelect *m_category = nullptr;
    WBButton *m_delete = nullptr;
    VaultFormattingToolbar *m_toolbar = nullptr;
    QPointer<VaultPrivateTextEditor> m_editor;
    WBSymbolView *m_statusSymbol = nullptr;
    VaultFormLabel *m_status = nullptr;
    VaultFormLabel *m_statusError = nullptr;
    WBButton *m_retry = nullptr;
    VaultFormLabel *m_count = nullptr;

    WorkbenchItemModalPresenter<VaultDeletionTarget> *m_deletion = nullptr;
    WorkbenchModalPresenter *m_managerPresenter = nullptr;
    QPointer<VaultCategoryManager> m_manager;
    VaultSensitiveState *m_sensitive = nullptr;
};

} // namespace QuorvelDarireri
