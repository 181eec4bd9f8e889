#pragma once

#include "ZazovoruVoda/Launcher/SearchText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The precomputed search forms of one name. Everything costly (folding, transliteration, splitting, abbreviations)
/// happens here, once, when an entry is built; scoring only compares the stored texts.
class SearchName
{
public:
    /// The forms of `text`, which the caller has already trimmed.
    explicit SearchName(std::string_view text);

    /// The name normalized (case-, accent- and width-blind, lower-case).
    const std::string &normalized() const { return m_normalized.text(); }
    /// Only the letters and numbers of `normalized()`.
    const std::string &compact() const { return m_compact; }
    /// `words()` joined without separator.
    const std::string &latin() const { return m_latin.text(); }
    /// The words of the name's Latin transliteration, each normalized ("微信" gives "wei", "xin").
    std::vector<std::string> words() const;
    /// The distinct non-empty abbreviations, at most two ("VS Code" gives "vc" and "vsc").
    std::vector<std::string> initials() const;
    /// Whether subsequence and typo matching may be tried on this name: not a path or address, and a `latin()` of
    /// at most 128 characters.
    bool allowsFuzzy() const { return m_allowsFuzzy; }

    /// The whole-character tests scoring makes on the stored forms.
    bool normalizedStartsWith(std::string_view prefix) const { return m_normalized.startsWith(prefix); }
    bool normalizedContains(std::string_view part) const { return m_normalized.contains(part); }
    bool latinStartsWith(std::string_view prefix) const { return m_latin.startsWith(prefix); }
    bool latinContains(std::string_view part) const { return m_latin.contains(part); }
    bool hasInitial(std::string_view text) const;
    bool hasInitialStartingWith(std::string_view prefix) const;
    bool hasWordStartingWith(std::string_view prefix) const;
    /// The subsequence cost of an ASCII query in `latin()`; none when it does not fit or fuzzy matching is off.
    std::optional<int> latinSubsequenceCost(std::string_view query) const;
    /// True when the query is a typo of one of `words()`.
    bool hasWordWithTypo(std::string_view query) const;

    /// `SearchText::characterMask` of everything a query can be found in: `normalized()`, `latin()` and the
    /// initials. A query whose letters and numbers are not all here can match this name by typo only.
    std::uint64_t characterMask() const { return m_characterMask; }
    /// Bit n set when a word starting with the n-th letter of a-z may be the target of a typo (fuzzy matching on,
    /// the word of 3 to 64 letters a-z).
    std::uint32_t typoFirstLetters() const { return m_typoFirstLetters; }
    /// The union of `SearchMatching::typoLengthKey` over the same words.
    std::uint64_t typoLengths() const { return m_typoLengths; }

    /// Forgets the transliterations this thread remembers. Building the index of the same names again is then as
    /// slow as the first time; memory held for names that are gone is released.
    static void discardTransliterationCache();

    friend bool operator==(const SearchName &a, const SearchName &b)
    {
        return a.m_normalized == b.m_normalized && a.m_compact == b.m_compact && a.m_latin == b.m_latin &&
               a.m_words == b.m_words && a.m_initials == b.m_initials && a.m_allowsFuzzy == b.m_allowsFuzzy;
    }

private:
    friend class SearchEntry;
    /// For callers that have already normalized `text`.
    SearchName(std::string_view text, std::string normalized);

    SearchText m_normalized;
    std::string m_compact;
    SearchText m_latin;
    std::vector<SearchText> m_words;
    std::vector<SearchText> m_initials;
    /// `latin()` one byte per character, kept only when fuzzy matching is allowed.
    std::string m_latinUnits;
    std::uint64_t m_characterMask = 0;
    std::uint32_t m_typoFirstLetters = 0;
    std::uint64_t m_typoLengths = 0;
    bool m_allowsFuzzy = false;
};

} // namespace ZazovoruVoda
