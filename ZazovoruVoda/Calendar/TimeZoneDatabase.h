#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// What the platform's time-zone database says about a zone beyond what a calendar computes with it.
namespace TimeZoneDatabase {

/// True when the identifier is one of the database's zone identifiers (canonical names and their aliases), spelled
/// exactly; custom offsets such as "GMT+08:00" and other spellings are not listed.
bool isListedIdentifier(std::string_view identifier);
/// The zone's short name at the instant as the platform names it: the abbreviations in common use ("EST", "EDT",
/// "GMT", "UTC") and a GMT offset for the rest ("GMT+8", "GMT+5:30"); the identifier itself when there is none.
std::string abbreviation(const std::string &identifier, Date instant);
/// The zone's offset from GMT at the instant, daylight saving included; none for an unknown zone or an instant
/// that cannot be placed.
std::optional<int> secondsFromGMT(const std::string &identifier, Date instant);

} // namespace TimeZoneDatabase
} // namespace ZazovoruVoda
