#pragma once

#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceNotifications.h"

#include "ZazovoruVoda/Calendar/CalendarAccess.h"
#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"

#include <filesystem>
#include <memory>
#include <string>

namespace QuorvelDarireri {

class AIUsageModule;
class CalendarModel;
class CalendarModule;
class DeviceStatusModel;
class DeviceStatusModule;
struct WorkbenchModules;

/// The calendar, device and AI models a check stack's workbench carries, as the program's workbench carries them,
/// kept away from the user's accounts and this machine: the calendar model over the shared calendar and reminder
/// notification fakes, whose counters show every request, read and write that reaches them; a device model that
/// reads nothing of the machine and stays still unless something starts its sampling; and the AI model over
/// switched-off sources below the stack's folder. A check that promises to leave accounts and sampling untouched
/// tests these models, so it fails as soon as one of them does what it must not.
///
/// Must outlive the workbench it is mounted in: the device and AI modules hold its notification fakes.
class CheckIsolatedModules final
{
public:
    struct Options
    {
        /// What both fakes answer when asked for their access state.
        ZazovoruVoda::CalendarAccess access = ZazovoruVoda::CalendarAccess::notDetermined;
        /// The sentence a refused reminder save or delete carries.
        std::string refusal = "Isolated fixture";
        /// The calendar model's and the AI model's folders below the stack's folder.
        std::string calendarFolder = "Calendar";
        std::string aiFolder = "AI";
    };

    /// Every document lies below `root`: the calendar's in `options.calendarFolder`, the device model's in "Device",
    /// the AI model's in `options.aiFolder` (with its sources written first).
    CheckIsolatedModules(const std::filesystem::path &root, Options options);
    ~CheckIsolatedModules();
    CheckIsolatedModules(const CheckIsolatedModules &) = delete;
    CheckIsolatedModules &operator=(const CheckIsolatedModules &) = delete;

    /// Hands the three modules to a workbench's module list.
    void mount(WorkbenchModules &modules) const;

    ZazovoruVoda::FakeCalendarSystem &calendarSystem() const { return *m_calendarSystem; }
    ZazovoruVoda::FakeReminderNotifications &reminderNotifications() const { return *m_reminderNotifications; }
    CalendarModel &calendarModel() const;
    DeviceStatusModel &deviceModel() const;
    AIUsageModule &ai() const { return *m_ai; }
    const std::shared_ptr<AIUsageModule> &sharedAI() const { return m_ai; }

    /// The device model is sampling (its background loop runs).
    bool sampling() const;
    /// Someone asked the calendar fake for access, and the reads of events and reminders it answered.
    int calendarRequests() const { return m_calendarSystem->permissionRequests; }
    int calendarReads() const { return m_calendarSystem->reads; }
    int calendarWrites() const { return m_calendarSystem->writes; }
    /// Someone asked the notification fake for permission.
    int notificationRequests() const { return m_reminderNotifications->permissionRequests; }

private:
    std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> m_calendarSystem;
    std::shared_ptr<ZazovoruVoda::FakeReminderNotifications> m_reminderNotifications;
    FakeDeviceNotifications m_deviceNotifications = FakeDeviceNotifications::refusing();
    FakeAIQuotaNotifications m_aiNotifications;
    std::shared_ptr<CalendarModel> m_calendarModel;
    std::shared_ptr<CalendarModule> m_calendar;
    std::shared_ptr<DeviceStatusModule> m_device;
    std::shared_ptr<AIUsageModule> m_ai;
};

} // namespace QuorvelDarireri
