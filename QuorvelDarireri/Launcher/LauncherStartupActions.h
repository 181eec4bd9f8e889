#pragma once

#include "QuorvelDarireri/Launcher/LauncherParts.h"
#include "QuorvelDarireri/Launcher/LauncherSiblings.h"

#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"
#include "ZazovoruVoda/Launcher/QuorvelStartupPresentation.h"

#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QEvent;
class QWindow;

namespace ZazovoruVoda {
class ConfigurationStore;
}

namespace QuorvelDarireri {

class BundleInfo;
class DarireriFallbackServices;
class NotificationDetailRequests;
class QuorvelNotificationDelegate;
struct DarireriControllerEnvironment;

/// The launcher's start-up and what it installs: the configuration read (or seeded from the first-run table and
/// written), the panel, the notification plumbing, the hot keys and their presses, the event monitor, the observers
/// of the session and the desktop, the top-edge entry, the start-up presentation, the desktop-search item and the
/// updates; and the program-wide answers that follow from them (a reopen, an activation of another window, the
/// activation policy). Reaches the launcher through its public operations and its state; made and owned by the
/// controller, on the main thread.
class LauncherStartupActions
{
public:
    LauncherStartupActions(const LauncherParts &parts, const DarireriControllerEnvironment &environment,
                           DarireriFallbackServices &fallback, ZazovoruVoda::ConfigurationStore &store,
                           const BundleInfo &bundle);
    ~LauncherStartupActions();

    /// One row of the first run's bindings: the key and the desktop ids of the application, the first installed
    /// one chosen.
    struct FirstRunBinding
    {
        const char *key;
        std::vector<const char *> desktopIds;
    };
    /// The 14 keys a new configuration binds when their applications are installed, in order.
    static const std::vector<FirstRunBinding> &firstRunBindings();

    /// Brings the interactive application up once launching has finished: the configuration (read, or seeded and
    /// written on the first run), the status item, the panel, the notification plumbing, the hot keys, the event
    /// monitor and observers, the first scan, the top-edge entry, the start-up presentation, the search item and
    /// the updates. After a failed identity migration it only shows the failure and quits.
    void applicationDidFinishLaunching();
    /// The default document with the installed applications of the first-run table bound.
    ZazovoruVoda::DarireriConfiguration makeInitialConfiguration() const;
    /// Where the application with a desktop id is installed (its desktop entry); none when it is not.
    std::optional<std::string> applicationLocation(const std::string &desktopId) const;
    /// Creates the launcher panel, its backdrop and content surface; the panel stays hidden.
    void makePanel();
    /// The panel `makePanel` made: the controller deletes that one (a test may lend its own as `panel`).
    DarireriPanel *madePanel() const;
    /// Registers the launcher hot key and the binding hot keys, setting or clearing their problem texts.
    void startHotKeys();
    /// Tells once, through the desktop's notifications, that the settings document could not be read, and from then
    /// on writes each sentence on replaced values of another type to stderr (the window tells both itself).
    void tellDamagedSettings();
    void handleDarireriHotKey();
    /// Hides a visible panel (giving the focus back) or shows a hidden one.
    void toggleDarireri();
    /// Replaces the event monitor with a new one.
    void installLocalEventMonitor();
    void removeLocalEventMonitor();
    /// The monitor's handler for one event of a window of the program; true when the event is consumed.
    bool handleMonitoredEvent(QWindow *window, QEvent &event);
    /// Another window became active: a visible panel that is not focused hides, unless something of the
    /// launcher is in progress.
    void handleApplicationActivation(std::optional<std::int32_t> processIdentifier);
    void applyStartupPresentation(ZazovoruVoda::QuorvelStartupPresentation presentation,
                                  const WorkbenchFactory &factory = {});
    /// The search item on the environment's index, when the run is the user's everyday installation.
    bool indexWorkbenchSearchItem();
    /// A chosen desktop-search item: the workbench opens for the workbench item; false for any other.
    bool continueSearchActivity(const std::string &itemIdentifier);
    /// Regular while an ordinary workbench window is in use. The desktop has no such policy; the program keeps it
    /// for its own windows.
    void setActivationPolicy(bool regular);
    bool isRegularActivationPolicy() const { return m_regularActivationPolicy; }
    /// The program was opened again (its status item clicked): the workbench opens; always true.
    bool applicationShouldHandleReopen();
    /// The budget requests of clicked notifications and the centre they are posted on, for the network page; none
    /// before the notification router is made.
    NotificationDetailRequests *notificationDetails() const { return m_notificationDetails; }

private:
    DarireriController &m_launcher;
    DarireriPanelOwner &m_owner;
    LauncherState &m_state;
    LauncherViews &m_views;
    LauncherServices &m_services;
    LauncherSiblings &m_siblings;
    LauncherQuitActions &m_quit;
    LauncherMenuActions &m_menus;
    LauncherPresentationActions &m_presentation;
    LauncherCommitActions &m_commits;
    LauncherKeyboardActions &m_keys;
    const DarireriControllerEnvironment &m_environment;
    DarireriFallbackServices &m_fallback;
    ZazovoruVoda::ConfigurationStore &m_store;
    const BundleInfo &m_bundle;
    bool m_editingMade = false;
    QPointer<DarireriPanel> m_madePanel;
    std::unique_ptr<NotificationDetailRequests> m_ownNotificationDetails;
    NotificationDetailRequests *m_notificationDetails = nullptr;
    std::unique_ptr<QuorvelNotificationDelegate> m_notificationDelegate;
    bool m_regularActivationPolicy = false;
    std::shared_ptr<void> m_settingsNoticeSubscription;
    std::optional<std::string> m_printedReplacementNotice;
};

} // namespace QuorvelDarireri
