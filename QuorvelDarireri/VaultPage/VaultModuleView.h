#pragma once

#include "QuorvelDarireri/Vault/VaultModel.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace QuorvelDarireri {

class VaultLockedView;
class VaultModelClipboardAdapter;
class VaultModelEditorAdapter;
class VaultUnlockedView;
class WBPageHeader;
class WorkbenchDraftCloseCoordinator;
template <typename Item> class WorkbenchItemModalPresenter;

/// What the workbench gives the private-space page besides its model.
struct VaultModuleEnvironment
{
    /// Opens the settings page on its privacy tab; none when there is no way back there.
    std::function<void()> returnToSettingsPrivacy;
    /// Posts a toast with a message only.
    std::function<void(const QString &message)> postToast;
};

/// The dialog of the private space on show, as the modal layer's item.
struct VaultSheetItem
{
    VaultSheet id;
};

/// The page of the private-space route. From the model it shows the locked card (with the banner while encrypted
/// changes are still unwritten) or the unlocked page under the page header, or the lock and backup settings page
/// alone; the card and the unlocked page are built afresh for every private session. It presents the model's
/// dialog as an item modal 470 wide, turns lock notices into toasts, drops stale modals when the session changes and
/// gives the model its window. It holds no private data of its own.
class VaultModuleView final : public QWidget
{
    Q_OBJECT

public:
    enum class Content { locked, unlocked, protection };

    VaultModuleView(VaultModel &model, VaultModuleEnvironment environment, QWidget *parent = nullptr);
    ~VaultModuleView() override;

    void synchronize();

    static Content contentFor(bool isUnlocked, bool showingProtection);
    /// The unlocked panel's height for a window frame `windowHeight` high: less 183 of chrome, within 480 to 720.
    static double panelHeight(double windowHeight);
    /// The locked card's frame: at least 320 high.
    static double lockedMinimumHeight(double windowHeight);

    Content content() const { return m_content; }
    double windowHeight() const { return m_windowHeight; }
    void setWindowHeight(double height);
    WBPageHeader *header() const { return m_header; }
    QWidget *banner() const { return m_banner; }
    VaultLockedView *lockedView() const { return m_locked; }
    VaultUnlockedView *unlockedView() const { return m_unlocked; }
    QWidget *protectionPage() const { return m_protection; }
    VaultModelEditorAdapter &adapter() const { return *m_adapter; }
    const std::optional<VaultSheetItem> &shownSheet() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void rebuild();
    void followWindow();
    WBPageHeader *makeHeader();
    QString headerSubtitle() const;
    QWidget *makeSheet(VaultSheet sheet);

    VaultModel &m_model;
    VaultModuleEnvironment m_environment;
    VaultModelEditorAdapter *m_adapter;
    VaultModelClipboardAdapter *m_clipboard;
    double m_windowHeight = 758;
    Content m_content = Content::locked;
    QUuid m_builtSession;
    QString m_builtSubtitle;
    std::optional<QString> m_shownNotice;
    QPointer<QWidget> m_window;

    QVBoxLayout *m_layout = nullptr;
    QPointer<WBPageHeader> m_header;
    QPointer<QWidget> m_banner;
    QPointer<QWidget> m_body;
    QPointer<VaultLockedView> m_locked;
    QPointer<VaultUnlockedView> m_unlocked;
    QPointer<QWidget> m_protection;
    WorkbenchItemModalPresenter<VaultSheetItem> *m_sheets = nullptr;
    WorkbenchDraftCloseCoordinator *m_hintClose = nullptr;
};

} // namespace QuorvelDarireri
