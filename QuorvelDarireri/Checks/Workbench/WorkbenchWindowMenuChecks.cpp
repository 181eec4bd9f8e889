/*
 * Runs the status menu, the workbench window and the launcher panel against a second, external
 * application on a real desktop, and records sixteen results about shortcuts, focus, stacking and
 * window size. The checks form one sequence on a shared stack: each starts from the window, focus
 * and configuration its predecessors left, so they cannot be reordered freely. Window changes
 * arrive asynchronously, so a step asks for a change, polls a condition through windowMenuWait and
 * then records what it found. The launcher checks also print details on failure, since the cause
 * is often a matter of timing.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchWindowMenuChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckWorkbenchModules.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Workbench/WindowMenuFixture.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QWindow>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

// Compared as a whole list, so the order counts as well as the wording. Separators are counted
// apart.
const QStringList kWindowMenuTitles{QStringLiteral("打开工作台"), QStringLiteral("打开启动器"), QStringLiteral("设置"),
                                    QStringLiteral("检查更新"), QStringLiteral("退出 Quorvel")};

void windowMenuRecord(CheckCounts &counts, bool passed, const QString &title)
{
    counts.record(passed, QStringLiteral("window/menu: ") + title);
}

QString windowMenuBool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString windowMenuPID(const std::optional<std::int32_t> &pid)
{
    return pid ? QStringLiteral("Optional(%1)").arg(*pid) : QStringLiteral("nil");
}

/// The key window as the window system reports it: the window that has the keyboard focus. QApplication's own
/// active window can lag behind it when the same window is hidden and shown again between focus changes.
bool windowMenuIsKey(const QWidget *window)
{
    // The handle must be tested first: a widget without a native window has a null handle, which
    // would equal a null focusWindow() and make it look focused whenever this program has no
    // focus.
    return window != nullptr && window->windowHandle() != nullptr &&
           QGuiApplication::focusWindow() == window->windowHandle();
}

bool windowMenuApplicationActive()
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

/// The menu action T: the menu opens, the item is chosen while it tracks, and it closes; `whileOpen` runs between
/// the choice and the close.
bool windowMenuAction(DarireriController &controller, QMenu &menu, const QString &title,
                      const std::function<void()> &whileOpen = {})
{
    // The open and close notifications are sent by hand around the choice, because the controller
    // holds a chosen action back until the menu has closed. The result tells only whether the item
    // was invoked, not whether its action took effect; callers wait for that themselves.
    controller.menuActions().menuWillOpen(menu);
    const bool invoked = invokeMenuItem(title, menu);
    if (whileOpen)
        whileOpen();
    controller.menuActions().menuDidClose(menu);
    return invoked;
}

// Separators stay in the list, so an index here matches the same index in menu.actions().
QStringList windowMenuStrings(QMenu &menu, bool titles)
{
    QStringList strings;
    for (QAction *item : menu.actions())
        strings << (titles ? item->text() : item->shortcut().toString(QKeySequence::PortableText));
    return strings;
}

} // namespace

CheckCounts WorkbenchWindowMenuChecks::run()
{
    // An empty function means that nothing is planted and the stack is checked as built.
    return run({});
}

// `plantFault` receives the built stack before the first check, so a caller can break something on
// purpose and see which checks notice. If the stack cannot be built, one failed check is recorded
// and the others are skipped, since they all need its window and external application.
CheckCounts WorkbenchWindowMenuChecks::run(const std::function<void(WindowMenuStack &)> &plantFault)
{
    CheckCounts counts;
    WindowMenuStack stack;
    const bool built = stack.build();
    if (!built) {
        windowMenuRecord(counts, false,
                         QStringLiteral("a native workbench and an existing external app are available for "
                                        "foreground verification"));
        stack.tearDown();
        return counts;
    }
    if (plantFault)
        plantFault(stack);

    DarireriController &controller = stack.controller();
    WorkbenchWindowController &windowController = *stack.windowController();
    WorkbenchAppModel &model = stack.model();
    QMenu &menu = stack.statusMenu();
    // Kept for the whole run. Later checks compare windowController.window() with this pointer to
    // prove that the window was reused and not replaced.
    QWidget *window = stack.workbenchWindow();
    const std::int32_t ownPID = ::getpid();

    // Asks four things at once because they change at different moments: the application can be
    // active before its window has the keyboard, and the window can be visible while another
    // process is still in front.
    const auto isWorkbenchForeground = [&] {
        return windowMenuApplicationActive() && stack.frontmostPID() == ownPID && window->isVisible() &&
               windowMenuIsKey(window);
    };
    // Reads the panel from the controller on each call and allows for null, so it can be polled
    // before a panel exists.
    const auto panelKey = [&] {
        return controller.views().panel && controller.views().panel->isVisible() &&
               windowMenuIsKey(controller.views().panel);
    };
    const auto activateExternal = [&] {
        // A workbench activation still in flight would take the focus back from the application asked to the
        // front; it settles (succeeds or expires) first.
        windowMenuWait([&] { return !windowController.pendingActivationGeneration().has_value(); });
        // The window manager hears this program and the activation request over two connections: a raise of the
        // workbench still on its way would land after the request and cover the application asked to the front.
        if (window->isVisible() && windowMenuIsKey(window))
            windowMenuWait([&] {
                // The order runs from front to back, so the wait ends once the workbench is the
                // first entry. An empty list counts as not yet settled.
                const std::vector<StackedWindow> order = stack.stacking().frontToBack();
                return !order.empty() && order.front().window == static_cast<std::uint32_t>(window->winId());
            });
        stack.activateExternal();
        // Both halves are needed: the external application must be in front and this program must
        // have become inactive. The earlier waits only let things settle; their outcome is not
        // part of the result.
        return windowMenuWait([&] { return stack.externalIsFrontmost() && !windowMenuApplicationActive(); });
    };

    // 1 to 4: the status menu.
    {
        QStringList titles;
        int separators = 0;
        // A title is cut at its first tab, so "A\tB" counts as "A" here. The next check compares
        // the first item's full text and so rejects a shortcut appended that way.
        for (QAction *item : menu.actions()) {
            if (item->isSeparator())
                ++separators;
            else
                titles << item->text().section(QLatin1Char('\t'), 0, 0);
        }
        windowMenuRecord(counts, titles == kWindowMenuTitles && separators == 2,
                         QStringLiteral("the native menu has exactly five actions and two separators without "
                                        "duplicate settings or rescan"));
        const QAction *first = menu.actions().value(0);
        windowMenuRecord(counts,
                         first != nullptr && first->text() == QStringLiteral("打开工作台") &&
                             first->shortcut() == QKeySequence(Qt::ALT | Qt::Key_F) && menu.minimumWidth() == 180,
                         QStringLiteral("compact menu uses AppKit's native shortcut column instead of tabbed titles"));

        // Titles and shortcuts are captured before two refreshes in a row, so anything a refresh
        // appends instead of replacing shows up as a difference.
        const QStringList beforeTitles = windowMenuStrings(menu, true);
        const QStringList beforeKeys = windowMenuStrings(menu, false);
        controller.menuActions().refreshStatusMenuShortcuts(menu);
        controller.menuActions().refreshStatusMenuShortcuts(menu);
        const QStringList afterTitles = windowMenuStrings(menu, true);
        windowMenuRecord(counts,
                         afterTitles == beforeTitles && windowMenuStrings(menu, false) == beforeKeys &&
                             !afterTitles.value(0).contains(QLatin1Char('\t')) &&
                             !afterTitles.value(1).contains(QLatin1Char('\t')),
                         QStringLiteral("repeated menu updates keep one native shortcut per action"));

        // Works on a copy, which takes effect through setConfiguration and reaches the menu with
        // the refresh. Without a workbench hot key the first item must lose its shortcut; key code
        // 46 with control and option must appear as Ctrl+Alt+M on the second. The change is not
        // undone, so the remaining checks run with it.
        DarireriConfiguration changed = controller.configuration();
        changed.settings.workbenchHotKey.reset();
        BindingHotKey launcherKey;
        launcherKey.keyCode = 46;
        launcherKey.control = true;
        launcherKey.option = true;
        changed.settings.darireriHotKey = launcherKey;
        controller.setConfiguration(changed);
        controller.menuActions().refreshStatusMenuShortcuts(menu);
        controller.menuActions().refreshStatusMenuShortcuts(menu);
        const QAction *workbenchItem = menu.actions().value(0);
        const QAction *launcherItem = menu.actions().value(1);
        windowMenuRecord(counts,
                         workbenchItem != nullptr && workbenchItem->text() == QStringLiteral("打开工作台") &&
                             workbenchItem->shortcut().isEmpty() && launcherItem != nullptr &&
                             launcherItem->text() == QStringLiteral("打开启动器") &&
                             launcherItem->shortcut() == QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M),
                         QStringLiteral("disabled and changed shortcuts update the native shortcut column"));
    }

    // 5: another application in front.
    controller.startupActions().setActivationPolicy(false);
    // Starting as an accessory with a hidden window gives the first menu action something to
    // prove: check 7 requires that the policy has become regular by then.
    setApplicationActivationPolicy(ActivationPolicy::accessory);
    window->hide();
    windowMenuRecord(counts, activateExternal(),
                     QStringLiteral("the first open starts with another application in the foreground"));

    // 6 and 7: the first open from the menu.
    bool hiddenWhileTracking = false;
    // The flag is set only inside the callback, while the menu still counts as open. It starts
    // false, so a callback that never ran fails the check too.
    const bool opened = windowMenuAction(controller, menu, QStringLiteral("打开工作台"),
                                         [&] { hiddenWhileTracking = !window->isVisible(); });
    windowMenuRecord(counts, opened && hiddenWhileTracking,
                     QStringLiteral("the menu action waits until its tracking session ends"));
    const bool ready = windowMenuWait(isWorkbenchForeground);
    const bool normalLevel = !window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    const bool firstPresentation = ready && controller.startupActions().isRegularActivationPolicy() && normalLevel;
    // In the printed detail, policy 0 means regular and 1 anything else; level 0 means normal and
    // 3 a window that stays on top.
    if (!firstPresentation)
        printCheckDetail(QStringLiteral("first menu presentation ready=%1 policy=%2 active=%3 visible=%4 key=%5 "
                                        "appKeyMatches=%6 level=%7 frontPID=%8 ownPID=%9")
                             .arg(windowMenuBool(ready))
                             .arg(controller.startupActions().isRegularActivationPolicy() ? 0 : 1)
                             .arg(windowMenuBool(windowMenuApplicationActive()), windowMenuBool(window->isVisible()),
                                  windowMenuBool(windowMenuIsKey(window)), windowMenuBool(windowMenuIsKey(window)))
                             .arg(normalLevel ? 0 : 3)
                             .arg(windowMenuPID(stack.frontmostPID()))
                             .arg(ownPID));
    windowMenuRecord(counts, firstPresentation,
                     QStringLiteral("one first menu action activates and fronts the ordinary workbench at normal "
                                    "window level"));
    // The reference for check 10, which requires that opening the settings neither moves nor
    // resizes the window.
    const QRect firstFrame = window->frameGeometry();

    // 8 and 9: the launcher panel takes the keys and hands the focus back to the application in front.
    const bool b1 = activateExternal();
    const auto externalAbove = [&] {
        return stack.externalIsFrontmost() && stack.windowOrder(window, std::nullopt).peerAboveWorkbench;
    };
    // The application in front must also lie above the workbench before the launcher is measured against it; an
    // application that has the focus but was left below (a restack racing the activation) is asked once more.
    QElapsedTimer sinceAsked;
    // Limits the repeated requests to one per 250 ms. If the application has the focus but still
    // lies below after 100 ms, the loop just polls on; at 250 ms it asks again and the count
    // restarts, which leaves the window manager time to answer.
    sinceAsked.start();
    const bool b2 = windowMenuWait([&] {
        const bool above = externalAbove();
        if (!above && stack.externalIsFrontmost() && sinceAsked.elapsed() >= 250) {
            stack.activateExternal();
            sinceAsked.restart();
        }
        return above;
    });
    // Read only after the wait above, so it names the settled application in front. Both launcher
    // rounds must hand the focus back to this same process.
    const std::optional<std::int32_t> beforePID = stack.frontmostPID();
    // The snapshot also supplies the peer's window number. Passing it to the later snapshots
    // measures the same external window again, not whichever one is found then.
    const WindowOrderSnapshot before = stack.windowOrder(window, std::nullopt);

    // Reads the live state when called, so it has to run before focusReturns hides the panel;
    // afterwards it would describe a hidden panel.
    const auto panelDetail = [&] {
        const bool panelVisible = controller.views().panel && controller.views().panel->isVisible();
        const bool panelActive = windowMenuIsKey(controller.views().panel);
        return QStringLiteral(" panelVisible=%1 panelKey=%2 appActive=%3 workbenchKey=%4 appKeyIsPanel=%5 "
                              "frontPID=%6 beforePID=%7 ownPID=%8 nonactivating=false canBecomeKey=true")
            .arg(windowMenuBool(panelVisible), windowMenuBool(panelActive),
                 windowMenuBool(windowMenuApplicationActive()), windowMenuBool(windowMenuIsKey(window)),
                 windowMenuBool(QApplication::activeWindow() != nullptr &&
                                QApplication::activeWindow() == controller.views().panel))
            .arg(windowMenuPID(stack.frontmostPID()), windowMenuPID(beforePID))
            .arg(ownPID);
    };
    // Stricter than panelKey: the workbench must also be without the keyboard focus.
    const auto panelTookKeys = [&] {
        return !windowMenuIsKey(window) && controller.views().panel && controller.views().panel->isVisible() &&
               windowMenuIsKey(controller.views().panel);
    };
    // The panel takes the keyboard focus (input methods need it); hidden, it gives the focus back to the window
    // that was active, so the application in front is in front again.
    const auto focusReturns = [&] {
        controller.presentationActions().hide(true);
        return windowMenuWait([&] { return stack.externalIsFrontmost() && stack.frontmostPID() == beforePID; });
    };

    const bool action = windowMenuAction(controller, menu, QStringLiteral("打开启动器"));
    const bool waitReady = windowMenuWait(panelKey);
    // The panel may gain the focus before late window changes have arrived. The pause lets a
    // workbench raised by mistake show up in the snapshot and in the focus test that follow.
    windowMenuSleep(std::chrono::milliseconds(80));
    const WindowOrderSnapshot after = stack.windowOrder(window, before.peerWindowNumber);
    const bool menuPanelKey = panelTookKeys();
    const QString menuDetail = QStringLiteral("menu launcher backgrounded=%1 action=%2 waitReady=%3")
                                   .arg(windowMenuBool(b1 && b2), windowMenuBool(action), windowMenuBool(waitReady)) +
                               panelDetail();
    const bool menuReturned = focusReturns();
    // Each stage keeps its own flag, so a failure can be traced to the stage that caused it. The
    // external window must lie above the workbench both before the panel opened and while it was
    // showing.
    const bool menuLauncher = b1 && b2 && action && waitReady && menuPanelKey && menuReturned &&
                              before.peerAboveWorkbench && after.peerAboveWorkbench;
    if (!menuLauncher) {
        printCheckDetail(menuDetail + QStringLiteral(" focusReturned=") + windowMenuBool(menuReturned));
        printCheckDetail(QStringLiteral("menu launcher order before=") + before.summary + QStringLiteral(" after=") +
                         after.summary);
    }
    windowMenuRecord(counts, menuLauncher,
                     QStringLiteral("menu launcher takes panel input while the external app remains foreground and "
                                    "its ordinary window stays above the workbench"));

    // The window manager may still be working through the requests of the round above (a repeated activation of
    // the application in front, the focus falling back as the panel unmapped); one landing after the next show
    // would take the focus from the panel for reasons of the test's own making. The desktop settles first.
    windowMenuSleep(std::chrono::milliseconds(150));
    windowMenuWait(externalAbove);
    // Calls show() directly, without the menu, and expects the same outcome. `before` and
    // `beforePID` from the menu round remain the reference.
    controller.show();
    const bool waitReady2 = windowMenuWait(panelKey);
    windowMenuSleep(std::chrono::milliseconds(80));
    const WindowOrderSnapshot after2 = stack.windowOrder(window, before.peerWindowNumber);
    const bool hotKeyPanelKey = panelTookKeys();
    const QString hotKeyDetail =
        QStringLiteral("hotkey launcher waitReady=") + windowMenuBool(waitReady2) + panelDetail();
    const bool hotKeyReturned = focusReturns();
    const bool hotKeyLauncher =
        waitReady2 && hotKeyPanelKey && hotKeyReturned && before.peerAboveWorkbench && after2.peerAboveWorkbench;
    if (!hotKeyLauncher) {
        printCheckDetail(hotKeyDetail + QStringLiteral(" focusReturned=") + windowMenuBool(hotKeyReturned));
        printCheckDetail(QStringLiteral("hotkey launcher order before=") + before.summary + QStringLiteral(" after=") +
                         after2.summary);
    }
    windowMenuRecord(counts, hotKeyLauncher,
                     QStringLiteral("the shared hotkey launcher path has the same independent activation behavior"));

    // 10: settings open in the same window.
    controller.presentationActions().hide(false);
    const bool settingsInvoked = windowMenuAction(controller, menu, QStringLiteral("设置"));
    // Route, tab and foreground are awaited together, so a moment when the window is in front but
    // still shows another page does not end the wait.
    const bool settingsReady = windowMenuWait([&] {
        return isWorkbenchForeground() && model.route() == WorkbenchRoute::settings &&
               model.settingsTab() == WorkbenchSettingsTab::general;
    });
    windowMenuRecord(counts,
                     settingsInvoked && settingsReady &&
                         !(controller.views().panel && controller.views().panel->isVisible()) &&
                         windowController.window() == window && window->frameGeometry() == firstFrame,
                     QStringLiteral("settings opens directly in the same foreground workbench without flashing the "
                                    "launcher"));

    // 11: restoring a minimised workbench.
    windowController.minimize();
    // The minimised state is awaited and recorded first; otherwise a window that never minimised
    // would pass as restored.
    const bool miniaturized = windowMenuWait([&] { return window->isMinimized(); });
    windowMenuAction(controller, menu, QStringLiteral("打开工作台"));
    const bool restored = windowMenuWait([&] { return isWorkbenchForeground() && !window->isMinimized(); });
    windowMenuRecord(counts, miniaturized && restored && windowController.window() == window,
                     QStringLiteral("one menu action restores the same minimized workbench and keyboard focus"));

    // 12: a close right after a show cancels the queued activation.
    const auto closeWorkbench = [&] {
        // The callback may be empty. Nothing closes then, the wait for the hidden window fails and
        // check 12 reports it.
        if (model.closeWindow)
            model.closeWindow();
    };
    const auto hidden = [&] { return !window->isVisible(); };
    closeWorkbench();
    const bool closed = windowMenuWait(hidden);
    const bool external = activateExternal();
    // No wait separates this show from the close after it, so the activation is still queued when
    // the window closes.
    windowController.show(std::nullopt, std::nullopt);
    closeWorkbench();
    windowMenuWait(hidden);
    // Gives an activation that survived the close time to act; without the pause the check could
    // pass before the window came back.
    windowMenuSleep(std::chrono::milliseconds(180));
    windowMenuRecord(counts, closed && external && !window->isVisible() && !windowMenuApplicationActive(),
                     QStringLiteral("closing before the queued activation completes cancels it without reviving or "
                                    "activating the app"));

    // 13: restoring fronts the window-modal dialog and its unsaved field.
    windowMenuAction(controller, menu, QStringLiteral("打开工作台"));
    windowMenuWait(isWorkbenchForeground);
    {
        // Both objects live on the stack with the field declared second, so the field is destroyed
        // first and leaves its parent before the dialog goes. Declared the other way round, the
        // dialog would delete a stack object.
        QDialog sheet(window);
        sheet.setWindowModality(Qt::WindowModal);
        sheet.resize(300, 120);
        QLineEdit field(QStringLiteral("Unsaved fixture"), &sheet);
        // Leaves 45 below the field: its top is at 120 - 45 - 24 = 51 and its bottom at 75 of 120.
        field.setGeometry(20, 120 - 45 - 24, 260, 24);
        sheet.show();
        windowMenuWait([&] { return windowMenuIsKey(&sheet); });
        activateExternal();
        windowMenuAction(controller, menu, QStringLiteral("打开工作台"));
        // isWorkbenchForeground does not fit here, because the keyboard focus has to be in the
        // dialog and not in the workbench window itself.
        const bool sheetKey = windowMenuWait(
            [&] { return windowMenuApplicationActive() && sheet.isVisible() && windowMenuIsKey(&sheet); });
        windowMenuRecord(counts,
                         sheetKey && windowController.attachedSheet() == &sheet &&
                             field.text() == QStringLiteral("Unsaved fixture"),
                         QStringLiteral("foreground restoration preserves the native sheet and returns keyboard focus "
                                        "to its unsaved form"));
        sheet.hide();
    }

    // 14: reopening without size memory returns to the default size at the same top-left corner.
    const QSize defaultSize(WorkbenchWindowController::kDefaultContentWidth,
                            WorkbenchWindowController::kDefaultContentHeight);
    // Waits for the window to be hidden before showing it again, so the close is finished and the
    // show counts as a true reopening.
    const auto reopen = [&] {
        closeWorkbench();
        windowMenuWait(hidden);
        windowController.show(std::nullopt, std::nullopt);
        windowMenuWait([&] { return window->isVisible(); });
    };
    // 1300 x 860 differs from the default 1120 x 758 in both directions, so a window that merely
    // kept its size cannot pass. The corner is read after the resize, as the position the reopened
    // window must return to.
    window->resize(1300, 860);
    windowMenuWait([&] { return window->size() == QSize(1300, 860); });
    const QPoint topLeft = window->frameGeometry().topLeft();
    reopen();
    windowMenuRecord(counts,
                     !model.remembersWindowSize() && window->size() == defaultSize &&
                         window->frameGeometry().topLeft() == topLeft,
                     QStringLiteral("reopening returns to the default 1120 × 758 size at the same top-left corner "
                                    "unless window size memory is on"));

    // 15: with size memory on, the chosen size stays.
    model.setRemembersWindowSize(true);
    // The same size as in the check before, so only the setting differs between the two results.
    // The whole frame is compared this time, position included, and the setting must also have
    // reached the controller's configuration.
    window->resize(1300, 860);
    windowMenuWait([&] { return window->size() == QSize(1300, 860); });
    const QRect chosen = window->frameGeometry();
    reopen();
    windowMenuRecord(counts,
                     model.remembersWindowSize() && controller.configuration().settings.remembersWorkbenchWindowSize &&
                         window->frameGeometry() == chosen,
                     QStringLiteral("with window size memory on, reopening keeps the size the person chose"));
    // Puts the setting and the size back, so neither carries over into what follows.
    model.setRemembersWindowSize(false);
    window->resize(defaultSize);

    // 16: nothing reached the calendar, the reminders or sampling: the workbench's own device model is still, and
    // its calendar model asked its providers for nothing.
    const auto device = checkWorkbenchModule<DeviceStatusModule>(model);
    windowMenuRecord(counts,
                     device != nullptr && !device->model().isSampling() && stack.calendar().permissionRequests == 0 &&
                         stack.calendar().reads == 0 && stack.notifications().permissionRequests == 0,
                     QStringLiteral("window verification leaves real calendar access, reminders and hardware "
                                    "sampling untouched"));

    // Both ways out of this function tear the stack down before returning the counts.
    stack.tearDown();
    return counts;
}

} // namespace QuorvelDarireri
