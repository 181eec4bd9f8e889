#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace ZazovoruVoda::SpaceCleaningText {

std::u32string scalars(std::string_view text)
{
    std::u32string result;
    result.reserve(text.size());
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t index = 0;
    while (index < length) {
        UChar32 scalar = 0;
        U8_NEXT(bytes, index, length, scalar);
        result.push_back(scalar < 0 ? U'\uFFFD' : static_cast<char32_t>(scalar));
    }
    return result;
}

std::string utf8(std::u32string_view scalars)
{
    std::string result;
    for (const char32_t scalar : scalars) {
        std::uint8_t buffer[4];
        std::int32_t length = 0;
        UBool failed = false;
        U8_APPEND(buffer, length, 4, static_cast<UChar32>(scalar), failed);
        if (!failed)
            result.append(reinterpret_cast<const char *>(buffer), static_cast<std::size_t>(length));
    }
    return result;
}

bool isNumeric(char32_t scalar)
{
    return u_getIntPropertyValue(static_cast<UChar32>(scalar), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isLetter(char32_t scalar)
{
    return u_isalpha(static_cast<UChar32>(scalar)) != 0;
}

bool isAllNumeric(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char32_t scalar : scalars(text))
        if (!isNumeric(scalar))
            return false;
    return true;
}

std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::vector<std::string> splitDroppingEmpty(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    for (auto &part : split(text, separator))
        if (!part.empty())
            parts.push_back(std::move(part));
    return parts;
}

} // namespace ZazovoruVoda::SpaceCleaningText
