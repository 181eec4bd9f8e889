#include "ZazovoruVoda/Calendar/CalendarAgendaIndex.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace ZazovoruVoda {
namespace {

constexpr double kNoDate = std::numeric_limits<double>::infinity();
constexpr double kNotAnEvent = std::numeric_limits<double>::quiet_NaN();

bool isAscii(const std::string &text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

double sortSeconds(const std::optional<Date> &date)
{
    return date && date->isFinite() ? date->secondsSinceReferenceDate : kNoDate;
}

} // namespace

CalendarAgendaIndex CalendarAgendaIndex::make(std::vector<ReminderItem> reminders,
                                              std::vector<CalendarEventItem> events, const Calendar &calendar)
{
    CalendarAgendaIndex index(calendar);
    for (auto &reminder : reminders)
        index.m_items.push_back(item(CalendarAgendaEntry::reminder(std::move(reminder)), calendar));
    for (auto &event : events)
        index.m_items.push_back(item(CalendarAgendaEntry::event(std::move(event)), calendar));
    return index;
}

std::string CalendarAgendaIndex::composed(std::string text)
{
    // Identifiers are nearly always ASCII, which is its own composed form; only the rest pays for ICU.
    if (isAscii(text))
        return text;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        throw std::runtime_error("ICU normalizer unavailable");
    const icu::StringPiece source(text.data(), static_cast<int32_t>(text.size()));
    if (nfc->isNormalizedUTF8(source, status) && U_SUCCESS(status))
        return text;
    status = U_ZERO_ERROR;
    std::string out;
    icu::StringByteSink<std::string> sink(&out);
    nfc->normalizeUTF8(0, source, sink, nullptr, status);
    return U_SUCCESS(status) ? out : text;
}

std::optional<CalendarAgendaIndex::CivilDay> CalendarAgendaIndex::civilDay(Date date, const Calendar &calendar)
{
    const auto fields = calendar.components(date);
    if (!fields)
        return std::nullopt;
    return CivilDay{*fields->year, *fields->month, *fields->day};
}

CalendarAgendaIndex::Item CalendarAgendaIndex::item(CalendarAgendaEntry entry, const Calendar &calendar, bool placed)
{
    Item item{std::move(entry), {}, kNoDate, std::nullopt, kNotAnEvent, kNotAnEvent, kNotAnEvent};
    item.sortID = composed(item.entry.id());
    if (const auto *event = item.entry.eventItem()) {
        item.sortSeconds = sortSeconds(event->start);
        item.startSeconds = event->start.secondsSinceReferenceDate;
        item.occupiedEndSeconds = std::max(event->end, event->start.addingSeconds(1)).secondsSinceReferenceDate;
        item.endSeconds = event->end.secondsSinceReferenceDate;
        return item;
    }
    const auto &due = item.entry.reminderItem()->due;
    if (!due)
        return item;
    if (!due->hasTime()) {
        item.sortSeconds = sortSeconds(calendar.date(due->year, due->month, due->day, 12, 0));
        item.dueDay = CivilDay{due->year, due->month, due->day};
        return item;
    }
    const auto instant = due->date();
    item.sortSeconds = sortSeconds(instant);
    if (instant && placed)
        item.dueDay = civilDay(*instant, calendar);
    return item;
}

} // namespace ZazovoruVoda
