#include "QuorvelDarireri/Updates/AppUpdateControlling.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchMainMenu.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <QGuiApplication>
#include <QScreen>

namespace QuorvelDarireri {

void WorkbenchWindowController::buildMainMenu()
{
    if (!m_window)
        return;
    const QPointer<WorkbenchWindowController> guard(this);
    WorkbenchMainMenu::Commands commands;
    // The About item is the launcher's keyboard help, on the launcher's own panel.
    commands.about = [guard] {
        if (guard && guard->m_launcher)
            guard->m_launcher->showAbout();
    };
    // Nothing opens while the program quits, as with every other way into the window.
    commands.settings = [guard] {
        if (guard && !guard->m_model->quitting())
            guard->show(ZazovoruVoda::WorkbenchRoute::settings, ZazovoruVoda::WorkbenchSettingsTab::general);
    };
    commands.checkForUpdates = [guard] {
        if (guard)
            guard->checkForUpdatesFromMenu();
    };
    commands.quit = [guard] {
        if (guard)
            guard->m_model->requestQuit();
    };
    commands.closeWindow = [guard] {
        if (guard && guard->m_window)
            guard->windowShouldClose(guard->m_window);
    };
    commands.toggleFullScreen = [guard] {
        if (guard)
            guard->toggleFullScreen();
    };
    commands.acceptanceSize = [guard](QSize size) {
        if (guard)
            guard->resizeForAcceptance(size);
    };
    m_mainMenu =
        new WorkbenchMainMenu(*m_window, std::move(commands), m_model->environment().deviceAcceptance.value_or(false));
    m_model->mainMenu = m_mainMenu->items();
}

WorkbenchMainMenu *WorkbenchWindowController::mainMenu() const
{
    return m_mainMenu;
}

void WorkbenchWindowController::checkForUpdatesFromMenu()
{
    AppUpdateControlling *updates = m_model->updates();
    if (updates && updates->hasUpdateChannel()) {
        updates->checkForUpdatesNow();
        return;
    }
    // A check that shows nothing looks like a broken menu item. It says what the settings page says of this build:
    // the update controller's own status.
    const std::string status = updates ? updates->status() : std::string();
    m_model->showToast(status.empty() ? QStringLiteral("当前构建尚未配置更新通道") : QString::fromStdString(status));
}

void WorkbenchWindowController::resizeForAcceptance(const QSize &size)
{
    QWidget *window = m_window;
    if (!m_model->environment().deviceAcceptance.value_or(false) || !window || !window->isVisible() ||
        isMiniaturized(window) || attachedSheet() != nullptr)
        return;
    // Also on the way into or out of full screen: the size would land on a window the window manager is resizing.
    if ((window->windowState() & Qt::WindowFullScreen) || m_confirmedFullScreen || m_fullScreenTransition)
        return;
    // The window draws its own frame: its size is its content's.
    QRect frame(window->geometry().topLeft(), size);
    if (const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen())
        frame.moveCenter(screen->availableGeometry().center());
    window->setGeometry(frame);
}

} // namespace QuorvelDarireri
