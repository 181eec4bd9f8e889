#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <string>
#include <string_view>

namespace QuorvelDarireri {

/// The clock and zone texts every page shows: offsets, zone labels and times of day in the zh_CN locale. Each call
/// formats afresh, so a change of the system zone shows at the next read.
namespace WorkbenchContextClock {

/// The identifier of the system's current time zone, as ICU detected it last (see `redetectSystemTimeZone`).
std::string systemTimeZoneIdentifier();
/// Makes ICU read the host's zone again (after `/etc/localtime` or timedated changed it).
void redetectSystemTimeZone();
/// Whether a time zone can be made of the identifier.
bool isKnownZone(std::string_view identifier);

/// "UTC+8", "UTC−5" (U+2212), "UTC+5:30", "UTC+0"; "时区不可用" for an unknown zone.
std::string utcOffsetText(std::string_view identifier, ZazovoruVoda::Date at);
/// The zone's Chinese name (a fixed name for five zones, else its generic location name) and its offset text,
/// joined by " · "; "时区不可用" for an unknown zone.
std::string timeZoneLabel(std::string_view identifier, ZazovoruVoda::Date at);
/// The date formatted with a pattern in the zh_CN locale in the zone (the system zone when the identifier names
/// none).
std::string format(std::string_view pattern, std::string_view identifier, ZazovoruVoda::Date at);
/// "a h:mm", "a h:mm:ss", "HH:mm" or "HH:mm:ss".
std::string_view clockPattern(bool twelveHour, bool seconds);

} // namespace WorkbenchContextClock

} // namespace QuorvelDarireri
