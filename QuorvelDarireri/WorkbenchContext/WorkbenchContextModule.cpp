/*
 * Ties the context model to the shell by forwarding visibility, dialog state, destinations and
 * shutdown to it, with no state of its own beyond the shared pointer. A matching destination takes
 * the same path as a direct call to openSettingsDialog: it sets the model's weather flag.
 */
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"

#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextGlance.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleOrder.h"

namespace QuorvelDarireri {

WorkbenchModuleDescriptor WorkbenchContextModule::descriptor()
{
    WorkbenchModuleDescriptor made;
    made.id = "context";
    WorkbenchModuleOrder::context.applyTo(made);
    // Without services (self-checks) the context keeps its timers off whoever looks.
    made.visibilityNeedsServices = true;
    // Either surface is enough: with the Mini context visible and the window hidden, shown is
    // true. updateVisibility hands on only that field, so reduced motion does not reach the model
    // from here.
    made.visibility = [](const WorkbenchAppModel &model) {
        return WorkbenchModuleVisibility{model.miniContextVisible() || model.windowVisible(), false,
                                         model.reduceMotion()};
    };
    return made;
}

// The pointer must not be null, because the forwarding methods dereference it unchecked.
WorkbenchContextModule::WorkbenchContextModule(std::shared_ptr<WorkbenchContextModel> model) : m_model(std::move(model))
{
}

void WorkbenchContextModule::updateVisibility(const WorkbenchModuleVisibility &visibility)
{
    m_model->setVisible(visibility.shown);
}

bool WorkbenchContextModule::hasOpenDialog() const
{
    return m_model->dialogRequested();
}

void WorkbenchContextModule::openSettingsDialog()
{
    // The Mini's weather asks for the city and weather dialog, where the city is chosen.
    m_model->setShowWeather(true);
}

bool WorkbenchContextModule::ownsDestination(const ZazovoruVoda::WorkbenchDestination &destination) const
{
    return destination.names(ZazovoruVoda::WorkbenchDestination::citySettings());
}

bool WorkbenchContextModule::openDestination(const ZazovoruVoda::WorkbenchDestination &destination)
{
    // Returning before the model is touched keeps another module's destination from opening this
    // dialog.
    if (!ownsDestination(destination))
        return false;
    openSettingsDialog();
    return true;
}

void WorkbenchContextModule::shutdown()
{
    m_model->stop();
}

WorkbenchContextGlanceSource &WorkbenchContextModule::glance() const
{
    return model().glanceSource();
}

} // namespace QuorvelDarireri
