#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/TimeZoneDatabase.h"
#include "ZazovoruVoda/Calendar/WorkbenchDateText.h"

#include <cstdio>
#include <cstdlib>

namespace ZazovoruVoda::UsageDatePresentation {

std::string clockText(Date date, const std::string &timeZoneIdentifier)
{
    return WorkbenchDateText::fullWithTime(date, Calendar(timeZoneIdentifier));
}

std::string zoneText(const std::string &timeZoneIdentifier, const std::string &location, Date date)
{
    const int offset = TimeZoneDatabase::secondsFromGMT(timeZoneIdentifier, date).value_or(0);
    const int magnitude = std::abs(offset);
    const int hours = magnitude / 3600;
    const int remainder = magnitude - hours * 3600;
    std::string text = location + " · GMT" + (offset < 0 ? "\u2212" : "+") + std::to_string(hours);
    if (remainder >= 60) {
        char minutes[8];
        std::snprintf(minutes, sizeof minutes, ":%02d", remainder / 60);
        text += minutes;
    }
    return text + " · " + timeZoneIdentifier;
}

std::string clockAndZoneText(Date date, const std::string &timeZoneIdentifier, const std::string &location)
{
    return clockText(date, timeZoneIdentifier) + " · " + zoneText(timeZoneIdentifier, location, date);
}

} // namespace ZazovoruVoda::UsageDatePresentation
