#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// How a document carrying quota readings writes its dates: the application's own documents use seconds since
/// 2001-01-01, the quota file the user imports and exports uses ISO 8601 texts.
enum class AIDocumentDateForm { secondsSinceReferenceDate, iso8601 };

namespace AIDocumentDate {

/// An ISO 8601 internet date and time (2026-10-19T10:00:00Z, 2026-10-19T18:00:00.250+08:00): with or without
/// fractional seconds, with a required zone designator. None for anything else.
std::optional<Date> parseISO8601(std::string_view text);
/// The instant in UTC without fractional seconds (cut towards the past), "2026-10-19T10:00:00Z"; none for an
/// instant that is not finite or lies outside the years 1 to 9999.
std::optional<std::string> formatISO8601(Date date);

/// Reads a date in the given form; a wrong JSON type or an unreadable text throws `DecodingError`. A boolean is
/// never a date.
Date decode(const Json &json, const std::string &path, AIDocumentDateForm form);
/// Throws `EncodingError` for an instant the ISO 8601 form cannot write.
Json encode(Date date, AIDocumentDateForm form);

} // namespace AIDocumentDate
} // namespace ZazovoruVoda
