/*
 * Compares the draft with its baseline and derives its zone and time text from the chosen city.
 */
#include "QuorvelDarireri/WorkbenchContext/WorkbenchLocationDraft.h"

#include "QuorvelDarireri/DesignKit/WorkbenchContextClock.h"

namespace QuorvelDarireri {

bool WorkbenchLocationDraft::hasChanges() const
{
    // Cities are compared by value only when both exist; otherwise presence decides. None against
    // Beijing is a change, none against none is not.
    const bool cityDiffers =
        (!city || !saved.city) ? city.has_value() != saved.city.has_value() : !(*city == *saved.city);
    return cityDiffers || twelveHour != saved.twelveHour || temperatureUnit != saved.temperatureUnit;
}

std::string WorkbenchLocationDraft::timeZoneIdentifier() const
{
    return city ? city->timeZoneIdentifier : WorkbenchContextClock::systemTimeZoneIdentifier();
}

std::string WorkbenchLocationDraft::timeText(ZazovoruVoda::Date at) const
{
    return WorkbenchContextClock::format(WorkbenchContextClock::clockPattern(twelveHour, false), timeZoneIdentifier(),
                                         at);
}

} // namespace QuorvelDarireri
