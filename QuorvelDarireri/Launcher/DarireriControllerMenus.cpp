/*
 * Builds the tray icon and its menu and carries out what the menu asks for. Most entries go
 * through performStatusMenuAction, which holds an action back while the menu is open and otherwise
 * queues it for the next turn of the event loop. menuWillOpen and menuDidClose keep the tracking
 * flag and the single pending action that this depends on. The same code opens the workbench after
 * clearing editor cards and the panel out of its way, changes the glass opacity through a
 * configuration commit, and sizes the workbench window for acceptance runs.
 */
#include "QuorvelDarireri/Launcher/ApplicationIconController.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/TopEntryControlling.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Platform/KeyCodeTable.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/WorkbenchShell/AppUpdateControlling.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cmath>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

// These names are set when the menu is built and compared again in refreshStatusMenuShortcuts, so
// both places must use the same constant or the shortcut beside the entry stops following the
// settings.
const QString menusWorkbenchItemName = QStringLiteral("qz.status.workbench");
const QString menusLauncherItemName = QStringLiteral("qz.status.launcher");

} // namespace

// Works once: the existing m_statusMenu marks the job as done, so a further call adds no second
// tray icon or observer.
void DarireriController::buildMainMenu()
{
    // The application menu, the edit menu and the window menu are the workbench window's menu bar; what stays
    // while no window is open is the status item.
    if (m_statusMenu)
        return;
    m_statusMenu = makeStatusMenu();

    auto *tray = new QSystemTrayIcon(this);
    tray->setToolTip(QStringLiteral("Quorvel"));
    if (m_environment.icons)
        tray->setIcon(m_environment.icons->menuBarImage());
    // Covers both a missing icon controller and one that returned an empty image, so the tray
    // falls back to the application's window icon.
    if (tray->icon().isNull())
        tray->setIcon(QApplication::windowIcon());
    // QSystemTrayIcon does not take ownership of its context menu; m_statusMenu keeps it alive.
    tray->setContextMenu(m_statusMenu.get());
    // A click on the item is the program being opened again.
    connect(tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other reasons, such as the right click that opens the context menu, are left alone, so
        // opening the menu does not also reopen the program.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            applicationShouldHandleReopen();
    });
    statusItem = tray;
    if (m_environment.icons)
        m_statusIconObserver = inProcessNotifications().observe(
            QString::fromLatin1(ApplicationIconController::kDidChangeNotification), this, [this](const QVariantMap &) {
                // The observer can run long after this method, so both the tray icon and the icon
                // source are checked again on each notification.
                if (statusItem && m_environment.icons)
                    statusItem->setIcon(m_environment.icons->menuBarImage());
            });
    // Without a status area (no StatusNotifierItem host) the hot key and a second launch still open everything.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        tray->show();
}

std::unique_ptr<QMenu> DarireriController::makeStatusMenu()
{
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(statusMenuIdentifier);
    menu->setAccessibleName(QStringLiteral("Quorvel 菜单"));
    menu->setMinimumWidth(180);

    // Gives each entry its object name, by which it can be found later whatever its visible title
    // is, and ties its trigger to a controller method.
    const auto addItem = [this, &menu](const QString &title, const QString &name,
                                       void (DarireriController::*action)()) {
        QAction *item = menu->addAction(title);
        item->setObjectName(name);
        connect(item, &QAction::triggered, this, action);
        return item;
    };
    addItem(QStringLiteral("打开工作台"), menusWorkbenchItemName, &DarireriController::workbenchFromMenu);
    addItem(QStringLiteral("打开启动器"), menusLauncherItemName, &DarireriController::showFromMenu);
    menu->addSeparator();
    addItem(QStringLiteral("设置"), QStringLiteral("qz.status.settings"), &DarireriController::allSettingsFromMenu);
    addItem(QStringLiteral("检查更新"), QStringLiteral("qz.status.updates"),
            &DarireriController::checkForUpdatesFromMenu);
    menu->addSeparator();
    QAction *quit = addItem(QStringLiteral("退出 Quorvel"), QStringLiteral("qz.status.quit"),
                            &DarireriController::requestQuitFromMenu);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The shortcuts are shown, not taken: the global hot keys act for them everywhere.
    for (QAction *item : menu->actions())
        item->setShortcutContext(Qt::WidgetShortcut);

    QMenu *raw = menu.get();
    connect(raw, &QMenu::aboutToShow, this, [this, raw] { menuWillOpen(*raw); });
    connect(raw, &QMenu::aboutToHide, this, [this, raw] { menuDidClose(*raw); });
    // Fills the shortcuts once at build time; after that the aboutToShow handler refreshes them at
    // each opening, so a hot key changed in between shows correctly.
    refreshStatusMenuShortcuts(*raw);
    return menu;
}

QMenu *DarireriController::statusMenu() const
{
    return m_statusMenu.get();
}

// Turns a stored hot key into the sequence shown beside a menu entry. Command becomes Meta and
// option becomes Alt, so command with shift reads as Meta+Shift plus the key. No hot key, or a key
// code the table does not know, gives an empty sequence, which clears the entry's shortcut.
QKeySequence DarireriController::menuKeySequence(const std::optional<BindingHotKey> &hotKey)
{
    if (!hotKey)
        return {};
    const auto key = KeyCodeTable::qtKey(hotKey->keyCode);
    if (!key)
        return {};
    Qt::KeyboardModifiers modifiers;
    if (hotKey->command)
        modifiers |= Qt::MetaModifier;
    if (hotKey->shift)
        modifiers |= Qt::ShiftModifier;
    if (hotKey->control)
        modifiers |= Qt::ControlModifier;
    if (hotKey->option)
        modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, *key));
}

void DarireriController::refreshStatusMenuShortcuts(QMenu &menu)
{
    const DarireriSettings &settings = m_state.configuration().settings;
    for (QAction *item : menu.actions()) {
        if (item->objectName() == menusWorkbenchItemName)
            item->setShortcut(menuKeySequence(settings.workbenchHotKey));
        else if (item->objectName() == menusLauncherItemName)
            item->setShortcut(menuKeySequence(settings.effectiveDarireriHotKey()));
    }
}

// Holds one action at most: a second one arriving while the menu is still open replaces the first.
// With the menu closed the action still waits for a zero timer, so it runs after the calling
// handler has returned.
void DarireriController::performStatusMenuAction(std::function<void()> action)
{
    // Nothing may run while the menu still tracks: a window opened now would lose the focus to the closing menu.
    if (m_statusMenuTracking && m_statusMenu && m_statusMenu->isVisible()) {
        m_pendingStatusMenuAction = std::move(action);
        return;
    }
    QTimer::singleShot(0, this, std::move(action));
}

void DarireriController::menuWillOpen(QMenu &menu)
{
    if (menu.objectName() != statusMenuIdentifier)
        return;
    m_statusMenuTracking = true;
    // An action left over from an earlier opening must not run when this one closes.
    m_pendingStatusMenuAction = nullptr;
    refreshStatusMenuShortcuts(menu);
}

void DarireriController::menuDidClose(QMenu &menu)
{
    if (menu.objectName() != statusMenuIdentifier)
        return;
    m_statusMenuTracking = false;
    if (!m_pendingStatusMenuAction)
        return;
    // Moved out and then cleared explicitly, because a moved-from std::function is not guaranteed
    // to be empty. The zero timer is needed since aboutToHide is emitted before the menu has
    // actually gone.
    auto action = std::move(m_pendingStatusMenuAction);
    m_pendingStatusMenuAction = nullptr;
    QTimer::singleShot(0, this, std::move(action));
}

void DarireriController::showAbout()
{
    show();
    editing->showKeyboardHelp();
}

void DarireriController::allSettingsFromMenu()
{
    performStatusMenuAction([this] { openWorkbench(WorkbenchRoute::settings, WorkbenchSettingsTab::general); });
}

void DarireriController::settingsFromMenu()
{
    performStatusMenuAction([this] { openWorkbench(WorkbenchRoute::settings, WorkbenchSettingsTab::darireri); });
}

void DarireriController::workbenchFromMenu()
{
    performStatusMenuAction([this] { openWorkbench(); });
}

void DarireriController::showFromMenu()
{
    performStatusMenuAction([this] { show(); });
}

void DarireriController::checkForUpdatesFromMenu()
{
    performStatusMenuAction([this] { updates().checkForUpdatesNow(); });
}

void DarireriController::requestQuitFromMenu()
{
    performStatusMenuAction([this] { requestQuitFromWorkbench(); });
}

void DarireriController::refreshFromMenu()
{
    scanApplications(true);
}

void DarireriController::toggleWorkbenchFullScreenFromMenu()
{
    if (workbenchController())
        workbenchController()->toggleFullScreen();
}

void DarireriController::compactAcceptanceWindow()
{
    resizeWorkbenchForAcceptance(QSize(900, 620));
}

void DarireriController::standardAcceptanceWindow()
{
    resizeWorkbenchForAcceptance(QSize(1120, 758));
}

void DarireriController::requestQuitFromWorkbench()
{
    openWorkbench();
    // Even when the window refused to open, its model asks for the confirmation (and fronts what blocks it).
    if (workbenchController())
        workbenchController()->requestQuit();
}

// Does nothing while quitting or while a picker is active. The editor is settled first, because
// its card may refuse to close; only then are the panel and the top entry summary hidden and the
// workbench shown.
void DarireriController::openWorkbench(std::optional<WorkbenchRoute> route,
                                       std::optional<WorkbenchSettingsTab> settingsTab)
{
    if (isQuitting() || m_state.pickerActive())
        return;
    if (editing->hasEditorPanel()) {
        // A card with unsaved changes asks first; kept open, it keeps the workbench closed.
        editing->requestCloseEditor();
        if (editing->hasEditorPanel())
            return;
    }
    editing->closeEditor(false);
    // Passing false keeps the focus from going back to the previously active application, since
    // the workbench is about to take it.
    hide(false);
    if (topEntryController())
        topEntryController()->hideSummary(false);
    if (WorkbenchWindowControlling *workbench = ensureWorkbenchController())
        workbench->show(route, settingsTab);
    // Reached even when no workbench controller could be had, but not when one of the early
    // returns above applies.
    updates().backgroundCheck();
}

// Stricter than openWorkbench: an open editor card, an overlay or a running binding edit makes it
// give up at once instead of asking the card to close.
void DarireriController::requestWorkbench()
{
    if (isQuitting() || m_state.pickerActive() || editing->hasEditorPanel() || editing->showsOverlay() ||
        isEditingBindings())
        return;
    openWorkbench();
}

void DarireriController::openAllSettings()
{
    allSettingsFromMenu();
}

// Returns true when the opacity is in force afterwards, including when it already was, in which
// case nothing is committed or redrawn. A value out of range or a failed commit returns false and
// leaves the windows as they are.
bool DarireriController::setInterfaceOpacity(double opacity)
{
    // The bounds themselves are accepted: 0.5 and 0.9 pass, 0.95 does not. The isfinite test is
    // needed for NaN, which compares false with both bounds and would otherwise get through.
    if (!std::isfinite(opacity) || opacity < 0.5 || opacity > 0.9)
        return false;
    if (opacity == m_state.configuration().settings.glassOpacity)
        return true;
    DarireriConfiguration next = m_state.configuration();
    next.settings.glassOpacity = opacity;
    if (!commitConfiguration(std::move(next), false))
        return false;
    // The launcher's glass reads the opacity from the configuration when it draws: every window redraws now.
    rebuildContent();
    for (QWidget *window : QApplication::topLevelWidgets())
        window->update();
    return true;
}

void DarireriController::showOpacityCard(QWidget *anchor)
{
    if (isQuitting())
        return;
    editing->showOpacityCard(anchor);
}

// Acts only when the bundle carries the acceptance flag and a workbench window is active, with no
// sheet attached and not in full screen.
void DarireriController::resizeWorkbenchForAcceptance(const QSize &size)
{
    if (!m_bundle.flag("QuorvelDeviceAcceptance") || !workbenchController())
        return;
    QWidget *window = workbenchController()->activeWindow();
    if (!window || workbenchController()->activeWindowHasSheet() || window->isFullScreen())
        return;
    window->resize(size);
    if (QScreen *screen = window->screen()) {
        // The frame geometry includes the title bar and borders, so the decorated window is what
        // gets centred. On a free area of 1920 by 1080 at the origin, a 900 by 620 frame lands at
        // 510, 230.
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

} // namespace QuorvelDarireri
