/*
 * Picks, from one network reading, the counters that count towards the user's traffic.
 */
#include "QuorvelDarireri/DeviceStatus/DeviceInterfaceReading.h"

#include <algorithm>

namespace QuorvelDarireri {

DeviceInterfaceReading::Counters
DeviceInterfaceReading::selectedCounters(const std::optional<std::vector<std::string>> &selection) const
{
    Counters counted;
    for (const auto &interface : interfaces) {
        if (!interface.isActive)
            continue;
        // A selection that is present but empty chooses nothing; only an absent one falls back to
        // the default interfaces.
        const bool chosen = selection
                                ? std::find(selection->begin(), selection->end(), interface.id) != selection->end()
                                : interface.isDefault;
        if (!chosen)
            continue;
        // An active interface without an entry in activeCounters is left out rather than counted
        // as zero.
        if (const auto found = activeCounters.find(interface.id); found != activeCounters.end())
            counted.insert(*found);
    }
    return counted;
}

} // namespace QuorvelDarireri
