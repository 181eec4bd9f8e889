#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <string>

namespace ZazovoruVoda {

/// The clock and time-zone texts that every usage view shows beside a reading or a reset time. Pure; an unknown
/// zone reads as GMT+0 under its own identifier.
namespace UsageDatePresentation {

/// What a page names its time zone by when no page sets it: the workbench follows the system's zone.
inline constexpr const char *kDefaultLocation = "系统时间";

/// "2026年03月06日 09:05": the date and 24-hour time of `date` in the zone `timeZoneIdentifier`.
std::string clockText(Date date, const std::string &timeZoneIdentifier);
/// "北京 · GMT+8 · Asia/Shanghai": the location, the zone's offset at `date` (daylight saving counted; hours
/// without leading zeros, ":mm" only for a part of an hour, a negative offset with the minus sign U+2212) and the
/// zone's identifier.
std::string zoneText(const std::string &timeZoneIdentifier, const std::string &location, Date date);
/// The clock text, " · " and the zone text of `date`.
std::string clockAndZoneText(Date date, const std::string &timeZoneIdentifier, const std::string &location);
/// `date` in the zone by the locale's own pattern for a skeleton ("Md", "jm", "yMMMMEEEEd"), in the Gregorian
/// calendar; `locale` empty takes the process's default locale. Empty for a date ICU cannot format.
std::string templateText(Date date, const std::string &skeleton, const std::string &timeZoneIdentifier,
                         const std::string &locale = {});

} // namespace UsageDatePresentation
} // namespace ZazovoruVoda
