// The calendar, device and AI models the check stacks carry: each model's fault, planted on the real model, shows in
// exactly the counter or state the isolation checks read, and nothing shows while the models are left alone.

#include "QuorvelDarireri/Checks/Harness/CheckIsolatedModules.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/DisabledAIUsageModule.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace QuorvelDarireri {
namespace CheckIsolatedModulesTestCases {

using ZazovoruVoda::CalendarAccess;

/// What the isolation checks read of the models.
struct Seen
{
    int calendarRequests = 0;
    int calendarReads = 0;
    int notificationRequests = 0;
    bool sampling = false;

    friend bool operator==(const Seen &, const Seen &) = default;
};

Seen seen(const CheckIsolatedModules &modules)
{
    return {modules.calendarRequests(), modules.calendarReads(), modules.notificationRequests(), modules.sampling()};
}

/// Runs `operation` with its completion and waits for it.
void awaitDone(const std::function<void(std::function<void()>)> &operation)
{
    bool done = false;
    operation([&done] { done = true; });
    ASSERT_TRUE(CheckWait::until([&] { return done; }, std::chrono::seconds(10)));
}

TEST(CheckIsolatedModulesTest, EachModelsPlantedFaultShowsWhereTheIsolationChecksLook)
{
    struct Case
    {
        const char *fault;
        /// Set before the models are made.
        CalendarAccess access;
        std::function<void(CheckIsolatedModules &)> plant;
        Seen expected;
    };
    const Case cases[] = {
        {"none", CalendarAccess::denied, [](CheckIsolatedModules &) {}, {}},
        {"the calendar model asks for calendar access",
         CalendarAccess::denied,
         [](CheckIsolatedModules &modules) {
             awaitDone([&](auto done) {
                 modules.calendarModel().connectSource(CalendarPermissionTarget::calendar, std::move(done));
             });
         },
         {1, 0, 0, false}},
        {"the calendar model reads the granted reminders",
         CalendarAccess::granted,
         [](CheckIsolatedModules &modules) {
             modules.calendarSystem().onRequest = ZazovoruVoda::FakeCalendarSystem::RequestAnswer::grant;
             awaitDone([&](auto done) {
                 modules.calendarModel().connectSource(CalendarPermissionTarget::reminders, std::move(done));
             });
             awaitDone([&](auto done) { modules.calendarModel().refresh(std::move(done)); });
         },
         {1, -1, 0, false}},
        {"the calendar model asks to send notifications",
         CalendarAccess::notDetermined,
         [](CheckIsolatedModules &modules) {
             awaitDone([&](auto done) { modules.calendarModel().enableNotifications(std::move(done)); });
         },
         {0, 0, 1, false}},
        {"the device model samples",
         CalendarAccess::denied,
         [](CheckIsolatedModules &modules) { modules.deviceModel().startSampling(); },
         {0, 0, 0, true}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.fault);
        ZazovoruVodaTests::TemporaryFolder folder;
        CheckIsolatedModules::Options options;
        options.access = row.access;
        CheckIsolatedModules modules(folder.path(), options);
        // The model asks the states of access at its start: no request and no read.
        ASSERT_TRUE(CheckWait::until([&] { return modules.calendarModel().calendarAccess() == row.access; },
                                     std::chrono::seconds(10)));
        EXPECT_EQ(seen(modules), Seen{});

        row.plant(modules);

        Seen expected = row.expected;
        // A read of granted reminders is at least one read, however many the refreshes make.
        if (expected.calendarReads < 0)
            expected.calendarReads = modules.calendarReads() > 0 ? modules.calendarReads() : 1;
        EXPECT_EQ(seen(modules), expected);
        EXPECT_TRUE(aiUsageStaysInside(modules.ai(), folder.path()));
        modules.deviceModel().stopSampling();
    }
}

TEST(CheckIsolatedModulesTest, TheWorkbenchGetsTheThreeModelsAndTheirDocumentsStayBelowTheRoot)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    CheckIsolatedModules::Options options;
    options.calendarFolder = "InteractionCalendar";
    options.aiFolder = "InteractionAI";
    CheckIsolatedModules modules(folder.path(), options);
    WorkbenchModules mounted;
    modules.mount(mounted);
    ASSERT_NE(mounted.calendar, nullptr);
    EXPECT_EQ(&mounted.calendar->model(), &modules.calendarModel());
    ASSERT_NE(mounted.device, nullptr);
    EXPECT_EQ(&mounted.device->model(), &modules.deviceModel());
    EXPECT_EQ(mounted.ai, modules.sharedAI());
    EXPECT_EQ(mounted.vault, nullptr) << "only the three models";
    // Nothing of the models lies outside the root: the AI sources were written there, switched off.
    EXPECT_TRUE(std::filesystem::exists(folder / "InteractionAI/AIUsage/sources.json"));
    EXPECT_TRUE(aiUsageStaysInside(modules.ai(), folder.path()));
    EXPECT_FALSE(modules.sampling());
}

} // namespace CheckIsolatedModulesTestCases
} // namespace QuorvelDarireri
