#pragma once

#include "QuorvelDarireri/Launcher/WorkbenchWindowControlling.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QSize;
class QTimer;
class QVariantAnimation;

namespace QuorvelDarireri {

class DesktopScreens;
class DesktopWindowFacts;
class SessionEvents;
class UserDefaults;
class UserNotificationCenter;
class WindowActivation;
class WorkbenchCloseNotice;
class WorkbenchSettingsNotices;
class WorkbenchCancelWindow;
class WorkbenchLauncherOwner;
class WorkbenchMainMenu;
class WorkbenchRootView;
class WorkbenchWindowFrameMemory;

/// What the window controller takes from its surroundings. The composition root passes the platform's services;
/// tests pass fakes and clocks.
struct WorkbenchWindowEnvironment
{
    /// The model's surroundings and modules, used when no ready model is given.
    WorkbenchAppModelEnvironment modelEnvironment;
    WorkbenchModuleList modules;

    /// The window manager's active window and focus requests; none activates through Qt alone.
    WindowActivation *windowActivation = nullptr;
    /// Sleep, display sleep and the session's lock; each locks the modules that lock.
    SessionEvents *sessionEvents = nullptr;
    /// Where the window frame and the one-time close notice are remembered; none remembers nothing.
    UserDefaults *defaults = nullptr;
    /// The desktop's notifications, which carry the notice on the first close how to bring the window back; none
    /// tells nothing.
    UserNotificationCenter *userNotifications = nullptr;
    /// Whether a compositing manager runs (only then does the window fade and round its corners; without one the
    /// fades end at once), whether a window of the program is active, and whether the desktop shows status items, so
    /// the notice may name the tray icon. None: `Palette::translucentWindows()`, Qt's application state and
    /// `QSystemTrayIcon::isSystemTrayAvailable()`.
    const DesktopWindowFacts *windowFacts = nullptr;
    /// The desktop's screens: the window opens centred on the main one's free area, and its remembered frame comes
    /// back on a screen that is still there. None: no screen attached, so the window stays where it was made and
    /// no frame is remembered.
    const DesktopScreens *screens = nullptr;
    /// Closes the top-edge island before the window shows.
    std::function<void()> closeSummaryPanel;

    /// Seconds of a monotonic clock, for the fades (the steady clock when unset).
    std::function<double()> uptimeSeconds;
    /// How long a full-screen request may stay unanswered before it counts as refused.
    std::chrono::milliseconds fullScreenTimeout{2000};
};

/// The workbench window's controller: it owns the application model and the one ordinary window, brings the window
/// forward with a fade and an activation that never steals the focus back from a window the user turned to, fades
/// it out on close or collapse, minimises it, takes it to and from full screen, routes Escape, and locks the
/// modules that lock (`WorkbenchLocking`) on each of these and on the system's protection events. It answers what the
/// launcher and the notification router ask of the workbench. Main thread only; every timer and late step checks the
/// presentation generation or its transition token, so an older step never acts on a newer presentation.
class WorkbenchWindowController final : public QObject, public WorkbenchWindowControlling
{
    Q_OBJECT

public:
    static constexpr int kDefaultContentWidth = 1120;
    static constexpr int kDefaultContentHeight = 758;
    static constexpr int kMinimumWidth = 900;
    static constexpr int kMinimumHeight = 620;
    static constexpr double kFullyShownAlpha = 0.999;
    static constexpr double kFadeInSeconds = 0.24;
    static constexpr double kReducedFadeInSeconds = 0.12;
    static constexpr double kFadeOutSeconds = 0.16;
    static constexpr double kReducedFadeOutSeconds = 0.1;
    static constexpr int kOpacityTickMilliseconds = 16;
    static constexpr double kEntrySlidePoints = 8;
    /// The name the content slide runs under on the window's content view: one at most, replaced or removed by it.
    static constexpr const char *kEntryAnimationKey = "workbench-entry";
    static constexpr int kActivationRetryMilliseconds = 250;
    static constexpr int kActivationExpiryMilliseconds = 750;
    /// The retry of a window not yet on screen when it was asked for: it is retried this long after the request at
    /// the latest, and sooner once it is on screen (the retry delay counted from then).
    static constexpr int kActivationUnshownRetryMilliseconds = 5000;

    enum class FadeCurve { fadeIn, fadeOut };

    /// Builds the window (not shown) around `model`, or around a new model over `launcher` with the environment's
    /// modules and `startServices` true when none is given. With `autosavesFrame` the frame is remembered under
    /// "QuorvelWorkbench" ("QuorvelDeviceAcceptance" for the acceptance profile).
    WorkbenchWindowController(std::shared_ptr<WorkbenchLauncherOwner> launcher,
                              std::unique_ptr<WorkbenchAppModel> model, WorkbenchWindowEnvironment environment,
                              bool autosavesFrame, QObject *parent = nullptr);
    ~WorkbenchWindowController() override;

    WorkbenchAppModel &model() const { return *m_model; }
    /// What the window still has to tell of the settings file; none without defaults.
    WorkbenchSettingsNotices *settingsNotices() const { return m_settingsNotices.get(); }
    WorkbenchAppModel *appModel() const override { return m_model.get(); }
    bool presentsModal() const override;
    WorkbenchCancelWindow *window() const;
    WorkbenchRootView *rootView() const;
    /// The frame autosave name in use, empty without one.
    QString frameAutosaveName() const;

    // ----- presentation (WorkbenchWindowControllerPresentation.cpp) -----
    void show(std::optional<ZazovoruVoda::WorkbenchRoute> route,
              std::optional<ZazovoruVoda::WorkbenchSettingsTab> settingsTab) override;
    void cancelPendingActivation() override;
    /// Brings a window-modal dialog of the workbench window forward with the window; its input stays.
    void frontAttachedSheet(QWidget *sheet);

    // ----- dismissal, minimise, full screen (WorkbenchWindowControllerDismissal.cpp) -----
    /// Fades the window out and orders it out (closing, or collapsing to show the desktop); `window` null means
    /// the controller's window. Ignored while quitting.
    void dismissWindow(QWidget *window, bool closing);
    void minimize();
    void toggleFullScreen() override;
    /// Replaceable by tests: asks the window to enter or leave full screen.
    std::function<void(QWidget *window)> performFullScreenToggle;

    // ----- the main menu (WorkbenchWindowControllerMenu.cpp) -----
    /// The window's main menu; its items are installed in the model for the brand menu.
    WorkbenchMainMenu *mainMenu() const;
    /// "检查更新": the update controller's own check, or, for a build without updates, a toast that says so.
    void checkForUpdatesFromMenu();
    /// Acceptance builds only: the window takes `size` and is centred on its screen; nothing while it is hidden,
    /// minimised, in full screen or shows a sheet.
    void resizeForAcceptance(const QSize &size) override;

    // ----- Escape and the private field editor (WorkbenchWindowControllerEscape.cpp) -----
    /// Escape in `window`: the model's exit command when the window is ours, visible, without an attached sheet
    /// and no other window is modal; true when handled.
    bool handleCancel(QWidget *window);
    /// The field editor of the module whose page is `page`: its text fields use it while that page or one of
    /// the module's sheets shows.
    void setPrivateFieldEditor(WorkbenchPrivateFieldEditor editor, std::optional<ZazovoruVoda::WorkbenchRoute> page);
    /// The private editor for a client of the window, or null for the default.
    QObject *fieldEditorFor(QWidget *client) const;

    // ----- queries -----
    QWidget *activeWindow() const override;
    bool isOnActiveSpace() const;
    bool isFullyOccluded() const;
    void updateActivationPolicy() override;
    /// No overlay panel on this desktop: the workbench lives in its ordinary window only.
    bool isTopEntryPresented() const { return false; }
    bool isTopEntryHeldByOwnModal() const { return false; }
    /// A visible window-modal dialog whose parent is the workbench window.
    QWidget *attachedSheet() const;
    /// The window-modal dialogs that went with the closed window; they come back with it, their input kept.
    std::vector<QWidget *> sheetsHiddenWithWindow() const;

    // ----- state, read by tests and the self-checks -----
    std::int64_t presentationGeneration() const { return m_presentationGeneration; }
    std::optional<std::int64_t> pendingActivationGeneration() const { return m_pendingActivationGeneration; }
    std::optional<std::int64_t> pendingMinimizeGeneration() const { return m_pendingMinimizeGeneration; }
    std::optional<std::int64_t> ordinaryDismissalGeneration() const { return m_ordinaryDismissalGeneration; }
    bool ordinaryWindowSessionActive() const { return m_ordinaryWindowSessionActive; }
    bool fullScreenTransition() const { return m_fullScreenTransition; }
    /// Running opacity transitions (one at most per window) and their active timers.
    int runningOpacityTransitions() const { return int(m_opacityTransitions.size()); }
    int activeOpacityTimers() const;
    /// Runs one tick of every running opacity transition now (the timers do the same every 1/60 s).
    void stepOpacityTransitions();
    bool entryAnimationRunning() const;
    /// The content slide the window's content view holds under `kEntryAnimationKey`, running or kept at its end.
    QVariantAnimation *entryAnimation() const;

    // ----- WorkbenchWindowControlling: quit and the modules that lock -----
    bool isQuitting() const override;
    bool requestQuit() override;
    void confirmQuit() override;
    void confirmSystemQuit() override;
    void shutdown() override;
    void lockModules(const QString &reason) override;
    bool saveLockedModules() override;
    bool hasPendingLockedModuleChange() const override;
    std::optional<ZazovoruVoda::WorkbenchRoute> lockedModulePage() const override;

    // ----- NotificationRouteWorkbench (WorkbenchWindowControllerRoutes.cpp) -----
    void removeStalePresentations() override;
    bool isPresentingModal() const override;
    bool activeWindowHasSheet() const override;
    bool confirmingQuit() const override;
    bool calendarEditorOpen() const override;
    bool aiDialogShown() const override;
    bool aiHasUnsavedPriceChanges() const override;
    bool usageHasTransientState() const override;
    void showWindow() override;
    ZazovoruVoda::WorkbenchRoute route() const override;
    void setToast(const QString &message) override;
    void setCalendarShowSources(bool showSources) override;
    bool calendarHasStorageError() const override;
    bool beginEditingLocalReminder(const std::string &reminderID) override;
    void clearSelectedUsageSource() override;
    void navigateAI(ZazovoruVoda::AIProvider provider) override;
    void resetAINavigation() override;
    void setDeviceDetail(std::optional<ZazovoruVoda::DeviceCardID> card) override;
    QObject *deviceStatusModel() override;

    // ----- window callbacks, as the window system reports them -----
    void windowShouldClose(QWidget *window);
    void windowWillClose(QWidget *window);
    void windowDidBecomeKey(QWidget *window);
    void windowWillEnterFullScreen(QWidget *window);
    void windowDidEnterFullScreen(QWidget *window);
    void windowDidFailToEnterFullScreen(QWidget *window);
    void windowWillExitFullScreen(QWidget *window);
    void windowDidExitFullScreen(QWidget *window);
    void windowDidFailToExitFullScreen(QWidget *window);
    void windowDidMiniaturize(QWidget *window);
    void windowDidDeminiaturize(QWidget *window);
    void handleSystemSleep();

private:
    void settleOutOfFullScreen(QWidget *window);
    // presentation
    void present(WorkbenchCancelWindow *window, std::optional<ZazovoruVoda::WorkbenchRoute> route,
                 std::optional<ZazovoruVoda::WorkbenchSettingsTab> settingsTab);
    void applyDefaultFrame(WorkbenchCancelWindow *window);
    /// Asks for the focus for `window`; `mapping`: it was hidden until now, and its retry waits for it to be on
    /// screen.
    void activate(QWidget *window, bool mapping);
    bool activationIsCurrent(std::int64_t generation, const QWidget *window) const;
    void activationRetry(std::int64_t generation, QPointer<QWidget> window);
    /// True when the window system saw the window get the focus at some moment since the activation was requested.
    bool focusedSinceRequest(const QWidget *window) const;
    void frontWindow(QWidget *window);
    void startOpacityTransition(QWidget *window, double target, double durationSeconds, FadeCurve curve,
                                std::function<void()> completion);
    void cancelOpacityTransition(QWidget *window);
    void runEntryAnimation(WorkbenchCancelWindow *window, bool entering, bool newlyShown, double durationSeconds);
    void removeEntryAnimation(WorkbenchCancelWindow *window);
    bool systemReducesMotion() const;
    bool composites() const;
    bool isApplicationActive() const;
    double uptime() const;
    bool isMiniaturized(const QWidget *window) const;

    // dismissal
    void cancelOrdinaryDismissal(QWidget *window);
    /// Whether the desktop shows the status item the notice may name.
    bool showsStatusItem() const;
    /// Shows the close notice in the window; the window goes when it is acted on or gone.
    void tellCloseNoticeInWindow(bool closing);
    void finishNoticeDismissal();
    void requestNativeFullScreen(QWidget *window, bool enter);
    void windowStateReported(Qt::WindowStates before, Qt::WindowStates after);
    void fullScreenRequestTimedOut(std::int64_t request);

    // escape
    void focusChanged(QWidget *old, QWidget *now);

    void wireModelClosures();
    void buildMainMenu();
    void saveFrameSoon();
    void saveFrameNow(QWidget *window);

    struct OpacityTransition
    {
        QUuid token;
        QTimer *timer = nullptr;
        QPointer<QWidget> window;
        double startTime = 0;
        double duration = 0;
        double startAlpha = 1;
        double targetAlpha = 1;
        FadeCurve curve = FadeCurve::fadeIn;
        std::function<void()> completion;
    };
    /// One tick; true when the transition stopped (finished or dead).
    bool stepOpacityTransition(QWidget *key, const QUuid &token);

    std::shared_ptr<WorkbenchLauncherOwner> m_launcher;
    WorkbenchWindowEnvironment m_environment;
    std::unique_ptr<WorkbenchAppModel> m_model;
    QPointer<WorkbenchCancelWindow> m_window;
    std::vector<QPointer<QWidget>> m_sheetsHiddenWithWindow;
    QPointer<WorkbenchRootView> m_rootView;
    std::unique_ptr<WorkbenchWindowFrameMemory> m_frameMemory;
    std::unique_ptr<WorkbenchCloseNotice> m_closeNotice;
    std::unique_ptr<WorkbenchSettingsNotices> m_settingsNotices;
    QPointer<WorkbenchMainMenu> m_mainMenu;
    /// The close notice is on the window's toast and the dismissal it held waits: whether it was a close.
    std::optional<bool> m_noticeDismissal;
    QString m_noticeMessage;
    QTimer *m_frameSaveTimer = nullptr;

    std::int64_t m_presentationGeneration = 0;
    std::optional<std::int64_t> m_pendingActivationGeneration;
    QMetaObject::Connection m_activationObserver;
    std::unique_ptr<QTimer> m_activationExpiryTask;
    /// The pending activation asked the window system to note when the window gets the focus.
    bool m_activationWatchesFocus = false;
    std::optional<std::int64_t> m_pendingMinimizeGeneration;
    bool m_fullScreenTransition = false;
    bool m_ordinaryWindowSessionActive = false;
    std::optional<std::int64_t> m_ordinaryDismissalGeneration;
    std::map<QWidget *, OpacityTransition> m_opacityTransitions;
    std::optional<bool> m_appliedPolicy;

    /// What the window system last confirmed.
    bool m_confirmedFullScreen = false;
    /// A full-screen request waiting for the window system's answer: its number and direction.
    std::int64_t m_fullScreenRequest = 0;
    std::optional<bool> m_awaitedFullScreen;

    WorkbenchPrivateFieldEditor m_privateFieldEditor;
    std::optional<ZazovoruVoda::WorkbenchRoute> m_privateFieldPage;
    QPointer<QWidget> m_privateFieldClient;
    QPointer<QObject> m_privateFieldEditorObject;
};

} // namespace QuorvelDarireri
