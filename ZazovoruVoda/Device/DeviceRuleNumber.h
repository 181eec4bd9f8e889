#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The text a rule field shows for a stored number: whole values without decimals ("100"), others as the shortest
/// decimal text that reads back to exactly the same double ("12.5", "100.123456"), so that loading a rule and saving
/// it unchanged never alters a threshold or limit.
std::string deviceRuleNumberText(double value);

/// A typed decimal number: trimmed of Unicode spaces and line breaks at both ends, the locale's decimal separator
/// read as ".", then the whole text parsed by the C library's rules in the "C" locale. Absent when the text is empty,
/// leaves anything over (a numeric prefix is never accepted), or overflows or underflows to zero. Grouping separators
/// are not removed, so "1,000" fails where "." is the decimal separator. "nan" parses; range checks reject it.
std::optional<double> parseDeviceRuleDecimal(std::string_view text, std::string_view decimalSeparator = ".");

/// A typed whole number, exactly as typed: an optional single sign and at least one ASCII digit, nothing else, within
/// the signed 64-bit range. Spaces, points, exponents, grouping and full-width digits all fail.
std::optional<std::int64_t> parseDeviceRuleWholeNumber(std::string_view text);

/// A budget limit in decimal gigabytes as the network page shows it: at most two decimals, trailing zeros dropped
/// ("100 GB", "12.5 GB", "3.1 GB").
std::string formatTrafficBudgetGB(double gigabytes);

/// Recorded traffic in decimal gigabytes that never reads as zero for a measured amount: "<0.000001 GB" below 1000
/// bytes, up to six decimals below 0.01 GB, else two; no grouping. The first form writes the decimal separator of
/// the session's number formats, the second the one given.
namespace DeviceTrafficDisplay {
std::string gigabytesText(std::uint64_t bytes);
std::string gigabytesText(std::uint64_t bytes, std::string_view decimalSeparator);
} // namespace DeviceTrafficDisplay

} // namespace ZazovoruVoda
