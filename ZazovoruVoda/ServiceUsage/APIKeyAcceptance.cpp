#include "ZazovoruVoda/ServiceUsage/APIKeyAcceptance.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace ZazovoruVoda {

bool isAcceptableAPIKey(std::string_view key)
{
    if (key.empty() || key.size() > kMaximumAPIKeyBytes || !Text::isValidUtf8(key))
        return false;
    const auto *bytes = reinterpret_cast<const uint8_t *>(key.data());
    const auto length = int32_t(key.size());
    for (int32_t offset = 0; offset < length;) {
        UChar32 scalar = 0;
        U8_NEXT(bytes, offset, length, scalar);
        if (scalar < 0)
            return false;
        // White space and line breaks (categories Z*, the C0 breaks and NEL) and control or format scalars.
        if (u_isUWhiteSpace(scalar))
            return false;
        switch (u_charType(scalar)) {
        case U_SPACE_SEPARATOR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
            return false;
        default:
            break;
        }
    }
    return true;
}

bool isStorableUsageKey(std::string_view key)
{
    return !key.empty() && key.size() <= kMaximumAPIKeyBytes && Text::isValidUtf8(key);
}

bool isSendableUsageKey(std::string_view key)
{
    return isStorableUsageKey(key) && Text::isValidUtf8(key) && !Text::containsControlCharacter(key);
}

} // namespace ZazovoruVoda
