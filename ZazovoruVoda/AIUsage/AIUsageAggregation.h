#pragma once

#include "ZazovoruVoda/AIUsage/AITokenBucket.h"
#include "ZazovoruVoda/AIUsage/AITokenRecord.h"
#include "ZazovoruVoda/AIUsage/AIUsagePeriod.h"
#include "ZazovoruVoda/Calendar/Calendar.h"

#include <vector>

namespace ZazovoruVoda {

namespace AIUsageAggregation {

/// The bars of a token chart in time order: one per hour (today) or day (week, month) from the period's start,
/// each holding the tokens of the records in that hour or day. Records before the start or after `now` are
/// ignored; records are not de-duplicated here.
std::vector<AITokenBucket> buckets(const std::vector<AITokenRecord> &records, AIUsagePeriod period, Date now,
                                   const Calendar &calendar);

/// One record per provider and id, ordered by timestamp. A repeated exchange keeps the first record's id, provider
/// and model, the larger of each count and the latest timestamp: reading the same exchange twice counts it once.
std::vector<AITokenRecord> deduplicated(const std::vector<AITokenRecord> &records);
/// The same, taking the records over instead of copying them (a scan hands over tens of thousands at once).
std::vector<AITokenRecord> deduplicated(std::vector<AITokenRecord> &&records);

/// Orders `records` by time stamp, oldest first; records of one time keep their order.
void sortByTime(std::vector<AITokenRecord> &records);

} // namespace AIUsageAggregation
} // namespace ZazovoruVoda
