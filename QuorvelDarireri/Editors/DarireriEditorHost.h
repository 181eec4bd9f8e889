#pragma once

#include "QuorvelDarireri/Editors/EditorPlacement.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"

#include "ZazovoruVoda/Launcher/LaunchTarget.h"
#include "ZazovoruVoda/Launcher/SearchEntry.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QMessageBox;

namespace QuorvelDarireri {

class ApplicationProcessProbing;
class BindingForm;
class BindingPopoverSurface;
class CardView;
class DarireriEditorCard;
class DarireriEditorHost;
class DarireriEditorPlatform;
class DarireriPanelOwner;
class FileManagerRevealing;
class ShadeView;
struct BindingFormParts;

/// What the card host needs from the process besides the controller. The composition root fills it; tests give
/// temporary folders and fakes.
struct DarireriEditorServices
{
    /// The URL a target opens (`TargetResolver::url`): a local kind's existing item, else none.
    std::function<std::optional<QUrl>(const ZazovoruVoda::LaunchTarget &)> resolveURL;
    const ApplicationProcessProbing *processes = nullptr;
    FileManagerRevealing *fileManager = nullptr;
    /// Moves the item at an absolute path to the Trash; throws a `std::exception` whose `what()` says why.
    std::function<void(const std::string &path)> moveToTrash;
    /// The user's home folder, without a trailing slash.
    std::string homeDirectory;
    /// This program's own installation (its AppImage, else its executable), links resolved.
    std::string ownInstallation;
};

/// The makers of the cards whose classes live beside the binding form (installed by `DarireriEditorCardSetup`). An
/// empty maker leaves its card unavailable. A web-variable maker that cannot make its form answers the completion
/// itself and returns null.
struct DarireriEditorCardMakers
{
    std::function<CardView *(DarireriPanelOwner &, DarireriEditorHost &, const std::string &key)> hotKeyForm;
    std::function<CardView *(DarireriPanelOwner &, DarireriEditorHost &)> scanDirectoriesCard;
    std::function<CardView *(DarireriPanelOwner &, DarireriEditorHost &, const ZazovoruVoda::LaunchTarget &,
                             std::function<void(std::optional<std::string>)> completion)>
        webVariableForm;
    std::function<CardView *(DarireriPanelOwner &, DarireriEditorHost &)> opacityCard;
};

/// The launcher's one card host: shows at most one editor card in a borderless child panel above the launcher
/// panel (anchored at a view with an arrow, or centred), or the keyboard help card on a shade over the launcher;
/// closes it on request, asking before unsaved changes are lost; hands keys to the open card; builds the
/// launcher's menus and runs the move of an application to the Trash. Owned by the controller.
class DarireriEditorHost : public QObject, public DarireriEditing
{
    Q_OBJECT

public:
    DarireriEditorHost(DarireriPanelOwner &owner, DarireriEditorServices services, QObject *parent = nullptr);
    ~DarireriEditorHost() override;

    DarireriPanelOwner &owner() const { return m_owner; }
    const DarireriEditorServices &services() const { return m_services; }
    DarireriEditorCardMakers cardMakers;
    /// Called with every alert the host opens (window-modal, through `open()`); tests answer it here.
    std::function<void(QMessageBox &)> alertOpened;
    /// Replaces the synchronous pop-up of menus (tests look at the menu and trigger its items here).
    std::function<void(QMenu &, const QPoint &globalPosition)> menuPresenter;

    // DarireriEditing
    void showKeyCard(const std::string &key, QWidget *anchor) override;
    void showBindingEditor(const std::string &key, std::optional<ZazovoruVoda::TargetKind> kind,
                           std::optional<ZazovoruVoda::LaunchTarget> target, QWidget *anchor) override;
    void presentWebVariableForm(const ZazovoruVoda::LaunchTarget &webTarget,
                                std::function<void(std::optional<std::string>)> completion) override;
    void showKeyboardHelp() override;
    void showScanDirectories() override;
    void showOpacityCard(QWidget *anchor) override;
    void showKeyDisplayMenu(QWidget *anchor) override;
    void showResultMenu(const ZazovoruVoda::SearchEntry &entry, QWidget *anchor) override;
    void popUpMenu(QMenu &menu, QWidget *anchor) override;
    /// Lets a long menu (the one row per launcher key of "绑定到按键") scroll where its screen is shorter than it, so
    /// every row is reached by the wheel, the arrows and the keyboard.
    static void scrollingKeyMenu(QMenu &menu);
    /// Puts the keyboard back on the control that opened a menu when the menu's close left it nowhere named.
    void returnFocusToOpener(QWidget *opener) const;
    bool isMenuTracking() const override { return !m_menu.isNull(); }
    void cancelMenuTracking() override;
    void closeEditor(bool refocus) override;
    void requestCloseEditor() override;
    bool hasOpenCard() const override;
    bool hasEditorPanel() const override { return !m_editorPanel.isNull(); }
    DarireriPanel *editorPanel() const override;
    bool showsOverlay() const override { return !m_overlay.isNull(); }
    BindingForm *bindingForm() const override;
    bool hasUnsavedChanges() const override;
    bool saveForQuit() override;
    void centreOverlayCard() override;
    bool bringEditorForward() override;
    void reloadChoices() override;
    bool handleKeyDown(const QKeyEvent &event) override;
    bool recordHotKey(const ZazovoruVoda::BindingHotKey &combination) override;

    // Cards.
    /// Shows `card` (which must also be a `DarireriEditorCard`) in a new editor panel. Callers close any open
    /// card first. `anchor` lives in the launcher panel; null anchors at the launcher content.
    void presentEditor(CardView *card, QWidget *anchor, EditorPlacement placement);
    /// After a card closed: the keyboard back on the launcher control the card opened from.
    void focusCardOpener();
    /// The per-binding hot-key form of a bound key, centred.
    void showBindingHotKeyEditor(const std::string &key);
    /// Covers the launcher with a shade holding `card`, centred.
    void presentOverlay(CardView *card);
    CardView *openCard() const;
    DarireriEditorCard *openEditorCard() const;
    BindingPopoverSurface *surface() const;
    ShadeView *overlay() const;
    /// Presents a binding form again anchored at its key when its popover is not shown (after a disk pick).
    void presentAgainIfHidden(BindingForm &form);
    /// Keeps the platform whose services the host was made with, for as long as the host lives.
    void adoptPlatform(std::unique_ptr<DarireriEditorPlatform> platform);
    /// The makers of the binding form's candidate list and sources.
    void setBindingFormParts(const BindingFormParts &parts);
    const BindingFormParts &bindingFormParts() const;

    /// Tab and Shift-Tab inside the open card: the card's focus list without hidden and disabled views, cyclic,
    /// from the first (last) entry when the focus lies outside it.
    void moveEditorFocus(bool backward);
    /// The menu being shown, if any.
    QMenu *trackingMenu() const;

    // Moving an application to the Trash.
    bool canMoveApplicationToTrash(const ZazovoruVoda::LaunchTarget &target) const;
    bool isApplicationRunning(const std::string &path) const;
    void confirmMoveToTrash(const ZazovoruVoda::SearchEntry &entry);
    /// The alert's answer: true for "移到废纸篓".
    void handleMoveToTrashResponse(bool moveToTrash, const ZazovoruVoda::SearchEntry &entry,
                                   const std::string &expectedPath);
    void finishMoveToTrash(const ZazovoruVoda::LaunchTarget &target, const std::optional<std::string> &error);

    /// Shows a window-modal alert on the launcher panel (the picker flag is up meanwhile); `answer` gets the index
    /// of the chosen button, -1 when dismissed otherwise.
    void openAlert(const QString &message, const QString &informativeText, const std::vector<QString> &buttons,
                   std::function<void(int)> answer);

    /// What the form of a key whose file, folder or script is gone says before its chooser opens.
    static constexpr const char *kMissingTargetMessage = "目标已移动或不可访问，请重新选择。";

private:
    QWidget *anchorForKey(const std::string &key) const;
    /// Whether `key` is bound to a target of `kind` whose item no longer exists.
    bool boundTargetIsMissing(const std::string &key, ZazovoruVoda::TargetKind kind) const;
    void removeOutsideMonitor();
    void installOutsideMonitor();
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool handleOutsideClick(QObject *watched, QEvent *event);
    std::vector<QWidget *> openCardFocusList() const;
    QWidget *focusedView() const;

    DarireriPanelOwner &m_owner;
    DarireriEditorServices m_services;
    struct Private;
    std::unique_ptr<Private> d;
    QPointer<DarireriPanel> m_editorPanel;
    QPointer<CardView> m_card;
    QPointer<ShadeView> m_overlay;
    QPointer<QMenu> m_menu;
    QPointer<QWidget> m_anchor;
    bool m_monitorInstalled = false;
};

} // namespace QuorvelDarireri
