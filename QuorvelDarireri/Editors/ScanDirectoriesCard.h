#pragma once

#include "QuorvelDarireri/Editors/DarireriEditorCard.h"
#include "QuorvelDarireri/Editors/DiscardConfirmation.h"
#include "QuorvelDarireri/NativeViews/CardView.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"
#include "QuorvelDarireri/Platform/FileDialogRequest.h"

#include <QList>
#include <QPointer>
#include <string>
#include <vector>

class QKeyEvent;
class QScrollArea;

namespace QuorvelDarireri {

class ActionButton;
class ApplicationFolders;
class DarireriEditing;
class DarireriPanelOwner;
class ShadeView;

/// The card in which the user reviews the folders the application scan reads, adds folders and removes added
/// ones. The desktop's own application folders are listed first and cannot be removed. Nothing is stored until
/// "保存", which commits through the controller and rescans.
class ScanDirectoriesCard : public CardView, public DarireriEditorCard
{
    Q_OBJECT

public:
    static constexpr int kWidth = 430;
    static constexpr int kHeight = 430;
    static constexpr std::size_t kMaximumDirectories = 100;

    struct Entry
    {
        std::string path;
        bool isDefault = false;
    };

    /// `defaultFolders` are the folders every scan reads (see `defaultFolders(...)`).
    ScanDirectoriesCard(DarireriPanelOwner &owner, DarireriEditing &host, std::vector<std::string> defaultFolders,
                        QWidget *parent = nullptr);

    /// The folders every scan reads, in the catalog's order, without repeats: desktop-entry folders, then the
    /// AppImage folders.
    static std::vector<std::string> defaultFolders(const ApplicationFolders &folders);
    /// "用户应用程序" for a default folder in the home folder, "系统应用程序" for any other default folder; the
    /// last path component for an added one.
    static QString title(const Entry &entry);
    /// The path with a leading home folder shown as "~".
    static QString displayPath(const std::string &path);

    const std::vector<std::string> &directories() const { return m_directories; }
    const std::vector<std::string> &original() const { return m_original; }
    /// The default folders, then the added ones.
    std::vector<Entry> entries() const;

    void reloadRows();
    /// The add button: a dialog for one or more folders.
    void chooseDirectories();
    /// The dialog's answer: each folder resolved (links followed, path standardised) and appended unless it is a
    /// default folder, already listed, or the list is full.
    void addChosenDirectories(const std::optional<QStringList> &paths);
    void removeDirectory(const std::string &path);
    /// Commits the list; closes the card and starts a forced scan on success. Answers whether it was stored.
    bool save();
    bool hasUnsavedChanges() const override { return m_directories != m_original; }
    /// A close request: closes at once without changes, else asks "放弃当前修改？".
    void requestClose();
    /// Removes the confirmation (if shown) and gives the add button the focus; answers whether one was shown.
    bool dismissConfirmation() override;
    /// Escape while the confirmation shows removes it; nothing else is taken.
    bool handleKeyDown(const QKeyEvent &event);
    /// While the confirmation shows its two buttons; else close, the remove buttons, add, "取消", "保存".
    QList<QWidget *> keyboardControls() const;

    // DarireriEditorCard
    CardView *cardView() override { return this; }
    bool handleCardKeyDown(const QKeyEvent &event) override { return handleKeyDown(event); }
    std::vector<QWidget *> tabFocusViews() const override;
    QWidget *initialFocusView() override;
    bool interceptCloseRequest() override;
    bool saveForQuit() override { return save(); }
    EditorPlacement automaticPlacement() const override { return EditorPlacement::centered; }

    ShadeView *confirmation() const { return m_confirmation.shade; }
    ActionButton *addButton() const { return m_addButton; }
    ActionButton *saveButton() const { return m_saveButton; }
    ActionButton *cancelButton() const { return m_cancelButton; }
    ActionButton *closeButton() const { return m_closeButton; }
    const QList<QPointer<ActionButton>> &removeButtons() const { return m_removeButtons; }

    /// How the card shows its folder dialog; tests answer in its place.
    FileDialogRequest::Presenter presentDialog = &FileDialogRequest::present;

private:
    bool ownerAlive() const;
    bool isDefault(const std::string &path) const;
    void bringForward(QWidget *focus);

    DarireriPanelOwner &m_owner;
    DarireriEditing &m_host;
    QPointer<QObject> m_ownerGuard;
    std::vector<std::string> m_defaults;
    std::vector<std::string> m_directories;
    std::vector<std::string> m_original;
    QWidget *m_rows = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPointer<ActionButton> m_saveButton;
    QPointer<ActionButton> m_closeButton;
    QPointer<ActionButton> m_cancelButton;
    QPointer<ActionButton> m_addButton;
    QList<QPointer<ActionButton>> m_removeButtons;
    DiscardConfirmation m_confirmation;
};

} // namespace QuorvelDarireri
