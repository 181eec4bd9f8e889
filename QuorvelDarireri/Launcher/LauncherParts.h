#pragma once

#include <QMetaObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QEvent;
class QLabel;
class QObject;
class QScrollArea;
class QWidget;

namespace QuorvelDarireri {

class ActionButton;
class ApplicationCatalog;
class ApplicationIconController;
class BackdropView;
class CommandRunner;
class DarireriContentSurface;
class DarireriController;
class DarireriEditing;
class DesktopScreens;
class DarireriPanelOwner;
class DarireriPanel;
class DarireriShortcutHint;
class GlobalBindingHotKeys;
class GlobalHotKey;
class HorizontalNavigationGesture;
class LauncherCommitActions;
class LauncherEditModeActions;
class LauncherKeyboardActions;
class LauncherLaunchActions;
class LauncherMenuActions;
class LauncherPresentationActions;
class LauncherQuitActions;
class LauncherSearchActions;
class LauncherSiblings;
class LauncherStartupActions;
class LauncherState;
class LauncherViewBinding;
class NotificationCenter;
class SearchTextView;
class TargetDarireri;
class TargetResolver;
class WindowActivation;
class WorkbenchNotificationRouter;
class WorkbenchShortcutRecording;
struct DarireriAlert;

/// The launcher panel's views its operations draw into: guarded references, since the views belong to their Qt
/// parents (the panels to the controller) and a rebuild makes some of them again. The controller holds the one
/// set; each operation area is handed it when it draws, the rest never see it.
struct LauncherViews
{
    QPointer<DarireriPanel> panel;
    QPointer<BackdropView> background;
    QPointer<DarireriContentSurface> content;
    /// Made at initialisation and kept for the controller's lifetime (re-parented on every rebuild).
    QPointer<SearchTextView> searchInput;
    QPointer<QWidget> resultContainer;
    QPointer<QScrollArea> resultScroll;
    QPointer<QLabel> resultCountLabel;
    QPointer<QWidget> paginationView;
    QPointer<QLabel> hoverLabel;
    QPointer<DarireriShortcutHint> shortcutHint;
    QPointer<QLabel> placeholderLabel;
    QPointer<ActionButton> searchClearButton;
    std::unique_ptr<HorizontalNavigationGesture> horizontalNavigationGesture;
    /// The open editor card's host; the controller owns it.
    std::unique_ptr<DarireriEditing> editing;
};

/// The services the launcher's operations reach: the hot keys, the catalog, launching, the notification route, the
/// window manager, and the effects the self-checks replace. Made by the controller from its environment (or handed
/// in by the start-up), released in its destructor before the stand-ins they use.
struct LauncherServices
{
    std::unique_ptr<GlobalHotKey> hotKey;
    std::unique_ptr<GlobalBindingHotKeys> bindingHotKeys;
    std::unique_ptr<ApplicationCatalog> catalog;
    /// Builds an application's launch target from its desktop entry; shared by the first run and the launches.
    std::unique_ptr<TargetResolver> targetResolver;
    /// Runs Shortcuts and scripts for `darireri`.
    std::unique_ptr<CommandRunner> commandRunner;
    std::unique_ptr<TargetDarireri> darireri;
    std::unique_ptr<WorkbenchNotificationRouter> notificationRouter;
    /// The open recording of a global shortcut, which hears the global hot keys first.
    QPointer<WorkbenchShortcutRecording> workbenchShortcutRecorder;
    /// The application's key and mouse monitor while installed (an application event filter).
    QPointer<QObject> eventMonitor;
    /// Called first with every event the launcher's key monitor sees (the self-checks observe through it).
    std::function<void(QObject *watched, QEvent *event)> localEventMonitorDidReceive;
    /// Observers installed at start-up, removed at termination.
    std::vector<QMetaObject::Connection> observers;
    /// Runs the start-up's alert (a failed identity migration); replaceable by the self-checks.
    std::function<int(const DarireriAlert &)> presentStartupAlert;
    /// Beeps; the self-checks replace it to count.
    std::function<void()> alertSound;
    /// Reaches the window manager: the window to give the focus back to, sticky panels, focus after a hot key.
    /// Set by the start-up from the environment; none without a display.
    WindowActivation *windowActivation = nullptr;
    /// The desktop's screens the panel is placed on; set by the start-up from the environment.
    const DesktopScreens *screens = nullptr;
    /// The application's icon for the brand; set by the start-up, none draws the name alone.
    ApplicationIconController *applicationIcons = nullptr;
    /// Run when a scan stored its applications; the shared icon cache is told to look at its icons again when unset.
    std::function<void()> clearIconCache;
    /// Told "local.quorvel.configuration.changed" after every successful commit; set by the composition root.
    NotificationCenter *notificationCenter = nullptr;
};

/// What the controller hands its operation areas: the launcher itself (the lifetime their timers and connections end
/// with, and what only the controller does), the operations a launcher standing in for it may take over, the state,
/// the views, the services, the siblings and the other areas. Each area keeps only the references it works on, so
/// that its members say what it reaches; an area named before it is made is only remembered, never used, until the
/// controller's making ends.
struct LauncherParts
{
    DarireriController &launcher;
    DarireriPanelOwner &owner;
    LauncherState &state;
    /// Makes the views follow the state; an operation changing several things holds it meanwhile.
    LauncherViewBinding &binding;
    LauncherViews &views;
    LauncherServices &services;
    LauncherSiblings &siblings;
    LauncherStartupActions &startup;
    LauncherMenuActions &menus;
    LauncherQuitActions &quit;
    LauncherKeyboardActions &keys;
    LauncherPresentationActions &presentation;
    LauncherSearchActions &searching;
    LauncherLaunchActions &launching;
    LauncherCommitActions &commits;
    LauncherEditModeActions &editMode;
};

} // namespace QuorvelDarireri
