#pragma once

#include "QuorvelDarireri/Launcher/DarireriAlert.h"
#include "QuorvelDarireri/Launcher/DarireriDataDirectory.h"
#include "QuorvelDarireri/Launcher/DarireriSearchIndexCache.h"
#include "QuorvelDarireri/Launcher/LauncherCommitActions.h"
#include "QuorvelDarireri/Launcher/LauncherEditModeActions.h"
#include "QuorvelDarireri/Launcher/LauncherKeyboardActions.h"
#include "QuorvelDarireri/Launcher/LauncherLaunchActions.h"
#include "QuorvelDarireri/Launcher/LauncherMenuActions.h"
#include "QuorvelDarireri/Launcher/LauncherPresentationActions.h"
#include "QuorvelDarireri/Launcher/LauncherQuitActions.h"
#include "QuorvelDarireri/Launcher/LauncherSearchActions.h"
#include "QuorvelDarireri/Launcher/LauncherSettingsOwner.h"
#include "QuorvelDarireri/Launcher/LauncherSiblings.h"
#include "QuorvelDarireri/Launcher/LauncherState.h"
#include "QuorvelDarireri/Launcher/WorkbenchWindowControlling.h"
#include "QuorvelDarireri/NativeViews/DarireriPanelOwner.h"
#include "QuorvelDarireri/Platform/BundleInfo.h"
#include "QuorvelDarireri/Platform/SearchableIndex.h"
#include "QuorvelDarireri/Platform/WindowActivation.h"

#include "ZazovoruVoda/Launcher/ConfigurationStore.h"
#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"
#include "ZazovoruVoda/Launcher/QuorvelStartupPresentation.h"
#include "ZazovoruVoda/Launcher/SearchEntry.h"
#include "ZazovoruVoda/Launcher/SearchSelection.h"
#include "ZazovoruVoda/Migration/LegacyIdentityMigration.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {
class RunningApplicationProbing;
}

class QEvent;
class QEventLoop;
class QKeyEvent;
class QKeySequence;
class QLabel;
class QMenu;
class QMouseEvent;
class QWindow;
class QScrollArea;
class QSystemTrayIcon;
class QWidget;
class QWindow;

namespace QuorvelDarireri {

class ActionButton;
class AppUpdateControlling;
class ApplicationCatalog;
class ApplicationFolders;
class ApplicationIconController;
class BackdropView;
class CardView;
class CommandRunner;
class DarireriController;
class DarireriContentSurface;
class DarireriEditing;
class DesktopAppearance;
class DarireriPanel;
class DarireriFallbackServices;
class DarireriShortcutHint;
class FileBookmarking;
class GlobalBindingHotKeys;
class GlobalHotKey;
class HorizontalNavigationGesture;
class HotKeyRegistry;
class PassthroughLabel;
class NotificationCenter;
class NotificationDetailRequests;
class NotificationRouteOwner;
class ProcessSpawning;
class QuorvelNotificationDelegate;
class ResultTile;
class SearchTextView;
class SessionEvents;
class ShadeView;
class TargetDarireri;
class TargetResolver;
class TerminationSignals;
class TopEntryControlling;
class FileChooser;
class RetryTimer;
class UrlOpening;
class UserDefaults;
class UserNotificationCenter;
class WorkbenchNotificationRouter;
class WorkbenchShortcutRecording;

/// What the launcher controller is made with: the installation, the command line, the places and the services
/// of the process. The composition root fills it from the real process; tests give temporary folders and fakes.
struct DarireriControllerEnvironment
{
    BundleInfo bundle;
    std::vector<std::string> arguments;
    /// `$XDG_DATA_HOME`.
    std::filesystem::path applicationSupport;
    /// `QUORVEL_DATA_DIRECTORY` when set.
    std::optional<std::string> environmentDirectory;
    const ZazovoruVoda::RunningApplicationProbing *runningApplications = nullptr;
    /// The program's own settings domain, into which the earlier identity's preferences are carried.
    UserDefaults *standardDefaults = nullptr;
    /// The data migration; the real one by default.
    std::function<ZazovoruVoda::LegacyIdentityMigration::Outcome(const std::filesystem::path &applicationSupport)>
        migrate;

    // The platform's services, built once by the composition root. A missing one is replaced by a stand-in that
    // offers nothing (no hot keys, no applications, nothing opens), so a self-check controller needs none.
    HotKeyRegistry *hotKeyRegistry = nullptr;
    const ApplicationFolders *applicationFolders = nullptr;
    ProcessSpawning *processSpawner = nullptr;
    UrlOpening *urlOpener = nullptr;
    FileBookmarking *fileBookmarks = nullptr;
    /// The active window and its changes (another application becoming active).
    WindowActivation *windowActivation = nullptr;
    /// The session's screen lock, which locks the private space.
    SessionEvents *sessionEvents = nullptr;
    SearchableIndex *searchableIndex = nullptr;
    /// The in-process notification centre: second launches, clicked notifications, icon changes.
    NotificationCenter *notifications = nullptr;
    /// The desktop's notification service, whose clicks the notification delegate answers.
    UserNotificationCenter *userNotifications = nullptr;
    /// Shared by the router and the network page; the controller keeps its own when none is given.
    NotificationDetailRequests *notificationDetails = nullptr;
    /// Draws the status item's image.
    ApplicationIconController *icons = nullptr;
    /// The desktop's light or dark scheme, which picks the status item's variant; none: the palette's lightness.
    const DesktopAppearance *desktopAppearance = nullptr;
    /// SIGTERM and the like, answered as system termination requests.
    TerminationSignals *terminationSignals = nullptr;
    /// Makes the timer that ticks the retries of a clicked notification whose page is held; none: such a
    /// notification opens its page only when clicked again.
    std::function<std::unique_ptr<RetryTimer>(std::chrono::milliseconds interval)> makeRetryTimer;
    /// Makes the open and save dialogs of the launcher's settings; none: no dialog opens and every choice is a
    /// cancel.
    std::function<std::unique_ptr<FileChooser>()> makeFileChooser;
    /// The session manager's quit requests (at logout) are answered like system termination requests.
    bool answersSessionManager = false;

    /// The card host; without one the controller opens no cards.
    std::function<std::unique_ptr<DarireriEditing>(DarireriController &)> makeEditing;
    /// The application root's places for the workbench, the updates and the top-edge entry; without them the
    /// launcher keeps its own, which hold stand-ins (a workbench that shows the launcher panel, no updates, no
    /// top-edge entry).
    LauncherSiblings *siblings = nullptr;
    /// Whether a window of the program is active (clicked notifications are retried only then).
    std::function<bool()> isApplicationActive;
    /// Ends the event loop once the program terminates (default: `QCoreApplication::exit(0)`).
    std::function<void()> exitEventLoop;
};

/// The application's one launcher controller: the configuration store and the configuration in force, the global
/// hot keys, the launcher panel and its content, search, launching, editing and quitting state. Made once by the
/// entry point (with no directory) or by a self-check suite (with a directory of its own). Its making never fails:
/// a failed identity migration is kept in `identityMigrationFailure` for the start-up to show. Everything lives on
/// the main thread. The operations are spread over several source files, one per area.
class DarireriController : public QObject, public DarireriPanelOwner, public LauncherSettingsOwner
{
    Q_OBJECT

    // First, so that they outlive every view and helper below that reads them while going away.
    LauncherState m_state;
    std::unique_ptr<LauncherSiblings> m_ownSiblings;
    LauncherSiblings *m_siblings = nullptr;

public:
    /// The launcher panel's design size in points.
    static constexpr double kCanvasWidth = 1080;
    static constexpr double kCanvasHeight = 560;

    DarireriController(const DarireriControllerEnvironment &environment,
                       std::optional<std::filesystem::path> dataDirectory, QObject *parent = nullptr);
    ~DarireriController() override;

    const std::filesystem::path &dataDirectory() const { return m_directory.dataDirectory; }
    const DarireriDataDirectory &directoryChoice() const { return m_directory; }
    const ZazovoruVoda::ConfigurationStore &store() const { return m_store; }
    const ZazovoruVoda::DarireriConfiguration &configuration() const override { return m_state.configuration(); }
    /// What the launcher knows now; its operations change it, views and pages follow its signals.
    const LauncherState &state() const { return m_state; }
    LauncherState &state() { return m_state; }
    using RemovedBinding = LauncherState::RemovedBinding;
    /// Replaces the configuration in force and hands its hover-cursor preference to the cursor policy.
    void setConfiguration(ZazovoruVoda::DarireriConfiguration &&configuration);
    /// The same for a configuration the caller keeps: it is copied over the one in force, whose lists keep their
    /// storage instead of thousands of names being freed and allocated again.
    void setConfiguration(const ZazovoruVoda::DarireriConfiguration &configuration);
    const std::optional<std::string> &identityMigrationFailure() const { return m_identityMigrationFailure; }

    // ---------------------------------------------------------------------------------------------------------
    // State shared by the launcher's operations. Views are owned by their Qt parents (the panels by the
    // controller); the controller keeps guarded references.
    // ---------------------------------------------------------------------------------------------------------

    std::unique_ptr<GlobalHotKey> hotKey;
    std::unique_ptr<GlobalBindingHotKeys> bindingHotKeys;
    std::unique_ptr<ApplicationCatalog> catalog;
    std::unique_ptr<TargetDarireri> darireri;
    QPointer<DarireriPanel> panel;
    /// The open editor card's host; the controller owns it.
    std::unique_ptr<DarireriEditing> editing;
    /// The workbench, made on first use (`ensureWorkbenchController`) and kept by the application root.
    WorkbenchWindowControlling *workbenchController() const { return m_siblings->workbench(); }
    /// Where the workbench, the updates and the top-edge entry live.
    LauncherSiblings &siblings() { return *m_siblings; }
    bool preparingUpdateRelaunch = false;
    QPointer<WorkbenchShortcutRecording> workbenchShortcutRecorder;
    /// The open recording of a global shortcut hears the global hot keys first; none ends that.
    void setShortcutRecording(WorkbenchShortcutRecording *recording) override;
    QPointer<BackdropView> background;
    QPointer<DarireriContentSurface> content;
    std::unique_ptr<HorizontalNavigationGesture> horizontalNavigationGesture;
    /// The window that was active when the panel was shown; it gets the focus back when the panel hides.
    std::optional<ActiveWindow> previousApp;
    /// Called first with every event the launcher's key monitor sees (the self-checks observe through it).
    std::function<void(QObject *watched, QEvent *event)> localEventMonitorDidReceive;

    /// Made at initialisation and kept for the controller's lifetime (re-parented on every rebuild).
    QPointer<SearchTextView> searchInput;
    QPointer<QWidget> resultContainer;
    QPointer<QScrollArea> resultScroll;
    QPointF verticalScrollOrigin;
    QPointer<QLabel> resultCountLabel;
    QPointer<QWidget> paginationView;
    QPointer<QLabel> hoverLabel;
    QPointer<DarireriShortcutHint> shortcutHint;
    QPointer<QLabel> placeholderLabel;
    QPointer<ActionButton> searchClearButton;

    /// Focus losses before this moment do not hide the panel.
    QDateTime focusTransitionUntil;

    // Problems found at start-up or on a commit, shown by the panel, the settings page or an alert.

    /// The panel's size as last placed; empty before the first placement.
    QSizeF lastSize;

    // ---------------------------------------------------------------------------------------------------------
    // Computed state
    // ---------------------------------------------------------------------------------------------------------

    /// True while the workbench is quitting; nearly every launcher operation refuses then. False while no
    /// workbench controller exists.
    bool isQuitting() const override;
    bool isEditingBindings() const override { return m_state.isEditingBindings(); }
    const std::map<std::string, ZazovoruVoda::KeyBinding> &editingBindings() const override
    {
        return m_state.draft() ? m_state.draft()->bindings : m_state.configuration().bindings;
    }
    /// 1080 × 560 points; while expanded, the visible size of the panel's screen.
    QSizeF canvasSize(const QSizeF &visibleScreenSize) const;
    /// 1; while expanded, the screen's visible width divided by 1080.
    double tileScale(const QSizeF &visibleScreenSize) const;
    /// The index of the first result on the visible row of the result grid (seven tiles a row, 138 points each).
    static int firstVisibleResultIndex(double visibleMinimumY, int resultCount);

    /// The desktop search item that opens the workbench: found by the product's name and by its earlier name.
    static SearchableItem workbenchSearchItem();
    /// Hands `workbenchSearchItem()` to the index, replacing the earlier registration, but only for the production
    /// installation with its own data: the production identifier, neither the interface-review nor the
    /// device-acceptance profile, no QUORVEL_DATA_DIRECTORY, and an index that can take it. A review or test
    /// build would otherwise point the desktop's search at itself. True when the item was handed over.
    bool indexWorkbenchSearchItem(SearchableIndex &index) const;

    // ---------------------------------------------------------------------------------------------------------
    // DarireriPanelOwner
    // ---------------------------------------------------------------------------------------------------------

    QObject *ownerObject() override { return this; }
    bool isPickerActive() const override { return m_state.pickerActive(); }
    /// Something of the launcher's holds the user's input now: the application picker, the binding editor, an
    /// editor card or its overlay, the status menu, or a sheet or modal on the workbench window.
    bool holdsInput() const;
    void setPickerActive(bool active) override { m_state.setPickerActive(active); }
    const ZazovoruVoda::DarireriConfiguration &currentConfiguration() const override { return m_state.configuration(); }
    const std::vector<ZazovoruVoda::LaunchTarget> &applicationTargets() const override
    {
        return m_state.applications();
    }
    const std::vector<ZazovoruVoda::SearchEntry> &applicationIndex() const override
    {
        return m_state.applicationIndex();
    }
    bool isScanning() const override { return m_state.scanning(); }
    DarireriPanel *launcherPanel() const override;
    QWidget *contentSurface() const override;
    bool isExpanded() const override { return m_state.expanded(); }

    // ---------------------------------------------------------------------------------------------------------
    // LauncherSettingsOwner (what the workbench's settings page uses; the rest is above and below)
    // ---------------------------------------------------------------------------------------------------------

    QMetaObject::Connection whenApplicationScanFinished(QObject *context, std::function<void()> then) override;
    QMetaObject::Connection whenConfigurationCommitted(QObject *context, std::function<void()> then) override;
    std::optional<std::string> lastSaveError() const override { return m_state.lastSaveError(); }
    void clearLastSaveError() override { m_state.setLastSaveError(std::nullopt); }
    std::optional<std::string> storageProblem() const override { return m_state.storageProblem(); }
    bool hasRemovedBinding() const override { return m_state.lastRemoved().has_value(); }
    void rememberRemovedBinding(const std::string &key, const ZazovoruVoda::KeyBinding &binding,
                                const std::optional<ZazovoruVoda::BindingHotKey> &hotKey) override;
    CommandRunner *commandRunning() const override { return commandRunner.get(); }
    const TargetResolver *chosenTargetResolver() const override { return targetResolver.get(); }
    const TargetResolver *openingResolver() const override;
    WorkbenchAppModel *workbenchModel() const override;
    WorkbenchShortcutRecording *shortcutRecording() const override;

    // ===== Start-up =====

    /// Builds an application's launch target from its desktop entry; shared by the first run and the launches.
    std::unique_ptr<TargetResolver> targetResolver;
    /// Runs Shortcuts and scripts for `darireri`.
    std::unique_ptr<CommandRunner> commandRunner;
    std::unique_ptr<WorkbenchNotificationRouter> notificationRouter;
    TopEntryControlling *topEntryController() const { return m_siblings->topEntry(); }
    /// The application's key and mouse monitor while installed (an application event filter).
    QPointer<QObject> eventMonitor;
    /// Observers installed at start-up, removed at termination.
    std::vector<QMetaObject::Connection> observers;
    /// Runs the start-up's alert (a failed identity migration); replaceable by the self-checks.
    std::function<int(const DarireriAlert &)> presentStartupAlert;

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
    /// Registers the launcher hot key and the binding hot keys, setting or clearing their problem texts.
    void startHotKeys();
    /// Tells once, through the desktop's notifications, that the settings document could not be read.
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
    /// The workbench controller, made on first use (by `factory`, else by the environment's); none while quitting.
    WorkbenchWindowControlling *ensureWorkbenchController(const WorkbenchFactory &factory = {});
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
    /// The update controller, made on first use.
    AppUpdateControlling &updates();
    void setUpdates(std::unique_ptr<AppUpdateControlling> updates);
    /// What the notification router reads of the launcher.
    NotificationRouteOwner &notificationRouteOwner();
    /// The budget requests of clicked notifications and the centre they are posted on, for the network page; none
    /// before the notification router is made.
    NotificationDetailRequests *notificationDetails() const { return m_notificationDetails; }
    /// A chooser for the launcher's open and save dialogs, from the root's maker; a stand-in that shows none
    /// without one.
    std::unique_ptr<FileChooser> makeFileChooser() const override;
    NotificationCenter &pageNotifications() { return inProcessNotifications(); }

    // ===== end of start-up =====

    // ===== Menus, status item and workbench entry =====

    /// The status item, its menu, the menus' actions and the road into the workbench (documented there).
    LauncherMenuActions &menuActions() { return *m_menuActions; }
    static inline const QString &statusMenuIdentifier = LauncherMenuActions::statusMenuIdentifier;
    /// The notification that says the settings document could not be read.
    static inline const QString damagedSettingsNotificationIdentifier = QStringLiteral("quorvel.user-defaults.damaged");

    void buildMainMenu() { m_menuActions->buildMainMenu(); }
    std::unique_ptr<QMenu> makeStatusMenu() { return m_menuActions->makeStatusMenu(); }
    QMenu *statusMenu() const { return m_menuActions->statusMenu(); }
    void refreshStatusMenuShortcuts(QMenu &menu) { m_menuActions->refreshStatusMenuShortcuts(menu); }
    static QKeySequence menuKeySequence(const std::optional<ZazovoruVoda::BindingHotKey> &hotKey)
    {
        return LauncherMenuActions::menuKeySequence(hotKey);
    }
    void performStatusMenuAction(std::function<void()> action)
    {
        m_menuActions->performStatusMenuAction(std::move(action));
    }
    void menuWillOpen(QMenu &menu) { m_menuActions->menuWillOpen(menu); }
    void menuDidClose(QMenu &menu) { m_menuActions->menuDidClose(menu); }
    bool isStatusMenuTracking() const { return m_menuActions->isStatusMenuTracking(); }
    bool hasPendingStatusMenuAction() const { return m_menuActions->hasPendingStatusMenuAction(); }

    void showAbout() { m_menuActions->showAbout(); }
    void allSettingsFromMenu() { m_menuActions->allSettingsFromMenu(); }
    void checkForUpdatesFromMenu() { m_menuActions->checkForUpdatesFromMenu(); }
    void requestQuitFromMenu() { m_menuActions->requestQuitFromMenu(); }
    void workbenchFromMenu() { m_menuActions->workbenchFromMenu(); }
    void showFromMenu() { m_menuActions->showFromMenu(); }
    void settingsFromMenu() { m_menuActions->settingsFromMenu(); }
    void refreshFromMenu() { m_menuActions->refreshFromMenu(); }
    void toggleWorkbenchFullScreenFromMenu() { m_menuActions->toggleWorkbenchFullScreenFromMenu(); }
    void compactAcceptanceWindow() { m_menuActions->compactAcceptanceWindow(); }
    void standardAcceptanceWindow() { m_menuActions->standardAcceptanceWindow(); }
    void requestQuitFromWorkbench() { m_menuActions->requestQuitFromWorkbench(); }
    void openWorkbench(std::optional<ZazovoruVoda::WorkbenchRoute> route = std::nullopt,
                       std::optional<ZazovoruVoda::WorkbenchSettingsTab> settingsTab = std::nullopt)
    {
        m_menuActions->openWorkbench(route, settingsTab);
    }
    void requestWorkbench() { m_menuActions->requestWorkbench(); }
    void openAllSettings() { m_menuActions->openAllSettings(); }
    bool setInterfaceOpacity(double opacity) override { return m_menuActions->setInterfaceOpacity(opacity); }
    void showOpacityCard(QWidget *anchor) { m_menuActions->showOpacityCard(anchor); }
    void resizeWorkbenchForAcceptance(const QSize &size) { m_menuActions->resizeWorkbenchForAcceptance(size); }

    // ===== end of menus =====

    // ===== Quit flow and termination =====

    using TerminateReply = LauncherQuitActions::TerminateReply;

    /// The quit flow and termination: the answers to termination requests, the settling of unsaved edits, the
    /// shutdown, and the effects the self-checks replace. The operations below forward to it and are documented
    /// there.
    LauncherQuitActions &quitActions() { return *m_quitActions; }

    TerminateReply applicationShouldTerminate() { return m_quitActions->applicationShouldTerminate(); }
    static bool applicationShouldTerminateAfterLastWindowClosed()
    {
        return LauncherQuitActions::applicationShouldTerminateAfterLastWindowClosed();
    }
    bool resolveUnsavedChangesBeforeQuit() { return m_quitActions->resolveUnsavedChangesBeforeQuit(); }
    bool pendingFormEdit() const { return m_quitActions->pendingFormEdit(); }
    bool handleQuitDraftResponse(int response) { return m_quitActions->handleQuitDraftResponse(response); }
    void finishTermination() { m_quitActions->finishTermination(); }
    void cancelPendingSystemTermination() { m_quitActions->cancelPendingSystemTermination(); }
    void applicationWillTerminate() { m_quitActions->applicationWillTerminate(); }
    void lockForProtectedDataLoss() { m_quitActions->lockForProtectedDataLoss(); }
    void terminate() { m_quitActions->terminate(); }
    void terminateOnSignal() { m_quitActions->terminateOnSignal(); }
    void replyToApplicationShouldTerminate(bool shouldTerminate)
    {
        m_quitActions->replyToApplicationShouldTerminate(shouldTerminate);
    }
    bool answerSessionQuitRequest() { return m_quitActions->answerSessionQuitRequest(); }
    /// The desktop's notification service the controller was made with; none in tests and self-checks without one.
    UserNotificationCenter *userNotifications() const { return m_environment.userNotifications; }
    bool isTerminated() const { return m_quitActions->isTerminated(); }
    bool confirmedTerminationPermit() const { return m_quitActions->confirmedTerminationPermit(); }

    // ===== end of quit flow =====

    // ===== Keyboard handling and selection =====

    /// The launcher's decision on one key press of the panel or its editor panel, in a fixed order: input-method
    /// composition, the open card, Ctrl shortcuts, the keys view, the applications view. True when consumed (the
    /// key monitor then swallows the event).
    bool handleKeyDown(QKeyEvent &event) { return m_keyboardActions->handleKeyDown(event); }
    /// The Escape behaviour: clear the query, then leave the applications view, then hide.
    void handleEscape() { m_keyboardActions->handleEscape(); }
    /// Clears the query, the field's composition and the selection, reloads the results and restores key focus.
    void clearQuery() { m_keyboardActions->clearQuery(); }
    /// Tab: the other view, when both views are enabled and nothing (draft, card, menu, picker) is open.
    void switchView() { m_keyboardActions->switchView(); }
    void openDarireriSettings() { m_keyboardActions->openDarireriSettings(); }
    // The selection, its paging and the list's scrolling (`LauncherSearchActions`, documented there).
    void moveSelection(int step, bool revealFirst) { m_searchActions->moveSelection(step, revealFirst); }
    void openResult(int index, bool useSelection) { m_searchActions->openResult(index, useSelection); }
    void goToPage(int page) { m_searchActions->goToPage(page); }
    void resetSelection() override { m_searchActions->resetSelection(); }
    void scrollSelectionIntoView() { m_searchActions->scrollSelectionIntoView(); }
    void clampSelectionToVisibleRows() { m_searchActions->clampSelectionToVisibleRows(); }
    void resultScrollDidChange() { m_searchActions->resultScrollDidChange(); }
    int firstVisibleResultIndex() const { return m_searchActions->firstVisibleResultIndex(); }
    /// An input method holds uncommitted text in the focused text field of the panel or the editor panel.
    bool isComposingText() const { return m_keyboardActions->isComposingText(); }
    bool canNavigateHorizontally() const { return m_searchActions->canNavigateHorizontally(); }
    void navigateHorizontally(int direction) { m_searchActions->navigateHorizontally(direction); }
    bool handleContentScroll(unsigned phase, unsigned momentumPhase, bool precise, double deltaX, double deltaY,
                             double timestampSeconds)
    {
        return m_searchActions->handleContentScroll(phase, momentumPhase, precise, deltaX, deltaY, timestampSeconds);
    }
    void installContentScrollHandler() { m_searchActions->installContentScrollHandler(); }
    /// The search field's command router: Return, Escape, Up and Down; true when handled.
    bool handleSearchCommand(const QString &selector) { return m_keyboardActions->handleSearchCommand(selector); }
    /// The panel or its editor panel lost the focus: hides on the next turn of the event loop when the focus went
    /// outside the program and nothing holds the panel open.
    void panelDidResignKey() { m_keyboardActions->panelDidResignKey(); }
    /// A mouse press in any window of the program (closes the launcher when the workbench is clicked).
    void handleMouseDown(QWindow *window, QMouseEvent &event) { m_keyboardActions->handleMouseDown(window, event); }
    /// Beeps; the self-checks replace it to count.
    std::function<void()> alertSound;
    /// The search field's four callbacks: its text is the query, its commands go to `handleSearchCommand`.
    void installSearchFieldHandlers() { m_keyboardActions->installSearchFieldHandlers(); }
    /// The keyboard handling's own operations.
    LauncherKeyboardActions &keyboardActions() { return *m_keyboardActions; }

    // ===== end of keyboard handling =====

    // ===== Presentation and content =====

    /// The panel on screen and what it shows; the operations below hand over to it and are documented there.
    LauncherPresentationActions &presentationActions() { return *m_presentationActions; }
    void showToast(const std::string &message, bool lasting, std::function<void()> undo = {}) override
    {
        m_presentationActions->showToast(message, lasting, std::move(undo));
    }
    void restoreKeyFocus() override { m_presentationActions->restoreKeyFocus(); }
    void rebuildContent() override { m_presentationActions->rebuildContent(); }
    /// Presents the panel; every show advances `launchEpoch` and ends a pending launch.
    void show() override { m_presentationActions->show(); }
    /// Hides the panel (refused while a picker is up); with `reactivatePrevious` the window that was active gets
    /// the focus back. Every hide advances `launchEpoch` and ends a pending launch.
    void hide(bool reactivatePrevious) { m_presentationActions->hide(reactivatePrevious); }
    /// Shows the applications view in the given input mode (none: the default one).
    void enterApplicationsView(std::optional<bool> textMode) { m_presentationActions->enterApplicationsView(textMode); }
    /// `show()` after a global hot key pressed at the X server time `userActionTimestamp`: the panel takes the
    /// keyboard focus over the window manager's focus-stealing prevention.
    void show(std::uint32_t userActionTimestamp) { m_presentationActions->show(userActionTimestamp); }
    /// The same as `enterApplicationsView` (the views' name for it).
    void showSearchView(std::optional<bool> textMode) { m_presentationActions->enterApplicationsView(textMode); }
    void refreshPanelIfVisible() { m_presentationActions->refreshPanelIfVisible(); }
    void placePanel(bool recenter) { m_presentationActions->placePanel(recenter); }
    void toggleExpanded() { m_presentationActions->toggleExpanded(); }
    QSizeF currentCanvasSize() const { return m_presentationActions->currentCanvasSize(); }
    QSizeF visibleScreenSize() const { return m_presentationActions->visibleScreenSize(); }
    static int toastWidth(const std::string &message, bool withUndo, double canvasWidth)
    {
        return LauncherPresentationActions::toastWidth(message, withUndo, canvasWidth);
    }
    void expireToast(int generation) { m_presentationActions->expireToast(generation); }
    /// The toast on screen keeps its place, and its pending removal does nothing (for a launcher being taken down).
    void cancelToastExpiry() { m_presentationActions->cancelToastExpiry(); }
    CardView *toastView() const { return m_presentationActions->toastView(); }
    int toastGeneration() const { return m_presentationActions->toastGeneration(); }
    int toastLifetimeMilliseconds() const { return m_presentationActions->toastLifetimeMilliseconds(); }
    PassthroughLabel *makeLabel(const QString &text, const QRectF &frame, double fontSize = 12,
                                std::optional<QColor> color = std::nullopt, Qt::Alignment alignment = Qt::AlignLeft,
                                QWidget *parent = nullptr)
    {
        return m_presentationActions->makeLabel(text, frame, fontSize, color, alignment, parent);
    }
    ActionButton *makeButton(const QString &title, const QString &symbol, bool primary, bool selected,
                             const QRectF &frame, bool border, QWidget *parent, std::function<void()> action)
    {
        return m_presentationActions->makeButton(title, symbol, primary, selected, frame, border, parent,
                                                 std::move(action));
    }
    ActionButton *makeIconButton(const QString &symbol, const QPointF &origin, const QString &label,
                                 std::function<void()> action)
    {
        return m_presentationActions->makeIconButton(symbol, origin, label, std::move(action));
    }
    void layoutKeyTiles() { m_presentationActions->layoutKeyTiles(); }
    void buildSearchView() { m_presentationActions->buildSearchView(); }
    QWidget *keyTileAnchor(const std::string &key) const { return m_presentationActions->keyTileAnchor(key); }
    /// Opens the launcher panel's own binding form of `key` (preset to `kind` and `target` when given), anchored
    /// at its key tile, and focuses it; nothing while quitting. The workbench's binding manager hands keys over
    /// here for the options it does not offer (custom icons, address variables, the key's own shortcut).
    void showBindingEditor(const std::string &key, std::optional<ZazovoruVoda::TargetKind> kind,
                           std::optional<ZazovoruVoda::LaunchTarget> target) override;
    /// Reaches the window manager: the window to give the focus back to, sticky panels, focus after a hot key.
    /// Set by the start-up from the environment; none without a display.
    WindowActivation *windowActivation = nullptr;
    /// The application's icon for the brand; set by the start-up, none draws the name alone.
    ApplicationIconController *applicationIcons = nullptr;

    // ===== end of presentation =====

    // ===== Search index and results =====

    /// The index, the query and its results, the result tiles, the applications' order and lists, the selection
    /// and its paging; the operations below hand over to it and are documented there.
    LauncherSearchActions &searchActions() { return *m_searchActions; }
    void reorderApplication(const std::string &fromIdentityKey, const std::string &toIdentityKey) override
    {
        m_searchActions->reorderApplication(fromIdentityKey, toIdentityKey);
    }
    void scanApplications(bool force) override;
    void setStarred(const ZazovoruVoda::LaunchTarget &target, bool starred) override
    {
        m_searchActions->setStarred(target, starred);
    }
    void setHidden(const ZazovoruVoda::LaunchTarget &target, bool hidden) override
    {
        m_searchActions->setHidden(target, hidden);
    }
    void setApplicationListed(std::vector<std::string> ZazovoruVoda::DarireriConfiguration::*list,
                              const ZazovoruVoda::LaunchTarget &target, bool listed)
    {
        m_searchActions->setApplicationListed(list, target, listed);
    }
    void rebuildIndex() { m_searchActions->rebuildIndex(); }
    void runSearch() { m_searchActions->runSearch(); }
    void reloadResults() { m_searchActions->reloadResults(); }
    void updatePagination() { m_searchActions->updatePagination(); }
    void searchTextChanged(const std::string &text) { m_searchActions->searchTextChanged(text); }
    std::optional<std::string> resultBadge(int index) const { return m_searchActions->resultBadge(index); }
    void refreshResultSelection() { m_searchActions->refreshResultSelection(); }
    std::vector<QWidget *> resultTiles() const { return m_searchActions->resultTiles(); }
    void activateResult(int shownIndex) { m_searchActions->activateResult(shownIndex); }
    void dropResult(const std::string &fromIdentityKey, const std::string &toIdentityKey)
    {
        m_searchActions->dropResult(fromIdentityKey, toIdentityKey);
    }
    static std::optional<std::vector<std::string>> movedOrder(std::vector<std::string> order, const std::string &from,
                                                              const std::string &to)
    {
        return LauncherSearchActions::movedOrder(std::move(order), from, to);
    }
    /// Run when a scan stored its applications; the shared icon cache is told to look at its icons again when unset.
    std::function<void()> clearIconCache;
    // The applications view's menus and what they change (`LauncherMenuActions`).
    void forgetApplication(const std::string &identityKey) override { m_menuActions->forgetApplication(identityKey); }
    void showApplicationsMenu(QWidget *anchor) { m_menuActions->showApplicationsMenu(anchor); }
    void showInputModeMenu(QWidget *anchor) { m_menuActions->showInputModeMenu(anchor); }
    void setResultLayout(ZazovoruVoda::ResultLayout layout) { m_menuActions->setResultLayout(layout); }
    void setApplicationSort(ZazovoruVoda::AppSortMode mode) { m_menuActions->setApplicationSort(mode); }
    void rescanApplications() { m_menuActions->rescanApplications(); }

    // ===== end of search =====

    // ===== Launching =====

    void launch(const ZazovoruVoda::LaunchTarget &target) override { m_launchActions->launch(target); }

    /// The application-view hot key: shows the panel in the applications view, or hides the panel when it already
    /// shows that view; says why when the view is disabled or another task is open.
    void showApplicationsView() { m_launchActions->showApplicationsView(); }
    /// A per-binding global hot key fired: the settings' recorder or a recording hot-key form may take its
    /// combination; "__workbench" opens the workbench, "__applications" toggles the applications view, a bound
    /// launcher key launches its binding of the configuration in force.
    void handleBindingHotKey(const std::string &key) { m_launchActions->handleBindingHotKey(key); }
    /// Launching a binding's target, the hot keys that lead to one and the hand-off to the panel's binding form.
    LauncherLaunchActions &launchActions() { return *m_launchActions; }

    // ===== end of launching =====

    // ===== Configuration commits and hot-key settings =====

    /// The commit, the settings and hot-key setters, the restore, the scan's bookkeeping and the hot-key applies;
    /// the operations below hand over to it and are documented there.
    LauncherCommitActions &commitActions() { return *m_commitActions; }
    const LauncherCommitActions &commitActions() const { return *m_commitActions; }
    using HotKeyMap = LauncherCommitActions::HotKeyMap;
    using HotKeyStatuses = LauncherCommitActions::HotKeyStatuses;

    static constexpr const char *configurationChangedNotification =
        LauncherCommitActions::configurationChangedNotification;
    /// Told "local.quorvel.configuration.changed" after every successful commit; set by the composition root.
    NotificationCenter *notificationCenter = nullptr;

    /// The one commit; the taking commit below and every setter of the commit actions go through it, so that a
    /// launcher standing in for it decides for all of them.
    bool commitConfiguration(const ZazovoruVoda::DarireriConfiguration &configuration,
                             bool forceHotKeyRegistration) override
    {
        return m_commitActions->commitConfiguration(configuration, forceHotKeyRegistration);
    }
    bool commitConfiguration(ZazovoruVoda::DarireriConfiguration &&configuration, bool forceHotKeyRegistration)
    {
        return m_commitActions->commitConfiguration(std::move(configuration), forceHotKeyRegistration);
    }
    /// Stores `binding` under `destinationKey`, freeing `sourceKey` and every key of `movingFromKeys` that differs
    /// from it; in binding edit mode on the draft (one undo step), else committed at once (an application bound
    /// from outside the scanned ones joins `addedApplications`). False when refused or when the commit failed.
    bool saveBinding(const ZazovoruVoda::KeyBinding &binding, const std::string &sourceKey,
                     const std::string &destinationKey, const std::vector<std::string> &movingFromKeys) override
    {
        return m_editModeActions->saveBinding(binding, sourceKey, destinationKey, movingFromKeys);
    }
    bool setIndependentShortcut(const std::optional<ZazovoruVoda::BindingHotKey> &hotKey,
                                const std::string &key) override
    {
        return m_commitActions->setIndependentShortcut(hotKey, key);
    }
    bool setDirectLaunchPrefix(const std::optional<ZazovoruVoda::KeyShortcutPrefix> &prefix) override
    {
        return m_commitActions->setDirectLaunchPrefix(prefix);
    }
    bool setDarireriHotKey(const std::optional<ZazovoruVoda::BindingHotKey> &shortcut) override
    {
        return m_commitActions->setDarireriHotKey(shortcut);
    }
    bool setWorkbenchHotKey(const std::optional<ZazovoruVoda::BindingHotKey> &shortcut) override
    {
        return m_commitActions->setWorkbenchHotKey(shortcut);
    }
    bool setApplicationViewHotKey(const std::optional<ZazovoruVoda::BindingHotKey> &shortcut) override
    {
        return m_commitActions->setApplicationViewHotKey(shortcut);
    }
    bool updateSettings(const std::function<void(ZazovoruVoda::DarireriSettings &)> &change) override
    {
        return m_commitActions->updateSettings(change);
    }
    void setDisplayMode(ZazovoruVoda::DisplayMode mode) { m_commitActions->setDisplayMode(mode); }
    bool restoreBackup() override { return m_commitActions->restoreBackup(); }
    std::optional<ZazovoruVoda::KeyShortcutPrefix> activeDirectLaunchPrefix() const
    {
        return m_commitActions->activeDirectLaunchPrefix();
    }
    std::optional<std::string> applicationViewHotKeyText() const
    {
        return m_commitActions->applicationViewHotKeyText();
    }
    static HotKeyMap hotKeyMap(const ZazovoruVoda::DarireriConfiguration &configuration)
    {
        return LauncherCommitActions::hotKeyMap(configuration);
    }
    HotKeyStatuses applyHotKeys(const std::optional<ZazovoruVoda::BindingHotKey> &launcher, const HotKeyMap &bindings)
    {
        return m_commitActions->applyHotKeys(launcher, bindings);
    }
    std::string restoreHotKeys(const std::optional<ZazovoruVoda::BindingHotKey> &launcher, const HotKeyMap &bindings)
    {
        return m_commitActions->restoreHotKeys(launcher, bindings);
    }
    std::map<std::string, std::int32_t> registerBindingHotKeysIndividually(const HotKeyMap &wanted)
    {
        return m_commitActions->registerBindingHotKeysIndividually(wanted);
    }
    static std::string hotKeyFailureList(const std::map<std::string, std::int32_t> &failures)
    {
        return LauncherCommitActions::hotKeyFailureList(failures);
    }
    void applyViewSettings(const ZazovoruVoda::DarireriSettings &previous)
    {
        m_commitActions->applyViewSettings(previous);
    }
    void completeApplicationScan(std::vector<ZazovoruVoda::LaunchTarget> scanned,
                                 const std::map<std::string, ZazovoruVoda::ApplicationMetadata> &refreshed,
                                 const std::vector<std::string> &directories)
    {
        m_commitActions->completeApplicationScan(std::move(scanned), refreshed, directories);
    }

    // ===== end of configuration commits =====

    // ===== Binding edit mode =====

    /// Binding edit mode, the binding changes around it and the key tiles' clicks and hovers; the operations
    /// below hand over to it and are documented there.
    LauncherEditModeActions &editModeActions() { return *m_editModeActions; }
    void removeBinding(const std::string &key) override { m_editModeActions->removeBinding(key); }
    void swapDraftBindings(const std::string &a, const std::string &b) override
    {
        m_editModeActions->swapDraftBindings(a, b);
    }
    void beginBindingEdit() override { m_editModeActions->beginBindingEdit(); }
    bool finishBindingEdit(bool commit) { return m_editModeActions->finishBindingEdit(commit); }
    void cancelBindingEdit() { m_editModeActions->cancelBindingEdit(); }
    void undoBindingEdit() { m_editModeActions->undoBindingEdit(); }
    bool undoRemoval() override { return m_editModeActions->undoRemoval(); }
    void keyTileClicked(const std::string &key, bool missing, QWidget *tile)
    {
        m_editModeActions->keyTileClicked(key, missing, tile);
    }
    void keyTileContextRequested(const std::string &key, QWidget *tile)
    {
        m_editModeActions->keyTileContextRequested(key, tile);
    }
    void keyTileHovered(const std::string &key, bool inside) { m_editModeActions->keyTileHovered(key, inside); }
    std::string keyHintLine(const std::string &key, bool inside) const
    {
        return m_editModeActions->keyHintLine(key, inside);
    }

    // ===== end of binding edit mode =====

    // ---------------------------------------------------------------------------------------------------------
    // For tests, benchmarks and self-checks only
    // ---------------------------------------------------------------------------------------------------------

    /// Puts fakes and hand-made views in place of what the start-up makes: a panel and its surfaces without a
    /// window manager, services over temporary folders, effects that count instead of beeping or alerting, a
    /// focus deadline that holds the panel open. The program itself never uses it.
    class Testing
    {
    public:
        explicit Testing(DarireriController &launcher) : m_launcher(launcher) {}
        void setPanel(decltype(DarireriController::panel) value);
        void setBackground(decltype(DarireriController::background) value);
        void setContent(decltype(DarireriController::content) value);
        void setSearchInput(decltype(DarireriController::searchInput) value)
        {
            m_launcher.searchInput = std::move(value);
        }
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
        void setLastSize(decltype(DarireriController::lastSize) value);
        void setHoverLabel(decltype(DarireriController::hoverLabel) value);
        void setShortcutHint(decltype(DarireriController::shortcutHint) value)
        {
            m_launcher.shortcutHint = std::move(value);
        }
        void setVerticalScrollOrigin(decltype(DarireriController::verticalScrollOrigin) value)
        {
            m_launcher.verticalScrollOrigin = std::move(value);
        }
        void setPreviousApp(decltype(DarireriController::previousApp) value)
        {
            m_launcher.previousApp = std::move(value);
        }
        void setFocusTransitionUntil(decltype(DarireriController::focusTransitionUntil) value)
        {
            m_launcher.focusTransitionUntil = std::move(value);
        }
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
        void setPreparingUpdateRelaunch(decltype(DarireriController::preparingUpdateRelaunch) value)
        {
            m_launcher.preparingUpdateRelaunch = std::move(value);
        }

    private:
        DarireriController &m_launcher;
    };
    Testing testing() { return Testing(*this); }

Q_SIGNALS:
    /// An application scan ended and no further scan follows it (`scanning` is false again).
    void applicationScanFinished();

private:
    void migrateLegacyIdentity(const DarireriControllerEnvironment &environment);

    DarireriDataDirectory m_directory;
    ZazovoruVoda::ConfigurationStore m_store;
    std::optional<std::string> m_identityMigrationFailure;
    BundleInfo m_bundle;
    std::optional<std::string> m_environmentDirectory;

    // ===== private state of the areas (each area adds below its own marker) =====
    // start-up
    DarireriControllerEnvironment m_environment;
    std::unique_ptr<DarireriFallbackServices> m_fallback;
    std::unique_ptr<NotificationCenter> m_ownNotifications;
    bool m_editingMade = false;
    /// The panel `makePanel` made: the controller deletes that one (a test may lend its own as `panel`).
    QPointer<DarireriPanel> m_madePanel;
    NotificationCenter &inProcessNotifications();
    std::unique_ptr<NotificationDetailRequests> m_ownNotificationDetails;
    NotificationDetailRequests *m_notificationDetails = nullptr;
    std::unique_ptr<QuorvelNotificationDelegate> m_notificationDelegate;
    std::unique_ptr<NotificationRouteOwner> m_routeOwner;
    bool m_regularActivationPolicy = false;

    // menus
    std::unique_ptr<LauncherMenuActions> m_menuActions =
        std::make_unique<LauncherMenuActions>(*this, m_bundle, m_environment.icons, m_environment.desktopAppearance);

    // quit flow
    std::unique_ptr<LauncherQuitActions> m_quitActions = std::make_unique<LauncherQuitActions>(*this);

    // keyboard
    std::unique_ptr<LauncherKeyboardActions> m_keyboardActions = std::make_unique<LauncherKeyboardActions>(*this);

    // presentation
    std::unique_ptr<LauncherPresentationActions> m_presentationActions =
        std::make_unique<LauncherPresentationActions>(*this);

    // search
    std::unique_ptr<LauncherSearchActions> m_searchActions = std::make_unique<LauncherSearchActions>(*this);
    /// Scan directories the running scan was started with; a change meanwhile asks for another scan.
    std::vector<std::string> m_scanningDirectories;
    void refreshApplications(std::vector<std::string> directories);
    /// A scan whose catalog step failed: the earlier list stays, and a scan asked for meanwhile still runs.
    void abandonScan();

    // launching
    std::unique_ptr<LauncherLaunchActions> m_launchActions = std::make_unique<LauncherLaunchActions>(*this);

    // commits
    std::unique_ptr<LauncherCommitActions> m_commitActions = std::make_unique<LauncherCommitActions>(*this, m_store);

    // binding edit mode
    std::unique_ptr<LauncherEditModeActions> m_editModeActions = std::make_unique<LauncherEditModeActions>(*this);
};

} // namespace QuorvelDarireri
