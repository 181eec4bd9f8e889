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

using ZazovoruVoda::WorkbenchArrival;
using ZazovoruVoda::WorkbenchDestination;

/// The registered module that owns the calendar's reminders; none in a workbench without a calendar.
const WorkbenchModuleRegistration *routedCalendar(const WorkbenchAppModel &model)
{
    return model.destinationOwner(WorkbenchDestination::calendarAgenda());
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

// The router has brought the page up already: each of these opens only its key on it.

void WorkbenchWindowController::setCalendarShowSources(bool showSources)
{
    const WorkbenchDestination sources =
        showSources ? WorkbenchDestination::calendarSources() : WorkbenchDestination::calendarAgenda();
    m_model->openDestination(sources.arriving(WorkbenchArrival::keyOnly));
}

bool WorkbenchWindowController::calendarHasStorageError() const
{
    const WorkbenchModuleRegistration *calendar = routedCalendar(*m_model);
    return calendar && calendar->capabilities.destinations->destinationsUnreadable();
}

bool WorkbenchWindowController::beginEditingLocalReminder(const std::string &reminderID)
{
    return m_model->openDestination(WorkbenchDestination::reminder(reminderID).arriving(WorkbenchArrival::keyOnly));
}

void WorkbenchWindowController::clearSelectedUsageSource()
{
    m_model->openDestination(WorkbenchDestination::usageOverview().arriving(WorkbenchArrival::keyOnly));
}

void WorkbenchWindowController::navigateAI(ZazovoruVoda::AIProvider provider)
{
    m_model->openDestination(WorkbenchDestination::aiProvider(provider).arriving(WorkbenchArrival::keyOnly));
}

void WorkbenchWindowController::resetAINavigation()
{
    m_model->openDestination(WorkbenchDestination::aiOverview().arriving(WorkbenchArrival::keyOnly));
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
