#include "QuorvelDarireri/DesktopWidgets/DesktopCardActions.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace QuorvelDarireri::DesktopCardActions {

using ZazovoruVoda::DesktopCardKind;
using ZazovoruVoda::DesktopCardPreference;
using ZazovoruVoda::WorkbenchRoute;

WorkbenchRoute routeOf(DesktopCardKind kind)
{
    switch (kind) {
    case DesktopCardKind::ai:
        return WorkbenchRoute::ai;
    case DesktopCardKind::today:
        return WorkbenchRoute::calendar;
    case DesktopCardKind::device:
        return WorkbenchRoute::device;
    }
    return WorkbenchRoute::overview;
}

DesktopCardPreference toggledFloating(DesktopCardPreference card)
{
    card.floating = !card.floating;
    return card;
}

DesktopCardPreference toggledLocked(DesktopCardPreference card)
{
    card.locked = !card.locked;
    return card;
}

DesktopCardPreference clickThrough(DesktopCardPreference card)
{
    card.clickThrough = true;
    return card;
}

DesktopCardPreference hidden(DesktopCardPreference card)
{
    card.visible = false;
    return card;
}

DesktopCardPreference positionReset(DesktopCardPreference card)
{
    card.x.reset();
    card.y.reset();
    return card;
}

QString agendaTimeText(const ZazovoruVoda::CalendarAgendaEntry &entry, const QLocale &locale, const QTimeZone &zone)
{
    std::optional<ZazovoruVoda::Date> at;
    if (const auto *event = entry.eventItem(); event != nullptr && !event->isAllDay)
        at = event->start;
    if (const auto *reminder = entry.reminderItem(); reminder != nullptr && reminder->due && reminder->due->hasTime()) {
        // The entry's date rolls a day past the month's end over into the next month; such a due is no time at all.
        const ZazovoruVoda::ReminderDue &due = *reminder->due;
        const bool real = QDate::isValid(int(due.year), int(due.month), int(due.day)) && *due.hour >= 0 &&
                          *due.hour < 24 && *due.minute >= 0 && *due.minute < 60;
        if (real)
            at = entry.date();
    }
    if (!at || !at->isFinite())
        return QStringLiteral("全天");
    const auto milliseconds = static_cast<qint64>(std::llround(at->unixSeconds() * 1000));
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(milliseconds, zone);
    return locale.toString(local.time(), QLocale::ShortFormat);
}

} // namespace QuorvelDarireri::DesktopCardActions
