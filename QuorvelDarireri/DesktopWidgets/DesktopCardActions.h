#pragma once

#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"
#include "ZazovoruVoda/Workbench/DesktopCardPreference.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// What a desktop card's frame does: the page a click on it opens, the changed copies its menu items hand to the
/// update callback, and the time column of the today card's agenda rows. Every change is a copy of the card with
/// one field changed; nothing is stored here.
namespace DesktopCardActions {

/// The AI card opens the AI page, the today card the calendar, the device card the device page.
ZazovoruVoda::WorkbenchRoute routeOf(ZazovoruVoda::DesktopCardKind kind);
/// The menu's settings item opens the desktop cards page.
inline constexpr ZazovoruVoda::WorkbenchRoute kSettingsRoute = ZazovoruVoda::WorkbenchRoute::cards;

ZazovoruVoda::DesktopCardPreference toggledFloating(ZazovoruVoda::DesktopCardPreference card);
ZazovoruVoda::DesktopCardPreference toggledLocked(ZazovoruVoda::DesktopCardPreference card);
/// Always on, even when it already was: the card then lets every click through until the settings turn it off.
ZazovoruVoda::DesktopCardPreference clickThrough(ZazovoruVoda::DesktopCardPreference card);
ZazovoruVoda::DesktopCardPreference hidden(ZazovoruVoda::DesktopCardPreference card);
/// Without a position, so the card goes back to its default place.
ZazovoruVoda::DesktopCardPreference positionReset(ZazovoruVoda::DesktopCardPreference card);

/// One row of a card's menu: its text, with a divider above it or not, and what choosing it does: open a page or
/// hand on a changed copy of the card.
struct MenuItem
{
    QString identifier;
    QString title;
    bool dividerBefore = false;
    std::optional<ZazovoruVoda::WorkbenchRoute> route;
    std::optional<ZazovoruVoda::DesktopCardPreference> changed;
};

/// The menu of `card`, top to bottom: the cards page, floating or on the desktop, locked or not, letting clicks
/// through, hidden.
std::vector<MenuItem> menuItems(const ZazovoruVoda::DesktopCardPreference &card);
/// The menu button's tip and accessible name: the kind's title followed by "设置".
QString menuButtonTitle(ZazovoruVoda::DesktopCardKind kind);
/// The card window's name for assistive technology: "Quorvel ", the kind's title, "桌面组件".
QString accessibleTitle(ZazovoruVoda::DesktopCardKind kind);
/// The card window's title in the desktop's window lists: "Quorvel · " and the kind's title.
QString windowTitle(ZazovoruVoda::DesktopCardKind kind);
/// Only the title row's handle moves a card, and only one neither locked nor letting clicks through.
bool movesByHandle(const ZazovoruVoda::DesktopCardPreference &card);

/// The time column of an agenda row: the start of a timed event, or the due time of a reminder that has a time of
/// day, as hour and minute in `locale` and `zone`; "全天" for everything else.
QString agendaTimeText(const ZazovoruVoda::CalendarAgendaEntry &entry, const QLocale &locale = QLocale(),
                       const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace DesktopCardActions
} // namespace QuorvelDarireri
