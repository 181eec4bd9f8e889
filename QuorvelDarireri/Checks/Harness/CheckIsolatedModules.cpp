/*
 * Builds the calendar, device and AI modules over fakes and folders below one root, then lends
 * them to a workbench's module list. The constructor does all the wiring, and the accessors read
 * the same models the workbench uses, so a check sees what the workbench did to them.
 */
#include "QuorvelDarireri/Checks/Harness/CheckIsolatedModules.h"

#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/DisabledAIUsageModule.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"

namespace QuorvelDarireri {

// One access value drives both calendar and reminder fakes, and one refusal sentence serves both
// failure texts of the calendar fake.
CheckIsolatedModules::CheckIsolatedModules(const std::filesystem::path &root, Options options)
    : m_calendarSystem(
          std::make_shared<ZazovoruVoda::FakeCalendarSystem>(options.access, options.refusal, options.refusal)),
      m_reminderNotifications(std::make_shared<ZazovoruVoda::FakeReminderNotifications>(options.access))
{
    // No settings page, calendar application or notification settings open from a check.
    CalendarModelEnvironment calendarEnvironment;
    // The folder name must be relative: joining an absolute path would replace `root` and leave
    // the fixture's folder.
    m_calendarModel = std::make_shared<CalendarModel>(root / options.calendarFolder, m_calendarSystem,
                                                      m_reminderNotifications, calendarEnvironment);
    m_calendar = std::make_shared<CalendarModule>(m_calendarModel);

    // No reader, clock or window closer of this machine: the model has nothing to sample until it is started,
    // and its clock never wakes.
    DeviceStatusModule::Platform devicePlatform;
    // Hands over the address of a member, which is why this object may be neither copied nor
    // destroyed before the workbench.
    devicePlatform.notifications = &m_deviceNotifications;
    m_device = std::make_shared<DeviceStatusModule>(root / "Device", devicePlatform);

    m_ai = makeDisabledAIUsageModule(root, m_aiNotifications, options.aiFolder);
}

CheckIsolatedModules::~CheckIsolatedModules() = default;

// Shares ownership instead of giving it away, so the accessors here keep working after the call.
void CheckIsolatedModules::mount(WorkbenchModules &modules) const
{
    modules.calendar = m_calendar;
    modules.device = m_device;
    modules.ai = m_ai;
}

CalendarModel &CheckIsolatedModules::calendarModel() const
{
    return *m_calendarModel;
}

DeviceStatusModel &CheckIsolatedModules::deviceModel() const
{
    return m_device->model();
}

bool CheckIsolatedModules::sampling() const
{
    return m_device->model().isSampling();
}

} // namespace QuorvelDarireri
