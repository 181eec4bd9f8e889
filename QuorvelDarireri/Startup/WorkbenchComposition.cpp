#include "QuorvelDarireri/Startup/WorkbenchComposition.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/CalendarPage/CalendarPageRegistration.h"
#include "QuorvelDarireri/DevicePage/DevicePageRegistration.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/HomePage/HomePageRegistration.h"
#include "QuorvelDarireri/NetworkPage/NetworkPageRegistration.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningHistorySearchModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextRegistration.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsPageRegistration.h"

#include <QDir>

namespace QuorvelDarireri {

namespace {

/// The space-cleaning module takes part in the shell (quit, visibility, guards, the home storage card), while its
/// page is not part of this build: its route shows the empty state, standing in the page area as the page will.
WorkbenchModuleRegistration cleaningRegistration(std::shared_ptr<SpaceCleaningModule> cleaning)
{
    if (!cleaning) {
        WorkbenchModuleDescriptor descriptor = SpaceCleaningModule::descriptor();
        return WorkbenchModuleRegistration::page(std::move(descriptor), nullptr);
    }
    return WorkbenchModuleRegistration::of(SpaceCleaningModule::descriptor(), std::move(cleaning));
}

} // namespace

WorkbenchModules makeWorkbenchModules(const std::filesystem::path &workbenchFolder,
                                      const WorkbenchModulePlatform &platform)
{
    WorkbenchModules modules;
    modules.device = std::make_shared<DeviceStatusModule>(
        workbenchFolder / "Device",
        DeviceStatusModule::Platform{platform.userNotifications, platform.hasProgramIdentifier, platform.sessionEvents,
                                     platform.delaysSleep});
    modules.cleaning =
        std::make_shared<SpaceCleaningModule>(workbenchFolder / "SpaceCleaning", QDir::homePath().toStdString());
    WorkbenchContextModel::Environment contextEnvironment;
    contextEnvironment.systemClock = platform.contextClock;
    auto context = std::make_shared<WorkbenchContextModel>(
        workbenchFolder / "Context", WorkbenchContextModel::defaultWeatherProvider(), std::move(contextEnvironment));
    modules.context = std::make_shared<WorkbenchContextModule>(context);
    // The cleaning history spells its dates in the workbench's zone, as the calendar does.
    SpaceCleaningModule &cleaning = *modules.cleaning;
    cleaning.setHistoryTimeZone(context->timeZoneIdentifier());
    QObject::connect(context.get(), &WorkbenchContextModel::changed, &cleaning.historySearch(),
                     [&cleaning, &zones = *context] { cleaning.setHistoryTimeZone(zones.timeZoneIdentifier()); });
    std::shared_ptr<CalendarModel> calendar = makeCalendarModel(workbenchFolder / "Calendar", platform.calendar);
    followContextTimeZone(*calendar, *context);
    modules.calendar = std::make_shared<CalendarModule>(std::move(calendar));
    return modules;
}

WorkbenchModuleList workbenchRegistrations(const WorkbenchModules &modules, DarireriController *launcher)
{
    return {
        homePageRegistration(modules.device, modules.calendar, modules.context, modules.cleaning),
        devicePageRegistration(modules.device),
        cleaningRegistration(modules.cleaning),
        workbenchContextRegistration(modules.context),
        calendarPageRegistration(modules.calendar, modules.context),
        networkPageRegistration(modules.device),
        settingsPageRegistration(launcher),
    };
}

} // namespace QuorvelDarireri
