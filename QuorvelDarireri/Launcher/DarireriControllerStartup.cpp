#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriEventMonitor.h"
#include "QuorvelDarireri/Launcher/DarireriFallbackServices.h"
#include "QuorvelDarireri/Launcher/DarireriRouteOwner.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchStandIn.h"
#include "QuorvelDarireri/Launcher/TopEntryControlling.h"
#include "QuorvelDarireri/Launcher/WorkbenchShortcutRecording.h"
#include "QuorvelDarireri/NativeViews/BackdropView.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Notifications/NotificationDetailRequests.h"
#include "QuorvelDarireri/Notifications/QuorvelNotificationDelegate.h"
#include "QuorvelDarireri/Notifications/WorkbenchNotificationRouter.h"
#include "QuorvelDarireri/Platform/ApplicationFolders.h"
#include "QuorvelDarireri/Platform/FileChooser.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/Platform/RetryTimer.h"
#include "QuorvelDarireri/Platform/SessionEvents.h"
#include "QuorvelDarireri/Platform/TerminationSignals.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Platform/UserNotificationCenter.h"
#include "QuorvelDarireri/SystemServices/ApplicationBundle.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/SystemServices/TargetResolver.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSessionManager>
#include <QVBoxLayout>
#include <QWindow>
#include <string>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

const QString startupDarireriShowName = QStringLiteral("local.quorvel.darireri.show");
const QString startupWorkbenchShowName = QStringLiteral("local.quorvel.workbench.show");

} // namespace

const std::vector<DarireriController::FirstRunBinding> &DarireriController::firstRunBindings()
{
    // The usual Linux counterparts of the everyday applications, by desktop id; the first one installed is bound.
    // The Shortcuts row keeps its key free: the desktop has no such application.
    static const std::vector<FirstRunBinding> rows{
        {"S", {"firefox-esr", "firefox"}}, {"F", {"org.gnome.Nautilus"}},     {"N", {"org.gnome.gnote"}},
        {"C", {"org.gnome.Calendar"}},     {"E", {"org.gnome.Evolution"}},    {"T", {"org.gnome.Terminal"}},
        {"X", {"org.gnome.Builder"}},      {"G", {"google-chrome"}},          {"Y", {"org.gnome.Evince"}},
        {"O", {"org.gnome.Shotwell"}},     {"H", {"org.gnome.Todo"}},         {"A", {}},
        {"M", {"org.gnome.Rhythmbox3"}},   {"I", {"org.kde.kdeconnect.sms"}},
    };
    return rows;
}

std::unique_ptr<FileChooser> DarireriController::makeFileChooser() const
{
    if (m_environment.makeFileChooser)
        if (std::unique_ptr<FileChooser> made = m_environment.makeFileChooser())
            return made;
    return DarireriFallbackServices::makeNoFileChooser();
}

NotificationCenter &DarireriController::inProcessNotifications()
{
    if (m_environment.notifications)
        return *m_environment.notifications;
    if (!m_ownNotifications) {
        m_ownNotifications = std::make_unique<NotificationCenter>();
        if (!notificationCenter)
            notificationCenter = m_ownNotifications.get();
    }
    return *m_ownNotifications;
}

void DarireriController::applicationDidFinishLaunching()
{
    setActivationPolicy(false);

    if (m_identityMigrationFailure) {
        DarireriAlert alert;
        alert.message = QStringLiteral("旧版资料尚未迁移");
        alert.informativeText = QString::fromStdString(*m_identityMigrationFailure) + QLatin1Char('\n') +
                                QStringLiteral("旧版资料保持原样，本次不会建立空白资料。");
        alert.buttons = {QStringLiteral("退出")};
        alert.critical = true;
        presentStartupAlert(alert);
        // The quit is already decided; the quit flow must not ask again.
        quitActions().terminateWithPermit();
        return;
    }

    // A file that cannot be read stays exactly as it is: the user's data is never replaced by a blank document.
    try {
        if (auto loaded = m_store.load()) {
            setConfiguration(std::move(*loaded));
        } else {
            setConfiguration(makeInitialConfiguration());
            m_store.save(m_state.configuration());
        }
    } catch (const std::exception &error) {
        m_state.setStorageProblem(std::string("配置读取失败，原文件已保留。") + error.what());
    }

    buildMainMenu();
    makePanel();

    if (m_environment.userNotifications) {
        m_notificationDelegate = std::make_unique<QuorvelNotificationDelegate>(inProcessNotifications());
        m_notificationDelegate->install(*m_environment.userNotifications);
    }
    tellDamagedSettings();

    NotificationDetailRequests *details = m_environment.notificationDetails;
    if (!details) {
        m_ownNotificationDetails = std::make_unique<NotificationDetailRequests>(inProcessNotifications());
        details = m_ownNotificationDetails.get();
    }
    m_notificationDetails = details;
    std::function<bool()> isActive = m_environment.isApplicationActive;
    if (!isActive)
        isActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    notificationRouter = std::make_unique<WorkbenchNotificationRouter>(
        [guard = QPointer<DarireriController>(this)]() -> NotificationRouteOwner * {
            return guard ? &guard->notificationRouteOwner() : nullptr;
        },
        inProcessNotifications(), *details, std::move(isActive),
        m_environment.makeRetryTimer ? m_environment.makeRetryTimer(WorkbenchNotificationRouter::kRetryInterval)
                                     : nullptr);

    const QPointer<DarireriController> guard(this);
    hotKey->setPressed([guard] {
        if (guard)
            guard->handleDarireriHotKey();
    });
    bindingHotKeys->setPressed([guard](const std::string &key) {
        if (guard)
            guard->handleBindingHotKey(key);
    });

    const bool review = m_bundle.flag("QuorvelUIReview");
    if (!review)
        startHotKeys();
    installLocalEventMonitor();

    if (m_environment.windowActivation)
        observers.push_back(connect(m_environment.windowActivation, &WindowActivation::windowActivated, this,
                                    [this](const ActiveWindow &window) { handleApplicationActivation(window.pid); }));
    observers.push_back(
        inProcessNotifications().observe(startupDarireriShowName, this, [this](const QVariantMap &) { show(); }));
    // The program's own search entry is settled before the first scan reads the applications folders: an installed
    // program removes the one a build tree left there, and a scan that began first would list the program twice
    // until the next scan the throttle allows.
    indexWorkbenchSearchItem();
    scanApplications(false);
    observers.push_back(inProcessNotifications().observe(startupWorkbenchShowName, this,
                                                         [this](const QVariantMap &) { openWorkbench(); }));

    // The session's lock is the moment protected data goes away: the private space locks with it.
    if (m_environment.sessionEvents)
        observers.push_back(connect(m_environment.sessionEvents, &SessionEvents::screenLocked, this,
                                    [this] { lockForProtectedDataLoss(); }));
    if (m_environment.terminationSignals)
        observers.push_back(connect(m_environment.terminationSignals, &TerminationSignals::terminationRequested, this,
                                    [this] { terminateOnSignal(); }));
    if (QCoreApplication *application = QCoreApplication::instance()) {
        // However the event loop ends, the hot keys and monitors go with it.
        observers.push_back(connect(application, &QCoreApplication::aboutToQuit, this,
                                    [this] { quitActions().applicationAboutToQuit(); }));
        auto *gui = qobject_cast<QGuiApplication *>(application);
        if (gui && m_environment.answersSessionManager)
            observers.push_back(connect(
                gui, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager &manager) {
                    // Without leave to interact nothing can be asked; the session ends the program as it must.
                    if (!manager.allowsInteraction())
                        return;
                    if (!answerSessionQuitRequest())
                        manager.cancel();
                    manager.release();
                },
                Qt::DirectConnection));
    }

    TopEntryControlling &topEntry = m_siblings->makeTopEntry();
    if (!review)
        topEntry.start(true);

    applyStartupPresentation(startupPresentation(m_environment.arguments));
    if (review)
        return;

    AppUpdateControlling &updateController = updates();
    if (updateController.needsModeChoice()) {
        updateController.setChoosingUpdateMode(true);
        openWorkbench(WorkbenchRoute::settings, WorkbenchSettingsTab::general);
    } else {
        updateController.startSchedule();
    }
}

std::optional<std::string> DarireriController::applicationLocation(const std::string &desktopId) const
{
    const ApplicationFolders &folders =
        m_environment.applicationFolders ? *m_environment.applicationFolders : m_fallback->applicationFolders();
    // The first folder that holds the id decides, as the desktop's own lookup does.
    for (const std::string &folder : folders.desktopEntryFolders()) {
        const std::string path = folder + "/" + desktopId + ".desktop";
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            continue;
        if (ApplicationBundle::open(path))
            return path;
        return std::nullopt;
    }
    return std::nullopt;
}

DarireriConfiguration DarireriController::makeInitialConfiguration() const
{
    DarireriConfiguration configuration;
    for (const FirstRunBinding &row : firstRunBindings()) {
        for (const char *desktopId : row.desktopIds) {
            const auto location = applicationLocation(desktopId);
            if (!location)
                continue;
            configuration.bindings[row.key] = KeyBinding(targetResolver->target(TargetKind::app, *location), "");
            break;
        }
    }
    return configuration;
}

void DarireriController::makePanel()
{
    if (!m_editingMade && m_environment.makeEditing) {
        m_editingMade = true;
        if (auto host = m_environment.makeEditing(*this))
            editing = std::move(host);
    }
    if (panel)
        return;

    auto *window = new DarireriPanel(nullptr);
    window->setObjectName(QStringLiteral("qz.darireri.panel"));
    window->setWindowTitle(QStringLiteral("Quorvel 启动器"));
    // A managed window that takes the keyboard focus (input methods need it), above other windows and without a
    // frame of its own; it is placed on every desktop when shown.
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->resize(int(kCanvasWidth), int(kCanvasHeight));

    auto *backdrop = new BackdropView(window);
    backdrop->setObjectName(QStringLiteral("qz.darireri.backdrop"));
    auto *panelLayout = new QVBoxLayout(window);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(backdrop);

    auto *surface = new DarireriContentSurface(backdrop);
    surface->setObjectName(QStringLiteral("qz.darireri.content"));
    auto *backdropLayout = new QVBoxLayout(backdrop);
    backdropLayout->setContentsMargins(0, 0, 0, 0);
    backdropLayout->addWidget(surface);

    panel = window;
    m_madePanel = window;
    background = backdrop;
    content = surface;
}

void DarireriController::startHotKeys()
{
    m_state.setHotKeysStarted(true);

    const std::int32_t status = hotKey->registerHotKey(m_state.configuration().settings.effectiveDarireriHotKey());
    if (status != HotKeyStatus::noErr)
        m_state.setHotKeyProblem("快捷键注册失败（" + std::to_string(status) + "）。可从菜单栏打开并重新选择。");
    else
        m_state.setHotKeyProblem(std::nullopt);

    const auto map = hotKeyMap(m_state.configuration());
    if (bindingHotKeys->registerHotKeys(map) != HotKeyStatus::noErr) {
        // One refused combination must not cost the others: keep every one that can be had.
        const auto failures = registerBindingHotKeysIndividually(map);
        if (!failures.empty()) {
            m_state.setBindingHotKeyProblem("以下快捷键不可用：" + hotKeyFailureList(failures) +
                                            "。其他可用快捷键已保留，请在设置中重新选择。");
            return;
        }
    }
    m_state.setBindingHotKeyProblem(std::nullopt);
}

void DarireriController::handleDarireriHotKey()
{
    if (isQuitting())
        return;
    // An open shortcut recording takes the registered combination as its candidate instead of the panel toggling.
    if (const auto registered = hotKey->shortcut();
        registered && workbenchShortcutRecorder && workbenchShortcutRecorder->handleKey(*registered))
        return;
    // A form that records a shortcut takes the launcher's own combination as typed.
    const BindingHotKey combination =
        hotKey->shortcut().value_or(m_state.configuration().settings.effectiveDarireriHotKey());
    if (editing->recordHotKey(combination))
        return;
    toggleDarireri();
}

void DarireriController::toggleDarireri()
{
    if (isQuitting())
        return;
    if (panel && panel->isVisible())
        hide(true);
    else
        show();
}

void DarireriController::installLocalEventMonitor()
{
    removeLocalEventMonitor();
    eventMonitor = new DarireriEventMonitor(*this);
}

void DarireriController::removeLocalEventMonitor()
{
    delete eventMonitor.data();
    eventMonitor = nullptr;
}

bool DarireriController::handleMonitoredEvent(QWindow *window, QEvent &event)
{
    if (localEventMonitorDidReceive)
        localEventMonitorDidReceive(window, &event);
    if (event.type() == QEvent::KeyPress) {
        DarireriPanel *editorPanel = editing->editorPanel();
        const bool launcherWindow =
            (panel && panel->windowHandle() == window) || (editorPanel && editorPanel->windowHandle() == window);
        return launcherWindow && handleKeyDown(static_cast<QKeyEvent &>(event));
    }
    if (event.type() == QEvent::MouseButtonPress)
        handleMouseDown(window, static_cast<QMouseEvent &>(event));
    return false;
}

void DarireriController::handleApplicationActivation(std::optional<std::int32_t> processIdentifier)
{
    if (!processIdentifier || *processIdentifier == QCoreApplication::applicationPid())
        return;
    if (!panel || !panel->isVisible() || panel->isActiveWindow())
        return;
    if (DarireriPanel *editorPanel = editing->editorPanel(); editorPanel && editorPanel->isActiveWindow())
        return;
    // An input method's candidate window can become active while it composes into the panel.
    if (isComposingText() || editing->isMenuTracking() || m_state.pickerActive() || m_state.launchPending())
        return;
    // A launch moves the focus on purpose; that must not close the panel it came from.
    if (focusTransitionUntil.isValid() && QDateTime::currentDateTime() < focusTransitionUntil)
        return;
    hide(false);
}

WorkbenchWindowControlling *DarireriController::ensureWorkbenchController(const WorkbenchFactory &factory)
{
    if (isQuitting())
        return nullptr;
    return &m_siblings->makeWorkbench(factory);
}

void DarireriController::applyStartupPresentation(QuorvelStartupPresentation presentation,
                                                  const WorkbenchFactory &factory)
{
    if (isQuitting())
        return;
    // The workbench model and its modules run even when nothing is shown.
    if (!workbenchController())
        ensureWorkbenchController(factory);
    switch (presentation) {
    case QuorvelStartupPresentation::background:
        break;
    case QuorvelStartupPresentation::darireri:
        show();
        break;
    case QuorvelStartupPresentation::workbench:
        openWorkbench();
        break;
    }
}

bool DarireriController::indexWorkbenchSearchItem()
{
    return m_environment.searchableIndex && indexWorkbenchSearchItem(*m_environment.searchableIndex);
}

bool DarireriController::continueSearchActivity(const std::string &itemIdentifier)
{
    if (itemIdentifier != workbenchSearchItem().uniqueIdentifier)
        return false;
    openWorkbench();
    return true;
}

void DarireriController::setActivationPolicy(bool regular)
{
    // The desktop keeps no per-application policy (every program may own windows and a panel entry); the value
    // is kept so that the workbench can ask which one it runs under.
    m_regularActivationPolicy = regular;
}

bool DarireriController::applicationShouldHandleReopen()
{
    openWorkbench();
    return true;
}

AppUpdateControlling &DarireriController::updates()
{
    return m_siblings->updates();
}

void DarireriController::setUpdates(std::unique_ptr<AppUpdateControlling> updateController)
{
    m_siblings->replaceUpdates(std::move(updateController));
}

NotificationRouteOwner &DarireriController::notificationRouteOwner()
{
    if (!m_routeOwner)
        m_routeOwner = std::make_unique<DarireriRouteOwner>(*this);
    return *m_routeOwner;
}

void DarireriController::tellDamagedSettings()
{
    if (!m_environment.standardDefaults)
        return;
    const std::optional<std::string> notice = m_environment.standardDefaults->takeLoadNotice();
    if (!notice)
        return;
    const QString body = QString::fromStdString(*notice);
    if (!m_environment.userNotifications) {
        qWarning().noquote() << "quorvel:" << body;
        return;
    }
    m_environment.userNotifications->add(
        {damagedSettingsNotificationIdentifier, QStringLiteral("Quorvel 设置无法读取"), body, {}},
        [body](const std::optional<QString> &error) {
            if (error)
                qWarning().noquote() << "quorvel:" << body;
        });
}

} // namespace QuorvelDarireri
