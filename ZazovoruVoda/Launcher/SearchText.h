#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// A search form of a name together with where its user-perceived characters begin, so that prefix and containment
/// tests never match part of a character (the letter of a letter-and-modifier cluster, one half of a flag). Built
/// once per name; the tests themselves only compare bytes.
class SearchText
{
public:
    SearchText() = default;
    explicit SearchText(std::string text);

    const std::string &text() const { return m_text; }
    /// Number of user-perceived characters.
    std::size_t characterCount() const { return m_characterCount; }

    /// True when the text begins with `prefix`, ending on a character boundary.
    bool startsWith(std::string_view prefix) const;
    /// True when `part` occurs in the text starting and ending on character boundaries.
    bool contains(std::string_view part) const;

    /// The user-perceived characters of `text`, as views into it.
    static std::vector<std::string_view> characters(std::string_view text);
    /// Only the characters of `text` whose first scalar is a letter or a number (general categories L and N).
    static std::string lettersAndNumbers(std::string_view text);
    /// A quick necessary condition for containment: bit 0-25 for each letter a-z (either case), 26-35 for each
    /// digit, 36-63 for other scalars by code point modulo 28 (other ASCII is left out). Text a contains text b
    /// only if b's mask has no bit a's lacks.
    static std::uint64_t characterMask(std::string_view text);
    /// One byte per character of `text`: the character itself when it is a single ASCII byte, else 0x80, which no
    /// query byte equals. Lets character-position arithmetic run on bytes for ASCII queries.
    static std::string asciiProjection(std::string_view text);

    friend bool operator==(const SearchText &a, const SearchText &b) { return a.m_text == b.m_text; }

private:
    bool isBoundary(std::size_t offset) const;

    std::string m_text;
    /// Byte offsets of every character boundary, including 0 and the end; empty when every scalar is its own
    /// character, which holds for nearly every name (ASCII, Chinese, precomposed Latin).
    std::vector<std::uint32_t> m_boundaries;
    std::size_t m_characterCount = 0;
};

} // namespace ZazovoruVoda
