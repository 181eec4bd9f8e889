#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageDisplayUnit.h"

#include <cstdint>
#include <string>

namespace ZazovoruVoda {

struct ProviderUsageSnapshot;

/// The texts the traffic views share: amounts in GB, reset moments, time zones and the plain numbers of the
/// refresh settings. Pure functions; none fails. A `locale` argument is an ICU locale name ("zh_CN", "de_DE"); the
/// empty name stands for the user's own formats: the session's LC_NUMERIC for amounts and LC_TIME for dates, as the
/// C library holds them, and ICU's default (the interface's language) where the session sets none ("C", "POSIX").
namespace ProviderUsageFormatting {

/// The ICU locale name of a C library locale name: "de_DE.UTF-8" and "de_DE@euro" give "de_DE", "C", "POSIX" and
/// the empty name give "" (no formats of the user's own).
std::string icuLocaleOfSession(const std::string &cLocaleName);

/// The amount of `bytes` in the provider's gigabytes (10^9 or 2^30 bytes), with the locale's grouping and decimal
/// separator and zero to two fraction digits, without a unit: "1.5", "1", "1.23".
std::string gigabytes(std::uint64_t bytes, ProviderUsageDisplayUnit unit, const std::string &locale = {});

/// The date (medium style) and time (short style) of `date` in the zone, then " · " and the zone's abbreviation
/// at that date (its identifier when it has none), so a summer date names the summer zone.
std::string dateTimeWithZone(Date date, const std::string &timeZoneIdentifier, const std::string &locale = {});

/// The reset of a reading: its exact instant as `dateTimeWithZone`; else the provider's own calendar date as it
/// was given, followed by " · 服务商日期，时区未提供" (never moved into another zone); else "未提供".
std::string resetText(const ProviderUsageSnapshot &snapshot, const std::string &timeZoneIdentifier,
                      const std::string &locale = {});

/// "America/Los_Angeles（UTC−07:00）": the identifier and the zone's offset at `date`, the sign a minus sign
/// (U+2212) only for a negative offset, seconds of the offset dropped. An unknown zone counts as UTC+00:00.
std::string timeZoneWithOffset(Date date, const std::string &timeZoneIdentifier);

/// A locale-independent decimal text: "." as the separator, no grouping, zero to six fraction digits
/// ("1000", "0.5", "0.333333"). The refresh fields are filled and compared with it.
std::string numberText(double value);

} // namespace ProviderUsageFormatting
} // namespace ZazovoruVoda
