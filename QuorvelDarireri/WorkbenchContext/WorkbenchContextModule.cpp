#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"

#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"

namespace QuorvelDarireri {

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
    m_model->setShowClock(true);
}

void WorkbenchContextModule::shutdown()
{
    m_model->stop();
}

} // namespace QuorvelDarireri
