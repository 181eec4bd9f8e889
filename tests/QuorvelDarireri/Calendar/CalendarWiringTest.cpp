// The workbench application model makes the calendar model over the workbench's calendar folder.
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchShellModule.h"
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

} // namespace
} // namespace CalendarWiringTestCases
