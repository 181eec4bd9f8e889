#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

// What the notification router asks of the workbench, answered by the application model and the module slots.
// A question that needs a module's own state is answered as a workbench without that module would answer it until
// the module's slot carries the hook.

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

bool WorkbenchWindowController::calendarEditorOpen() const
{
    const auto &calendar = m_model->modules().calendar;
    return calendar && calendar->hasOpenDialog();
}

bool WorkbenchWindowController::aiDialogShown() const
{
    const auto &ai = m_model->modules().ai;
    return ai && ai->hasOpenDialog();
}

bool WorkbenchWindowController::aiHasUnsavedPriceChanges() const
{
    const auto &ai = m_model->modules().ai;
    return ai && ai->unsavedWorkMessage().has_value();
}

bool WorkbenchWindowController::usageHasTransientState() const
{
    const WorkbenchModuleSlots &modules = m_model->modules();
    for (const auto *slot : {&modules.providerUsage, &modules.apiBalance, &modules.usagePresentation})
        if (*slot && (*slot)->hasOpenDialog())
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

namespace {

CalendarModel *routedCalendarModel(const WorkbenchAppModel &model)
{
    return dynamic_cast<CalendarModel *>(model.modules().calendar.get());
}

} // namespace

void WorkbenchWindowController::setCalendarShowSources(bool showSources)
{
    if (auto *calendar = routedCalendarModel(*m_model))
        calendar->setShowSources(showSources);
}

bool WorkbenchWindowController::calendarHasStorageError() const
{
    const auto *calendar = routedCalendarModel(*m_model);
    return calendar && calendar->storageError().has_value();
}

bool WorkbenchWindowController::beginEditingLocalReminder(const std::string &reminderID)
{
    auto *calendar = routedCalendarModel(*m_model);
    return calendar && calendar->beginEditingLocalReminder(reminderID);
}

void WorkbenchWindowController::clearSelectedUsageSource() {}

void WorkbenchWindowController::navigateAI(ZazovoruVoda::AIProvider) {}

void WorkbenchWindowController::resetAINavigation() {}

void WorkbenchWindowController::setDeviceDetail(std::optional<ZazovoruVoda::DeviceCardID> card)
{
    m_model->setDeviceDetail(card);
}

QObject *WorkbenchWindowController::deviceStatusModel()
{
    // A device module that is a Qt model answers for itself.
    return dynamic_cast<QObject *>(m_model->modules().device.get());
}

} // namespace QuorvelDarireri
