#pragma once

#include "QuorvelDarireri/WorkbenchShell/BrowserConnectorSetup.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditEntry.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchToastAction.h"

#include "ZazovoruVoda/Device/DeviceCardID.h"
#include "ZazovoruVoda/Foundation/WallClock.h"
#include "ZazovoruVoda/Launcher/ButtonHoverCursor.h"
#include "ZazovoruVoda/Launcher/DarireriAppearance.h"
#include "ZazovoruVoda/Launcher/DarireriSettings.h"
#include "ZazovoruVoda/Launcher/DarireriTheme.h"
#include "ZazovoruVoda/Workbench/DesktopCardPreference.h"
#include "ZazovoruVoda/Workbench/WorkbenchDestination.h"
#include "ZazovoruVoda/Workbench/WorkbenchPreferenceStore.h"
#include "ZazovoruVoda/Workbench/WorkbenchPreferences.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"
#include "ZazovoruVoda/Workbench/WorkbenchSettingsTab.h"

#include <QAction>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace QuorvelDarireri {

class ApplicationIconController;

class AppUpdateControlling;
class DesktopAppearance;
class DesktopWindowFacts;
class FileChooser;
class FileChooserMaking;
class FileManagerRevealing;
class LoginItemRegistry;
class NotificationCenter;
class NotificationDetailRequests;
class UrlOpening;
class WorkbenchLauncherOwner;
class WorkbenchModalCoordinator;

/// Where the top-edge summary's header leads.
enum class WorkbenchMiniHeaderDestination { home, calendarCitySettings };

/// What the application model needs of its surroundings besides the launcher: where things are and which
/// platform services it may call. Tests hand temporary folders and fakes.
struct WorkbenchAppModelEnvironment
{
    /// The application's information key `QuorvelDeviceAcceptance` as the bundle holds it (absent: no value).
    std::optional<bool> deviceAcceptance;
    /// Registers the program to start with the session; none leaves the login item alone.
    LoginItemRegistry *loginItems = nullptr;
    /// Opens the data folder with the desktop's handler for folders and tells, at once or later, whether one opened
    /// it (false: nothing on this desktop opens folders); none: the folder is not opened.
    UrlOpening *folderOpener = nullptr;
    /// Makes the chooser of the audit report's file and the connector export's folder, on first use; none: neither
    /// export asks, and so neither writes anything.
    FileChooserMaking *fileChoosers = nullptr;
    /// Selects the exported connector package in the file manager; none: the package is not shown.
    FileManagerRevealing *fileManager = nullptr;
    /// The home folder, below which the native messaging manifests are installed.
    std::filesystem::path homeDirectory;
    /// `$XDG_CONFIG_HOME`, which holds the browsers' native messaging folders; empty: `<homeDirectory>/.config`.
    std::filesystem::path configHome;
    /// The running executable, which the browser starts as the connector's native host.
    std::filesystem::path executablePath;
    /// The program's read-only resource folder (the browser connector's files); none for a bare executable.
    std::optional<std::filesystem::path> resourceFolder;
    /// How long the quit waits for the update controller's hand-off before it gives up as a failed step.
    std::chrono::milliseconds updateHandOffTimeout{10000};
    /// The time of day of the storage check, its report and the update card; none: the system's.
    const ZazovoruVoda::WallClock *clock = nullptr;
    /// The in-process centre the launcher posts `kConfigurationChangedNotification` on; none: no such updates.
    NotificationCenter *notifications = nullptr;
    /// The desktop's light or dark scheme, which the `system` appearance follows, and its Reduce Motion setting;
    /// none: the application palette's lightness decides, motion stays on, and no change is heard.
    DesktopAppearance *desktopAppearance = nullptr;

    // The launcher's siblings and what they share, asked of the application root (not of the launcher).
    /// The application's update controller, which the top bar's update entry shows; none, or an answer of none,
    /// hides the entry.
    std::function<AppUpdateControlling *()> updates;
    /// Whether the top-edge entry is switched on; none: there is no top-edge entry.
    std::function<bool()> topEntryEnabled;
    /// The requests clicked notifications leave for the pages (the network page's budget); none: no page gets any.
    NotificationDetailRequests *notificationDetails = nullptr;
    /// The application's icon as the user chose it, for the update dialog's brand mark; none: a stand-in symbol.
    ApplicationIconController *icons = nullptr;
    /// Whether the desktop shows a tray, which the tray icon's settings row tells; none: it does.
    const DesktopWindowFacts *windowFacts = nullptr;
};

/// The one model of the workbench window: it owns the registered modules, holds the window's navigation state, the look
/// copied from the launcher settings, the quit state, the toast and message texts, the login item and audit state,
/// and the closures through which the window controller lets pages act on the window. Every page, the header, the
/// window chrome, the Mini window, the top-edge entry and the self-checks observe it through `changed()`.
///
/// Its operations are split by area over several files (construction, visibility and toast; navigation; quit;
/// appearance, login item and preferences; audit; browser connector), each section below naming its file.
class WorkbenchAppModel final : public QObject, public BrowserConnectorSetup
{
    Q_OBJECT

public:
    /// Posted by the launcher controller (with itself as object) after every committed configuration.
    static constexpr const char *kConfigurationChangedNotification = "local.quorvel.configuration.changed";

    // ===== Construction, visibility, toast (WorkbenchAppModel.cpp) =====
    /// Builds the modal coordinator and the preference store on `<configuration folder>/Workbench`, takes the
    /// modules registered in `modules` (kept in their construction order), copies the look from the owner's
    /// settings, reads the preferences, applies the start route, subscribes to configuration changes and the desktop
    /// appearance, reads the login item (with `startServices`) and applies the preferences. Cannot fail.
    WorkbenchAppModel(WorkbenchLauncherOwner *owner, WorkbenchModuleList modules, bool startServices,
                      WorkbenchAppModelEnvironment environment, QObject *parent = nullptr);
    ~WorkbenchAppModel() override;

    WorkbenchLauncherOwner *owner() const { return m_owner; }
    /// The owner goes away before the model (the launcher controller tears down first).
    void forgetOwner() { m_owner = nullptr; }
    const std::filesystem::path &dataDirectory() const { return m_dataDirectory; }
    const ZazovoruVoda::WorkbenchPreferenceStore &preferenceStore() const { return m_preferenceStore; }
    WorkbenchModalCoordinator &modals() const { return *m_modals; }
    /// The registered modules and pages, in their construction order.
    const WorkbenchModuleList &modules() const { return m_modules; }
    /// The registered modules that have a place in `order`, from the lowest place up.
    std::vector<const WorkbenchModuleRegistration *>
    modulesIn(WorkbenchOrderPlace WorkbenchModuleDescriptor::*order) const;
    /// The registration whose page is `route`; none when no page is registered for it.
    const WorkbenchModuleRegistration *registrationFor(ZazovoruVoda::WorkbenchRoute route) const;
    bool startServices() const { return m_startServices; }
    const WorkbenchAppModelEnvironment &environment() const { return m_environment; }
    /// The update controller the root hands the workbench; none without one.
    AppUpdateControlling *updates() const { return m_environment.updates ? m_environment.updates() : nullptr; }

    void updateModuleVisibility();
    void setWindowVisible(bool visible);
    void setMiniContextVisible(bool visible);
    /// Posts a toast in place of the one shown; answers the id that takes down this post.
    WorkbenchToastId showToast(const QString &message, std::optional<QString> actionTitle = std::nullopt,
                               std::function<void()> action = {});
    /// Takes down the toast `id` names, with its action, while it is still on screen; a toast posted after it
    /// (even with the same text) stays.
    void dismissToast(WorkbenchToastId id);
    /// Opens the data folder in the file manager; when none opens it, a toast says why and where the folder is.
    void openDataDirectory();
    /// Whether "查看桌面" has anything to uncover: a module draws desktop widgets and one of them is shown.
    bool hasShownDesktopWidgets() const;
    /// "查看桌面": hides the window to uncover the desktop widgets; with none shown, the window stays and a toast
    /// says there is nothing to show.
    void requestShowDesktop();

    // Published state (each change is announced through `changed()`).
    ZazovoruVoda::WorkbenchRoute route() const { return m_route; }
    std::optional<ZazovoruVoda::DeviceCardID> deviceDetail() const { return m_deviceDetail; }
    void setDeviceDetail(std::optional<ZazovoruVoda::DeviceCardID> card);
    std::optional<ZazovoruVoda::WorkbenchRoute> readingReturnRoute() const { return m_readingReturnRoute; }
    ZazovoruVoda::WorkbenchSettingsTab settingsTab() const { return m_settingsTab; }
    /// Every write, also one that keeps the value, runs the module-visibility rule.
    void setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab tab);
    ZazovoruVoda::WorkbenchRoute settingsReturnRoute() const { return m_settingsReturnRoute; }
    bool isFullScreen() const { return m_isFullScreen; }
    void setFullScreen(bool fullScreen);
    /// Always false on this platform: the workbench has one window.
    bool isTopEntryPresentation() const { return false; }
    int darireriSection() const { return m_darireriSection; }
    void setDarireriSection(int section);
    const ZazovoruVoda::WorkbenchPreferences &preferences() const { return m_preferences; }
    double opacity() const { return m_opacity; }
    ZazovoruVoda::DarireriTheme theme() const { return m_theme; }
    bool backgroundMotion() const { return m_backgroundMotion; }
    bool reduceMotion() const { return m_reduceMotion; }
    /// The desktop's own reduce-motion setting; off without a desktop appearance.
    bool systemReducesMotion() const;
    bool remembersWindowSize() const { return m_remembersWindowSize; }
    bool brandMenuPresented() const { return m_brandMenuPresented; }
    void setBrandMenuPresented(bool presented);
    bool confirmingQuit() const { return m_confirmingQuit; }
    /// Every write runs the quit-state rule.
    void setConfirmingQuit(bool confirming);
    bool quitting() const { return m_quitting; }
    bool light() const { return m_light; }
    ZazovoruVoda::DarireriAppearance appearance() const { return m_appearance; }
    ZazovoruVoda::ButtonHoverCursor buttonHoverCursor() const { return m_buttonHoverCursor; }
    bool loginEnabled() const { return m_loginEnabled; }
    bool loginNeedsApproval() const { return m_loginNeedsApproval; }
    const std::optional<QString> &message() const { return m_message; }
    void setMessage(std::optional<QString> message);
    const std::optional<QString> &toast() const { return m_toast; }
    /// Writing the toast directly (without `showToast`) leaves the action; the chrome shows the action only while
    /// its message matches. `clearToast` takes both down (the button pressed, the time out).
    void setToast(std::optional<QString> toast);
    void clearToast();
    const std::optional<WorkbenchToastAction> &toastAction() const { return m_toastAction; }
    const QString &auditStorageResult() const { return m_auditStorageResult; }
    const std::optional<QDateTime> &lastAudit() const { return m_lastAudit; }
    bool windowVisible() const { return m_windowVisible; }
    bool miniContextVisible() const { return m_miniContextVisible; }

    // Window closures, installed by the window controller; an absent one makes its request a no-op.
    QWidget *hostWindow() const { return m_hostWindow; }
    void setHostWindow(QWidget *window);
    std::function<void()> revealWindow;
    std::function<void()> showDesktop;
    std::function<void()> keepInOrdinaryWindow;
    std::function<void()> minimizeWindow;
    std::function<void()> toggleFullScreen;
    std::function<void()> closeWindow;
    /// Whether the host window has an attached sheet, and bringing it forward. This platform draws every dialog
    /// inside the window, so the window controller leaves these unset unless a separate modal window is up.
    std::function<bool()> hostWindowHasSheet;
    std::function<void()> frontSheet;
    /// The window's main menu in order, installed by the window controller and shown by the brand menu: its
    /// items, and separators, where a separator with a title opens the next menu ("编辑", "窗口"). Empty without a
    /// window controller.
    QList<QPointer<QAction>> mainMenu;
    // ===== end of construction =====

    // ===== Navigation (WorkbenchAppModelNavigation.cpp) =====
    void navigate(ZazovoruVoda::WorkbenchRoute route);
    bool selectPrimaryRoute(ZazovoruVoda::WorkbenchRoute route);
    void openFromTopEntry(WorkbenchMiniHeaderDestination destination);
    /// The AI page from its root, with no source or balance selected.
    void openAIUsageOverview();
    /// The AI page with the service source `sourceID` selected.
    void openAIUsage(const QUuid &sourceID);
    /// Brings the destination's page up as its arrival says, then opens its key: a device reading here (the open
    /// reading is the workbench's own), any other through the module that owns it. False when the page was refused
    /// (everything stays as it is) or the key names nothing.
    bool openDestination(const ZazovoruVoda::WorkbenchDestination &destination);
    /// The registered module that owns `destination`'s key; none in a workbench without it.
    const WorkbenchModuleRegistration *destinationOwner(const ZazovoruVoda::WorkbenchDestination &destination) const;
    void openDeviceDetail(ZazovoruVoda::DeviceCardID card, bool returnsToDevice);
    QString readingReturnTitle() const;
    void returnFromReading();
    void returnFromSettings();
    void showDarireri();
    /// Escape in the workbench window; true when consumed.
    bool handleEscape();
    // ===== end of navigation =====

    // ===== Quit (WorkbenchAppModelQuit.cpp) =====
    bool requestQuit();
    void confirmQuit();
    /// A quit the system asks for (a termination signal): nobody may be at the screen to answer, so nothing may
    /// hold it. Every in-window dialog is invalidated (an unsaved draft is dropped; the stored documents stay as
    /// they are), then the quit runs as a confirmed one, the launcher settling its edits without asking. A step
    /// that fails is handed to the owner's `reportFailedQuitPreparation` and the next step runs; no module
    /// resumes and the program ends. While a quit is already preparing, its later failures are treated so too.
    void confirmSystemQuit();
    /// The running quit was asked for by the system.
    bool isSystemQuit() const { return m_systemQuit; }
    void quitStateChanged();
    /// Calls `done` once no preparation runs (at once when none does).
    void awaitQuitPreparation(std::function<void()> done);
    bool isPreparingQuit() const { return m_quitPreparationRunning; }
    void shutdown();
    // ===== end of quit =====

    // ===== Appearance, login item, preferences (WorkbenchAppModelAppearance.cpp) =====
    void applyAppearance();
    void configurationChanged();
    void systemAppearanceChanged();
    void setAppearance(ZazovoruVoda::DarireriAppearance appearance);
    void setLightAppearance(bool light);
    void setTheme(ZazovoruVoda::DarireriTheme theme);
    void setOpacity(double opacity);
    void setButtonHoverCursor(ZazovoruVoda::ButtonHoverCursor cursor);
    void setReduceMotion(bool reduce);
    void setBackgroundMotion(bool enabled);
    void setRemembersWindowSize(bool remembers);
    void refreshLoginItemStatus();
    void setLoginItemEnabled(bool enabled);
    void applyPreferences();
    void savePreferences(const ZazovoruVoda::WorkbenchPreferences &preferences);
    void setSampleInterval(double seconds);
    void setMenuBarVisible(bool visible);
    void updateDesktopCard(const ZazovoruVoda::DesktopCardPreference &card);
    // ===== end of appearance =====

    // ===== Audit (WorkbenchAppModelAudit.cpp) =====
    /// The fourteen lines, each read from its module at this call; the export writes what this answers.
    std::vector<WorkbenchAuditEntry> auditEntries() const;
    void runStorageAudit();
    /// Checks the storage, then asks for the report's file ("导出功能审计", a JSON file) and writes it there.
    void exportFunctionAudit();
    // ===== end of audit =====

    // ===== Browser connector (WorkbenchAppModelConnector.cpp) =====
    /// Asks for a folder and exports the connector package there; `completion` gets the result text, or is never
    /// called when the user cancels.
    void chooseBrowserBridgeExportFolder(std::function<void(QString)> completion) override;
    /// The export into the chosen `folder`, then the package selected in the file manager.
    void finishBrowserBridgeExport(const std::filesystem::path &folder, std::function<void(QString)> completion);
    QString installBrowserNativeHost() override;
    // ===== end of browser connector =====

Q_SIGNALS:
    /// Any published field changed (also sent when the modal stack changes).
    void changed();
    /// The route, device detail, settings tab or return routes changed.
    void navigationChanged();
    /// The look (appearance, light, theme, opacity, motion, cursor) changed.
    void lookChanged();
    /// `toast` or `toastAction` changed.
    void toastChanged();
    /// `message` changed.
    void messageChanged();
    /// `confirmingQuit` or `quitting` changed.
    void quitStateChangedSignal();
    /// A module's state behind its audit lines changed (the shell's own lines change with `changed()`).
    void auditChanged();

private:
    void announce();
    /// The chooser the exports ask with; none without `fileChoosers`.
    FileChooser *fileChooser();
    void writeFunctionAudit(const std::filesystem::path &target);
    // Construction area.
    WorkbenchLauncherOwner *m_owner = nullptr;
    WorkbenchModuleList m_modules;
    bool m_startServices = false;
    WorkbenchAppModelEnvironment m_environment;
    std::filesystem::path m_dataDirectory;
    ZazovoruVoda::WorkbenchPreferenceStore m_preferenceStore{std::filesystem::path()};
    std::unique_ptr<WorkbenchModalCoordinator> m_modals;
    QPointer<QWidget> m_hostWindow;
    /// Made by `fileChoosers` when an export first asks.
    std::unique_ptr<FileChooser> m_fileChooser;

    ZazovoruVoda::WorkbenchRoute m_route = ZazovoruVoda::WorkbenchRoute::overview;
    std::optional<ZazovoruVoda::DeviceCardID> m_deviceDetail;
    std::optional<ZazovoruVoda::WorkbenchRoute> m_readingReturnRoute;
    ZazovoruVoda::WorkbenchSettingsTab m_settingsTab = ZazovoruVoda::WorkbenchSettingsTab::general;
    ZazovoruVoda::WorkbenchRoute m_settingsReturnRoute = ZazovoruVoda::WorkbenchRoute::overview;
    bool m_isFullScreen = false;
    int m_darireriSection = 0;
    ZazovoruVoda::WorkbenchPreferences m_preferences;
    double m_opacity = 0.7;
    ZazovoruVoda::DarireriTheme m_theme = ZazovoruVoda::DarireriTheme::arWorld;
    bool m_backgroundMotion = true;
    bool m_reduceMotion = false;
    bool m_remembersWindowSize = false;
    bool m_brandMenuPresented = false;
    bool m_confirmingQuit = false;
    bool m_quitting = false;
    bool m_light = false;
    ZazovoruVoda::DarireriAppearance m_appearance = ZazovoruVoda::DarireriAppearance::dark;
    ZazovoruVoda::ButtonHoverCursor m_buttonHoverCursor = ZazovoruVoda::ButtonHoverCursor::pointingHand;
    bool m_loginEnabled = false;
    bool m_loginNeedsApproval = false;
    std::optional<QString> m_message;
    std::optional<QString> m_toast;
    std::optional<WorkbenchToastAction> m_toastAction;
    /// The post on screen (0: none, or a toast written directly) and the last id handed out.
    WorkbenchToastId m_toastId = 0;
    WorkbenchToastId m_lastToastId = 0;
    QString m_auditStorageResult = QStringLiteral("尚未检查");
    std::optional<QDateTime> m_lastAudit;
    bool m_windowVisible = false;
    bool m_miniContextVisible = false;

    // Navigation area.
    void revealWindowIfSet();
    /// A dialog is presented, or an editor of what `route`'s page shows besides its own module (the AI page's usage).
    bool destinationPageHeld(ZazovoruVoda::WorkbenchRoute route) const;
    bool openDestinationKey(const ZazovoruVoda::WorkbenchDestination &destination);
    // Quit area.
    void runQuitPreparation(std::size_t step);
    void recoverFromFailedQuitPreparation(const QString &error);
    /// The answer of one preparation step: runs the step `next` (or recovers on an error) from the event loop, at
    /// most once, and only while the preparation run it was made for is still the current one.
    std::function<void(std::optional<QString>)> quitStepAnswer(std::size_t next);
    void endQuitPreparation();
    bool m_quitPreparationRunning = false;
    bool m_systemQuit = false;
    std::vector<std::function<void()>> m_quitPreparationWaiters;
    std::uint64_t m_quitGeneration = 0;
    // Appearance area.
    /// Copies the look from the owner's launcher settings, writing only the fields that differ. With
    /// `announceOnlyChanges` a change is announced (`lookChanged()`, `changed()`); construction passes false and
    /// announces nothing.
    void mirrorSettings(bool announceOnlyChanges);
    /// Whether `appearance` draws light (`system` asks the desktop).
    bool appearanceIsLight(ZazovoruVoda::DarireriAppearance appearance) const;
    WorkbenchLook look() const;
    /// One Boolean launcher setting; on success the look is copied back.
    void updateDarireriFlag(bool ZazovoruVoda::DarireriSettings::*flag, bool value);
    void showOwnerSaveError();
};

} // namespace QuorvelDarireri
