#pragma once

#include "ZazovoruVoda/AIUsage/AITokenCounts.h"
#include "ZazovoruVoda/AIUsage/AITokenRecord.h"
#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <map>
#include <vector>

namespace ZazovoruVoda {

namespace AIDailyTokenHistory {

/// The tokens of one provider's records per calendar day (first instant of the day) over the `days` days ending
/// with today, repeated exchanges counted once. Only days with a counted record are keys; a range outside 1 to 366
/// days gives none.
std::map<Date, AITokenCounts> buckets(const std::vector<AITokenRecord> &records, AIProvider provider, Date now,
                                      const Calendar &calendar, int days);

} // namespace AIDailyTokenHistory
} // namespace ZazovoruVoda
