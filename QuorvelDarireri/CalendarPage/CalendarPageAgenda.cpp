/*
 * Turns the model's month agenda into plain lists of entries for the grid, the week and the
 * selected day. Nothing is filtered or sorted here; each function reads one agenda and passes on
 * what it holds.
 */
#include "QuorvelDarireri/CalendarPage/CalendarPageAgenda.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"

namespace QuorvelDarireri::CalendarPageAgenda {

using ZazovoruVoda::CalendarAgendaEntry;
using ZazovoruVoda::CalendarMonthAgenda;

std::vector<std::vector<CalendarAgendaEntry>> monthCells(const CalendarModel &model)
{
    const auto agenda = model.monthAgenda();
    std::vector<std::vector<CalendarAgendaEntry>> lists;
    lists.reserve(agenda->days().size());
    // A list is added for every index, even when it is empty, so list i stays the one of
    // days()[i].
    for (std::size_t index = 0; index < agenda->days().size(); ++index)
        lists.push_back(CalendarMonthAgenda::values(agenda->cellEntries(index)));
    return lists;
}

std::vector<std::vector<CalendarAgendaEntry>> weekDays(const CalendarModel &model)
{
    const auto agenda = model.monthAgenda();
    std::vector<std::vector<CalendarAgendaEntry>> lists;
    lists.reserve(agenda->weekDays().size());
    // Positions match weekDays() in the same way.
    for (std::size_t index = 0; index < agenda->weekDays().size(); ++index)
        lists.push_back(CalendarMonthAgenda::values(agenda->weekDayEntries(index)));
    return lists;
}

std::vector<CalendarAgendaEntry> selectedDay(const CalendarModel &model)
{
    return CalendarMonthAgenda::values(model.monthAgenda()->selectedDayEntries());
}

} // namespace QuorvelDarireri::CalendarPageAgenda
