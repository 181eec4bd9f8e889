/*
 * Derives from the calendar model what the upcoming card offers and says: the source choices, the
 * entries of a range, their division into days and the texts around them. The functions keep no
 * state and read the model through a const reference, so a result describes the moment of the
 * call. The main path runs from entries through groups to firstGroupFromToday, each taking the
 * result of the one before. For the week, events depend on isSevenDayCoverageComplete: a partly
 * loaded overview yields none of them, and status can explain why.
 */
#include "QuorvelDarireri/CalendarPage/CalendarUpcomingList.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"

#include "ZazovoruVoda/Calendar/CalendarWorkspaceQueries.h"
#include "ZazovoruVoda/Calendar/ReminderQueries.h"
#include "ZazovoruVoda/Calendar/WorkbenchDateText.h"

#include <algorithm>
#include <limits>
#include <map>

namespace QuorvelDarireri::CalendarUpcomingList {

using ZazovoruVoda::CalendarAgendaEntry;
using ZazovoruVoda::Date;
namespace Queries = ZazovoruVoda::CalendarWorkspaceQueries;

// Gathers labels in a map by source key, so a source with many entries is offered once. emplace
// keeps the first label found, while the assignments for calendars and writable lists further down
// replace it with their current title.
std::vector<SourceOption> sourceOptions(const CalendarModel &model)
{
    std::map<std::string, std::string> labels;
    // Every local reminder has the one source "local": its label is made once, not once per reminder.
    if (!model.localReminders().empty())
        labels.emplace(Queries::sourceKey(CalendarAgendaEntry::reminder(model.localReminders().front())),
                       Queries::sourceTitle(CalendarAgendaEntry::reminder(model.localReminders().front())));
    for (const auto *list : {&model.localReminders(), &model.systemReminders()})
        for (const auto &reminder : *list) {
            // The test for the key makes this a mere shortcut: were "local" not in the map, the
            // reminder would be labelled like the others.
            if (reminder.origin == ZazovoruVoda::ReminderOrigin::local && labels.contains("local"))
                continue;
            const auto entry = CalendarAgendaEntry::reminder(reminder);
            labels.emplace(Queries::sourceKey(entry), Queries::sourceTitle(entry));
        }
    for (const auto &event : model.visibleOverviewEvents()) {
        const auto entry = CalendarAgendaEntry::event(event);
        labels.emplace(Queries::sourceKey(entry), Queries::sourceTitle(entry));
    }
    // Adds visible calendars even when none of their events is loaded, so they can be chosen
    // before they have anything to show.
    for (const auto &source : model.calendarSources())
        if (model.isSourceVisible(source.id))
            labels["event:" + source.id] = "日程 · " + source.title;
    for (const auto &list : model.writableCalendars())
        labels["reminder:" + list.id] = "待办 · " + list.title;

    // The map is ordered by key, so the pairs are copied out to be sorted by label. Equal labels
    // keep their key order, because the sort is stable.
    std::vector<std::pair<std::string, std::string>> pairs(labels.begin(), labels.end());
    // Plain character order of the labels; UTF-8 bytes order as code points do.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    // Put in front after sorting, so the choice of all sources stays first whatever the labels
    // are.
    std::vector<SourceOption> options{{"all", QStringLiteral("全部来源")}};
    for (const auto &[key, label] : pairs)
        options.push_back({key, QString::fromStdString(label)});
    return options;
}

// Collects open reminders without a due date, local and system ones together, the newest first.
std::vector<ZazovoruVoda::ReminderItem> pendingReminders(const CalendarModel &model, const std::string &source)
{
    std::vector<ZazovoruVoda::ReminderItem> list;
    for (const auto *reminders : {&model.localReminders(), &model.systemReminders()})
        for (const auto &reminder : *reminders) {
            if (reminder.isCompleted || reminder.due)
                continue;
            if (source != Queries::kAllSources && Queries::sourceKey(CalendarAgendaEntry::reminder(reminder)) != source)
                continue;
            list.push_back(reminder);
        }
    std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
        // Descending by creation: 200 comes before 100. The id settles equal times, so the order
        // does not depend on which list a reminder came from.
        if (a.createdAt != b.createdAt)
            return a.createdAt > b.createdAt;
        return a.id < b.id;
    });
    return list;
}

// True when the loaded overview encloses the whole seven days; equal ends count. Loaded days 1 to
// 8 cover an interval of 1 to 8, but 2 to 9 do not, as the first day is missing. Nothing loaded
// counts as incomplete.
bool isSevenDayCoverageComplete(const CalendarModel &model)
{
    const auto &loaded = model.overviewLoadedInterval();
    if (!loaded)
        return false;
    const auto interval = model.upcomingInterval();
    return loaded->start <= interval.start && loaded->end >= interval.end;
}

// An empty result can mean no events or incomplete coverage; isSevenDayCoverageComplete tells the
// two apart. An event that began earlier and reaches into the interval is included.
std::vector<ZazovoruVoda::CalendarEventItem> weekEvents(const CalendarModel &model)
{
    if (!isSevenDayCoverageComplete(model))
        return {};
    const auto interval = model.upcomingInterval();
    std::vector<ZazovoruVoda::CalendarEventItem> events;
    for (const auto &event : model.visibleOverviewEvents())
        if (event.overlaps(interval))
            events.push_back(event);
    std::stable_sort(events.begin(), events.end(), [](const auto &a, const auto &b) {
        if (a.start != b.start)
            return a.start < b.start;
        return a.id < b.id;
    });
    return events;
}

std::vector<CalendarAgendaEntry> monthEntries(const CalendarModel &model, const std::string &source)
{
    // A copy, so erasing the other sources leaves the model's own entries untouched and keeps
    // their order.
    auto list = model.monthEntries();
    if (source != Queries::kAllSources)
        std::erase_if(list, [&](const CalendarAgendaEntry &entry) { return Queries::sourceKey(entry) != source; });
    return list;
}

std::vector<CalendarAgendaEntry> entries(const CalendarModel &model, CalendarUpcomingRange range,
                                         const std::string &source)
{
    if (range == CalendarUpcomingRange::month)
        return monthEntries(model, source);
    // The seven days come from the month agenda, built once per model change in one pass; a view that would
    // otherwise place all the reminders again per redraw only narrows it. Events count only while the loaded
    // overview covers the whole seven days.
    const auto agenda = model.monthAgenda();
    const bool withEvents = isSevenDayCoverageComplete(model);
    std::vector<CalendarAgendaEntry> list;
    for (const CalendarAgendaEntry *entry : agenda->upcomingEntries()) {
        // Only events are held back here; reminders do not depend on the loaded overview and still
        // appear.
        if (!withEvents && entry->eventItem())
            continue;
        if (source != Queries::kAllSources && Queries::sourceKey(*entry) != source)
            continue;
        list.push_back(*entry);
    }
    return list;
}

// Compares an entry's day with the last group alone, so the entries must arrive in day order. Days
// 10, 10, 11 give two groups, but 10, 11, 10 would give three, with day 10 twice.
std::vector<DayGroup> groups(const CalendarModel &model, const std::vector<CalendarAgendaEntry> &entries,
                             CalendarUpcomingRange range)
{
    // For the month the floor is the lowest finite number, so the clamp below changes no date
    // there.
    const ZazovoruVoda::Calendar calendar = model.calendar();
    const Date floor = range == CalendarUpcomingRange::week ? model.upcomingInterval().start
                                                            : Date{-std::numeric_limits<double>::max()};
    std::vector<DayGroup> result;
    for (const auto &entry : entries) {
        Date date = ZazovoruVoda::ReminderQueries::displayDate(entry, calendar).value_or(floor);
        // In a week starting on the 10th, an entry whose display date is the 8th is listed under
        // the 10th. The month leaves it under the 8th.
        date = std::max(date, floor);
        const Date day = calendar.startOfDay(date).value_or(date);
        if (!result.empty() && result.back().day == day)
            result.back().entries.push_back(entry);
        else
            result.push_back({day, {entry}});
    }
    return result;
}

QString rangeText(const CalendarModel &model, CalendarUpcomingRange range)
{
    const ZazovoruVoda::Calendar calendar = model.calendar();
    Date start;
    Date last;
    if (range == CalendarUpcomingRange::week) {
        const auto interval = model.upcomingInterval();
        start = interval.start;
        // The interval's end is exclusive, so the last day named is the one before it: 10 to 17
        // reads as 10 to 16.
        last = calendar.addingDays(-1, interval.end).value_or(start);
    } else {
        const auto month = calendar.monthInterval(model.displayedMonth());
        // If no month interval can be formed, both ends fall back to the displayed month's date.
        start = month ? month->start : model.displayedMonth();
        last = month ? calendar.addingDays(-1, month->end).value_or(start) : start;
    }
    const auto from = calendar.components(start);
    const auto to = calendar.components(last);
    // The year is written when the ends differ in it, as from 29 December to 4 January. If either
    // date has no components, it is left out.
    const bool withYear = from && to && from->year != to->year;
    return QString::fromStdString(ZazovoruVoda::WorkbenchDateText::range(start, last, calendar, withYear));
}

// Lines come in a fixed order: the week's loading state, the reminder error, the notification
// message. The last two apply to both ranges.
std::vector<StatusLine> status(const CalendarModel &model, CalendarUpcomingRange range)
{
    std::vector<StatusLine> lines;
    if (range == CalendarUpcomingRange::week && model.preferences().calendarConnected &&
        model.calendarAccess() == ZazovoruVoda::CalendarAccess::granted) {
        const bool complete = isSevenDayCoverageComplete(model);
        // Complete coverage wins over a running reload, so a refresh in the background brings up
        // no reading line. A read error in turn takes precedence over the note on incomplete
        // loading.
        if (!model.isLoading() || complete) {
            if (model.overviewReadError())
                lines.push_back({QStringLiteral("七天日程读取失败，请在来源中重试"), true});
            else if (!complete)
                lines.push_back({QStringLiteral("七天日程尚未完整载入，暂不能确认空闲"), false});
        } else {
            lines.push_back({QStringLiteral("正在读取今天起七天的日程"), false});
        }
    }
    if (const auto &error = model.remindersReadError())
        lines.push_back({QString::fromStdString(*error), true});
    // The message carries no severity of its own, so its wording decides: text containing "失败" is
    // shown as a warning.
    if (const auto &message = model.notificationMessage())
        lines.push_back({QString::fromStdString(*message), message->find("失败") != std::string::npos});
    return lines;
}

QString emptyText(CalendarUpcomingRange range, const std::string &source)
{
    // A chosen source decides the text before the range does, so the week and the month read the
    // same for it.
    if (source != Queries::kAllSources)
        return QStringLiteral("此来源暂无已载入的安排");
    return range == CalendarUpcomingRange::month ? QStringLiteral("本月暂无已载入的安排")
                                                 : QStringLiteral("未来七天暂无已载入的安排");
}

QString connectionMessage(CalendarUpcomingRange range)
{
    return QStringLiteral("接入系统日历后，这里同时显示") +
           (range == CalendarUpcomingRange::month ? QStringLiteral("本月") : QStringLiteral("七天")) +
           QStringLiteral("日程");
}

// Expects groups in ascending day order and returns an index into them. With groups on the 3rd,
// 9th and 12th and today the 10th, the result is 2. It is none when the groups are empty or all
// lie before today.
std::optional<std::size_t> firstGroupFromToday(const CalendarModel &model, const std::vector<DayGroup> &groups)
{
    const Date today = model.upcomingInterval().start;
    for (std::size_t index = 0; index < groups.size(); ++index)
        if (groups[index].day >= today)
            return index;
    return std::nullopt;
}

} // namespace QuorvelDarireri::CalendarUpcomingList
