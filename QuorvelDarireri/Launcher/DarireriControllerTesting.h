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
    void setPanel(decltype(LauncherViews::panel) value);
    void setBackground(decltype(LauncherViews::background) value);
    void setContent(decltype(LauncherViews::content) value);
    /// A panel of the launcher's size (1080 × 560) with its backdrop and content surface, put in place of those the
    /// start-up makes, unshown; the panel, which the caller owns.
    DarireriPanel *installPanelViews();
    void setSearchInput(decltype(LauncherViews::searchInput) value)
    {
        m_launcher.m_views.searchInput = std::move(value);
    }
    void setResultContainer(decltype(LauncherViews::resultContainer) value)
    {
        m_launcher.m_views.resultContainer = std::move(value);
    }
    void setResultScroll(decltype(LauncherViews::resultScroll) value)
    {
        m_launcher.m_views.resultScroll = std::move(value);
    }
    void setPaginationView(decltype(LauncherViews::paginationView) value)
    {
        m_launcher.m_views.paginationView = std::move(value);
    }
    void setLastSize(QSizeF value);
    void setHoverLabel(decltype(LauncherViews::hoverLabel) value);
    void setShortcutHint(decltype(LauncherViews::shortcutHint) value)
    {
        m_launcher.m_views.shortcutHint = std::move(value);
    }
    void setVerticalScrollOrigin(QPointF value) { m_launcher.state().setVerticalScrollOrigin(std::move(value)); }
    void setPreviousApp(std::optional<ActiveWindow> value) { m_launcher.state().setPreviousApp(std::move(value)); }
    void setFocusTransitionUntil(QDateTime value) { m_launcher.state().setFocusTransitionUntil(std::move(value)); }
    void setHotKey(decltype(LauncherServices::hotKey) &&value);
    void setBindingHotKeys(decltype(LauncherServices::bindingHotKeys) &&value);
    void setCatalog(decltype(LauncherServices::catalog) &&value);
    void setDarireri(decltype(LauncherServices::darireri) &&value);
    void setEditing(decltype(LauncherViews::editing) &&value);
    void setCommandRunner(decltype(LauncherServices::commandRunner) &&value);
    /// The runner in place, handed over; whatever was made with it keeps a reference, so the caller keeps it alive.
    decltype(LauncherServices::commandRunner) takeCommandRunner();
    void setNotificationCenter(decltype(LauncherServices::notificationCenter) value)
    {
        m_launcher.m_services.notificationCenter = std::move(value);
    }
    void setWindowActivation(decltype(LauncherServices::windowActivation) value)
    {
        m_launcher.m_services.windowActivation = std::move(value);
    }
    void setAlertSound(decltype(LauncherServices::alertSound) value);
    void setClearIconCache(decltype(LauncherServices::clearIconCache) value)
    {
        m_launcher.m_services.clearIconCache = std::move(value);
    }
    void setApplicationKeywords(LauncherSearchActions::KeywordReader value)
    {
        m_launcher.searchActions().setApplicationKeywords(std::move(value));
    }
    void setPresentStartupAlert(decltype(LauncherServices::presentStartupAlert) value)
    {
        m_launcher.m_services.presentStartupAlert = std::move(value);
    }
    void setLocalEventMonitorDidReceive(decltype(LauncherServices::localEventMonitorDidReceive) value)
    {
        m_launcher.m_services.localEventMonitorDidReceive = std::move(value);
    }
    /// What makes the panel follow the state, for watching its refreshes.
    LauncherViewBinding &viewBinding() { return m_launcher.m_viewBinding; }
    void setPreparingUpdateRelaunch(bool value) { m_launcher.state().setPreparingUpdateRelaunch(std::move(value)); }

private:
    DarireriController &m_launcher;
};

} // namespace QuorvelDarireri
