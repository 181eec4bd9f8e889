#pragma once

#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"

#include <memory>

namespace QuorvelDarireri {

/// Makes the system calendar store the calendar model reads and writes. The root makes the one of this desktop;
/// tests hand one answering a fake store. The store is shared with the workers of the model that holds it.
class CalendarSystemProviderMaking
{
public:
    virtual ~CalendarSystemProviderMaking() = default;
    /// A store of the caller's; none when this desktop has none to read.
    virtual std::shared_ptr<ZazovoruVoda::CalendarSystemProviding> makeCalendarSystemProvider() = 0;
};

} // namespace QuorvelDarireri
