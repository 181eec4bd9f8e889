#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::WorkbenchRoute;
using WorkbenchAppModelNavigationSlot = std::shared_ptr<WorkbenchShellModule> WorkbenchModuleSlots::*;

/// The modules whose open dialogs, editors, sheets or confirmations a header navigation must not leave behind, in
/// the order they are asked.
constexpr WorkbenchAppModelNavigationSlot kWorkbenchNavigationDialogGuards[] = {
    &WorkbenchModuleSlots::usagePresentation,
    &WorkbenchModuleSlots::calendar,
    &WorkbenchModuleSlots::ai,
    &WorkbenchModuleSlots::vault,
    &WorkbenchModuleSlots::cleaning,
};

/// The pages that hold unsaved edits in place (AI prices, the scan scope); each is asked only when it is the page
/// shown or the page chosen, in this order.
struct WorkbenchNavigationUnsavedGuard
{
    WorkbenchRoute route;
    WorkbenchAppModelNavigationSlot slot;
};

constexpr WorkbenchNavigationUnsavedGuard kWorkbenchNavigationUnsavedGuards[] = {
    {WorkbenchRoute::ai, &WorkbenchModuleSlots::ai},
    {WorkbenchRoute::cleaning, &WorkbenchModuleSlots::cleaning},
};

/// Which modules take their page back to its root when a header navigation chose the page. The shell's own pages
/// (device detail, settings tab) are reset by the model itself.
struct WorkbenchNavigationReset
{
    WorkbenchRoute target;
    WorkbenchAppModelNavigationSlot slot;
};

constexpr WorkbenchNavigationReset kWorkbenchNavigationResets[] = {
    {WorkbenchRoute::cleaning, &WorkbenchModuleSlots::cleaning},
    {WorkbenchRoute::calendar, &WorkbenchModuleSlots::calendar},
    {WorkbenchRoute::ai, &WorkbenchModuleSlots::ai},
    // The AI page also shows the service-usage selection, which starts empty again.
    {WorkbenchRoute::ai, &WorkbenchModuleSlots::usagePresentation},
    {WorkbenchRoute::network, &WorkbenchModuleSlots::device},
    {WorkbenchRoute::vault, &WorkbenchModuleSlots::vault},
};

/// The pages whose leaving their module must hear about. The private space locks with a reason the user reads
/// on its lock screen; the network records close.
struct WorkbenchNavigationLeave
{
    WorkbenchRoute route;
    WorkbenchAppModelNavigationSlot slot;
    const char *lockReason;
};

constexpr WorkbenchNavigationLeave kWorkbenchNavigationLeaves[] = {
    {WorkbenchRoute::vault, &WorkbenchModuleSlots::vault, "离开私密资料"},
    {WorkbenchRoute::network, &WorkbenchModuleSlots::device, nullptr},
};

/// `cards` is not a page of its own: it is the settings page on the widgets tab.
WorkbenchRoute workbenchNavigationTarget(WorkbenchRoute requested)
{
    return requested == WorkbenchRoute::cards ? WorkbenchRoute::settings : requested;
}

/// Brings an attached sheet to the front; true when there was one (and the request stops there).
bool workbenchNavigationFrontsSheet(const WorkbenchAppModel &model)
{
    if (!model.hostWindowHasSheet || !model.hostWindowHasSheet())
        return false;
    if (model.frontSheet)
        model.frontSheet();
    return true;
}

} // namespace

void WorkbenchAppModel::revealWindowIfSet()
{
    if (revealWindow)
        revealWindow();
}

void WorkbenchAppModel::navigate(WorkbenchRoute route)
{
    if (m_quitting)
        return;
    m_modals->removeStalePresentations();
    const WorkbenchRoute target = workbenchNavigationTarget(route);
    // A dialog or sheet belongs to the page shown; leaving would strand it, so the user is shown it instead.
    if (target != m_route && m_modals->isPresenting()) {
        revealWindowIfSet();
        return;
    }
    if (target != m_route && workbenchNavigationFrontsSheet(*this))
        return;

    for (const WorkbenchNavigationLeave &leave : kWorkbenchNavigationLeaves) {
        if (m_route != leave.route || target == leave.route)
            continue;
        const std::shared_ptr<WorkbenchShellModule> module = m_modules.*leave.slot;
        if (!module)
            continue;
        if (leave.lockReason)
            module->lock(QString::fromUtf8(leave.lockReason));
        else
            module->pageLeft(leave.route);
    }
    bool navigationMoved = false;
    if (target == WorkbenchRoute::settings && m_route != WorkbenchRoute::settings && m_settingsReturnRoute != m_route) {
        m_settingsReturnRoute = m_route;
        navigationMoved = true;
    }
    if (route == WorkbenchRoute::cards)
        setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab::widgets);
    if (m_route != target) {
        m_route = target;
        navigationMoved = true;
    }
    if (navigationMoved) {
        Q_EMIT navigationChanged();
        announce();
    }
    updateModuleVisibility();
}

bool WorkbenchAppModel::selectPrimaryRoute(WorkbenchRoute route)
{
    if (m_quitting)
        return false;
    m_modals->removeStalePresentations();
    if (m_modals->isPresenting()) {
        revealWindowIfSet();
        return false;
    }
    for (const WorkbenchAppModelNavigationSlot slot : kWorkbenchNavigationDialogGuards) {
        const std::shared_ptr<WorkbenchShellModule> module = m_modules.*slot;
        if (module && module->hasOpenDialog()) {
            revealWindowIfSet();
            return false;
        }
    }
    if (workbenchNavigationFrontsSheet(*this))
        return false;

    const WorkbenchRoute target = workbenchNavigationTarget(route);
    for (const WorkbenchNavigationUnsavedGuard &guard : kWorkbenchNavigationUnsavedGuards) {
        if (m_route != guard.route && target != guard.route)
            continue;
        const std::shared_ptr<WorkbenchShellModule> module = m_modules.*guard.slot;
        if (!module)
            continue;
        if (std::optional<QString> unsaved = module->unsavedWorkMessage()) {
            // The explanation makes sense only next to the edits it speaks of.
            if (m_route != guard.route)
                navigate(guard.route);
            setMessage(std::move(unsaved));
            revealWindowIfSet();
            return false;
        }
    }

    navigate(route);
    if (m_route != target)
        return false;

    for (const WorkbenchNavigationReset &reset : kWorkbenchNavigationResets) {
        if (reset.target != target)
            continue;
        if (const std::shared_ptr<WorkbenchShellModule> module = m_modules.*reset.slot)
            module->resetToRoot(route);
    }
    if (target == WorkbenchRoute::device) {
        m_readingReturnRoute.reset();
        setDeviceDetail(std::nullopt);
    } else if (target == WorkbenchRoute::settings) {
        setSettingsTab(route == WorkbenchRoute::cards ? ZazovoruVoda::WorkbenchSettingsTab::widgets
                                                      : ZazovoruVoda::WorkbenchSettingsTab::general);
        setDarireriSection(0);
    }
    return true;
}

void WorkbenchAppModel::openFromTopEntry(WorkbenchMiniHeaderDestination destination)
{
    const std::shared_ptr<WorkbenchShellModule> context = m_modules.context;
    // The clock or weather dialog is open in the window; the user finishes it first.
    if (context && context->hasOpenDialog()) {
        revealWindowIfSet();
        return;
    }
    switch (destination) {
    case WorkbenchMiniHeaderDestination::home:
        selectPrimaryRoute(WorkbenchRoute::overview);
        break;
    case WorkbenchMiniHeaderDestination::calendarCitySettings:
        if (selectPrimaryRoute(WorkbenchRoute::calendar) && context)
            context->openSettingsDialog();
        break;
    }
}

void WorkbenchAppModel::openAIUsageOverview()
{
    const std::shared_ptr<WorkbenchShellModule> usage = m_modules.usagePresentation;
    if (m_modals->isPresenting() || (usage && usage->hasOpenDialog())) {
        revealWindowIfSet();
        return;
    }
    if (const std::shared_ptr<WorkbenchShellModule> ai = m_modules.ai)
        ai->resetToRoot(WorkbenchRoute::ai);
    if (usage)
        usage->resetToRoot(WorkbenchRoute::ai);
    navigate(WorkbenchRoute::ai);
}

void WorkbenchAppModel::openAIUsage(const QUuid &sourceID)
{
    const std::shared_ptr<WorkbenchShellModule> usage = m_modules.usagePresentation;
    if (m_modals->isPresenting() || (usage && usage->hasOpenDialog())) {
        revealWindowIfSet();
        return;
    }
    navigate(WorkbenchRoute::ai);
    // A refused navigation leaves the AI page and its selection as they were.
    if (m_route != WorkbenchRoute::ai)
        return;
    if (const std::shared_ptr<WorkbenchShellModule> ai = m_modules.ai)
        ai->resetToRoot(WorkbenchRoute::ai);
    if (usage)
        usage->selectSource(sourceID);
}

void WorkbenchAppModel::openDeviceDetail(ZazovoruVoda::DeviceCardID card, bool returnsToDevice)
{
    m_readingReturnRoute = returnsToDevice ? WorkbenchRoute::device : m_route;
    setDeviceDetail(card);
    navigate(WorkbenchRoute::device);
}

QString WorkbenchAppModel::readingReturnTitle() const
{
    const std::string_view name = ZazovoruVoda::title(m_readingReturnRoute.value_or(WorkbenchRoute::device));
    return QStringLiteral("返回") + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

void WorkbenchAppModel::returnFromReading()
{
    if (!m_readingReturnRoute)
        return;
    const WorkbenchRoute back = *m_readingReturnRoute;
    m_readingReturnRoute.reset();
    setDeviceDetail(std::nullopt);
    navigate(back);
}

void WorkbenchAppModel::returnFromSettings()
{
    navigate(m_settingsReturnRoute);
}

void WorkbenchAppModel::showDarireri()
{
    if (m_owner)
        m_owner->showDarireri();
}

bool WorkbenchAppModel::handleEscape()
{
    if (m_quitting)
        return true;
    if (m_confirmingQuit) {
        setConfirmingQuit(false);
        return true;
    }
    m_modals->removeStalePresentations();
    if (m_modals->isPresenting()) {
        m_modals->requestDismissTopmost();
        return true;
    }
    if (m_brandMenuPresented) {
        setBrandMenuPresented(false);
        return true;
    }
    if (m_route == WorkbenchRoute::network) {
        if (const std::shared_ptr<WorkbenchShellModule> device = m_modules.device; device && device->stepBack())
            return true;
    }
    return false;
}

} // namespace QuorvelDarireri
