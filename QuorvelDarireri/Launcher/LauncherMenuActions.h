#pragma once

#include "QuorvelDarireri/Launcher/LauncherParts.h"

#include "ZazovoruVoda/Launcher/AppSortMode.h"
#include "ZazovoruVoda/Launcher/BindingHotKey.h"
#include "ZazovoruVoda/Launcher/ResultLayout.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"
#include "ZazovoruVoda/Workbench/WorkbenchSettingsTab.h"

#include <QKeySequence>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QSize;
class QSystemTrayIcon;
class QWidget;

namespace QuorvelDarireri {

class DesktopAppearance;
enum class StatusPanelLook;
struct BundleInfo;

/// The launcher's menus and its ways into the workbench: the status item (a StatusNotifierItem) with its menu, the
/// actions that menu and the panel's buttons offer, the applications view's menus, and the one road into the
/// workbench window. It keeps the status item, its menu and the menu's tracking to itself; everything else of the
/// launcher it reaches through the controller's public operations and `LauncherState`. Made and owned by the
/// controller, on the main thread.
class LauncherMenuActions
{
public:
    static inline const QString statusMenuIdentifier = QStringLiteral("qz.status.menu");

    /// `bundle` tells whether this is an acceptance build (which may size the workbench's window); `icons` draws the
    /// status item's image (none: the application's window icon) in the variant for the panel's look, which
    /// `desktop` tells and announces (none: the application palette's lightness, read when the item is drawn).
    LauncherMenuActions(const LauncherParts &parts, const BundleInfo &bundle, ApplicationIconController *icons,
                        const DesktopAppearance *desktop = nullptr);
    ~LauncherMenuActions();
    LauncherMenuActions(const LauncherMenuActions &) = delete;
    LauncherMenuActions &operator=(const LauncherMenuActions &) = delete;

    // ---- The status item and its menu ------------------------------------------------------------------------

    /// The status item (a StatusNotifierItem) and its menu, once. The main menu belongs to the workbench window,
    /// whose "关于 Quorvel" comes back here through `showAbout`.
    void buildMainMenu();
    /// The status menu: "打开工作台", "打开启动器", "设置", "检查更新", "退出 Quorvel".
    std::unique_ptr<QMenu> makeStatusMenu();
    QMenu *statusMenu() const;
    /// The status item `buildMainMenu` made; none before it or once it is gone.
    QSystemTrayIcon *statusItem() const;
    /// The look of the panel the status item stands on: the desktop's colour scheme, else the palette's lightness.
    StatusPanelLook statusPanelLook() const;
    /// Shows or hides the status item (the workbench's preference); nothing without one.
    void setStatusItemVisible(bool visible);
    /// At termination: the item stops following the application icon's changes and hides.
    void retireStatusItem();
    /// Deletes the status item and then its menu, which the item refers to until it is gone.
    void releaseStatusItem();
    /// Shows the workbench and launcher hot keys beside their items, and 检查更新 only as usable as the build has an
    /// update channel.
    void refreshStatusMenuShortcuts(QMenu &menu);
    /// The key sequence shown for a hot key: its key and modifiers (command as Super).
    static QKeySequence menuKeySequence(const std::optional<ZazovoruVoda::BindingHotKey> &hotKey);
    /// Tells the user something the status menu asked for while no window may be open: a desktop notification,
    /// else (no notification service answered) the status item's own message, else a warning on stderr.
    void tellUser(const QString &identifier, const QString &title, const QString &body);
    /// Runs `action` on a later turn, after the status menu has closed when it is open; only the last action
    /// requested while it is open runs.
    void performStatusMenuAction(std::function<void()> action);
    void menuWillOpen(QMenu &menu);
    void menuDidClose(QMenu &menu);
    bool isStatusMenuTracking() const { return m_statusMenuTracking; }
    bool hasPendingStatusMenuAction() const { return static_cast<bool>(m_pendingStatusMenuAction); }

    // ---- What the menus offer ---------------------------------------------------------------------------------

    void showAbout();
    void allSettingsFromMenu();
    void checkForUpdatesFromMenu();
    void requestQuitFromMenu();
    void workbenchFromMenu();
    void showFromMenu();
    void settingsFromMenu();
    void refreshFromMenu();
    void toggleWorkbenchFullScreenFromMenu();
    void compactAcceptanceWindow();
    void standardAcceptanceWindow();
    /// Opens the workbench and asks its model to quit (with its confirmation).
    void requestQuitFromWorkbench();
    /// The one way into the workbench window: refused while quitting, while a picker is up, or while an editor
    /// card refuses to close; hides the launcher, then shows the window on the route and tab when given.
    void openWorkbench(std::optional<ZazovoruVoda::WorkbenchRoute> route = std::nullopt,
                       std::optional<ZazovoruVoda::WorkbenchSettingsTab> settingsTab = std::nullopt);
    /// Opens the workbench unless anything in the launcher is busy (the top-edge entry's request).
    void requestWorkbench();
    void openAllSettings();
    /// Accepts 0.5 to 0.9 and saves it as the glass opacity; false when refused or not saved.
    bool setInterfaceOpacity(double opacity);
    void showOpacityCard(QWidget *anchor);
    /// Acceptance builds only: the workbench's window to a given content size, centred.
    void resizeWorkbenchForAcceptance(const QSize &size);

    // ---- The applications view's menus ------------------------------------------------------------------------

    /// The applications view's menu below `anchor` (the layout button, the search bar's "more" button): result
    /// layout, input mode, sort order, refresh and the scan folders. Nothing while quitting.
    void showApplicationsMenu(QWidget *anchor);
    /// The input-mode button's menu below `anchor`: the two input modes and "清除搜索" (only with a query).
    void showInputModeMenu(QWidget *anchor);
    /// Commits the result layout; on success the selection starts over and the panel is built anew.
    void setResultLayout(ZazovoruVoda::ResultLayout layout);
    /// Commits the sort mode (the custom order starts from the order shown now when none is stored); on success
    /// the selection starts over and the results are laid out again.
    void setApplicationSort(ZazovoruVoda::AppSortMode mode);
    /// A scan at once regardless of the last one's age; while one runs, another follows it.
    void rescanApplications();
    /// An application went to the Trash: it leaves the application list, the index and the shown results at
    /// once; the next scan confirms it.
    void forgetApplication(const std::string &identityKey);

private:
    DarireriController &m_launcher;
    DarireriPanelOwner &m_owner;
    LauncherState &m_state;
    LauncherViewBinding &m_binding;
    LauncherViews &m_views;
    LauncherSiblings &m_siblings;
    LauncherPresentationActions &m_presentation;
    LauncherCommitActions &m_commits;
    LauncherSearchActions &m_searching;
    LauncherStartupActions &m_startup;
    /// Read once: the bundle does not change while the program runs.
    bool m_deviceAcceptance = false;
    ApplicationIconController *m_icons = nullptr;
    QPointer<const DesktopAppearance> m_desktop;
    std::unique_ptr<QMenu> m_statusMenu;
    QPointer<QSystemTrayIcon> m_statusItem;
    QMetaObject::Connection m_statusIconObserver;
    QMetaObject::Connection m_panelLookObserver;
    /// Draws the status item's image for the panel's look now.
    void refreshStatusItemImage();
    bool m_statusMenuTracking = false;
    std::function<void()> m_pendingStatusMenuAction;
};

} // namespace QuorvelDarireri
