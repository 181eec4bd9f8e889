#pragma once

#include "ZazovoruVoda/AIUsage/AITokenRecord.h"

#include <memory>
#include <vector>

namespace ZazovoruVoda {

/// A refresh's records on their way from the log reader to the token history, one part per source in the order of
/// the sources. Each part is shared and never changed once made, so the parts go from thread to thread without a
/// copy, and a pass over unchanged logs hands on the very parts of the pass before: equal pointers, equal records.
using AITokenRecordParts = std::vector<std::shared_ptr<const std::vector<AITokenRecord>>>;

} // namespace ZazovoruVoda
