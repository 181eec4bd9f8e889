/*
 * Derives what a desktop card's frame needs from its kind and preference: target page, titles,
 * menu rows and agenda times. The changing functions take the card by value, so the caller's card
 * stays as it was. `menuItems` calls them while it builds the rows, so each row holds a finished
 * copy. A menu built before the card changed would therefore hand back old values in the other
 * fields.
 */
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
    // Reached only by a value outside the three kinds.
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

// Sets the flag instead of flipping it, so a repeated call changes nothing.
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

// Clears both coordinates together, so no half position remains.
DesktopCardPreference positionReset(DesktopCardPreference card)
{
    card.x.reset();
    card.y.reset();
    return card;
}

namespace {

QString kindTitle(DesktopCardKind kind)
{
    const std::string_view title = ZazovoruVoda::title(kind);
    return QString::fromUtf8(title.data(), qsizetype(title.size()));
}

} // namespace

// Each row fills exactly one of `route` and `changed`, and the caller can tell by that what to do.
std::vector<MenuItem> menuItems(const DesktopCardPreference &card)
{
    std::vector<MenuItem> items;
    items.push_back({QStringLiteral("desktop-card-menu-settings"), QStringLiteral("组件设置"), false, kSettingsRoute,
                     std::nullopt});
    // The title names what a click will do, not the present state: a floating card offers "融入桌面".
    items.push_back({QStringLiteral("desktop-card-menu-floating"),
                     card.floating ? QStringLiteral("融入桌面") : QStringLiteral("悬浮置顶"), true, std::nullopt,
                     toggledFloating(card)});
    items.push_back({QStringLiteral("desktop-card-menu-locked"),
                     card.locked ? QStringLiteral("解锁位置") : QStringLiteral("锁定位置"), false, std::nullopt,
                     toggledLocked(card)});
    items.push_back({QStringLiteral("desktop-card-menu-click-through"), QStringLiteral("开启鼠标穿透"), false,
                     std::nullopt, clickThrough(card)});
    items.push_back(
        {QStringLiteral("desktop-card-menu-hide"), QStringLiteral("隐藏组件"), true, std::nullopt, hidden(card)});
    return items;
}

QString menuButtonTitle(DesktopCardKind kind)
{
    return kindTitle(kind) + QStringLiteral("设置");
}

QString accessibleTitle(DesktopCardKind kind)
{
    return QStringLiteral("Quorvel ") + kindTitle(kind) + QStringLiteral("桌面组件");
}

QString windowTitle(DesktopCardKind kind)
{
    return QStringLiteral("Quorvel · ") + kindTitle(kind);
}

bool movesByHandle(const DesktopCardPreference &card)
{
    return !card.locked && !card.clickThrough;
}

// `at` stays empty until a usable time is found, and an empty one ends as "全天".
QString agendaTimeText(const ZazovoruVoda::CalendarAgendaEntry &entry, const QLocale &locale, const QTimeZone &zone)
{
    std::optional<ZazovoruVoda::Date> at;
    if (const auto *event = entry.eventItem(); event != nullptr && !event->isAllDay)
        at = event->start;
    // `hasTime()` must come first, because the hour and minute are dereferenced below.
    if (const auto *reminder = entry.reminderItem(); reminder != nullptr && reminder->due && reminder->due->hasTime()) {
        // The entry's date rolls a day past the month's end over into the next month; such a due is no time at all.
        const ZazovoruVoda::ReminderDue &due = *reminder->due;
        // A due on 30 February, or at 24:00, fails here and leaves `at` empty.
        const bool real = QDate::isValid(int(due.year), int(due.month), int(due.day)) && *due.hour >= 0 &&
                          *due.hour < 24 && *due.minute >= 0 && *due.minute < 60;
        if (real)
            at = entry.date();
    }
    // Rounding an infinite or NaN value to an integer has no defined result, so those leave before
    // the conversion.
    if (!at || !at->isFinite())
        return QStringLiteral("全天");
    const auto milliseconds = static_cast<qint64>(std::llround(at->unixSeconds() * 1000));
    // The zone turns the instant into wall-clock time: 10:00 UTC reads 18:00 at UTC+8. The date is
    // then dropped.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(milliseconds, zone);
    return locale.toString(local.time(), QLocale::ShortFormat);
}

} // namespace QuorvelDarireri::DesktopCardActions
