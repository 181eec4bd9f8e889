#pragma once

#include "QuorvelDarireri/Launcher/DarireriAlert.h"
#include "QuorvelDarireri/Launcher/DarireriControllerEnvironment.h"
#include "QuorvelDarireri/Launcher/DarireriDataDirectory.h"
#include "QuorvelDarireri/Launcher/DarireriSearchIndexCache.h"
#include "QuorvelDarireri/Launcher/LauncherCommitActions.h"
#include "QuorvelDarireri/Launcher/LauncherEditModeActions.h"
#include "QuorvelDarireri/Launcher/LauncherKeyboardActions.h"
#include "QuorvelDarireri/Launcher/LauncherLaunchActions.h"
#include "QuorvelDarireri/Launcher/LauncherMenuActions.h"
#include "QuorvelDarireri/Launcher/LauncherParts.h"
#include "QuorvelDarireri/Launcher/LauncherPresentationActions.h"
#include "QuorvelDarireri/Launcher/LauncherQuitActions.h"
#include "QuorvelDarireri/Launcher/LauncherSearchActions.h"
#include "QuorvelDarireri/Launcher/LauncherSettingsOwner.h"
#include "QuorvelDarireri/Launcher/LauncherSiblings.h"
#include "QuorvelDarireri/Launcher/LauncherStartupActions.h"
#include "QuorvelDarireri/Launcher/LauncherState.h"
#include "QuorvelDarireri/Launcher/LauncherViewBinding.h"
#include "QuorvelDarireri/Launcher/WorkbenchWindowControlling.h"
#include "QuorvelDarireri/NativeViews/DarireriPanelOwner.h"
#include "QuorvelDarireri/Platform/BundleInfo.h"
#include "QuorvelDarireri/Platform/SearchableIndex.h"
#include "QuorvelDarireri/Platform/WindowActivation.h"

#include "ZazovoruVoda/Launcher/ConfigurationStore.h"
#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"
#include "ZazovoruVoda/Launcher/SearchEntry.h"

#include <QDateTime>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QEvent;
class QLabel;
class QScrollArea;
class QWidget;

namespace QuorvelDarireri {

class ActionButton;
class AppUpdateControlling;
class ApplicationCatalog;
class ApplicationIconController;
class BackdropView;
class CommandRunner;
class DarireriContentSurface;
class DarireriControllerTesting;
class DarireriEditing;
class DarireriPanel;
class DarireriFallbackServices;
class DarireriShortcutHint;
class GlobalBindingHotKeys;
class GlobalHotKey;
class HorizontalNavigationGesture;
class NotificationCenter;
class NotificationRouteOwner;
class SearchTextView;
class TargetDarireri;
class TargetResolver;
class TopEntryControlling;
class FileChooser;
class UserNotificationCenter;
class WorkbenchNotificationRouter;
class WorkbenchShortcutRecording;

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
    LauncherViews m_views;
    LauncherServices m_services;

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
    /// Writes the saved look into the palette the island, the desktop cards and the launcher draw from.
    void publishLook() const;
    const std::optional<std::string> &identityMigrationFailure() const { return m_identityMigrationFailure; }

    /// The workbench, made on first use (`ensureWorkbenchController`) and kept by the application root.
    WorkbenchWindowControlling *workbenchController() const { return m_siblings->workbench(); }
    /// Where the workbench, the updates and the top-edge entry live.
    LauncherSiblings &siblings() { return *m_siblings; }
    /// The panel's views and the services the operations reach, for reading; the operation areas are handed them,
    /// and only `testing()` puts others in place.
    const LauncherViews &views() const { return m_views; }
    const LauncherServices &services() const { return m_services; }

    // ---------------------------------------------------------------------------------------------------------
    // The launcher's operations, one object an area, each documented in its own header
    // ---------------------------------------------------------------------------------------------------------

    /// The start-up, the first run, the panel's making, the event monitor and the program-wide answers that
    /// follow from them.
    LauncherStartupActions &startupActions() { return m_startupActions; }
    const LauncherStartupActions &startupActions() const { return m_startupActions; }
    /// The status item, its menu, the menus' actions (the applications view's too) and the road into the
    /// workbench.
    LauncherMenuActions &menuActions() { return m_menuActions; }
    const LauncherMenuActions &menuActions() const { return m_menuActions; }
    /// The quit flow and termination: the answers to termination requests, the settling of unsaved edits, the
    /// shutdown, and the effects the self-checks replace.
    LauncherQuitActions &quitActions() { return m_quitActions; }
    const LauncherQuitActions &quitActions() const { return m_quitActions; }
    /// The key decisions, the search field's callbacks and what ends a panel session from outside it.
    LauncherKeyboardActions &keyboardActions() { return m_keyboardActions; }
    const LauncherKeyboardActions &keyboardActions() const { return m_keyboardActions; }
    /// The panel on screen and what it shows.
    LauncherPresentationActions &presentationActions() { return m_presentationActions; }
    const LauncherPresentationActions &presentationActions() const { return m_presentationActions; }
    /// The index, the query and its results, the result tiles, the applications' order and lists, the selection
    /// and its paging.
    LauncherSearchActions &searchActions() { return m_searchActions; }
    const LauncherSearchActions &searchActions() const { return m_searchActions; }
    /// Launching a binding's target, the hot keys that lead to one and the hand-off to the panel's binding form.
    LauncherLaunchActions &launchActions() { return m_launchActions; }
    const LauncherLaunchActions &launchActions() const { return m_launchActions; }
    /// The commit, the settings and hot-key setters, the restore, the scan's bookkeeping and the hot-key applies.
    LauncherCommitActions &commitActions() { return m_commitActions; }
    const LauncherCommitActions &commitActions() const { return m_commitActions; }
    /// Binding edit mode, the binding changes around it and the key tiles' clicks and hovers.
    LauncherEditModeActions &editModeActions() { return m_editModeActions; }
    const LauncherEditModeActions &editModeActions() const { return m_editModeActions; }

    using TerminateReply = LauncherQuitActions::TerminateReply;
    using HotKeyMap = LauncherCommitActions::HotKeyMap;
    using HotKeyStatuses = LauncherCommitActions::HotKeyStatuses;
    static inline const QString &statusMenuIdentifier = LauncherMenuActions::statusMenuIdentifier;
    /// The notification that says the settings document could not be read.
    static inline const QString damagedSettingsNotificationIdentifier = QStringLiteral("quorvel.user-defaults.damaged");
    static constexpr const char *configurationChangedNotification =
        LauncherCommitActions::configurationChangedNotification;

    // ---------------------------------------------------------------------------------------------------------
    // Computed state and the places the launcher reaches
    // ---------------------------------------------------------------------------------------------------------

    /// True while the workbench is quitting; nearly every launcher operation refuses then. False while no
    /// workbench controller exists.
    bool isQuitting() const override;
    /// Something of the launcher's holds the user's input now: the application picker, the binding editor, an
    /// editor card or its overlay, the status menu, or a sheet or modal on the workbench window.
    bool holdsInput() const;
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

    TopEntryControlling *topEntryController() const { return m_siblings->topEntry(); }
    /// The workbench controller, made on first use (by `factory`, else by the environment's); none while quitting.
    WorkbenchWindowControlling *ensureWorkbenchController(const WorkbenchFactory &factory = {});
    /// The update controller, made on first use.
    AppUpdateControlling &updates();
    void setUpdates(std::unique_ptr<AppUpdateControlling> updates);
    /// What the notification router reads of the launcher.
    NotificationRouteOwner &notificationRouteOwner();
    NotificationCenter &pageNotifications() { return inProcessNotifications(); }
    /// The desktop's notification service the controller was made with; none in tests and self-checks without one.
    UserNotificationCenter *userNotifications() const { return m_environment.userNotifications; }

    // ---------------------------------------------------------------------------------------------------------
    // DarireriPanelOwner and LauncherSettingsOwner (what the panel's views and the workbench's settings page use),
    // handed to the areas above
    // ---------------------------------------------------------------------------------------------------------

    QObject *ownerObject() override { return this; }
    bool isPickerActive() const override;
    void setPickerActive(bool active) override;
    bool isEditingBindings() const override;
    const std::map<std::string, ZazovoruVoda::KeyBinding> &editingBindings() const override;
    const ZazovoruVoda::DarireriConfiguration &currentConfiguration() const override;
    const std::vector<ZazovoruVoda::LaunchTarget> &applicationTargets() const override;
    const std::vector<ZazovoruVoda::SearchEntry> &applicationIndex() const override;
    bool isScanning() const override;
    DarireriPanel *launcherPanel() const override;
    QWidget *contentSurface() const override;
    bool isExpanded() const override;
    QMetaObject::Connection whenApplicationScanFinished(QObject *context, std::function<void()> then) override;
    QMetaObject::Connection whenConfigurationCommitted(QObject *context, std::function<void()> then) override;
    std::optional<std::string> lastSaveError() const override;
    void clearLastSaveError() override;
    std::optional<std::string> storageProblem() const override;
    bool hasRemovedBinding() const override;
    void rememberRemovedBinding(const std::string &key, const ZazovoruVoda::KeyBinding &binding,
                                const std::optional<ZazovoruVoda::BindingHotKey> &hotKey) override;
    CommandRunner *commandRunning() const override;
    const TargetResolver *chosenTargetResolver() const override;
    const TargetResolver *openingResolver() const override;
    std::vector<std::string> systemApplicationDirectories() const override;
    WorkbenchAppModel *workbenchModel() const override;
    WorkbenchShortcutRecording *shortcutRecording() const override;
    /// The open recording of a global shortcut hears the global hot keys first; none ends that.
    void setShortcutRecording(WorkbenchShortcutRecording *recording) override;
    /// A chooser for the launcher's open and save dialogs, from the root's maker; a stand-in that shows none
    /// without one.
    std::unique_ptr<FileChooser> makeFileChooser() const override;
    bool setInterfaceOpacity(double opacity) override;
    void resetSelection() override;
    void showToast(const std::string &message, bool lasting, std::function<void()> undo = {}) override;
    void restoreKeyFocus() override;
    void rebuildContent() override;
    /// Presents the panel; every show advances `launchEpoch` and ends a pending launch.
    void show() override;
    /// `show()` after a global hot key pressed at the X server time `userActionTimestamp`: the panel takes the
    /// keyboard focus over the window manager's focus-stealing prevention.
    void show(std::uint32_t userActionTimestamp);
    /// Opens the launcher panel's own binding form of `key` (preset to `kind` and `target` when given), anchored
    /// at its key tile, and focuses it; nothing while quitting. The workbench's binding manager hands keys over
    /// here for the options it does not offer (custom icons, address variables, the key's own shortcut).
    void showBindingEditor(const std::string &key, std::optional<ZazovoruVoda::TargetKind> kind,
                           std::optional<ZazovoruVoda::LaunchTarget> target) override;
    void reorderApplication(const std::string &fromIdentityKey, const std::string &toIdentityKey) override;
    void scanApplications(bool force) override;
    void setStarred(const ZazovoruVoda::LaunchTarget &target, bool starred) override;
    void setHidden(const ZazovoruVoda::LaunchTarget &target, bool hidden) override;
    void forgetApplication(const std::string &identityKey) override;
    void launch(const ZazovoruVoda::LaunchTarget &target) override;
    /// The one commit; the taking commit below and every setter of the commit actions go through it, so that a
    /// launcher standing in for it decides for all of them.
    bool commitConfiguration(const ZazovoruVoda::DarireriConfiguration &configuration,
                             bool forceHotKeyRegistration) override;
    bool commitConfiguration(ZazovoruVoda::DarireriConfiguration &&configuration, bool forceHotKeyRegistration);
    /// Stores `binding` under `destinationKey`, freeing `sourceKey` and every key of `movingFromKeys` that differs
    /// from it; in binding edit mode on the draft (one undo step), else committed at once (an application bound
    /// from outside the scanned ones joins `addedApplications`). False when refused or when the commit failed.
    bool saveBinding(const ZazovoruVoda::KeyBinding &binding, const std::string &sourceKey,
                     const std::string &destinationKey, const std::vector<std::string> &movingFromKeys) override;
    bool setIndependentShortcut(const std::optional<ZazovoruVoda::BindingHotKey> &hotKey,
                                const std::string &key) override;
    bool setDirectLaunchPrefix(const std::optional<ZazovoruVoda::KeyShortcutPrefix> &prefix) override;
    DesktopHotKeyState desktopHotKeyState(const std::string &key) const override;
    void whenDesktopHotKeysChanged(QObject *context, std::function<void()> then) override;
    bool setDarireriHotKey(const std::optional<ZazovoruVoda::BindingHotKey> &shortcut) override;
    bool setWorkbenchHotKey(const std::optional<ZazovoruVoda::BindingHotKey> &shortcut) override;
    bool setApplicationViewHotKey(const std::optional<ZazovoruVoda::BindingHotKey> &shortcut) override;
    bool updateSettings(const std::function<void(ZazovoruVoda::DarireriSettings &)> &change) override;
    bool restoreBackup() override;
    void removeBinding(const std::string &key) override;
    void swapDraftBindings(const std::string &a, const std::string &b) override;
    void beginBindingEdit() override;
    bool undoRemoval() override;

    // ---------------------------------------------------------------------------------------------------------
    // For tests, benchmarks and self-checks only
    // ---------------------------------------------------------------------------------------------------------

    /// Puts fakes and hand-made views in place of what the start-up makes (`DarireriControllerTesting`); the
    /// program itself never uses it.
    DarireriControllerTesting testing();
    friend class DarireriControllerTesting;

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
    // The areas are members in place, each taking from these the parts it works on.
    LauncherParts m_parts{.launcher = *this,
                          .owner = *this,
                          .state = m_state,
                          .binding = m_viewBinding,
                          .views = m_views,
                          .services = m_services,
                          .siblings = *m_siblings,
                          .startup = m_startupActions,
                          .menus = m_menuActions,
                          .quit = m_quitActions,
                          .keys = m_keyboardActions,
                          .presentation = m_presentationActions,
                          .searching = m_searchActions,
                          .launching = m_launchActions,
                          .commits = m_commitActions,
                          .editMode = m_editModeActions};

    // start-up
    DarireriControllerEnvironment m_environment;
    std::unique_ptr<DarireriFallbackServices> m_fallback;
    std::unique_ptr<NotificationCenter> m_ownNotifications;
    NotificationCenter &inProcessNotifications();
    LauncherStartupActions m_startupActions{m_parts, m_environment, *m_fallback, m_store, m_bundle};
    std::unique_ptr<NotificationRouteOwner> m_routeOwner;

    // menus
    LauncherMenuActions m_menuActions{m_parts, m_bundle, m_environment.icons, m_environment.desktopAppearance};

    // quit flow
    LauncherQuitActions m_quitActions{m_parts};

    // keyboard
    LauncherKeyboardActions m_keyboardActions{m_parts};

    // presentation
    LauncherPresentationActions m_presentationActions{m_parts};

    // search
    LauncherSearchActions m_searchActions{m_parts};
    /// The panel following the state, through the search area's refreshes; made once the areas are.
    LauncherViewBinding m_viewBinding{m_state, m_searchActions};
    /// Scan directories the running scan was started with; a change meanwhile asks for another scan.
    std::vector<std::string> m_scanningDirectories;
    void refreshApplications(std::vector<std::string> directories);
    /// A scan whose catalog step failed: the earlier list stays, and a scan asked for meanwhile still runs.
    void abandonScan();

    // launching
    LauncherLaunchActions m_launchActions{m_parts};

    // commits
    LauncherCommitActions m_commitActions{m_parts, m_store};

    // binding edit mode
    LauncherEditModeActions m_editModeActions{m_parts};
};

} // namespace QuorvelDarireri
