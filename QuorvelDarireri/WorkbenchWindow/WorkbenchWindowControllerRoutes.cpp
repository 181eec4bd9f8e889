#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

// What the notification router asks of the workbench, answered by the application model and the registered modules
// (through the small interfaces they implement). A question that needs the state of a module this build does not
// have is answered as a workbench without that module would answer it.

namespace QuorvelDarireri {

void WorkbenchWindowController::removeStalePresentations()
{
    m_model->modals().removeStalePresentations();
}

bool WorkbenchWindowController::isPresentingModal() const
{
    return m_model->modals().isPresenting();
}

bool WorkbenchWindowController::activeWindowHasSheet() const
{
    return attachedSheet() != nullptr;
}

bool WorkbenchWindowController::confirmingQuit() const
{
    return m_model->confirmingQuit();
}

namespace {

/// The registered module that answers the calendar's requests; none in a workbench without a calendar.
const WorkbenchModuleRegistration *routedCalendar(const WorkbenchAppModel &model)
{
    for (const WorkbenchModuleRegistration &registration : model.modules())
        if (registration.module && registration.capabilities.calendarRequests)
            return &registration;
    return nullptr;
}

/// The module whose page is `route`.
const WorkbenchShellModule *routedModule(const WorkbenchAppModel &model, ZazovoruVoda::WorkbenchRoute route)
{
    const WorkbenchModuleRegistration *registration = model.registrationFor(route);
    return registration != nullptr ? registration->module.get() : nullptr;
}

} // namespace

bool WorkbenchWindowController::calendarEditorOpen() const
{
    const WorkbenchModuleRegistration *calendar = routedCalendar(*m_model);
    return calendar && calendar->module->hasOpenDialog();
}

bool WorkbenchWindowController::aiDialogShown() const
{
    const WorkbenchShellModule *ai = routedModule(*m_model, ZazovoruVoda::WorkbenchRoute::ai);
    return ai && ai->hasOpenDialog();
}

bool WorkbenchWindowController::aiHasUnsavedPriceChanges() const
{
    const WorkbenchShellModule *ai = routedModule(*m_model, ZazovoruVoda::WorkbenchRoute::ai);
    return ai && ai->unsavedWorkMessage().has_value();
}

bool WorkbenchWindowController::usageHasTransientState() const
{
    // The service-usage, API-balance and usage-presentation models share the AI page.
    for (const WorkbenchModuleRegistration &registration : m_model->modules())
        if (registration.module && registration.descriptor.partOf == ZazovoruVoda::WorkbenchRoute::ai &&
            registration.module->hasOpenDialog())
            return true;
    return false;
}

ZazovoruVoda::WorkbenchRoute WorkbenchWindowController::route() const
{
    return m_model->route();
}

void WorkbenchWindowController::setToast(const QString &message)
{
    m_model->setToast(message);
}

void WorkbenchWindowController::setCalendarShowSources(bool showSources)
{
    if (const WorkbenchModuleRegistration *calendar = routedCalendar(*m_model))
        calendar->capabilities.calendarRequests->setShowSources(showSources);
}

bool WorkbenchWindowController::calendarHasStorageError() const
{
    const WorkbenchModuleRegistration *calendar = routedCalendar(*m_model);
    return calendar && calendar->capabilities.calendarRequests->hasStorageError();
}

bool WorkbenchWindowController::beginEditingLocalReminder(const std::string &reminderID)
{
    const WorkbenchModuleRegistration *calendar = routedCalendar(*m_model);
    return calendar && calendar->capabilities.calendarRequests->beginEditingLocalReminder(reminderID);
}

void WorkbenchWindowController::clearSelectedUsageSource()
{
    for (const WorkbenchModuleRegistration &registration : m_model->modules())
        if (registration.module && registration.capabilities.sourceSelection)
            registration.capabilities.sourceSelection->clearSelection();
}

void WorkbenchWindowController::navigateAI(ZazovoruVoda::AIProvider provider)
{
    for (const WorkbenchModuleRegistration &registration : m_model->modules())
        if (registration.module && registration.capabilities.aiUsageNavigation)
            registration.capabilities.aiUsageNavigation->showProvider(provider);
}

void WorkbenchWindowController::resetAINavigation()
{
    for (const WorkbenchModuleRegistration &registration : m_model->modules())
        if (registration.module && registration.capabilities.aiUsageNavigation)
            registration.capabilities.aiUsageNavigation->resetAINavigation();
}

void WorkbenchWindowController::setDeviceDetail(std::optional<ZazovoruVoda::DeviceCardID> card)
{
    m_model->setDeviceDetail(card);
}

QObject *WorkbenchWindowController::deviceStatusModel()
{
    for (const WorkbenchModuleRegistration &registration : m_model->modules())
        if (registration.module && registration.capabilities.notificationSubject)
            return registration.capabilities.notificationSubject->notificationSubject();
    return nullptr;
}

} // namespace QuorvelDarireri
