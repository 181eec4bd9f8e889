// The calendar opens its own destinations (a local reminder's editor, the agenda, the sources) and no other
// module's, and says when its reminders could not be read, so that a reminder that opened nothing is explained.
#include "QuorvelDarireri/Calendar/CalendarModelFixture.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"

#include "ZazovoruVoda/Calendar/CalendarReminderDraft.h"
#include "ZazovoruVoda/Workbench/WorkbenchDestination.h"

#include <fstream>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::CalendarTesting;
using ZazovoruVoda::CalendarReminderDraft;
using ZazovoruVoda::WorkbenchDestination;

namespace CalendarModuleDestinationTestCases {
namespace {

using CalendarModuleDestinationTest = CalendarModelFixture;

// One model and one module serve the whole table, so what a row leaves behind is where the next
// one starts. The expected values are the page's accumulated state, not the effect of a single
// destination, and moving or inserting a row changes what the later rows must expect.
TEST_F(CalendarModuleDestinationTest, OpensItsOwnDestinationsAndRefusesTheOthers)
{
    const std::shared_ptr<CalendarModel> model = makeModel();
    settle();
    model->save(
        CalendarReminderDraft(localReminder("L1", "买菜"), true, wallClock.now(), model->calendar(), wallClock.now()));
    settle();
    CalendarModule module(model);

    struct Case
    {
        const char *name;
        WorkbenchDestination destination;
        bool owned;
        bool opened;
        /// What the page shows afterwards: the sources, and whether their way back leads to the privacy tab.
        bool showSources;
        bool returnsToPrivacy;
        std::optional<std::string> editing;
    };
    // The second row asks for "l1" where "L1" is stored: the module owns it but opens nothing, and
    // the editor stays on L1 from the first row. The third row turns both flags on; the agenda
    // clears only showSources, so the way back to privacy is still true when the plain sources
    // open, and the three refused rows must leave all of it untouched.
    const Case cases[] = {
        {"a local reminder by its exact id", WorkbenchDestination::reminder("L1"), true, true, false, false, "L1"},
        {"a reminder that is not there", WorkbenchDestination::reminder("l1"), true, false, false, false, "L1"},
        {"the sources from the privacy tab", WorkbenchDestination::calendarSourcesFromPrivacy(), true, true, true, true,
         "L1"},
        {"the agenda closes the sources", WorkbenchDestination::calendarAgenda(), true, true, false, true, "L1"},
        {"the sources", WorkbenchDestination::calendarSources(), true, true, true, true, "L1"},
        {"the context's city settings", WorkbenchDestination::citySettings(), false, false, true, true, "L1"},
        {"a key of another page", WorkbenchDestination::usageOverview(), false, false, true, true, "L1"},
        {"the calendar page itself", WorkbenchDestination::page(ZazovoruVoda::WorkbenchRoute::calendar), false, false,
         true, true, "L1"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(module.ownsDestination(row.destination), row.owned);
        // The opened column counts only for owned rows; a destination of another module must
        // answer false.
        if (row.owned)
            EXPECT_EQ(module.openDestination(row.destination), row.opened);
        else
            EXPECT_FALSE(module.openDestination(row.destination));
        EXPECT_EQ(model->showSources(), row.showSources);
        EXPECT_EQ(model->sourcesReturnToPrivacy(), row.returnsToPrivacy);
        EXPECT_EQ(model->editor() ? std::optional<std::string>(model->editor()->item.id) : std::nullopt, row.editing);
    }
    // The failed lookup of "l1" does not count as unreadable: the reminders were read and the id
    // was simply absent.
    EXPECT_FALSE(module.destinationsUnreadable());
}

TEST_F(CalendarModuleDestinationTest, DamagedRemindersMakeItsDestinationsUnreadable)
{
    std::filesystem::create_directories(folder);
    // The damaged file has to exist before the model's first read. The stream is a temporary, so
    // it is flushed and closed at the end of this statement.
    std::ofstream(folder / "reminders.json", std::ios::binary) << "{ not json";
    const std::shared_ptr<CalendarModel> model = makeModel();
    settle();
    CalendarModule module(model);

    EXPECT_TRUE(module.destinationsUnreadable());
    EXPECT_FALSE(module.openDestination(WorkbenchDestination::reminder("L1")));
    EXPECT_FALSE(model->editor().has_value());
}

} // namespace
} // namespace CalendarModuleDestinationTestCases
