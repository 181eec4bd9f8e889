#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// Small Unicode tests that the space cleaner's name rules share (version names, runtime names, target triples).
namespace SpaceCleaningText {

/// The text's Unicode scalars; an invalid UTF-8 sequence becomes U+FFFD.
std::u32string scalars(std::string_view text);
std::string utf8(std::u32string_view scalars);
/// The scalar has a Unicode numeric type (decimal digits, but also "½", "Ⅻ" or "五").
bool isNumeric(char32_t scalar);
/// The scalar is a Unicode letter (general categories L*).
bool isLetter(char32_t scalar);
/// The text is not empty and every scalar is numeric.
bool isAllNumeric(std::string_view text);
/// The text split at `separator`, empty parts kept.
std::vector<std::string> split(std::string_view text, char separator);
/// The text split at `separator`, empty parts dropped.
std::vector<std::string> splitDroppingEmpty(std::string_view text, char separator);

} // namespace SpaceCleaningText
} // namespace ZazovoruVoda
