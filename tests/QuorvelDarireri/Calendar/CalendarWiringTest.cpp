// The workbench application model makes the calendar model over the workbench's calendar folder.
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Checks/Context/ContextCheckWeatherProvider.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchShellModule.h"
#include "QuorvelDarireri/Startup/CalendarComposition.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchCityCatalog.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextClock.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "Fakes/FakeCalendarSystem.h"
#include "Fakes/FakeReminderNotifications.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace CalendarWiringTestCases {
namespace {

using namespace QuorvelDarireri;

TEST(CalendarWiringTest, TheApplicationModelMakesTheCalendarOverItsFolderUnlessOneIsHanded)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    FakeWorkbenchLauncherOwner owner{folder.path()};
    std::vector<std::filesystem::path> madeFor;
    WorkbenchAppModelEnvironment environment;
    environment.homeDirectory = folder.path() / "home";
    environment.makeCalendar = [&](const std::filesystem::path &calendarFolder) {
        madeFor.push_back(calendarFolder);
        CalendarModelEnvironment calendarEnvironment;
        calendarEnvironment.observes = false;
        return std::shared_ptr<WorkbenchShellModule>(std::make_shared<CalendarModel>(
            calendarFolder, std::make_shared<ZazovoruVodaTests::FakeCalendarSystem>(),
            std::make_shared<ZazovoruVodaTests::FakeReminderNotifications>(), calendarEnvironment));
    };

    {
        WorkbenchAppModel model(&owner, WorkbenchModuleSlots{}, false, environment);
        ASSERT_EQ(madeFor.size(), 1u);
        EXPECT_EQ(madeFor.front(), owner.configurationFolder() / "Workbench" / "Calendar");
        auto *calendar = dynamic_cast<CalendarModel *>(model.modules().calendar.get());
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->directory(), madeFor.front());
    }

    WorkbenchModuleSlots handed;
    handed.calendar = std::make_shared<FakeWorkbenchShellModule>("calendar", std::make_shared<WorkbenchShellCallLog>());
    WorkbenchAppModel model(&owner, handed, false, environment);
    EXPECT_EQ(madeFor.size(), 1u);
    EXPECT_EQ(model.modules().calendar, handed.calendar);
}

TEST(CalendarWiringTest, TheCalendarShowsTheContextZoneAndFollowsTheChosenCity)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    WorkbenchContextModel context(folder.path() / "Context", std::make_shared<ContextCheckWeatherProvider>(
                                                                 false, ContextCheckWeatherProvider::Reply::current));
    CalendarModelEnvironment calendarEnvironment;
    calendarEnvironment.observes = false;
    CalendarModel calendar(folder.path() / "Calendar", std::make_shared<ZazovoruVodaTests::FakeCalendarSystem>(),
                           std::make_shared<ZazovoruVodaTests::FakeReminderNotifications>(), calendarEnvironment);

    followContextTimeZone(calendar, context);
    EXPECT_EQ(calendar.displayTimeZone(), WorkbenchContextClock::systemTimeZoneIdentifier());

    // Cities in two other zones, one after the other, then back to the system's zone.
    std::vector<ZazovoruVoda::WeatherCity> elsewhere;
    for (const auto &entry : WorkbenchCityCatalog::entries())
        if (entry.city.timeZoneIdentifier != calendar.displayTimeZone() &&
            (elsewhere.empty() || entry.city.timeZoneIdentifier != elsewhere.front().timeZoneIdentifier))
            elsewhere.push_back(entry.city);
    ASSERT_GE(elsewhere.size(), 2u);
    for (const ZazovoruVoda::WeatherCity &city : {elsewhere[0], elsewhere[1]}) {
        ASSERT_TRUE(context.selectCity(city));
        EXPECT_EQ(calendar.displayTimeZone(), city.timeZoneIdentifier) << city.name;
    }
    ASSERT_TRUE(context.selectCity(std::nullopt));
    EXPECT_EQ(calendar.displayTimeZone(), WorkbenchContextClock::systemTimeZoneIdentifier());
}

} // namespace
} // namespace CalendarWiringTestCases
