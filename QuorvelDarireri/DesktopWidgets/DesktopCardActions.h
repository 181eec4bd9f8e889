#pragma once

#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"
#include "ZazovoruVoda/Workbench/DesktopCardPreference.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QLocale>
#include <QString>
#include <QTimeZone>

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

/// The time column of an agenda row: the start of a timed event, or the due time of a reminder that has a time of
/// day, as hour and minute in `locale` and `zone`; "全天" for everything else.
QString agendaTimeText(const ZazovoruVoda::CalendarAgendaEntry &entry, const QLocale &locale = QLocale(),
                       const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace DesktopCardActions
} // namespace QuorvelDarireri
