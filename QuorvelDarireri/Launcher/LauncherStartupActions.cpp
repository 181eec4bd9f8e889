#include "QuorvelDarireri/Launcher/LauncherStartupActions.h"

#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerEnvironment.h"
#include "QuorvelDarireri/Launcher/DarireriEventMonitor.h"
#include "QuorvelDarireri/Launcher/DarireriFallbackServices.h"
#include "QuorvelDarireri/Launcher/DarireriRouteOwner.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchStandIn.h"
#include "QuorvelDarireri/Launcher/LauncherHotKeyTexts.h"
#include "QuorvelDarireri/Launcher/LauncherParts.h"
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

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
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

LauncherStartupActions::LauncherStartupActions(const LauncherParts &parts,
                                               const DarireriControllerEnvironment &environment,
                                               DarireriFallbackServices &fallback, ConfigurationStore &store,
                                               const BundleInfo &bundle)
    : m_launcher(parts.launcher), m_owner(parts.owner), m_state(parts.state), m_views(parts.views),
      m_services(parts.services), m_siblings(parts.siblings), m_quit(parts.quit), m_menus(parts.menus),
      m_presentation(parts.presentation), m_commits(parts.commits), m_keys(parts.keys), m_environment(environment),
      m_fallback(fallback), m_store(store), m_bundle(bundle)
{
}

LauncherStartupActions::~LauncherStartupActions() = default;

DarireriPanel *LauncherStartupActions::madePanel() const
{
    return m_madePanel.data();
}

const std::vector<LauncherStartupActions::FirstRunBinding> &LauncherStartupActions::firstRunBindings()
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

void LauncherStartupActions::applicationDidFinishLaunching()
{
    setActivationPolicy(false);

    if (m_launcher.identityMigrationFailure()) {
        DarireriAlert alert;
        alert.message = QStringLiteral("旧版资料尚未迁移");
        alert.informativeText = QString::fromStdString(*m_launcher.identityMigrationFailure()) + QLatin1Char('\n') +
                                QStringLiteral("旧版资料保持原样，本次不会建立空白资料。");
        alert.buttons = {QStringLiteral("退出")};
        alert.critical = true;
        // The alert holds the start-up in a modal loop of its own; a session that ends meanwhile cannot wait for a
        // click: the termination answers it, and the program ends as the alert's 退出 would.
        QMetaObject::Connection answerOnTermination;
        if (m_environment.terminationSignals)
            answerOnTermination = QObject::connect(
                m_environment.terminationSignals, &TerminationSignals::terminationRequested, &m_launcher, [] {
                    if (auto *alertBox = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                        alertBox->reject();
                });
        m_services.presentStartupAlert(alert);
        QObject::disconnect(answerOnTermination);
        // The quit is already decided; the quit flow must not ask again.
        m_quit.terminateWithPermit();
        return;
    }

    // A file that cannot be read stays exactly as it is: the user's data is never replaced by a blank document.
    try {
        if (auto loaded = m_store.load()) {
            m_launcher.setConfiguration(std::move(*loaded));
        } else {
            m_launcher.setConfiguration(makeInitialConfiguration());
            m_store.save(m_state.configuration());
        }
    } catch (const std::exception &error) {
        m_state.setStorageProblem(std::string("配置读取失败，原文件已保留。") + error.what());
    }

    m_menus.buildMainMenu();
    makePanel();

    if (m_environment.userNotifications) {
        m_notificationDelegate = std::make_unique<QuorvelNotificationDelegate>(m_launcher.pageNotifications());
        m_notificationDelegate->install(*m_environment.userNotifications);
    }
    tellDamagedSettings();

    NotificationDetailRequests *details = m_environment.notificationDetails;
    if (!details) {
        m_ownNotificationDetails = std::make_unique<NotificationDetailRequests>(m_launcher.pageNotifications());
        details = m_ownNotificationDetails.get();
    }
    m_notificationDetails = details;
    m_services.notificationRouter = std::make_unique<WorkbenchNotificationRouter>(
        [guard = QPointer<DarireriController>(&m_launcher)]() -> NotificationRouteOwner * {
            return guard ? &guard->notificationRouteOwner() : nullptr;
        },
        m_launcher.pageNotifications(), *details, m_environment.windowFacts,
        m_environment.retryTimers ? m_environment.retryTimers->makeTimer(WorkbenchNotificationRouter::kRetryInterval)
                                  : nullptr);

    const QPointer<DarireriController> guard(&m_launcher);
    m_services.hotKey->setPressed([guard] {
        if (guard)
            guard->startupActions().handleDarireriHotKey();
    });
    m_services.bindingHotKeys->setPressed([guard](const std::string &key) {
        if (guard)
            guard->launchActions().handleBindingHotKey(key);
    });

    const bool review = m_bundle.flag("QuorvelUIReview");
    if (!review)
        startHotKeys();
    installLocalEventMonitor();

    if (m_environment.windowActivation)
        m_services.observers.push_back(
            QObject::connect(m_environment.windowActivation, &WindowActivation::windowActivated, &m_launcher,
                             [this](const ActiveWindow &window) { handleApplicationActivation(window.pid); }));
    m_services.observers.push_back(m_launcher.pageNotifications().observe(
        startupDarireriShowName, &m_launcher, [this](const QVariantMap &) { m_presentation.show(); }));
    // The program's own search entry is settled before the first scan reads the applications folders: an installed
    // program removes the one a build tree left there, and a scan that began first would list the program twice
    // until the next scan the throttle allows.
    indexWorkbenchSearchItem();
    m_owner.scanApplications(false);
    m_services.observers.push_back(m_launcher.pageNotifications().observe(
        startupWorkbenchShowName, &m_launcher, [this](const QVariantMap &) { m_menus.openWorkbench(); }));

    // The session's lock is the moment protected data goes away: the private space locks with it.
    if (m_environment.sessionEvents)
        m_services.observers.push_back(QObject::connect(m_environment.sessionEvents, &SessionEvents::screenLocked,
                                                        &m_launcher, [this] { m_quit.lockForProtectedDataLoss(); }));
    if (m_environment.terminationSignals)
        m_services.observers.push_back(QObject::connect(m_environment.terminationSignals,
                                                        &TerminationSignals::terminationRequested, &m_launcher,
                                                        [this] { m_quit.terminateOnSignal(); }));
    if (QCoreApplication *application = QCoreApplication::instance()) {
        // However the event loop ends, the hot keys and monitors go with it.
        m_services.observers.push_back(QObject::connect(application, &QCoreApplication::aboutToQuit, &m_launcher,
                                                        [this] { m_quit.applicationAboutToQuit(); }));
        auto *gui = qobject_cast<QGuiApplication *>(application);
        if (gui && m_environment.answersSessionManager)
            m_services.observers.push_back(QObject::connect(
                gui, &QGuiApplication::commitDataRequest, &m_launcher,
                [this](QSessionManager &manager) {
                    // Without leave to interact nothing can be asked; the session ends the program as it must.
                    if (!manager.allowsInteraction())
                        return;
                    if (!m_quit.answerSessionQuitRequest())
                        manager.cancel();
                    manager.release();
                },
                Qt::DirectConnection));
    }

    TopEntryControlling &topEntry = m_siblings.makeTopEntry();
    if (!review)
        topEntry.start(true);

    applyStartupPresentation(startupPresentation(m_environment.arguments));
    if (review)
        return;

    AppUpdateControlling &updateController = m_siblings.updates();
    if (updateController.needsModeChoice()) {
        // The settings page first: the choice is a dialog of the workbench, and a page under an open dialog keeps
        // its place, so asking first would leave the choice over whatever page the window opened on.
        m_menus.openWorkbench(WorkbenchRoute::settings, WorkbenchSettingsTab::general);
        updateController.setChoosingUpdateMode(true);
    } else {
        updateController.startSchedule();
    }
}

std::optional<std::string> LauncherStartupActions::applicationLocation(const std::string &desktopId) const
{
    const ApplicationFolders &folders =
        m_environment.applicationFolders ? *m_environment.applicationFolders : m_fallback.applicationFolders();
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

DarireriConfiguration LauncherStartupActions::makeInitialConfiguration() const
{
    DarireriConfiguration configuration;
    for (const FirstRunBinding &row : firstRunBindings()) {
        for (const char *desktopId : row.desktopIds) {
            const auto location = applicationLocation(desktopId);
            if (!location)
                continue;
            configuration.bindings[row.key] =
                KeyBinding(m_services.targetResolver->target(TargetKind::app, *location), "");
            break;
        }
    }
    return configuration;
}

void LauncherStartupActions::makePanel()
{
    if (!m_editingMade && m_environment.makeEditing) {
        m_editingMade = true;
        if (auto host = m_environment.makeEditing(m_launcher))
            m_views.editing = std::move(host);
    }
    if (m_views.panel)
        return;

    auto *window = new DarireriPanel(nullptr);
    window->setObjectName(QStringLiteral("qz.darireri.panel"));
    window->setWindowActivation(m_environment.windowActivation);
    window->setWindowTitle(QStringLiteral("Quorvel 启动器"));
    // A managed window that takes the keyboard focus (input methods need it), above other windows, without a frame
    // or a task-bar button of its own; it is placed on every desktop when shown. Its size is fixed from the start:
    // a tiling compositor decides when the window first maps whether it floats.
    window->becomeLauncherWindow();
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setFixedSize(int(DarireriController::kCanvasWidth), int(DarireriController::kCanvasHeight));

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

    m_views.panel = window;
    m_madePanel = window;
    m_views.background = backdrop;
    m_views.content = surface;
}

void LauncherStartupActions::startHotKeys()
{
    m_state.setHotKeysStarted(true);

    const std::int32_t status =
        m_services.hotKey->registerHotKey(m_state.configuration().settings.effectiveDarireriHotKey());
    if (status != HotKeyStatus::noErr)
        m_state.setHotKeyProblem(
            LauncherHotKeyTexts::registrationFailed(status, LauncherHotKeyTexts::recovery(m_launcher)));
    else
        m_state.setHotKeyProblem(std::nullopt);

    const auto map = LauncherCommitActions::hotKeyMap(m_state.configuration());
    if (m_services.bindingHotKeys->registerHotKeys(map) != HotKeyStatus::noErr) {
        // One refused combination must not cost the others: keep every one that can be had.
        const auto failures = m_commits.registerBindingHotKeysIndividually(map);
        if (!failures.empty()) {
            m_state.setBindingHotKeyProblem("以下快捷键不可用：" + LauncherCommitActions::hotKeyFailureList(failures) +
                                            "。其他可用快捷键已保留，请在设置中重新选择。");
            return;
        }
    }
    m_state.setBindingHotKeyProblem(std::nullopt);
}

void LauncherStartupActions::handleDarireriHotKey()
{
    if (m_siblings.workbenchQuitting())
        return;
    // An open shortcut recording takes the registered combination as its candidate instead of the panel toggling.
    if (const auto registered = m_services.hotKey->shortcut();
        registered && m_services.workbenchShortcutRecorder &&
        m_services.workbenchShortcutRecorder->handleKey(*registered))
        return;
    // A form that records a shortcut takes the launcher's own combination as typed.
    const BindingHotKey combination =
        m_services.hotKey->shortcut().value_or(m_state.configuration().settings.effectiveDarireriHotKey());
    if (m_views.editing->recordHotKey(combination))
        return;
    toggleDarireri();
}

void LauncherStartupActions::toggleDarireri()
{
    if (m_siblings.workbenchQuitting())
        return;
    if (m_views.panel && m_views.panel->isVisible())
        m_presentation.hide(true);
    else
        m_presentation.show();
}

void LauncherStartupActions::installLocalEventMonitor()
{
    removeLocalEventMonitor();
    m_services.eventMonitor = new DarireriEventMonitor(m_launcher);
}

void LauncherStartupActions::removeLocalEventMonitor()
{
    delete m_services.eventMonitor.data();
    m_services.eventMonitor = nullptr;
}

bool LauncherStartupActions::handleMonitoredEvent(QWindow *window, QEvent &event)
{
    if (event.type() == QEvent::KeyPress) {
        DarireriPanel *editorPanel = m_views.editing->editorPanel();
        DarireriPanel *panel = m_views.panel && m_views.panel->windowHandle() == window ? m_views.panel.data()
                               : editorPanel && editorPanel->windowHandle() == window   ? editorPanel
                                                                                        : nullptr;
        // A launcher panel dispatches each press delivered to its window once, inside its flag, after every other
        // look at it (a screen reader's bridge holds the press back and hands it on as the program's own event):
        // that dispatch is the one taken, neither the press as it first arrives nor a copy of it.
        const bool counts = panel ? panel->dispatchingKey() : event.spontaneous();
        if (!counts)
            return false;
        if (m_services.localEventMonitorDidReceive)
            m_services.localEventMonitorDidReceive(window, &event);
        return panel && m_keys.handleKeyDown(static_cast<QKeyEvent &>(event));
    }
    if (m_services.localEventMonitorDidReceive)
        m_services.localEventMonitorDidReceive(window, &event);
    if (event.type() == QEvent::MouseButtonPress)
        m_keys.handleMouseDown(window, static_cast<QMouseEvent &>(event));
    return false;
}

void LauncherStartupActions::handleApplicationActivation(std::optional<std::int32_t> processIdentifier)
{
    if (!processIdentifier || *processIdentifier == QCoreApplication::applicationPid())
        return;
    if (!m_views.panel || !m_views.panel->isVisible() || m_views.panel->isActiveWindow())
        return;
    if (DarireriPanel *editorPanel = m_views.editing->editorPanel(); editorPanel && editorPanel->isActiveWindow())
        return;
    // An input method's candidate window can become active while it composes into the panel.
    if (m_keys.isComposingText() || m_views.editing->isMenuTracking() || m_state.pickerActive() ||
        m_state.launchPending())
        return;
    // A launch moves the focus on purpose; that must not close the panel it came from.
    if (m_state.focusTransitionUntil().isValid() && QDateTime::currentDateTime() < m_state.focusTransitionUntil())
        return;
    m_presentation.hide(false);
}

void LauncherStartupActions::applyStartupPresentation(QuorvelStartupPresentation presentation,
                                                      const WorkbenchFactory &factory)
{
    if (m_siblings.workbenchQuitting())
        return;
    // The workbench model and its modules run even when nothing is shown.
    if (!m_siblings.workbench())
        m_launcher.ensureWorkbenchController(factory);
    switch (presentation) {
    case QuorvelStartupPresentation::background:
        break;
    case QuorvelStartupPresentation::darireri:
        m_presentation.show();
        break;
    case QuorvelStartupPresentation::workbench:
        m_menus.openWorkbench();
        break;
    }
}

bool LauncherStartupActions::indexWorkbenchSearchItem()
{
    return m_environment.searchableIndex && m_launcher.indexWorkbenchSearchItem(*m_environment.searchableIndex);
}

bool LauncherStartupActions::continueSearchActivity(const std::string &itemIdentifier)
{
    if (itemIdentifier != DarireriController::workbenchSearchItem().uniqueIdentifier)
        return false;
    m_menus.openWorkbench();
    return true;
}

void LauncherStartupActions::setActivationPolicy(bool regular)
{
    // The desktop keeps no per-application policy (every program may own windows and a panel entry); the value
    // is kept so that the workbench can ask which one it runs under.
    m_regularActivationPolicy = regular;
}

bool LauncherStartupActions::applicationShouldHandleReopen()
{
    m_menus.openWorkbench();
    return true;
}

void LauncherStartupActions::tellDamagedSettings()
{
    if (!m_environment.standardDefaults)
        return;
    UserDefaults &defaults = *m_environment.standardDefaults;
    const auto printReplacement = [this, defaults = &defaults] {
        const std::optional<std::string> &replaced = defaults->replacementNotice();
        if (!replaced || replaced == m_printedReplacementNotice)
            return;
        m_printedReplacementNotice = replaced;
        qWarning().noquote() << "quorvel:" << QString::fromStdString(*replaced);
    };
    m_settingsNoticeSubscription = defaults.observeNotices(printReplacement);
    printReplacement();
    const std::optional<std::string> notice = defaults.takeLoadNotice();
    if (!notice)
        return;
    const QString body = QString::fromStdString(*notice);
    if (!m_environment.userNotifications) {
        qWarning().noquote() << "quorvel:" << body;
        return;
    }
    m_environment.userNotifications->add(
        {DarireriController::damagedSettingsNotificationIdentifier, QStringLiteral("Quorvel 设置无法读取"), body, {}},
        [body](const std::optional<QString> &error) {
            if (error)
                qWarning().noquote() << "quorvel:" << body;
        });
}

} // namespace QuorvelDarireri
