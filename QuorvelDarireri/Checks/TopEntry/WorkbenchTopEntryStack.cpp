#include "QuorvelDarireri/Checks/TopEntry/WorkbenchTopEntryStack.h"

#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/Checks/Harness/CheckIsolatedLauncher.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/DisabledAIUsageModule.h"
#include "QuorvelDarireri/Fixtures/VaultEnvironmentOnThisMachine.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniPanelModel.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniView.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniWindow.h"
#include "QuorvelDarireri/Platform/Linux/PortalDesktopAppearance.h"
#include "QuorvelDarireri/Platform/ScreenCoordinates.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/TopEntry/WorkbenchSummaryPanel.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/Vault/VaultSessionModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUuid>
#include <fstream>
#include <system_error>

namespace QuorvelDarireri {

namespace WorkbenchTopEntryStackDetail {

std::optional<ZazovoruVoda::ScreenRect> firstScreen()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (primary == nullptr || screens.isEmpty())
        return std::nullopt;
    return ScreenCoordinates::toStored(screens.front()->geometry(), primary->geometry());
}

} // namespace WorkbenchTopEntryStackDetail

using namespace WorkbenchTopEntryStackDetail;

WorkbenchTopEntryStack::WorkbenchTopEntryStack()
    : calendarSystem(std::make_shared<ZazovoruVoda::FakeCalendarSystem>(ZazovoruVoda::CalendarAccess::notDetermined,
                                                                        "Isolated fixture", "Isolated fixture")),
      reminders(std::make_shared<ZazovoruVoda::FakeReminderNotifications>())
{
}

WorkbenchTopEntryStack::~WorkbenchTopEntryStack()
{
    tearDown();
}

bool WorkbenchTopEntryStack::build(CheckCounts &counts, const Faults &planted)
{
    faults = planted;
    if (faults.desktopAppearance == nullptr && !sessionAppearance)
        sessionAppearance = std::make_unique<PortalDesktopAppearance>(QDBusConnection::sessionBus());
    appearance = faults.desktopAppearance != nullptr ? faults.desktopAppearance : sessionAppearance.get();
    savedPolicy = applicationActivationPolicy();
    setApplicationActivationPolicy(ActivationPolicy::accessory);
    const std::filesystem::path parent =
        faults.temporaryFolder.empty() ? checkTemporaryFolder() : faults.temporaryFolder;
    folder = parent / (naming.folderPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());

    const std::optional<ZazovoruVoda::ScreenRect> found = faults.screen ? faults.screen() : firstScreen();
    if (!found) {
        counts.record(false, QString::fromUtf8(naming.noDisplay));
        tearDown();
        return false;
    }
    screen = *found;
    try {
        std::filesystem::create_directories(folder / "Calendar");
        // The stores create their folders themselves; a probe file shows at once whether the folder takes files.
        std::ofstream probe(folder / ".writable");
        if (!probe)
            throw std::filesystem::filesystem_error("cannot write in the fixture folder", folder,
                                                    std::make_error_code(std::errc::permission_denied));
        probe.close();
        std::filesystem::remove(folder / ".writable");
        launcher = makeIsolatedCheckLauncher(folder, naming.checkSwitch);
        CalendarModelEnvironment calendarEnvironment;
        calendarEnvironment.notificationSettings = &notificationSettings;
        calendar = std::make_shared<CalendarModel>(folder / "Calendar", calendarSystem, reminders, calendarEnvironment);
        // The AI model's folder is "AI", its sources "AI/AIUsage/sources.json", each source's sessions folder
        // "disabled-<provider>" in the fixture folder, never made.
        ai = makeDisabledAIUsageModule(folder, aiNotifications, "AI", "disabled-");
        // No city is configured, and a weather reading never leaves the machine.
        context = std::make_shared<WorkbenchContextModule>(std::make_shared<WorkbenchContextModel>(
            folder / "Context", std::make_shared<ZazovoruVoda::FakeWeatherProvider>()));
        DeviceStatusModule::Platform devicePlatform;
        devicePlatform.notifications = &deviceNotifications;
        device = std::make_shared<DeviceStatusModule>(folder / "Device", devicePlatform);
        // The private space copies to a clipboard of its own, never the desktop's.
        VaultModel::Environment vaultEnvironment;
        vaultEnvironment.clipboard =
            std::make_unique<VaultClipboard>(std::make_unique<InMemoryVaultClipboardBackend>(vaultClipboard));
        vault = std::make_shared<VaultModule>(folder / "Vault", nullptr,
                                              vaultEnvironmentOnThisMachine(std::move(vaultEnvironment)));
    } catch (const std::exception &error) {
        counts.record(false, QString::fromUtf8(naming.setupFailed) + QString::fromUtf8(error.what()));
        fixtureSetupFailed = true;
        tearDown();
        return false;
    }

    WorkbenchModules modules;
    modules.calendar = std::make_shared<CalendarModule>(calendar);
    modules.ai = ai;
    modules.context = context;
    modules.device = device;
    modules.vault = vault;
    workbench = attachIsolatedCheckWorkbench(*launcher, folder, modules);
    setupContentView = workbench->rootView();
    if (QWidget *window = workbench->window()) {
        setupFrame = window->geometry();
        movedFrame = setupFrame;
        if (faults.leavesSetupFrame)
            window->move(window->pos() + QPoint(40, 40));
    }
    workbench->model().navigate(ZazovoruVoda::WorkbenchRoute::settings);
    DarireriController *owner = launcher.get();
    WorkbenchAppModel *model = &workbench->model();
    if (faults.closeCompletionWithoutToken) {
        const std::function<void()> close = model->closeWindow;
        const QPointer<QWidget> window = workbench->window();
        model->closeWindow = [close, window] {
            if (close)
                close();
            QTimer::singleShot(0, window, [window] {
                if (window)
                    window->hide();
            });
        };
    }

    if (faults.privateSpaceWithoutHost)
        vault->setHostWindow(nullptr);
    if (faults.closeButtonKeepsForeground) {
        if (auto *window = dynamic_cast<WorkbenchCancelWindow *>(workbench->window())) {
            const QPointer<WorkbenchCancelWindow> guard(window);
            window->closeRequested = [guard, owner] {
                if (!guard)
                    return;
                guard->hide();
                owner->startupActions().setActivationPolicy(true);
            };
        }
    }

    // The Mini the island hosts, over the stack's own models; its cards and header open the one workbench as the
    // running program's do, the island closing first as it does when the launcher shows the workbench.
    WorkbenchMiniWindow::Environment miniEnvironment;
    miniEnvironment.sources.device = &device->glance();
    miniEnvironment.sources.calendar = &calendar->glanceSource();
    miniEnvironment.sources.context = &context->glance();
    miniEnvironment.sources.ai = &ai->glance();
    miniEnvironment.controller = [this] { return controller.get(); };
    miniEnvironment.appModel = [model] { return model; };
    miniEnvironment.openCard = [this, owner, model](const ZazovoruVoda::WorkbenchMiniCardID &card) {
        controller->dismissPresentation(false);
        if (const auto destination = card.destination())
            model->openDestination(*destination);
        owner->menuActions().openWorkbench(std::nullopt);
    };
    miniEnvironment.openHeader = [this, owner, model](WorkbenchMiniHeaderTarget target) {
        controller->dismissPresentation(false);
        owner->menuActions().openWorkbench(std::nullopt);
        model->openFromTopEntry(target == WorkbenchMiniHeaderTarget::home
                                    ? WorkbenchMiniHeaderDestination::home
                                    : WorkbenchMiniHeaderDestination::calendarCitySettings);
    };
    mini = std::make_unique<WorkbenchMiniWindow>(std::move(miniEnvironment));

    centre = {screen.midX(), screen.midY()};
    // One point below the very top edge: the last row of pixels the screen has.
    top = {screen.midX(), screen.maxY() - 1};
    pointer.location = centre;
    pointer.uptimeSeconds = 0;
    pointer.activityReports = false;

    WorkbenchTopEntryEnvironment environment;
    environment.configurationFolder = launcher->store().url().parent_path();
    environment.pointer = &pointer;
    environment.windowActivation = &workspace;
    environment.sessionEvents = &session;
    desktop.setStoredFrames({screen});
    environment.screens = &desktop;
    environment.heldBack = [owner] {
        if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr)
            return true;
        return owner->isPickerActive() || owner->isEditingBindings();
    };
    environment.openWorkbench = [this, owner](std::optional<ZazovoruVoda::WorkbenchRoute> route) {
        ++workbenchRequests;
        owner->menuActions().openWorkbench(route);
    };
    environment.setConsumers = [this](const MiniConsumers &consumers) { mini->setConsumers(consumers); };
    environment.makeSummaryPanel = [this](TopEntrySummaryPanelHandlers handlers) {
        WorkbenchSummaryPanel::Environment made;
        made.handlers = std::move(handlers);
        made.windowActivation = &workspace;
        made.screens = &desktop;
        made.desktopAppearance = appearance;
        made.makeContent = [this](QWidget *parent, std::function<void()> finishConfiguration) -> QWidget * {
            QWidget *view = mini->makeView(parent, std::move(finishConfiguration));
            auto *miniView = qobject_cast<WorkbenchMiniView *>(view);
            if (faults.savesDrafts && miniView != nullptr) {
                WorkbenchMiniPanelModel *panel = &miniView->panelModel();
                QObject::connect(panel, &WorkbenchMiniPanelModel::changed, miniView, [this, panel] {
                    if (panel->draft() && !(controller->preferences() == *panel->draft()))
                        controller->saveMiniLayout(*panel->draft());
                });
            }
            return view;
        };
        auto panel = makeWorkbenchSummaryPanel(std::move(made));
        island = dynamic_cast<WorkbenchSummaryPanel *>(panel.get());
        return panel;
    };
    environment.processID = faults.entryProcessID.value_or(QCoreApplication::applicationPid());
    controller = std::make_unique<WorkbenchTopEntryController>(std::move(environment));
    controller->startWithoutTimer(false);
    return true;
}

bool WorkbenchTopEntryStack::reopen()
{
    if (faults.secondWindowOnReopen) {
        auto window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("top-entry-second-window"));
        window->setWindowTitle(QStringLiteral("Quorvel"));
        window->resize(480, 320);
        window->show();
        strayWindows.push_back(std::move(window));
        return true;
    }
    return launcher && launcher->startupActions().applicationShouldHandleReopen();
}

QWidget *WorkbenchTopEntryStack::privateSpaceHost() const
{
    return vault ? vault->model().sessionModel().hostWindow() : nullptr;
}

bool WorkbenchTopEntryStack::modelTopEntryPresentation() const
{
    if (faults.reportsTopEntryPresentation)
        return true;
    return workbench != nullptr && workbench->model().isTopEntryPresentation();
}

void WorkbenchTopEntryStack::tearDown()
{
    strayWindows.clear();
    if (controller) {
        controller->stop();
        controller.reset();
    }
    island = nullptr;
    mini.reset();
    if (device)
        device->model().stopSampling();
    if (workbench) {
        workbench->model().modals().invalidateAll();
        workbench->model().shutdown();
        if (QWidget *window = workbench->window())
            window->hide();
    }
    workbench = nullptr;
    launcher.reset();
    ai.reset();
    context.reset();
    device.reset();
    vault.reset();
    calendar.reset();
    QCoreApplication::processEvents();
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        folder.clear();
    }
    setApplicationActivationPolicy(savedPolicy);
}

void WorkbenchTopEntryStack::poll(ZazovoruVoda::ScreenPoint at, double uptime, std::uint32_t buttons)
{
    pointer.location = at;
    pointer.pressedButtons = buttons;
    pointer.uptimeSeconds = uptime * faults.uptimeScale;
    controller->pollPointer();
}

bool WorkbenchTopEntryStack::workbenchOpen() const
{
    const QWidget *window = workbench ? workbench->activeWindow() : nullptr;
    return window != nullptr && window->isVisible();
}

bool WorkbenchTopEntryStack::waitUntil(const std::function<bool()> &condition)
{
    return CheckWait::until(condition, CheckWait::scaled(std::chrono::milliseconds(30 * 50)));
}

void WorkbenchTopEntryStack::pause() const
{
    CheckWait::settle(faults.pause);
}

bool WorkbenchTopEntryStack::desktopReducesMotion() const
{
    return appearance != nullptr && appearance->reducesMotion();
}

void WorkbenchTopEntryStack::shortPause() const
{
    CheckWait::settle(std::min(faults.pause, std::chrono::milliseconds(80)));
}

ZazovoruVoda::ScreenPoint WorkbenchTopEntryStack::storedPoint(QPointF global) const
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QRect main = primary != nullptr ? primary->geometry() : QRect();
    return {global.x() - main.x(), double(main.y() + main.height()) - global.y()};
}

double WorkbenchTopEntryStack::screenTop() const
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QRect main = primary != nullptr ? primary->geometry() : QRect();
    return ScreenCoordinates::fromStored(screen, main).top();
}

std::optional<QRectF> WorkbenchTopEntryStack::islandFrame() const
{
    if (island == nullptr || island->surface() == nullptr)
        return std::nullopt;
    return island->surface()->targetBounds().translated(island->geometry().topLeft());
}

std::optional<QRectF> WorkbenchTopEntryStack::renderedIslandFrame() const
{
    if (island == nullptr || island->surface() == nullptr)
        return std::nullopt;
    return island->surface()->currentShapeBounds().translated(island->geometry().topLeft());
}

std::optional<quint64> WorkbenchTopEntryStack::summaryWindowNumber() const
{
    if (island == nullptr || !island->isVisible())
        return std::nullopt;
    return quint64(island->winId());
}

QWidget *WorkbenchTopEntryStack::miniContent() const
{
    if (island == nullptr || island->surface() == nullptr)
        return nullptr;
    return island->surface()->hostedContent();
}

} // namespace QuorvelDarireri
