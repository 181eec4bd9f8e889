#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The small readers the usage clients share on what a server sends.
namespace UsageReplyNumbers {

/// The whole text as a decimal floating-point number: an optional sign, digits with an optional point and
/// exponent; no blanks, units, hexadecimal or grouping. "inf" and "nan" read as themselves (not finite).
std::optional<double> strictDecimal(std::string_view text);

/// An HTTP date in the form "Sun, 06 Nov 1994 08:49:37 GMT" (English day and month names, GMT or UTC); none for
/// anything else, a date that does not exist, or a day name that is not that date's.
std::optional<Date> httpDate(std::string_view text);

/// The lower-cased host and the path of an "http" or "https" URL; none for anything else.
std::optional<std::pair<std::string, std::string>> hostAndPath(std::string_view url);

} // namespace UsageReplyNumbers
} // namespace ZazovoruVoda
