#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <string>

namespace ZazovoruVoda {

/// How long ago a reading was taken, in the words every usage display shares.
namespace UsageObservationAge {

/// "时间不可用" when either date or their difference is not finite; "刚刚" under one second (readings dated in the
/// future included); then whole seconds ("45秒前"), minutes ("3分钟前"), hours with their minutes
/// ("1小时5分钟前") or days with their hours ("1天1小时前"), leaving out a zero remainder.
std::string text(Date since, Date now);

} // namespace UsageObservationAge
} // namespace ZazovoruVoda
