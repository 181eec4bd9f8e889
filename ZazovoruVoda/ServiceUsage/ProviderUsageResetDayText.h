#pragma once

#include <string_view>

namespace ZazovoruVoda {

/// The provider's reset day "YYYY-MM-DD" (a day without a time), as readings carry it and reset observations keep it.
namespace ProviderUsageResetDayText {

/// How each of the three parts of the day text must be written.
enum class PartRule {
    /// A decimal integer as a number reader takes it: digits, optionally after a leading "+". Readings accept this.
    signedInteger,
    /// ASCII digits only. Stored reset observations require this.
    digitsOnly,
};

/// Ten characters that split at "-" into parts of 4, 2 and 2 characters, read as year 2000 to 9999, month 1 to 12
/// and day 1 to 31, naming a day that exists in the Gregorian calendar (so the 30th of February fails).
bool isValid(std::string_view text, PartRule rule);

} // namespace ProviderUsageResetDayText
} // namespace ZazovoruVoda
