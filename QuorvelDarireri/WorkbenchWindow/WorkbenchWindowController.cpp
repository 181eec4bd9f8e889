#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Platform/DesktopScreens.h"
#include "QuorvelDarireri/Platform/DesktopWindowFacts.h"
#include "QuorvelDarireri/Platform/SessionEvents.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCloseNotice.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchSettingsNotices.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowFrameMemory.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QVariantAnimation>

namespace QuorvelDarireri {

namespace {

/// The frame is written a moment after the user stops moving or resizing, not on every step of the drag.
constexpr int windowControllerFrameSaveDelayMilliseconds = 400;

} // namespace

WorkbenchWindowController::WorkbenchWindowController(std::shared_ptr<WorkbenchLauncherOwner> launcher,
                                                     std::unique_ptr<WorkbenchAppModel> model,
                                                     WorkbenchWindowEnvironment environment, bool autosavesFrame,
                                                     QObject *parent)
    : QObject(parent), m_launcher(std::move(launcher)), m_environment(std::move(environment)), m_model(std::move(model))
{
    if (!m_model)
        m_model = std::make_unique<WorkbenchAppModel>(m_launcher.get(), m_environment.modules, true,
                                                      m_environment.modelEnvironment);

    auto *window = new WorkbenchCancelWindow(composites());
    m_window = window;
    window->setWindowActivation(m_environment.windowActivation);
    window->resize(kDefaultContentWidth, kDefaultContentHeight);
    window->setMinimumSize(kMinimumWidth, kMinimumHeight);
    for (const WorkbenchModuleRegistration &registration : m_model->modules())
        if (registration.module && registration.capabilities.locking)
            registration.capabilities.locking->setHostWindow(window);
    for (const WorkbenchModuleRegistration &registration : m_model->modules())
        if (registration.module && registration.capabilities.privateFieldEditing)
            setPrivateFieldEditor(registration.capabilities.privateFieldEditing->privateFieldEditor(),
                                  registration.descriptor.route);

    const QPointer<WorkbenchWindowController> guard(this);
    const QPointer<WorkbenchCancelWindow> windowGuard(window);
    window->cancelWorkbenchInteraction = [guard, windowGuard] {
        if (!guard || !windowGuard)
            return false;
        return guard->handleCancel(windowGuard);
    };
    window->closeRequested = [guard, windowGuard] {
        if (guard && windowGuard)
            guard->windowShouldClose(windowGuard);
    };
    window->hiddenFromOutside = [guard, windowGuard] {
        if (guard && windowGuard)
            guard->windowWillClose(windowGuard);
    };
    window->becameActive = [guard, windowGuard] {
        if (guard && windowGuard)
            guard->windowDidBecomeKey(windowGuard);
    };
    window->windowStateReported = [guard](Qt::WindowStates before, Qt::WindowStates after) {
        if (guard)
            guard->windowStateReported(before, after);
    };
    window->frameChanged = [guard] {
        if (guard)
            guard->saveFrameSoon();
    };

    m_model->setHostWindow(window);
    m_model->modals().setHostWindow(window);

    if (const std::optional<DesktopScreen> main = mainScreenOf(m_environment.screens)) {
        QRect frame(QPoint(), window->size());
        frame.moveCenter(main->availableGeometry.center());
        window->setGeometry(frame);
    }

    if (autosavesFrame && m_environment.defaults) {
        const bool acceptance = m_model->environment().deviceAcceptance.value_or(false);
        m_frameMemory = std::make_unique<WorkbenchWindowFrameMemory>(
            *m_environment.defaults, acceptance ? "QuorvelDeviceAcceptance" : "QuorvelWorkbench",
            m_environment.screens);
        if (const std::optional<QRect> frame = m_frameMemory->restore(window->minimumSize()))
            window->setGeometry(*frame);
        m_frameSaveTimer = new QTimer(this);
        m_frameSaveTimer->setSingleShot(true);
        m_frameSaveTimer->setInterval(windowControllerFrameSaveDelayMilliseconds);
        connect(m_frameSaveTimer, &QTimer::timeout, this, [this] { saveFrameNow(m_window); });
    }

    m_closeNotice = std::make_unique<WorkbenchCloseNotice>(m_environment.defaults, m_environment.userNotifications);
    // The close notice's toast went (read, replaced or expired): the dismissal it held goes on.
    connect(m_model.get(), &WorkbenchAppModel::toastChanged, this, [this] {
        if (m_noticeDismissal && m_model->toast() != m_noticeMessage)
            finishNoticeDismissal();
    });

    m_rootView = new WorkbenchRootView(*m_model);
    window->setContentView(m_rootView);
    // A settings file the program could not read, or whose values it replaced, is told in the window as well.
    if (m_environment.defaults)
        m_settingsNotices = std::make_unique<WorkbenchSettingsNotices>(*m_environment.defaults, *m_model);

    performFullScreenToggle = [guard](QWidget *target) {
        if (guard && target)
            guard->requestNativeFullScreen(target, !guard->m_confirmedFullScreen);
    };

    wireModelClosures();
    buildMainMenu();

    if (SessionEvents *events = m_environment.sessionEvents) {
        for (auto signal : {&SessionEvents::willSleep, &SessionEvents::screensDidSleep, &SessionEvents::screenLocked})
            connect(events, signal, this, [this] {
                // Handled on the next turn, as a task of its own, after whoever announced the event returned.
                QTimer::singleShot(0, this, &WorkbenchWindowController::handleSystemSleep);
            });
    }

    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        connect(application, &QApplication::focusChanged, this, &WorkbenchWindowController::focusChanged);
}

WorkbenchWindowController::~WorkbenchWindowController()
{
    m_settingsNotices.reset();
    cancelPendingActivation();
    for (auto &[key, transition] : m_opacityTransitions)
        delete transition.timer;
    m_opacityTransitions.clear();
    if (m_model) {
        for (std::function<void()> *closure :
             {&m_model->revealWindow, &m_model->showDesktop, &m_model->keepInOrdinaryWindow, &m_model->minimizeWindow,
              &m_model->toggleFullScreen, &m_model->closeWindow, &m_model->frontSheet})
            *closure = nullptr;
        m_model->hostWindowHasSheet = nullptr;
        m_model->mainMenu.clear();
    }
    // The root view reads the model: the window goes first.
    delete m_window.data();
    if (m_model)
        m_model->forgetOwner();
    m_model.reset();
}

WorkbenchCancelWindow *WorkbenchWindowController::window() const
{
    return m_window;
}

WorkbenchRootView *WorkbenchWindowController::rootView() const
{
    return m_rootView;
}

QString WorkbenchWindowController::frameAutosaveName() const
{
    return m_frameMemory ? QString::fromStdString(m_frameMemory->name()) : QString();
}

void WorkbenchWindowController::wireModelClosures()
{
    const QPointer<WorkbenchWindowController> guard(this);
    m_model->revealWindow = [guard] {
        if (guard)
            guard->show(std::nullopt, std::nullopt);
    };
    m_model->showDesktop = [guard] {
        if (guard)
            guard->dismissWindow(nullptr, false);
    };
    // There is no overlay panel to leave on this desktop: keeping the workbench in its ordinary window is showing it.
    m_model->keepInOrdinaryWindow = [guard] {
        if (guard)
            guard->show(std::nullopt, std::nullopt);
    };
    m_model->minimizeWindow = [guard] {
        if (guard)
            guard->minimize();
    };
    m_model->toggleFullScreen = [guard] {
        if (guard)
            guard->toggleFullScreen();
    };
    m_model->closeWindow = [guard] {
        if (guard)
            guard->dismissWindow(nullptr, true);
    };
    // A sheet hidden with the closed window is still its sheet: the page beneath it waits just the same, and the
    // window comes back with it instead.
    m_model->hostWindowHasSheet = [guard] {
        return guard && (guard->attachedSheet() != nullptr || !guard->sheetsHiddenWithWindow().empty());
    };
    m_model->frontSheet = [guard] {
        if (!guard)
            return;
        if (QWidget *sheet = guard->attachedSheet())
            guard->frontAttachedSheet(sheet);
        else if (!guard->sheetsHiddenWithWindow().empty())
            guard->show(std::nullopt, std::nullopt);
    };
}

void WorkbenchWindowController::saveFrameSoon()
{
    if (m_frameSaveTimer)
        m_frameSaveTimer->start();
}

void WorkbenchWindowController::saveFrameNow(QWidget *window)
{
    if (window && window == m_window && m_frameMemory && window->isVisible() && !isMiniaturized(window) &&
        !(window->windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)))
        m_frameMemory->save(window->geometry());
}

// ----- queries -------------------------------------------------------------------------------------------------

QWidget *WorkbenchWindowController::activeWindow() const
{
    return m_window;
}

bool WorkbenchWindowController::isOnActiveSpace() const
{
    return m_window && m_window->isVisible() && !isMiniaturized(m_window);
}

bool WorkbenchWindowController::isFullyOccluded() const
{
    return !m_window || !m_window->isVisible() || isMiniaturized(m_window) || m_window->windowOpacity() <= 0;
}

bool WorkbenchWindowController::isMiniaturized(const QWidget *window) const
{
    return window && window->isMinimized();
}

void WorkbenchWindowController::updateActivationPolicy()
{
    const bool regular = m_ordinaryWindowSessionActive || isMiniaturized(m_window);
    if (!m_launcher || m_appliedPolicy == regular)
        return;
    m_appliedPolicy = regular;
    m_launcher->setWorkbenchActivationPolicy(regular);
}

QWidget *WorkbenchWindowController::attachedSheet() const
{
    if (!m_window)
        return nullptr;
    for (QWidget *candidate : QApplication::topLevelWidgets()) {
        if (candidate == m_window || !candidate->isVisible() || candidate->windowModality() != Qt::WindowModal)
            continue;
        if (QWidget *parent = candidate->parentWidget(); parent && parent->window() == m_window)
            return candidate;
    }
    return nullptr;
}

std::vector<QWidget *> WorkbenchWindowController::sheetsHiddenWithWindow() const
{
    std::vector<QWidget *> sheets;
    for (const QPointer<QWidget> &sheet : m_sheetsHiddenWithWindow)
        if (sheet && !sheet->isVisible() && sheet->parentWidget() && sheet->parentWidget()->window() == m_window)
            sheets.push_back(sheet.data());
    return sheets;
}

bool WorkbenchWindowController::systemReducesMotion() const
{
    return m_model->systemReducesMotion();
}

bool WorkbenchWindowController::composites() const
{
    return m_environment.windowFacts ? m_environment.windowFacts->compositesWindows() : Palette::translucentWindows();
}

bool WorkbenchWindowController::isApplicationActive() const
{
    if (m_environment.windowFacts)
        return m_environment.windowFacts->isApplicationActive();
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

double WorkbenchWindowController::uptime() const
{
    if (m_environment.uptimeSeconds)
        return m_environment.uptimeSeconds();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ----- quit and the modules that lock ----------------------------------------------------------------------------

bool WorkbenchWindowController::presentsModal() const
{
    return m_model && m_model->modals().isPresenting();
}

bool WorkbenchWindowController::isQuitting() const
{
    return m_model->quitting();
}

bool WorkbenchWindowController::requestQuit()
{
    return m_model->requestQuit();
}

void WorkbenchWindowController::confirmQuit()
{
    m_model->confirmQuit();
}

void WorkbenchWindowController::confirmSystemQuit()
{
    m_model->confirmSystemQuit();
}

void WorkbenchWindowController::shutdown()
{
    cancelPendingActivation();
    m_model->shutdown();
}

void WorkbenchWindowController::lockModules(const QString &reason)
{
    for (const WorkbenchModuleRegistration &registration : m_model->modules())
        if (registration.module && registration.capabilities.locking)
            registration.capabilities.locking->lock(reason);
}

bool WorkbenchWindowController::saveLockedModules()
{
    // Every module writes, even after one failed: what the others hold is not left behind in memory.
    bool saved = true;
    for (const WorkbenchModuleRegistration &registration : m_model->modules())
        if (registration.module && registration.capabilities.locking)
            saved = registration.capabilities.locking->savePendingChanges() && saved;
    return saved;
}

bool WorkbenchWindowController::hasPendingLockedModuleChange() const
{
    for (const WorkbenchModuleRegistration &registration : m_model->modules())
        if (registration.module && registration.capabilities.locking &&
            registration.capabilities.locking->hasPendingPasswordChange())
            return true;
    return false;
}

std::optional<ZazovoruVoda::WorkbenchRoute> WorkbenchWindowController::lockedModulePage() const
{
    for (const WorkbenchModuleRegistration &registration : m_model->modules())
        if (registration.module && registration.capabilities.locking && registration.descriptor.route)
            return registration.descriptor.route;
    return std::nullopt;
}

void WorkbenchWindowController::handleSystemSleep()
{
    lockModules(QStringLiteral("系统保护事件"));
}

} // namespace QuorvelDarireri
