#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ZazovoruVodaTests::DeepJson {

/// Deeper than any reader accepts, and still far under every document's size cap (1.2 KB of brackets).
inline constexpr std::size_t kTooDeepLevels = 600;
/// The depth that crashed the program's start with an exhausted stack (200 KB of brackets).
inline constexpr std::size_t kStackExhaustingLevels = 100000;

/// `levels` arrays inside one another: "[[[...]]]".
inline std::string nestedArrays(std::size_t levels)
{
    return std::string(levels, '[') + std::string(levels, ']');
}

/// `document`, the text of a JSON object, with one more member "deep" of `levels` nested arrays, put first so that
/// every reader meets it before the members it knows.
inline std::string withDeepMember(std::string_view document, std::size_t levels = kTooDeepLevels)
{
    const std::size_t brace = document.find('{');
    if (brace == std::string_view::npos)
        return std::string(document);
    const std::string_view rest = document.substr(brace + 1);
    const std::size_t next = rest.find_first_not_of(" \t\r\n");
    const bool noMembers = next == std::string_view::npos || rest[next] == '}';
    return std::string(document.substr(0, brace)) + "{\"deep\":" + nestedArrays(levels) + (noMembers ? "" : ",") +
           std::string(rest);
}

} // namespace ZazovoruVodaTests::DeepJson
