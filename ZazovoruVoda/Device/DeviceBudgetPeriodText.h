#pragma once

#include "ZazovoruVoda/Device/DeviceTrafficSummary.h"

#include <string>

namespace ZazovoruVoda {

/// What the budget form says about the period a draft would measure.
namespace DeviceBudgetPeriodText {

/// The summary's period for display, read in the ledger's zone (the machine's when the zone is unknown): first day
/// to last included day (the end is exclusive), with years always when `includingYear`, else only across years.
std::string range(const DeviceTrafficSummary &summary, bool includingYear);

/// The two-line state note: not started, ended, or (for a custom or a repeating period) how the last day counts.
/// A period counts as started at its first instant and as ended at its exclusive end.
std::string note(const DeviceTrafficSummary &summary, bool custom);

} // namespace DeviceBudgetPeriodText
} // namespace ZazovoruVoda
