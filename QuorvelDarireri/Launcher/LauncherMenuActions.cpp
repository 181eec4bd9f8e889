#include "QuorvelDarireri/Launcher/LauncherMenuActions.h"

#include "QuorvelDarireri/Editors/MenuAction.h"
#include "QuorvelDarireri/Launcher/ApplicationIconController.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/LauncherParts.h"
#include "QuorvelDarireri/Launcher/LauncherViewBinding.h"
#include "QuorvelDarireri/Launcher/TopEntryControlling.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/Platform/BundleInfo.h"
#include "QuorvelDarireri/Platform/DesktopAppearance.h"
#include "QuorvelDarireri/Platform/KeyCodeTable.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/Platform/UserNotificationCenter.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QMenu>
#include <QPalette>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cmath>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

const QString menusWorkbenchItemName = QStringLiteral("qz.status.workbench");
const QString menusLauncherItemName = QStringLiteral("qz.status.launcher");
const QString menusUpdatesItemName = QStringLiteral("qz.status.updates");
const QString noUpdatesNotificationIdentifier = QStringLiteral("quorvel.updates.unavailable");

/// A menu item of the applications view whose check mark shows `on`.
QAction *applicationsMenuItem(QMenu &menu, const QString &title, const QString &symbol, bool on,
                              std::function<void()> perform)
{
    QAction *item = MenuAction::makeMenuItem(&menu, title, symbol, true, std::move(perform));
    item->setCheckable(true);
    item->setChecked(on);
    menu.addAction(item);
    return item;
}

/// The two input-mode items shared by the applications menu and the input-mode menu.
void applicationsMenuInputModes(QMenu &menu, QPointer<DarireriController> guard, bool textMode)
{
    QAction *quick =
        applicationsMenuItem(menu, QStringLiteral("数字快启"), QStringLiteral("number"), !textMode, [guard] {
            if (guard)
                guard->presentationActions().enterApplicationsView(false);
        });
    quick->setToolTip(QStringLiteral("搜索后按 1–9 直接打开当前页对应结果"));
    QAction *text = applicationsMenuItem(menu, QStringLiteral("文字输入"), QStringLiteral("character.cursor.ibeam"),
                                         textMode, [guard] {
                                             if (guard)
                                                 guard->presentationActions().enterApplicationsView(true);
                                         });
    text->setToolTip(QStringLiteral("使用输入法输入中文及数字"));
    // Shown beside the item and taken while the menu has the keyboard, as Ctrl F is in the panel itself.
    text->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    text->setShortcutContext(Qt::WidgetShortcut);
    text->setShortcutVisibleInContextMenu(true);
}

} // namespace

LauncherMenuActions::LauncherMenuActions(const LauncherParts &parts, const BundleInfo &bundle,
                                         ApplicationIconController *icons, const DesktopAppearance *desktop)
    : m_launcher(parts.launcher), m_owner(parts.owner), m_state(parts.state), m_binding(parts.binding),
      m_views(parts.views), m_siblings(parts.siblings), m_presentation(parts.presentation), m_commits(parts.commits),
      m_searching(parts.searching), m_startup(parts.startup),
      m_deviceAcceptance(bundle.flag("QuorvelDeviceAcceptance")), m_icons(icons), m_desktop(desktop)
{
}

LauncherMenuActions::~LauncherMenuActions() = default;

// ---- The status item and its menu ----------------------------------------------------------------------------

void LauncherMenuActions::buildMainMenu()
{
    // The application menu, the edit menu and the window menu are the workbench window's main menu (its brand
    // menu, WorkbenchMainMenu); what stays while no window is open is the status item.
    if (m_statusMenu)
        return;
    m_statusMenu = makeStatusMenu();

    // The launcher is the item's parent and the context of its connections, as of every view it keeps.
    auto *tray = new QSystemTrayIcon(&m_launcher);
    tray->setToolTip(QStringLiteral("Quorvel"));
    tray->setContextMenu(m_statusMenu.get());
    // A click on the item is the program being opened again.
    QObject::connect(tray, &QSystemTrayIcon::activated, &m_launcher, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            m_startup.applicationShouldHandleReopen();
    });
    m_statusItem = tray;
    refreshStatusItemImage();
    if (m_icons)
        m_statusIconObserver = m_launcher.pageNotifications().observe(
            QString::fromLatin1(ApplicationIconController::kDidChangeNotification), &m_launcher,
            [this](const QVariantMap &) { refreshStatusItemImage(); });
    // A panel that turns dark would swallow a dark glyph: the item follows the desktop's scheme.
    if (m_desktop)
        m_panelLookObserver = QObject::connect(m_desktop.data(), &DesktopAppearance::changed, &m_launcher,
                                               [this] { refreshStatusItemImage(); });
    // Without a status area (no StatusNotifierItem host) the hot key and a second launch still open everything.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        tray->show();
}

std::unique_ptr<QMenu> LauncherMenuActions::makeStatusMenu()
{
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(statusMenuIdentifier);
    menu->setAccessibleName(QStringLiteral("Quorvel 菜单"));
    menu->setMinimumWidth(180);
    // The menu font at 13, as every menu of the launcher.
    menu->setFont(darireriFont(13));

    const auto addItem = [this, &menu](const QString &title, const QString &name,
                                       void (LauncherMenuActions::*action)()) {
        QAction *item = menu->addAction(title);
        item->setObjectName(name);
        QObject::connect(item, &QAction::triggered, &m_launcher, [this, action] { (this->*action)(); });
        return item;
    };
    addItem(QStringLiteral("打开工作台"), menusWorkbenchItemName, &LauncherMenuActions::workbenchFromMenu);
    addItem(QStringLiteral("打开启动器"), menusLauncherItemName, &LauncherMenuActions::showFromMenu);
    menu->addSeparator();
    addItem(QStringLiteral("设置"), QStringLiteral("qz.status.settings"), &LauncherMenuActions::allSettingsFromMenu);
    addItem(QStringLiteral("检查更新"), menusUpdatesItemName, &LauncherMenuActions::checkForUpdatesFromMenu);
    menu->addSeparator();
    QAction *quit = addItem(QStringLiteral("退出 Quorvel"), QStringLiteral("qz.status.quit"),
                            &LauncherMenuActions::requestQuitFromMenu);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The shortcuts are shown, not taken: the global hot keys act for them everywhere.
    for (QAction *item : menu->actions())
        item->setShortcutContext(Qt::WidgetShortcut);

    QMenu *raw = menu.get();
    QObject::connect(raw, &QMenu::aboutToShow, &m_launcher, [this, raw] { menuWillOpen(*raw); });
    QObject::connect(raw, &QMenu::aboutToHide, &m_launcher, [this, raw] { menuDidClose(*raw); });
    refreshStatusMenuShortcuts(*raw);
    return menu;
}

StatusPanelLook LauncherMenuActions::statusPanelLook() const
{
    // Without the desktop's word the panel's colour is anyone's guess (tint2's is dark under a light program
    // palette): the item wears the variant that reads on any panel.
    if (m_desktop && m_desktop->knowsScheme())
        return m_desktop->isLight() ? StatusPanelLook::light : StatusPanelLook::dark;
    return StatusPanelLook::unknown;
}

void LauncherMenuActions::refreshStatusItemImage()
{
    if (!m_statusItem)
        return;
    QIcon image = m_icons ? m_icons->menuBarImage(statusPanelLook()) : QIcon();
    if (image.isNull())
        image = QApplication::windowIcon();
    m_statusItem->setIcon(image);
}

void LauncherMenuActions::tellUser(const QString &identifier, const QString &title, const QString &body)
{
    const QPointer<QSystemTrayIcon> item = m_statusItem;
    const auto fallBack = [item, title, body] {
        if (item && item->isVisible() && QSystemTrayIcon::supportsMessages()) {
            item->showMessage(title, body, QSystemTrayIcon::Information);
            return;
        }
        qWarning().noquote() << "quorvel:" << body;
    };
    UserNotificationCenter *center = m_launcher.userNotifications();
    if (!center) {
        fallBack();
        return;
    }
    center->add({identifier, title, body, {}}, [fallBack](const std::optional<QString> &error) {
        if (error)
            fallBack();
    });
}

QMenu *LauncherMenuActions::statusMenu() const
{
    return m_statusMenu.get();
}

QSystemTrayIcon *LauncherMenuActions::statusItem() const
{
    return m_statusItem.data();
}

void LauncherMenuActions::setStatusItemVisible(bool visible)
{
    if (!m_statusItem)
        return;
    // On Wayland without a status area there is nowhere to show it: Qt's fallback would look for an X11 tray there
    // and warn. Elsewhere the item is shown and appears once a tray does.
    const bool nowhere =
        QGuiApplication::platformName() == QLatin1String("wayland") && !QSystemTrayIcon::isSystemTrayAvailable();
    m_statusItem->setVisible(visible && !nowhere);
}

void LauncherMenuActions::retireStatusItem()
{
    QObject::disconnect(m_statusIconObserver);
    QObject::disconnect(m_panelLookObserver);
    if (m_statusItem)
        m_statusItem->hide();
}

void LauncherMenuActions::releaseStatusItem()
{
    delete m_statusItem.data();
    m_statusMenu.reset();
}

QKeySequence LauncherMenuActions::menuKeySequence(const std::optional<BindingHotKey> &hotKey)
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

void LauncherMenuActions::refreshStatusMenuShortcuts(QMenu &menu)
{
    const DarireriSettings &settings = m_state.configuration().settings;
    for (QAction *item : menu.actions()) {
        if (item->objectName() == menusWorkbenchItemName)
            item->setShortcut(menuKeySequence(settings.workbenchHotKey));
        else if (item->objectName() == menusLauncherItemName)
            item->setShortcut(menuKeySequence(settings.effectiveDarireriHotKey()));
        else if (item->objectName() == menusUpdatesItemName)
            // A build without an update channel has no check command, as the settings page's 检查更新 says
            // by being disabled: the menu offers the same state.
            item->setEnabled(m_siblings.updates().hasUpdateChannel());
    }
}

void LauncherMenuActions::performStatusMenuAction(std::function<void()> action)
{
    // Nothing may run while the menu still tracks: a window opened now would lose the focus to the closing menu.
    if (m_statusMenuTracking && m_statusMenu && m_statusMenu->isVisible()) {
        m_pendingStatusMenuAction = std::move(action);
        return;
    }
    QTimer::singleShot(0, &m_launcher, std::move(action));
}

void LauncherMenuActions::menuWillOpen(QMenu &menu)
{
    if (menu.objectName() != statusMenuIdentifier)
        return;
    m_statusMenuTracking = true;
    m_pendingStatusMenuAction = nullptr;
    refreshStatusMenuShortcuts(menu);
}

void LauncherMenuActions::menuDidClose(QMenu &menu)
{
    if (menu.objectName() != statusMenuIdentifier)
        return;
    m_statusMenuTracking = false;
    if (!m_pendingStatusMenuAction)
        return;
    auto action = std::move(m_pendingStatusMenuAction);
    m_pendingStatusMenuAction = nullptr;
    QTimer::singleShot(0, &m_launcher, std::move(action));
}

// ---- What the menus offer ------------------------------------------------------------------------------------

void LauncherMenuActions::showAbout()
{
    m_presentation.show();
    m_views.editing->showKeyboardHelp();
}

void LauncherMenuActions::allSettingsFromMenu()
{
    performStatusMenuAction([this] { openWorkbench(WorkbenchRoute::settings, WorkbenchSettingsTab::general); });
}

void LauncherMenuActions::settingsFromMenu()
{
    performStatusMenuAction([this] { openWorkbench(WorkbenchRoute::settings, WorkbenchSettingsTab::darireri); });
}

void LauncherMenuActions::workbenchFromMenu()
{
    performStatusMenuAction([this] { openWorkbench(); });
}

void LauncherMenuActions::showFromMenu()
{
    performStatusMenuAction([this] { m_presentation.show(); });
}

void LauncherMenuActions::checkForUpdatesFromMenu()
{
    performStatusMenuAction([this] {
        AppUpdateControlling &updates = m_siblings.updates();
        if (updates.hasUpdateChannel()) {
            updates.checkForUpdatesNow();
            return;
        }
        // A check that shows nothing looks like a broken menu item. It says what the settings page says of this
        // build: the update controller's own status.
        const std::string &status = updates.status();
        tellUser(noUpdatesNotificationIdentifier, QStringLiteral("检查更新"),
                 status.empty() ? QStringLiteral("当前构建尚未配置更新通道") : QString::fromStdString(status));
    });
}

void LauncherMenuActions::requestQuitFromMenu()
{
    performStatusMenuAction([this] { requestQuitFromWorkbench(); });
}

void LauncherMenuActions::refreshFromMenu()
{
    m_owner.scanApplications(true);
}

void LauncherMenuActions::toggleWorkbenchFullScreenFromMenu()
{
    if (m_siblings.workbench())
        m_siblings.workbench()->toggleFullScreen();
}

void LauncherMenuActions::compactAcceptanceWindow()
{
    resizeWorkbenchForAcceptance(QSize(900, 620));
}

void LauncherMenuActions::standardAcceptanceWindow()
{
    resizeWorkbenchForAcceptance(QSize(1120, 758));
}

void LauncherMenuActions::requestQuitFromWorkbench()
{
    openWorkbench();
    // Even when the window refused to open, its model asks for the confirmation (and fronts what blocks it).
    if (m_siblings.workbench())
        m_siblings.workbench()->requestQuit();
}

void LauncherMenuActions::openWorkbench(std::optional<WorkbenchRoute> route,
                                        std::optional<WorkbenchSettingsTab> settingsTab)
{
    if (m_siblings.workbenchQuitting() || m_state.pickerActive())
        return;
    if (m_views.editing->hasEditorPanel()) {
        // A card with unsaved changes asks first; kept open, it keeps the workbench closed.
        m_views.editing->requestCloseEditor();
        if (m_views.editing->hasEditorPanel())
            return;
    }
    m_views.editing->closeEditor(false);
    m_presentation.hide(false);
    if (m_siblings.topEntry())
        m_siblings.topEntry()->hideSummary(false);
    if (WorkbenchWindowControlling *workbench = m_launcher.ensureWorkbenchController())
        workbench->show(route, settingsTab);
    m_siblings.updates().backgroundCheck();
}

void LauncherMenuActions::requestWorkbench()
{
    if (m_siblings.workbenchQuitting() || m_state.pickerActive() || m_views.editing->hasEditorPanel() ||
        m_views.editing->showsOverlay() || m_state.isEditingBindings())
        return;
    openWorkbench();
}

void LauncherMenuActions::openAllSettings()
{
    allSettingsFromMenu();
}

bool LauncherMenuActions::setInterfaceOpacity(double opacity)
{
    if (!std::isfinite(opacity) || opacity < 0.5 || opacity > 0.9)
        return false;
    if (opacity == m_state.configuration().settings.glassOpacity)
        return true;
    DarireriConfiguration next = m_state.configuration();
    next.settings.glassOpacity = opacity;
    if (!m_commits.commitConfiguration(std::move(next), false))
        return false;
    // The launcher's glass reads the opacity from the configuration when it draws: every window redraws now.
    m_owner.rebuildContent();
    for (QWidget *window : QApplication::topLevelWidgets())
        window->update();
    return true;
}

void LauncherMenuActions::showOpacityCard(QWidget *anchor)
{
    if (m_siblings.workbenchQuitting())
        return;
    m_views.editing->showOpacityCard(anchor);
}

void LauncherMenuActions::resizeWorkbenchForAcceptance(const QSize &size)
{
    if (m_deviceAcceptance && m_siblings.workbench())
        m_siblings.workbench()->resizeForAcceptance(size);
}

// ---- The applications view's menus ----------------------------------------------------------------------------

void LauncherMenuActions::showApplicationsMenu(QWidget *anchor)
{
    if (m_siblings.workbenchQuitting() || !m_views.editing)
        return;
    QPointer<DarireriController> guard(&m_launcher);
    const DarireriSettings &settings = m_state.configuration().settings;
    QMenu menu;
    menu.setObjectName(QStringLiteral("darireri-applications-menu"));
    menu.setToolTipsVisible(true);

    applicationsMenuItem(menu, QStringLiteral("横向翻页"), QStringLiteral("rectangle.split.3x1"),
                         settings.resultLayout == ResultLayout::grid, [guard] {
                             if (guard)
                                 guard->menuActions().setResultLayout(ResultLayout::grid);
                         });
    applicationsMenuItem(menu, QStringLiteral("纵向列表"), QStringLiteral("scroll"),
                         settings.resultLayout == ResultLayout::list, [guard] {
                             if (guard)
                                 guard->menuActions().setResultLayout(ResultLayout::list);
                         });
    menu.addSeparator();
    applicationsMenuInputModes(menu, guard, m_state.textMode());
    menu.addSeparator();
    for (const auto &[mode, raw] : EnumCases<AppSortMode>::values) {
        (void)raw;
        // The settings page names the modes the same way.
        const std::string_view sortTitle = ZazovoruVoda::title(mode);
        applicationsMenuItem(menu, QString::fromUtf8(sortTitle.data(), qsizetype(sortTitle.size())), QString(),
                             settings.appSort == mode, [guard, mode = mode] {
                                 if (guard)
                                     guard->menuActions().setApplicationSort(mode);
                             });
    }
    menu.addSeparator();
    menu.addAction(
        MenuAction::makeMenuItem(&menu, QStringLiteral("刷新列表"), QStringLiteral("arrow.clockwise"), true, [guard] {
            if (guard)
                guard->menuActions().rescanApplications();
        }));
    menu.addAction(
        MenuAction::makeMenuItem(&menu, QStringLiteral("管理扫描范围"), QStringLiteral("folder"), true, [guard] {
            if (guard && guard->views().editing)
                guard->views().editing->showScanDirectories();
        }));
    m_views.editing->popUpMenu(menu, anchor);
}

void LauncherMenuActions::showInputModeMenu(QWidget *anchor)
{
    if (m_siblings.workbenchQuitting() || !m_views.editing)
        return;
    QPointer<DarireriController> guard(&m_launcher);
    QMenu menu;
    menu.setObjectName(QStringLiteral("darireri-input-mode-menu"));
    menu.setToolTipsVisible(true);
    applicationsMenuInputModes(menu, guard, m_state.textMode());
    menu.addSeparator();
    menu.addAction(MenuAction::makeMenuItem(&menu, QStringLiteral("清除搜索"), QStringLiteral("xmark.circle"),
                                            !m_state.query().empty(), [guard] {
                                                if (guard)
                                                    guard->keyboardActions().clearQuery();
                                            }));
    m_views.editing->popUpMenu(menu, anchor);
}

void LauncherMenuActions::setResultLayout(ResultLayout layout)
{
    if (m_siblings.workbenchQuitting())
        return;
    DarireriConfiguration copy = m_state.configuration();
    copy.settings.resultLayout = layout;
    {
        // The result area is built anew for the layout, also the one in force, over the selection started over:
        // once, with what the commit and the selection announced.
        LauncherViewBinding::Hold hold(m_binding);
        // A refused commit has said why; layout, selection and view stay as they are.
        if (!m_commits.commitConfiguration(std::move(copy), false))
            return;
        m_searching.resetSelection();
        m_owner.rebuildContent();
    }
    m_owner.restoreKeyFocus();
}

void LauncherMenuActions::setApplicationSort(AppSortMode mode)
{
    if (m_siblings.workbenchQuitting())
        return;
    DarireriConfiguration copy = m_state.configuration();
    copy.settings.appSort = mode;
    // The custom order starts from what the user sees now, so choosing it moves nothing.
    const std::vector<SearchEntry> &shown = m_state.applicationIndex();
    if (mode == AppSortMode::custom && copy.applicationOrder.empty()) {
        copy.applicationOrder.reserve(shown.size());
        for (const SearchEntry &entry : shown)
            copy.applicationOrder.push_back(entry.id());
    }
    {
        LauncherViewBinding::Hold hold(m_binding);
        if (!m_commits.commitConfiguration(std::move(copy), false))
            return;
        m_searching.resetSelection();
    }
    m_owner.restoreKeyFocus();
}

void LauncherMenuActions::rescanApplications()
{
    m_owner.scanApplications(true);
}

void LauncherMenuActions::forgetApplication(const std::string &identityKey)
{
    LauncherViewBinding::Hold hold(m_binding);
    m_state.forgetApplication(identityKey);
    // Also when it was only hand-added: the host's commit that dropped it rebuilt the index already.
    m_searching.rebuildIndex();
}

} // namespace QuorvelDarireri
