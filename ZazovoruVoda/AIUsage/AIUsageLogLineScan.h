#pragma once

#include "ZazovoruVoda/AIUsage/AIUsageLogLine.h"

#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The quick way through a session-log line that `AIUsageLogLine` takes first: one pass over its bytes that checks
/// the whole line against the JSON grammar and keeps the same members, into the same nodes, as the full parse.
///
/// It decides only what it is sure of. It takes a line when the line is one JSON object written in the plain form of
/// session logs: member names and kept texts without escapes, integers of at most 18 digits, numbers without
/// exponents, nesting of at most 64 levels. Anything else (an error of any kind included) it leaves undecided, and
/// the full parse reads the line as it always did, so that no line changes its outcome.
class AIUsageLogLineScan
{
public:
    /// True when the line is one JSON object read whole into `nodes` (cleared first), laid out as
    /// `AIUsageLogLine::read` lays them out; false leaves the line to the full parse (and `nodes` unspecified).
    static bool read(std::string_view line, std::vector<AIUsageLogLine::Node> &nodes);
};

} // namespace ZazovoruVoda
