#pragma once

#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/LauncherSearchActions.h"

#include <utility>

namespace QuorvelDarireri {

/// Puts fakes and hand-made views in place of what the start-up makes: a panel and its surfaces without a
/// window manager, services over temporary folders, effects that count instead of beeping or alerting, a
/// focus deadline that holds the panel open. The program itself never uses it.
class DarireriControllerTesting
{
public:
    explicit DarireriControllerTesting(DarireriController &launcher) : m_launcher(launcher) {}
    void setPanel(decltype(DarireriController::panel) value);
    void setBackground(decltype(DarireriController::background) value);
    void setContent(decltype(DarireriController::content) value);
    void setSearchInput(decltype(DarireriController::searchInput) value) { m_launcher.searchInput = std::move(value); }
    void setResultContainer(decltype(DarireriController::resultContainer) value)
    {
        m_launcher.resultContainer = std::move(value);
    }
    void setResultScroll(decltype(DarireriController::resultScroll) value)
    {
        m_launcher.resultScroll = std::move(value);
    }
    void setPaginationView(decltype(DarireriController::paginationView) value)
    {
        m_launcher.paginationView = std::move(value);
    }
    void setLastSize(QSizeF value);
    void setHoverLabel(decltype(DarireriController::hoverLabel) value);
    void setShortcutHint(decltype(DarireriController::shortcutHint) value)
    {
        m_launcher.shortcutHint = std::move(value);
    }
    void setVerticalScrollOrigin(QPointF value) { m_launcher.state().setVerticalScrollOrigin(std::move(value)); }
    void setPreviousApp(std::optional<ActiveWindow> value) { m_launcher.state().setPreviousApp(std::move(value)); }
    void setFocusTransitionUntil(QDateTime value) { m_launcher.state().setFocusTransitionUntil(std::move(value)); }
    void setHotKey(decltype(DarireriController::hotKey) &&value);
    void setBindingHotKeys(decltype(DarireriController::bindingHotKeys) &&value);
    void setCatalog(decltype(DarireriController::catalog) &&value);
    void setDarireri(decltype(DarireriController::darireri) &&value);
    void setEditing(decltype(DarireriController::editing) &&value);
    void setCommandRunner(decltype(DarireriController::commandRunner) &&value);
    void setNotificationCenter(decltype(DarireriController::notificationCenter) value)
    {
        m_launcher.notificationCenter = std::move(value);
    }
    void setWindowActivation(decltype(DarireriController::windowActivation) value)
    {
        m_launcher.windowActivation = std::move(value);
    }
    void setAlertSound(decltype(DarireriController::alertSound) value);
    void setClearIconCache(decltype(DarireriController::clearIconCache) value)
    {
        m_launcher.clearIconCache = std::move(value);
    }
    void setApplicationKeywords(LauncherSearchActions::KeywordReader value)
    {
        m_launcher.searchActions().setApplicationKeywords(std::move(value));
    }
    void setPresentStartupAlert(decltype(DarireriController::presentStartupAlert) value)
    {
        m_launcher.presentStartupAlert = std::move(value);
    }
    void setLocalEventMonitorDidReceive(decltype(DarireriController::localEventMonitorDidReceive) value)
    {
        m_launcher.localEventMonitorDidReceive = std::move(value);
    }
    void setPreparingUpdateRelaunch(bool value) { m_launcher.state().setPreparingUpdateRelaunch(std::move(value)); }

private:
    DarireriController &m_launcher;
};

} // namespace QuorvelDarireri
