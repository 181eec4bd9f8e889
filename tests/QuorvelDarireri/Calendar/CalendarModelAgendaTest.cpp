#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModelFixture.h"

#include "ZazovoruVoda/Calendar/CalendarWorkspaceQueries.h"
#include "ZazovoruVoda/Calendar/ReminderQueries.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"

namespace QuorvelDarireri::CalendarTesting {
namespace {

using namespace ZazovoruVoda;

using CalendarModelAgendaTest = CalendarModelFixture;

std::vector<std::string> ids(const CalendarMonthAgenda::List &list)
{
    std::vector<std::string> out;
    for (const auto *entry : list)
        out.push_back(entry->id());
    return out;
}

/// Every list of the model's agenda against the query it stands for, over the model's own published state.
void expectAgendaMatchesQueries(const CalendarModel &model)
{
    const auto agenda = model.monthAgenda();
    const Calendar calendar = model.calendar();
    const auto reminders = model.allReminders();
    const auto events = model.visibleEvents();
    ASSERT_EQ(agenda->days(), model.monthGridDays());
    for (std::size_t i = 0; i < agenda->days().size(); ++i)
        EXPECT_EQ(CalendarMonthAgenda::values(agenda->dayAgenda(i)),
                  CalendarWorkspaceQueries::selectedDay(reminders, events, agenda->days()[i], calendar))
            << "grid day " << i;
    ASSERT_EQ(agenda->weekDays(), model.weekDays());
    for (std::size_t i = 0; i < agenda->weekDays().size(); ++i)
        EXPECT_EQ(CalendarMonthAgenda::values(agenda->weekDayEntries(i)),
                  ReminderQueries::entries(reminders, events, ReminderFilter::day, agenda->weekDays()[i], "", calendar))
            << "week day " << i;
    EXPECT_EQ(CalendarMonthAgenda::values(agenda->selectedDayEntries()),
              CalendarWorkspaceQueries::selectedDay(reminders, events, model.selectedDay(), calendar));
    EXPECT_EQ(CalendarMonthAgenda::values(agenda->upcomingEntries()),
              CalendarWorkspaceQueries::upcoming(reminders, model.visibleOverviewEvents(), model.upcomingInterval(),
                                                 "all", calendar));
    EXPECT_EQ(CalendarMonthAgenda::values(agenda->monthEntries()), model.monthEntries());
}

TEST_F(CalendarModelAgendaTest, TheMonthAgendaFollowsEveryChangeAndNothingElse)
{
    const Calendar shanghai("Asia/Shanghai");
    std::filesystem::create_directories(folder);
    ReminderSnapshot snapshot;
    snapshot.preferences = {true, true, false};
    ReminderItem done =
        localReminder("L-done", "交水费", ReminderDue{2026, 3, 5, std::nullopt, std::nullopt, "Asia/Shanghai"});
    done.isCompleted = true;
    done.completedAt = wallClock.now();
    snapshot.reminders = {localReminder("L-open", "体检", timedDue(2026, 3, 5, 9, 0)), done,
                          localReminder("L-undated", "读书")};
    ReminderStore(folder).save(snapshot);
    system->storedEvents = {
        CalendarEventItem{"e-a", "评审", "", *shanghai.date(2026, 3, 5, 10), *shanghai.date(2026, 3, 5, 11), false,
                          "工作", "", std::string("cal-a")},
        CalendarEventItem{"e-b", "春游", "", *shanghai.date(2026, 3, 7), *shanghai.date(2026, 3, 9), true, "家庭", "",
                          std::string("cal-b")},
    };
    ReminderItem task =
        localReminder("S1", "报销", ReminderDue{2026, 3, 6, std::nullopt, std::nullopt, "Asia/Shanghai"});
    task.origin = ReminderOrigin::system;
    task.calendarID = "list-1";
    system->storedReminders = {task};

    const auto model = makeModel();
    settle();
    ASSERT_EQ(model->events().size(), 2u);
    ASSERT_EQ(model->systemReminders().size(), 1u);
    expectAgendaMatchesQueries(*model);

    const auto first = model->monthAgenda();
    const auto march5 = *first->dayIndex(*shanghai.date(2026, 3, 5, 12));
    EXPECT_EQ(ids(first->dayAgenda(march5)), (std::vector<std::string>{"local:L-open", "event:e-a", "local:L-done"}));
    EXPECT_EQ(ids(first->weekDayEntries(3)), (std::vector<std::string>{"local:L-open", "event:e-a"}))
        << "the week grid leaves the completed reminder out";
    EXPECT_EQ(model->monthAgenda(), first) << "read again without a change: built once";
    model->setSearch("体检");
    model->setShowSources(true);
    EXPECT_EQ(model->monthAgenda(), first) << "changes the agenda does not read keep it";

    model->complete(model->localReminders().front());
    settle();
    ASSERT_TRUE(model->localReminders().front().isCompleted);
    EXPECT_NE(model->monthAgenda(), first);
    EXPECT_EQ(ids(model->monthAgenda()->dayAgenda(march5)),
              (std::vector<std::string>{"local:L-open", "event:e-a", "local:L-done"}))
        << "a completed reminder stays in its day cell";
    EXPECT_EQ(ids(model->monthAgenda()->weekDayEntries(3)), std::vector<std::string>{"event:e-a"});
    expectAgendaMatchesQueries(*model);

    // Removing the first reminder shifts every later one by a place; bringing it back shifts them again.
    ASSERT_TRUE(model->localReminders().size() == 3u);
    bool deleted = false;
    model->deleteReminder(model->localReminders().front(), [&](bool ok) { deleted = ok; });
    settle();
    ASSERT_TRUE(deleted);
    ASSERT_EQ(model->localReminders().size(), 2u);
    expectAgendaMatchesQueries(*model);
    EXPECT_EQ(ids(model->monthAgenda()->dayAgenda(march5)), (std::vector<std::string>{"event:e-a", "local:L-done"}));
    model->undo();
    settle();
    ASSERT_EQ(model->localReminders().size(), 3u);
    expectAgendaMatchesQueries(*model);
    EXPECT_EQ(ids(model->monthAgenda()->dayAgenda(march5)),
              (std::vector<std::string>{"local:L-open", "event:e-a", "local:L-done"}));

    model->setSource("cal-a", false);
    EXPECT_EQ(ids(model->monthAgenda()->weekDayEntries(3)), std::vector<std::string>{})
        << "a hidden calendar's events leave at once";
    expectAgendaMatchesQueries(*model);

    model->setDisplayTimeZone("America/Los_Angeles");
    settle();
    EXPECT_EQ(model->monthAgenda()->days(), model->monthGridDays());
    expectAgendaMatchesQueries(*model);

    model->moveDisplayedMonth(1);
    settle();
    expectAgendaMatchesQueries(*model);
    model->selectDay(*model->calendar().date(2026, 4, 20, 8));
    expectAgendaMatchesQueries(*model);
}

} // namespace
} // namespace QuorvelDarireri::CalendarTesting
