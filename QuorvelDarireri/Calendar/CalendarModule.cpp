#include "QuorvelDarireri/Calendar/CalendarModule.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"

namespace QuorvelDarireri {

WorkbenchModuleDescriptor CalendarModule::descriptor()
{
    WorkbenchModuleDescriptor made;
    made.id = "calendar";
    made.route = ZazovoruVoda::WorkbenchRoute::calendar;
    made.construction = 70;
    made.dialogGuard = 20;
    made.resetOn = ZazovoruVoda::WorkbenchRoute::calendar;
    made.reset = 20;
    made.quitPreparation = 20;
    made.quitRecovery = 10;
    return made;
}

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

void CalendarModule::setShowSources(bool showSources)
{
    m_model->setShowSources(showSources);
}

void CalendarModule::openSourcesFromPrivacy()
{
    m_model->openSources(true);
}

bool CalendarModule::hasStorageError() const
{
    return m_model->storageError().has_value();
}

bool CalendarModule::beginEditingLocalReminder(const std::string &reminderID)
{
    return m_model->beginEditingLocalReminder(reminderID);
}

} // namespace QuorvelDarireri
