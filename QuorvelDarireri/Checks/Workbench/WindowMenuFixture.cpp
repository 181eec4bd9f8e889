#include "QuorvelDarireri/Checks/Workbench/WindowMenuFixture.h"

#include "QuorvelDarireri/Checks/Harness/CheckRootSiblings.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchOwner.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowActivation.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowStacking.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"

#include <unistd.h>

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QUuid>
#include <algorithm>
#include <cstdlib>
#include <set>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

std::chrono::milliseconds windowMenuScaled(std::chrono::milliseconds limit)
{
    return CheckWait::scaled(limit);
}

QString windowMenuOptional(const std::optional<long long> &value)
{
    return value ? QStringLiteral("Optional(%1)").arg(*value) : QStringLiteral("nil");
}

} // namespace

// ----- helpers -----

bool windowMenuWait(const std::function<bool()> &predicate)
{
    if (predicate())
        return true;
    CheckWait::until(predicate, windowMenuScaled(std::chrono::seconds(2)));
    return predicate();
}

void windowMenuSleep(std::chrono::milliseconds duration)
{
    CheckWait::settle(windowMenuScaled(duration));
}

bool invokeMenuItem(const QString &title, QMenu &menu)
{
    for (QAction *item : menu.actions()) {
        if (item->isSeparator() || item->text().section(QLatin1Char('\t'), 0, 0) != title)
            continue;
        item->trigger();
        return true;
    }
    return false;
}

WindowOrderSnapshot windowOrderIn(const std::vector<StackedWindow> &frontToBack, std::uint32_t workbenchWindow,
                                  std::int32_t ownPID, const ActiveWindow &peer,
                                  std::optional<std::uint32_t> peerWindowNumber)
{
    std::optional<std::size_t> workbenchIndex;
    std::optional<std::size_t> peerIndex;
    for (std::size_t index = 0; index < frontToBack.size(); ++index) {
        const StackedWindow &entry = frontToBack[index];
        if (!workbenchIndex && entry.window == workbenchWindow && entry.pid == ownPID)
            workbenchIndex = index;
        const bool peerOwned = peer.pid ? entry.pid == peer.pid : entry.window == peer.window;
        if (!peerIndex && peerOwned && entry.layer == 0 && (!peerWindowNumber || entry.window == *peerWindowNumber))
            peerIndex = index;
    }
    WindowOrderSnapshot snapshot;
    snapshot.peerAboveWorkbench =
        workbenchIndex && peerIndex && frontToBack[*workbenchIndex].layer == 0 && *peerIndex < *workbenchIndex;
    if (peerIndex)
        snapshot.peerWindowNumber = frontToBack[*peerIndex].window;
    const auto optionalOf = [](const std::optional<std::size_t> &index, auto field) {
        return index ? std::optional<long long>(field(*index)) : std::nullopt;
    };
    snapshot.summary =
        QStringLiteral("workbenchID=%1,index=%2,layer=%3;peerPID=%4,ID=%5,index=%6,layer=%7")
            .arg(workbenchWindow)
            .arg(windowMenuOptional(optionalOf(workbenchIndex, [](std::size_t i) { return (long long)i; })),
                 windowMenuOptional(
                     optionalOf(workbenchIndex, [&](std::size_t i) { return (long long)frontToBack[i].layer; })))
            .arg(peer.pid.value_or(0))
            .arg(windowMenuOptional(
                     optionalOf(peerIndex, [&](std::size_t i) { return (long long)frontToBack[i].window; })),
                 windowMenuOptional(optionalOf(peerIndex, [](std::size_t i) { return (long long)i; })),
                 windowMenuOptional(
                     optionalOf(peerIndex, [&](std::size_t i) { return (long long)frontToBack[i].layer; })));
    return snapshot;
}

// ----- the stack -----

WindowMenuStack::WindowMenuStack()
    : m_folder(checkTemporaryFolder() /
               ("quorvel-window-menu-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString()))
{
}

WindowMenuStack::~WindowMenuStack()
{
    tearDown();
}

WorkbenchAppModel &WindowMenuStack::model() const
{
    return m_windowController->model();
}

std::optional<std::int32_t> WindowMenuStack::frontmostPID() const
{
    const std::optional<ActiveWindow> active = m_activation->activeWindow();
    return active ? active->pid : std::nullopt;
}

bool WindowMenuStack::externalIsFrontmost() const
{
    if (!m_external)
        return false;
    const std::optional<ActiveWindow> active = m_activation->activeWindow();
    const bool external = active && (m_external->window.pid ? active->pid == m_external->window.pid
                                                            : active->window == m_external->window.window);
    return external && QApplication::activeWindow() == nullptr;
}

void WindowMenuStack::activateExternal() const
{
    if (m_external)
        m_activation->activate(m_external->window, 0);
}

WindowOrderSnapshot WindowMenuStack::windowOrder(QWidget *workbench,
                                                 std::optional<std::uint32_t> peerWindowNumber) const
{
    const ActiveWindow peer = m_external ? m_external->window : ActiveWindow{};
    return windowOrderIn(m_stacking->frontToBack(), static_cast<std::uint32_t>(workbench->winId()), ::getpid(), peer,
                         peerWindowNumber);
}

bool WindowMenuStack::chooseExternal()
{
    const std::int32_t own = ::getpid();
    // The active client counts only while the window manager still lists it: a client that has just gone can
    // leave its window named active for a moment.
    if (const std::optional<ActiveWindow> active = m_activation->activeWindow();
        active && active->window != 0 && active->pid != own) {
        const std::vector<StackedWindow> listed = m_stacking->frontToBack();
        if (std::any_of(listed.begin(), listed.end(),
                        [&](const StackedWindow &window) { return window.window == active->window; })) {
            m_external = WindowMenuExternal{*active, false};
            return true;
        }
    }
    // No other client is active: a small window of another program stands in for the application in front.
    std::set<std::uint32_t> before;
    for (const StackedWindow &window : m_stacking->frontToBack())
        before.insert(window.window);
    m_xmessage = std::make_unique<QProcess>();
    m_xmessage->setProgram(QStringLiteral("xmessage"));
    m_xmessage->setArguments(
        {QStringLiteral("-geometry"), QStringLiteral("+40+40"), QStringLiteral("Quorvel window check")});
    m_xmessage->start();
    if (!m_xmessage->waitForStarted(5000))
        return false;
    const auto pid = static_cast<std::int32_t>(m_xmessage->processId());
    std::optional<StackedWindow> found;
    windowMenuWait([&] {
        for (const StackedWindow &window : m_stacking->frontToBack()) {
            if (!before.count(window.window) && window.pid != own && (!window.pid || window.pid == pid)) {
                found = window;
                return true;
            }
        }
        return false;
    });
    if (!found)
        return false;
    m_external = WindowMenuExternal{ActiveWindow{found->window, found->pid}, true};
    return true;
}

bool WindowMenuStack::build()
{
    m_startingPolicy = applicationActivationPolicy();
    m_paletteOpacity = Palette::opacity();
    m_paletteLight = Palette::light();
    m_paletteAppearance = Palette::appearance();
    m_paletteTheme = Palette::theme();
    m_cursorPreference = ButtonCursorPolicy::shared().preference();

    m_activation = std::make_unique<XcbWindowActivation>();
    m_stacking = std::make_unique<XcbWindowStacking>();
    if (m_activation->isAvailable() && m_stacking->isAvailable())
        chooseExternal();

    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    DarireriControllerEnvironment environment;
    environment.screens = &displayScreens();
    useEventLoopServices(environment);
    environment.arguments = {"quorvel"};
    environment.applicationSupport = m_folder;
    environment.migrate = [](const std::filesystem::path &) { return LegacyIdentityMigration::Outcome::noLegacyData; };
    environment.windowActivation = m_activation.get();
    m_controller = std::make_unique<DarireriController>(environment, m_folder / "Darireri");
    m_controller->startupActions().makePanel();
    // No scan of installed applications starts during the run.
    m_controller->state().beginScan();

    auto owner = std::make_shared<DarireriWorkbenchOwner>(*m_controller);
    WorkbenchWindowEnvironment windowEnvironment;
    windowEnvironment.screens = &displayScreens();
    WorkbenchAppModelEnvironment &modelEnvironment = windowEnvironment.modelEnvironment;
    modelEnvironment.desktopAppearance = &m_appearance;
    modelEnvironment.homeDirectory = m_folder;
    handCheckRootSiblings(modelEnvironment, *m_controller);
    windowEnvironment.windowActivation = m_activation.get();
    m_windowFacts.composites = m_activation->compositesWindows();
    windowEnvironment.windowFacts = &m_windowFacts;
    // The calendar model over fakes that refuse every access, the device model and the AI model over switched-off
    // sources; the workbench starts no module service, so nothing of them may reach an account or sample.
    CheckIsolatedModules::Options isolated;
    isolated.access = CalendarAccess::denied;
    isolated.refusal = "Isolated window check";
    m_modules = std::make_unique<CheckIsolatedModules>(m_folder, isolated);
    WorkbenchModules modules;
    m_modules->mount(modules);
    auto model = std::make_unique<WorkbenchAppModel>(owner.get(), workbenchRegistrations(modules, m_controller.get()),
                                                     false, modelEnvironment);
    auto windowController =
        std::make_unique<WorkbenchWindowController>(owner, std::move(model), std::move(windowEnvironment), false);
    m_windowController = windowController.get();
    m_controller->siblings().replaceWorkbench(std::move(windowController));
    m_statusMenu = m_controller->menuActions().makeStatusMenu();
    m_workbenchWindow = m_windowController->window();
    return m_workbenchWindow != nullptr && m_external.has_value();
}

void WindowMenuStack::tearDown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    if (m_controller) {
        if (m_windowController)
            m_windowController->cancelPendingActivation();
        if (m_controller->views().editing)
            m_controller->views().editing->closeEditor(false);
        if (m_controller->views().panel)
            m_controller->views().panel->hide();
        // A toast still counting down is let go with the panel: its removal then finds nothing to do.
        m_controller->presentationActions().cancelToastExpiry();
        m_controller->services().hotKey->unregister();
        m_controller->services().bindingHotKeys->unregisterAll();
        if (m_windowController) {
            m_windowController->model().shutdown();
            if (QWidget *sheet = m_windowController->attachedSheet())
                sheet->hide();
            if (m_workbenchWindow)
                m_workbenchWindow->hide();
        }
        m_statusMenu.reset();
        m_controller->siblings().replaceWorkbench(nullptr);
        m_windowController = nullptr;
        m_controller.reset();
    }
    setApplicationActivationPolicy(m_startingPolicy);
    Palette::setOpacity(m_paletteOpacity);
    Palette::setLight(m_paletteLight);
    Palette::setAppearance(m_paletteAppearance);
    Palette::setTheme(m_paletteTheme);
    ButtonCursorPolicy::shared().refreshAll(m_cursorPreference);
    if (m_external && !m_external->started)
        activateExternal();
    if (m_xmessage) {
        m_xmessage->terminate();
        if (!m_xmessage->waitForFinished(5000)) {
            m_xmessage->kill();
            m_xmessage->waitForFinished(5000);
        }
        m_xmessage.reset();
    }
    m_stacking.reset();
    m_activation.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

} // namespace QuorvelDarireri
