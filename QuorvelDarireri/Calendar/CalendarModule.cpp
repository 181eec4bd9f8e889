/*
 * Connects the workbench shell to a calendar model and keeps no state beyond the shared pointer to
 * it. Quit steps, dialog state and page changes are forwarded to the model, while destinations are
 * first matched by kind and then turned into model calls. Audit lines are computed from the model
 * on every request, and observers are told through the model's changed signal when to ask again.
 */
#include "QuorvelDarireri/Calendar/CalendarModule.h"

#include "QuorvelDarireri/Calendar/CalendarConnectionState.h"
#include "QuorvelDarireri/Calendar/CalendarGlance.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditLines.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleOrder.h"

namespace QuorvelDarireri {

namespace {

WorkbenchAuditLines::CalendarAccess auditAccess(ZazovoruVoda::CalendarAccess access)
{
    using Audit = WorkbenchAuditLines::CalendarAccess;
    switch (access) {
    case ZazovoruVoda::CalendarAccess::notDetermined:
        return Audit::notDetermined;
    case ZazovoruVoda::CalendarAccess::granted:
        return Audit::granted;
    case ZazovoruVoda::CalendarAccess::denied:
        return Audit::denied;
    case ZazovoruVoda::CalendarAccess::restricted:
        return Audit::restricted;
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new one is not handled.
    return Audit::notDetermined;
}

} // namespace

WorkbenchModuleDescriptor CalendarModule::descriptor()
{
    WorkbenchModuleDescriptor made;
    made.id = "calendar";
    WorkbenchModuleOrder::calendar.applyTo(made);
    made.route = ZazovoruVoda::WorkbenchRoute::calendar;
    made.resetOn = ZazovoruVoda::WorkbenchRoute::calendar;
    return made;
}

// The model must not be null, since the methods dereference it without a check.
CalendarModule::CalendarModule(std::shared_ptr<CalendarModel> model) : m_model(std::move(model)) {}

bool CalendarModule::hasOpenDialog() const
{
    return m_model->hasOpenDialog();
}

void CalendarModule::freezeForQuit()
{
    m_model->freezeForQuit();
}

void CalendarModule::prepareForQuit(std::function<void(std::optional<QString> error)> done)
{
    // The callback is handed over to the model; nothing here calls it.
    m_model->prepareForQuit(std::move(done));
}

void CalendarModule::resumeAfterCancelledQuit()
{
    m_model->resumeAfterCancelledQuit();
}

void CalendarModule::shutdown()
{
    m_model->shutdown();
}

// The requested route is ignored: any reset closes the subpages.
void CalendarModule::resetToRoot(ZazovoruVoda::WorkbenchRoute)
{
    m_model->closeSubpages();
}

// Accepts the same destinations that openDestination() handles, so the two have to change
// together. Owning a reminder destination does not promise that it opens: its id is looked up only
// on opening.
bool CalendarModule::ownsDestination(const ZazovoruVoda::WorkbenchDestination &destination) const
{
    using ZazovoruVoda::WorkbenchDestination;
    return destination.reminder() || destination.names(WorkbenchDestination::calendarAgenda()) ||
           destination.names(WorkbenchDestination::calendarSources()) ||
           destination.names(WorkbenchDestination::calendarSourcesFromPrivacy());
}

bool CalendarModule::openDestination(const ZazovoruVoda::WorkbenchDestination &destination)
{
    using ZazovoruVoda::WorkbenchDestination;
    if (const std::optional<std::string> reminderID = destination.reminder())
        return m_model->beginEditingLocalReminder(*reminderID);
    if (destination.names(WorkbenchDestination::calendarAgenda()) ||
        destination.names(WorkbenchDestination::calendarSources())) {
        // One call serves both destinations: the argument is true for the sources and false for
        // the agenda, so opening the agenda also hides the sources page.
        m_model->setShowSources(destination.names(WorkbenchDestination::calendarSources()));
        return true;
    }
    if (destination.names(WorkbenchDestination::calendarSourcesFromPrivacy())) {
        // Uses openSources() instead of setShowSources() because this entry carries the way back
        // to the privacy settings.
        m_model->openSources(true);
        return true;
    }
    return false;
}

bool CalendarModule::destinationsUnreadable() const
{
    return m_model->storageError().has_value();
}

std::vector<WorkbenchAuditEntry> CalendarModule::auditEntries() const
{
    return auditEntries(*m_model);
}

// With 3 events, 2 local and 1 system reminder, the first line gets 3 and the second gets 2 and 1
// as separate counts.
std::vector<WorkbenchAuditEntry> CalendarModule::auditEntries(const CalendarModel &model)
{
    // Read at the moment the audit is built: the first refresh publishes access and lists after the model exists,
    // and connecting or adding later changes them again, so nothing here may be kept from an earlier reading. The
    // access is the one the sources page shows, so the two pages never disagree about a source.
    return {
        WorkbenchAuditLines::calendar(auditAccess(connectedAccess(model, CalendarPermissionTarget::calendar)),
                                      static_cast<long long>(model.events().size())),
        WorkbenchAuditLines::reminders(auditAccess(connectedAccess(model, CalendarPermissionTarget::reminders)),
                                       static_cast<long long>(model.localReminders().size()),
                                       static_cast<long long>(model.systemReminders().size())),
    };
}

void CalendarModule::observeAuditChanges(QObject *receiver, std::function<void()> changed)
{
    // The receiver is the connection's context object: Qt drops the connection when the receiver
    // or the model is destroyed. Calling this twice with one receiver makes the callback run twice
    // per change.
    QObject::connect(m_model.get(), &CalendarModel::changed, receiver, std::move(changed));
}

CalendarGlanceSource &CalendarModule::glance() const
{
    return model().glanceSource();
}

} // namespace QuorvelDarireri
