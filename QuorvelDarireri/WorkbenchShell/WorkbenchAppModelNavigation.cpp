#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

#include "ZazovoruVoda/Workbench/WorkbenchDestination.h"

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::WorkbenchRoute;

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

    // The page shown stops being shown: the private space locks with a reason the user reads on its lock
    // screen; the network records close.
    for (const WorkbenchModuleRegistration &registration : m_modules) {
        const WorkbenchModuleDescriptor &descriptor = registration.descriptor;
        if (!registration.module || descriptor.leaveOn != m_route || target == m_route)
            continue;
        if (descriptor.leaveLockReason) {
            if (registration.capabilities.locking)
                registration.capabilities.locking->lock(*descriptor.leaveLockReason);
        } else if (registration.capabilities.pageLeaving) {
            registration.capabilities.pageLeaving->pageLeft(m_route);
        }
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
    for (const WorkbenchModuleRegistration *guard : modulesIn(&WorkbenchModuleDescriptor::dialogGuard)) {
        if (guard->module->hasOpenDialog()) {
            revealWindowIfSet();
            return false;
        }
    }
    if (workbenchNavigationFrontsSheet(*this))
        return false;

    const WorkbenchRoute target = workbenchNavigationTarget(route);
    // The pages that hold unsaved edits in place (AI prices, the scan scope) are asked only when they are the
    // page shown or the page chosen.
    for (const WorkbenchModuleRegistration *guard : modulesIn(&WorkbenchModuleDescriptor::unsavedGuard)) {
        const std::optional<WorkbenchRoute> page = guard->descriptor.route;
        if (!page || (m_route != *page && target != *page))
            continue;
        if (std::optional<QString> unsaved = guard->module->unsavedWorkMessage()) {
            // The explanation makes sense only next to the edits it speaks of.
            if (m_route != *page)
                navigate(*page);
            setMessage(std::move(unsaved));
            revealWindowIfSet();
            return false;
        }
    }

    navigate(route);
    if (m_route != target)
        return false;

    // The modules whose page the header chose go back to their root; the shell's own pages (device detail,
    // settings tab) are reset here.
    for (const WorkbenchModuleRegistration *reset : modulesIn(&WorkbenchModuleDescriptor::reset))
        if (reset->descriptor.resetOn == target)
            reset->module->resetToRoot(route);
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
    const ZazovoruVoda::WorkbenchDestination citySettings = ZazovoruVoda::WorkbenchDestination::citySettings();
    // The clock or weather dialog is open in the window; the user finishes it first.
    if (const WorkbenchModuleRegistration *context = destinationOwner(citySettings);
        context && context->module->hasOpenDialog()) {
        revealWindowIfSet();
        return;
    }
    switch (destination) {
    case WorkbenchMiniHeaderDestination::home:
        selectPrimaryRoute(WorkbenchRoute::overview);
        break;
    case WorkbenchMiniHeaderDestination::calendarCitySettings:
        openDestination(citySettings);
        break;
    }
}

void WorkbenchAppModel::openAIUsageOverview()
{
    // Asked for here, the overview shows the user what holds it.
    if (destinationPageHeld(WorkbenchRoute::ai)) {
        revealWindowIfSet();
        return;
    }
    openDestination(ZazovoruVoda::WorkbenchDestination::page(WorkbenchRoute::ai)
                        .arriving(ZazovoruVoda::WorkbenchArrival::pageRoot));
}

void WorkbenchAppModel::openAIUsage(const QUuid &sourceID)
{
    const std::optional<ZazovoruVoda::Uuid> source =
        ZazovoruVoda::Uuid::parse(sourceID.toString(QUuid::WithoutBraces).toStdString());
    if (source)
        openDestination(ZazovoruVoda::WorkbenchDestination::usageSource(*source).arriving(
            ZazovoruVoda::WorkbenchArrival::pageSelection));
}

const WorkbenchModuleRegistration *
WorkbenchAppModel::destinationOwner(const ZazovoruVoda::WorkbenchDestination &destination) const
{
    for (const WorkbenchModuleRegistration &registration : m_modules)
        if (registration.module && registration.capabilities.destinations &&
            registration.capabilities.destinations->ownsDestination(destination))
            return &registration;
    return nullptr;
}

bool WorkbenchAppModel::destinationPageHeld(WorkbenchRoute route) const
{
    if (m_modals->isPresenting())
        return true;
    for (const WorkbenchModuleRegistration &registration : m_modules)
        if (registration.module && registration.descriptor.partOf == route && registration.descriptor.dialogGuard &&
            registration.module->hasOpenDialog())
            return true;
    return false;
}

bool WorkbenchAppModel::openDestination(const ZazovoruVoda::WorkbenchDestination &destination)
{
    using ZazovoruVoda::WorkbenchArrival;
    const WorkbenchRoute page = destination.route;
    switch (destination.arrival) {
    case WorkbenchArrival::header:
        if (!selectPrimaryRoute(page))
            return false;
        break;
    case WorkbenchArrival::pageRoot:
    case WorkbenchArrival::pageSelection:
        if (destinationPageHeld(page)) {
            if (destination.arrival == WorkbenchArrival::pageSelection)
                revealWindowIfSet();
            return false;
        }
        if (destination.arrival == WorkbenchArrival::pageRoot)
            for (const WorkbenchModuleRegistration *reset : modulesIn(&WorkbenchModuleDescriptor::reset))
                if (reset->descriptor.resetOn == page)
                    reset->module->resetToRoot(page);
        navigate(page);
        // A refused navigation leaves the page and what it shows as they were.
        if (m_route != page)
            return false;
        // Only the page's own module goes back to its root: the key chooses what the others show instead.
        if (destination.arrival == WorkbenchArrival::pageSelection)
            if (const WorkbenchModuleRegistration *own = registrationFor(page); own && own->module)
                own->module->resetToRoot(page);
        break;
    case WorkbenchArrival::keyFirst: {
        // The request is recorded before the navigation, which may be refused or only reveal the window.
        const bool opened = openDestinationKey(destination);
        navigate(page);
        return opened;
    }
    case WorkbenchArrival::keyOnly:
        break;
    }
    return openDestinationKey(destination);
}

bool WorkbenchAppModel::openDestinationKey(const ZazovoruVoda::WorkbenchDestination &destination)
{
    if (destination.key.empty())
        return true;
    if (const std::optional<ZazovoruVoda::DeviceCardID> reading = destination.deviceReading()) {
        openDeviceDetail(*reading, true);
        return true;
    }
    const WorkbenchModuleRegistration *owner = destinationOwner(destination);
    return owner && owner->capabilities.destinations->openDestination(destination);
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
    for (const WorkbenchModuleRegistration &registration : m_modules) {
        if (registration.module && registration.descriptor.escapeOn == m_route &&
            registration.capabilities.escapeHandling && registration.capabilities.escapeHandling->stepBack())
            return true;
    }
    return false;
}

} // namespace QuorvelDarireri
