// The composition root makes the calendar model over the workbench's calendar folder and wires it to the context.
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/DesignKit/WorkbenchContextClock.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchModulePlatform.h"
#include "QuorvelDarireri/Startup/CalendarComposition.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchCityCatalog.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"
#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace CalendarWiringTestCases {
namespace {

using namespace QuorvelDarireri;

// Follows one calendar module from the composition root into the app model's registration. The
// pointer comparisons show that the route holds the very object the root made, not a second module
// over the same folder.
TEST(CalendarWiringTest, TheRootMakesTheCalendarOverTheWorkbenchsCalendarFolderAndRegistersItsPage)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    FakeWorkbenchLauncherOwner owner{folder.path()};
    const std::filesystem::path workbenchFolder = owner.configurationFolder() / "Workbench";
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes(folder.path());
    const WorkbenchModules modules = makeWorkbenchModules(workbenchFolder, fakes.platform());
    ASSERT_NE(modules.calendar, nullptr);
    EXPECT_EQ(modules.calendar->model().directory(), workbenchFolder / "Calendar");

    WorkbenchAppModelEnvironment environment;
    // The home directory also lies in the temporary folder, beside the workbench's own files.
    environment.homeDirectory = folder.path() / "home";
    WorkbenchAppModel model(&owner, workbenchRegistrations(modules), false, environment);
    const WorkbenchModuleRegistration *calendar = model.registrationFor(ZazovoruVoda::WorkbenchRoute::calendar);
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->module, modules.calendar);
    // The module itself is the capability, hence the comparison with its raw pointer.
    EXPECT_EQ(calendar->capabilities.quitFreezing, modules.calendar.get()) << "the calendar freezes at a quit";
    EXPECT_TRUE(calendar->makePage) << "the calendar route has its page";
    EXPECT_TRUE(calendar->makeDialogLayer) << "the calendar's dialogs stand above every page";
    // Shut down while the owner, the modules and the folder are still alive; the model was given a
    // plain pointer to the owner.
    model.shutdown();
}

// The zone is wired once and then expected to follow each choice at once: nothing is settled
// between selecting a city and reading the calendar's zone.
TEST(CalendarWiringTest, TheCalendarShowsTheContextZoneAndFollowsTheChosenCity)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    WorkbenchContextModel context(
        folder.path() / "Context",
        std::make_shared<ZazovoruVoda::FakeWeatherProvider>(false, ZazovoruVoda::FakeWeatherProvider::Reply::current));
    CalendarModelEnvironment calendarEnvironment;
    calendarEnvironment.observes = false;
    CalendarModel calendar(
        folder.path() / "Calendar",
        std::make_shared<ZazovoruVoda::FakeCalendarSystem>(ZazovoruVoda::FakeCalendarSystem::Preset::inMemory),
        std::make_shared<ZazovoruVoda::FakeReminderNotifications>(ZazovoruVoda::CalendarAccess::notDetermined, true),
        calendarEnvironment);

    followContextTimeZone(calendar, context);
    EXPECT_EQ(calendar.displayTimeZone(), WorkbenchContextClock::systemTimeZoneIdentifier());

    // Cities in two other zones, one after the other, then back to the system's zone.
    std::vector<ZazovoruVoda::WeatherCity> elsewhere;
    // A city is kept if its zone differs from the calendar's present one and from that of the
    // first city kept. With the calendar in zone A and entries in A, B, B, C, C, the list becomes
    // B, C, C: later entries may repeat a zone, but the first two never do, and only those are
    // used.
    for (const auto &entry : WorkbenchCityCatalog::entries())
        if (entry.city.timeZoneIdentifier != calendar.displayTimeZone() &&
            (elsewhere.empty() || entry.city.timeZoneIdentifier != elsewhere.front().timeZoneIdentifier))
            elsewhere.push_back(entry.city);
    // Stops the test before the indexing below if the catalog offers fewer than two such zones.
    ASSERT_GE(elsewhere.size(), 2u);
    // The second city starts from a zone that has already moved, so a calendar that followed only
    // the first change would fail here.
    for (const ZazovoruVoda::WeatherCity &city : {elsewhere[0], elsewhere[1]}) {
        ASSERT_TRUE(context.selectCity(city));
        EXPECT_EQ(calendar.displayTimeZone(), city.timeZoneIdentifier) << city.name;
    }
    // An empty choice drops the city, and the calendar must return to the system's zone instead of
    // keeping the second city's.
    ASSERT_TRUE(context.selectCity(std::nullopt));
    EXPECT_EQ(calendar.displayTimeZone(), WorkbenchContextClock::systemTimeZoneIdentifier());
}

} // namespace
} // namespace CalendarWiringTestCases
