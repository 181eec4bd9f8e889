#include "ZazovoruVoda/Launcher/SearchName.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Launcher/SearchEntry.h"
#include "ZazovoruVoda/Launcher/SearchMatching.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <unordered_map>

namespace ZazovoruVoda {
namespace {

constexpr std::size_t kMaximumFuzzyLatinCharacters = 128;
constexpr std::size_t kRememberedNames = 16384;

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

/// One user-perceived character with the properties of its first scalar.
struct Character
{
    std::string_view text;
    bool letter = false;
    bool number = false;
    bool upper = false;
    bool lower = false;
};

std::vector<Character> classified(std::string_view text)
{
    std::vector<Character> out;
    const std::vector<std::string_view> pieces = SearchText::characters(text);
    out.reserve(pieces.size());
    for (std::string_view piece : pieces) {
        int32_t offset = 0;
        UChar32 c;
        U8_NEXT(piece.data(), offset, static_cast<int32_t>(piece.size()), c);
        Character character;
        character.text = piece;
        if (c >= 0) {
            const auto mask = U_GET_GC_MASK(c);
            character.letter = (mask & U_GC_L_MASK) != 0;
            character.number = (mask & U_GC_N_MASK) != 0;
            character.upper = u_isUUppercase(c);
            character.lower = u_isULowercase(c);
        }
        out.push_back(character);
    }
    return out;
}

/// A raw word: a run of characters of the transliteration.
struct RawWord
{
    std::size_t begin = 0;
    std::size_t end = 0;
};

/// Splits a transliteration into words: anything but letters and numbers separates, and so do the seams of
/// "iPhone" (lower to upper), "HTMLParser" (the last of an upper-case run before lower case) and "Office365"
/// (letters to digits and back).
std::vector<RawWord> rawWords(const std::vector<Character> &characters)
{
    std::vector<RawWord> words;
    RawWord current;
    auto finish = [&](std::size_t at) {
        if (current.end > current.begin)
            words.push_back(current);
        current = {at, at};
    };
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const Character &character = characters[i];
        if (!character.letter && !character.number) {
            finish(i + 1);
            continue;
        }
        if (current.end > current.begin) {
            const Character &previous = characters[i - 1];
            const bool lowerToUpper = previous.lower && character.upper;
            const bool endOfUpperRun =
                previous.upper && character.upper && i + 1 < characters.size() && characters[i + 1].lower;
            const bool numberSeam = previous.number != character.number;
            if (lowerToUpper || endOfUpperRun || numberSeam)
                finish(i);
        }
        current.end = i + 1;
    }
    finish(characters.size());
    return words;
}

/// "VS", "HTML": short upper-case words that stand for themselves in an abbreviation.
bool isAcronym(const std::vector<Character> &characters, RawWord word)
{
    const std::size_t length = word.end - word.begin;
    if (length < 2 || length > 6)
        return false;
    bool hasLetter = false;
    for (std::size_t i = word.begin; i < word.end; ++i) {
        const Character &character = characters[i];
        if (character.letter && character.upper)
            hasLetter = true;
        else if (!character.number)
            return false;
    }
    return hasLetter;
}

/// The words of a name's Latin transliteration, normalized, and its distinct non-empty abbreviations.
struct LatinForms
{
    std::vector<std::string> words;
    std::vector<std::string> abbreviations;
};

LatinForms computedLatinForms(std::string_view text)
{
    // Any-Latin leaves ASCII as it is, so only other texts pay for the transform.
    std::string transliteration = isAscii(text) ? std::string(text) : Text::toLatin(text);
    if (transliteration.empty())
        transliteration = std::string(text);

    const std::vector<Character> characters = classified(transliteration);
    LatinForms forms;
    std::string firstAbbreviation;
    std::string secondAbbreviation;
    for (const RawWord word : rawWords(characters)) {
        const char *begin = characters[word.begin].text.data();
        const std::string_view last = characters[word.end - 1].text;
        const std::string_view raw(begin, static_cast<std::size_t>(last.data() + last.size() - begin));
        std::string normalizedWord = SearchEntry::normalize(raw);
        if (!normalizedWord.empty())
            firstAbbreviation += SearchText::characters(normalizedWord).front();
        secondAbbreviation +=
            isAcronym(characters, word) ? normalizedWord : SearchEntry::normalize(characters[word.begin].text);
        forms.words.push_back(std::move(normalizedWord));
    }
    if (!firstAbbreviation.empty())
        forms.abbreviations.push_back(std::move(firstAbbreviation));
    if (!secondAbbreviation.empty() && (forms.abbreviations.empty() || forms.abbreviations[0] != secondAbbreviation))
        forms.abbreviations.push_back(std::move(secondAbbreviation));
    return forms;
}

// Chinese transliteration costs ICU about ten microseconds a character, and the launcher builds its indexes of the
// same names again and again (two indexes, rebuilt on every change of the applications or bindings); each thread
// remembers the Latin forms of the names it has seen.
std::unordered_map<std::string, LatinForms> &rememberedLatinForms()
{
    thread_local std::unordered_map<std::string, LatinForms> remembered;
    return remembered;
}

LatinForms latinForms(std::string_view text)
{
    if (isAscii(text))
        return computedLatinForms(text);
    auto &remembered = rememberedLatinForms();
    std::string key(text);
    if (const auto found = remembered.find(key); found != remembered.end())
        return found->second;
    LatinForms forms = computedLatinForms(text);
    if (remembered.size() >= kRememberedNames)
        remembered.clear();
    remembered.emplace(std::move(key), forms);
    return forms;
}

} // namespace

void SearchName::discardTransliterationCache()
{
    std::unordered_map<std::string, LatinForms>().swap(rememberedLatinForms());
}

SearchName::SearchName(std::string_view text) : SearchName(text, SearchEntry::normalize(text)) {}

SearchName::SearchName(std::string_view text, std::string normalized) : m_normalized(std::move(normalized))
{
    m_compact = SearchText::lettersAndNumbers(m_normalized.text());

    LatinForms forms = latinForms(text);
    std::string latin;
    for (std::string &word : forms.words) {
        latin += word;
        m_words.emplace_back(std::move(word));
    }
    m_latin = SearchText(std::move(latin));
    for (std::string &abbreviation : forms.abbreviations)
        m_initials.emplace_back(std::move(abbreviation));

    const bool looksLikePath = text.find("://") != std::string_view::npos || text.find('/') != std::string_view::npos ||
                               text.find('\\') != std::string_view::npos || text.find('\0') != std::string_view::npos;
    m_allowsFuzzy = !looksLikePath && m_latin.characterCount() <= kMaximumFuzzyLatinCharacters;

    m_characterMask = SearchText::characterMask(m_normalized.text()) | SearchText::characterMask(m_latin.text());
    for (const SearchText &initial : m_initials)
        m_characterMask |= SearchText::characterMask(initial.text());
    if (m_allowsFuzzy) {
        m_latinUnits = SearchText::asciiProjection(m_latin.text());
        for (const SearchText &word : m_words) {
            if (const std::uint64_t key = SearchMatching::typoLengthKey(word.text())) {
                m_typoFirstLetters |= std::uint32_t{1} << (word.text()[0] - 'a');
                m_typoLengths |= key;
            }
        }
    }
}

std::vector<std::string> SearchName::words() const
{
    std::vector<std::string> out;
    for (const SearchText &word : m_words)
        out.push_back(word.text());
    return out;
}

std::vector<std::string> SearchName::initials() const
{
    std::vector<std::string> out;
    for (const SearchText &initial : m_initials)
        out.push_back(initial.text());
    return out;
}

bool SearchName::hasInitial(std::string_view text) const
{
    return std::any_of(m_initials.begin(), m_initials.end(),
                       [&](const SearchText &initial) { return initial.text() == text; });
}

bool SearchName::hasInitialStartingWith(std::string_view prefix) const
{
    return std::any_of(m_initials.begin(), m_initials.end(),
                       [&](const SearchText &initial) { return initial.startsWith(prefix); });
}

bool SearchName::hasWordStartingWith(std::string_view prefix) const
{
    return std::any_of(m_words.begin(), m_words.end(), [&](const SearchText &word) { return word.startsWith(prefix); });
}

std::optional<int> SearchName::latinSubsequenceCost(std::string_view query) const
{
    if (!m_allowsFuzzy)
        return std::nullopt;
    return SearchMatching::subsequenceCost(query, m_latinUnits);
}

bool SearchName::hasWordWithTypo(std::string_view query) const
{
    if (!m_allowsFuzzy || query.empty() || query[0] < 'a' || query[0] > 'z' ||
        (m_typoFirstLetters & (std::uint32_t{1} << (query[0] - 'a'))) == 0)
        return false;
    return std::any_of(m_words.begin(), m_words.end(),
                       [&](const SearchText &word) { return SearchMatching::isTypo(query, word.text()); });
}

} // namespace ZazovoruVoda
