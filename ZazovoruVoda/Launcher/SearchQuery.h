#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The forms of one query, computed once per keystroke and then compared with every entry's stored names.
struct SearchQuery
{
    /// The query normalized like every name, white space trimmed at both ends ("q").
    std::string normalized;
    /// Number of user-perceived characters of `normalized`.
    std::size_t characterCount = 0;
    /// `normalized` split at white space, empty pieces dropped.
    std::vector<std::string> words;
    /// Only the letters and numbers of `normalized` ("cq").
    std::string compact;
    /// 2 to 64 characters, all ASCII digits or letters a-z: the only queries tried by subsequence and typo.
    bool allowsFuzzy = false;

    /// `SearchText::characterMask` of `compact`: what a name must hold to match by any rule but typo.
    std::uint64_t characterMask = 0;
    /// The same for each of `words`.
    std::vector<std::uint64_t> wordMasks;
    /// The bit of the first letter (as in `SearchName::typoFirstLetters()`) when the query may be a typo; else 0.
    std::uint32_t typoFirstLetter = 0;
    /// `SearchMatching::typoLengthsAccepted` of the query when it may be a typo; else 0.
    std::uint64_t typoLengths = 0;

    explicit SearchQuery(std::string_view query);

    bool isEmpty() const { return normalized.empty(); }
};

} // namespace ZazovoruVoda
