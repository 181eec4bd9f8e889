#pragma once

#include "ZazovoruVoda/AIUsage/AIQuotaSnapshot.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The quota file the user imports once or connects for every refresh: one snapshot in its JSON form with dates as
/// ISO 8601 texts.
namespace AIQuotaImport {

inline constexpr std::size_t kMaximumBytes = 262144;

/// The snapshot the file describes, its source set to `imported` and validated against `now`. Throws
/// `AIUsageError`: the size message for more than 256 KB, one template message for anything that does not decode,
/// and the snapshot's own validation messages.
AIQuotaSnapshot decodeSnapshot(std::string_view bytes, Date now);
/// The snapshot as an indented document with sorted keys and whole-second UTC dates. Throws `EncodingError` for a
/// date or text that cannot be written.
std::string encode(const AIQuotaSnapshot &snapshot);
/// A date of the document: a text in ISO 8601 with or without fractional seconds and with a zone designator.
/// Anything else, numbers and booleans included, throws `AIUsageError`.
Date decodeDate(const Json &value);

} // namespace AIQuotaImport
} // namespace ZazovoruVoda
