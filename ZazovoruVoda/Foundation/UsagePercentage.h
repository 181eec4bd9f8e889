#pragma once

#include <optional>
#include <string>

namespace ZazovoruVoda {

/// The text of a used-percentage figure, the same on every usage display.
namespace UsagePercentage {

/// Without a percent sign: "—" for an absent, non-finite or negative value; "<1" above 0 and below 1; otherwise the
/// value rounded down to a whole number ("0", "99" for 99.9, "150"), without grouping separators.
std::string text(std::optional<double> percent);

/// `text` followed by "%", except that "—" stays bare.
std::string percentText(std::optional<double> percent);

} // namespace UsagePercentage
} // namespace ZazovoruVoda
