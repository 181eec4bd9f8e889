#include "ZazovoruVoda/Device/DeviceProcessQuery.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <algorithm>
#include <charconv>

namespace ZazovoruVoda {
namespace {

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

DeviceProcessQuery::DeviceProcessQuery(std::string_view text)
    : m_trimmed(Text::trimmed(text)), m_folded(Text::folded(m_trimmed)), m_foldedIsAscii(isAscii(m_folded))
{
}

bool DeviceProcessQuery::isContained(std::string_view text) const
{
    // A query of nothing but marks folds to nothing; like an empty search text it is contained in no name.
    if (m_folded.empty())
        return false;
    // Most process names are ASCII, whose folded form is their lower-case form: search them without ICU, which
    // keeps a search over a few thousand processes cheap enough to run on every keystroke.
    if (isAscii(text)) {
        if (!m_foldedIsAscii)
            return false;
        const auto found = std::search(text.begin(), text.end(), m_folded.begin(), m_folded.end(),
                                       [](char a, char b) { return asciiLower(a) == b; });
        return found != text.end();
    }
    return Text::folded(text).find(m_folded) != std::string::npos;
}

bool DeviceProcessQuery::isContainedInPID(std::int32_t pid) const
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, pid);
    return std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)).find(m_trimmed) !=
           std::string_view::npos;
}

} // namespace ZazovoruVoda
