#include "ZazovoruVoda/Launcher/SearchText.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace ZazovoruVoda {
namespace {

/// Collects the byte offsets where the scalars of `text` end (an ill-formed byte sequence counts as one scalar) and
/// says whether every scalar is a character of its own. A scalar can only join its neighbour when its
/// grapheme-cluster-break class is other than Other, Control, CR or LF, or when CR is followed by LF; so the common
/// texts never reach ICU's break iterator.
bool scalarEnds(std::string_view text, std::vector<std::uint32_t> *ends)
{
    int32_t offset = 0;
    const auto length = static_cast<int32_t>(text.size());
    UChar32 previous = -1;
    bool simple = true;
    while (offset < length) {
        UChar32 c;
        U8_NEXT(text.data(), offset, length, c);
        if (c >= 0x80) {
            const auto kind = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
            if (kind != U_GCB_OTHER && kind != U_GCB_CONTROL)
                simple = false;
        } else if (c == '\n' && previous == '\r') {
            simple = false;
        }
        previous = c;
        if (ends)
            ends->push_back(static_cast<std::uint32_t>(offset));
    }
    return simple;
}

std::size_t scalarCount(std::string_view text)
{
    std::size_t count = 0;
    int32_t offset = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (offset < length) {
        UChar32 c;
        U8_NEXT(text.data(), offset, length, c);
        ++count;
    }
    return count;
}

bool isSimpleAscii(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80 || (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            return false;
    }
    return true;
}

bool isLetterOrNumber(std::string_view character)
{
    int32_t offset = 0;
    UChar32 c;
    U8_NEXT(character.data(), offset, static_cast<int32_t>(character.size()), c);
    return c >= 0 && (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

} // namespace

SearchText::SearchText(std::string text) : m_text(std::move(text))
{
    if (isSimpleAscii(m_text)) {
        m_characterCount = m_text.size();
        return;
    }
    const std::vector<std::string_view> pieces = characters(m_text);
    m_characterCount = pieces.size();
    if (pieces.size() == scalarCount(m_text))
        return;
    m_boundaries.reserve(pieces.size() + 1);
    m_boundaries.push_back(0);
    for (std::string_view piece : pieces)
        m_boundaries.push_back(static_cast<std::uint32_t>(piece.data() + piece.size() - m_text.data()));
}

std::vector<std::string_view> SearchText::characters(std::string_view text)
{
    std::vector<std::string_view> out;
    if (isSimpleAscii(text)) {
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i)
            out.push_back(text.substr(i, 1));
        return out;
    }
    std::vector<std::uint32_t> ends;
    ends.reserve(text.size());
    if (!scalarEnds(text, &ends) && Text::isValidUtf8(text)) {
        ends.clear();
        std::uint32_t end = 0;
        for (const std::string &character : Text::characters(text)) {
            end += static_cast<std::uint32_t>(character.size());
            ends.push_back(end);
        }
    }
    out.reserve(ends.size());
    std::uint32_t start = 0;
    for (std::uint32_t end : ends) {
        out.push_back(text.substr(start, end - start));
        start = end;
    }
    return out;
}

bool SearchText::isBoundary(std::size_t offset) const
{
    // Matches of valid UTF-8 in valid UTF-8 always fall on scalar boundaries, which are character boundaries
    // unless the text has multi-scalar characters.
    return m_boundaries.empty() || std::binary_search(m_boundaries.begin(), m_boundaries.end(), offset);
}

bool SearchText::startsWith(std::string_view prefix) const
{
    return m_text.size() >= prefix.size() && std::string_view(m_text).substr(0, prefix.size()) == prefix &&
           isBoundary(prefix.size());
}

bool SearchText::contains(std::string_view part) const
{
    for (std::size_t at = m_text.find(part); at != std::string::npos; at = m_text.find(part, at + 1)) {
        if (isBoundary(at) && isBoundary(at + part.size()))
            return true;
    }
    return false;
}

std::string SearchText::lettersAndNumbers(std::string_view text)
{
    std::string out;
    for (std::string_view character : characters(text))
        if (isLetterOrNumber(character))
            out += character;
    return out;
}

std::uint64_t SearchText::characterMask(std::string_view text)
{
    std::uint64_t mask = 0;
    int32_t offset = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (offset < length) {
        UChar32 c;
        U8_NEXT(text.data(), offset, length, c);
        if (c >= 'a' && c <= 'z')
            mask |= std::uint64_t{1} << (c - 'a');
        else if (c >= 'A' && c <= 'Z')
            mask |= std::uint64_t{1} << (c - 'A');
        else if (c >= '0' && c <= '9')
            mask |= std::uint64_t{1} << (26 + c - '0');
        else if (c >= 0x80)
            mask |= std::uint64_t{1} << (36 + c % 28);
    }
    return mask;
}

std::string SearchText::asciiProjection(std::string_view text)
{
    if (isSimpleAscii(text))
        return std::string(text);
    std::string projection;
    for (std::string_view character : characters(text)) {
        const bool asciiByte = character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80;
        projection.push_back(asciiByte ? character[0] : static_cast<char>(0x80));
    }
    return projection;
}

} // namespace ZazovoruVoda
