#include "ZazovoruVoda/Launcher/SearchQuery.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Launcher/SearchEntry.h"
#include "ZazovoruVoda/Launcher/SearchMatching.h"
#include "ZazovoruVoda/Launcher/SearchText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace ZazovoruVoda {
namespace {

constexpr std::size_t kMinimumFuzzyCharacters = 2;
constexpr std::size_t kMaximumFuzzyCharacters = 64;

std::vector<std::string> whiteSpaceSeparated(std::string_view text)
{
    std::vector<std::string> words;
    std::string current;
    int32_t offset = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (offset < length) {
        const int32_t start = offset;
        UChar32 c;
        U8_NEXT(text.data(), offset, length, c);
        if (c >= 0 && u_isUWhiteSpace(c)) {
            if (!current.empty())
                words.push_back(std::move(current));
            current.clear();
        } else {
            current.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
        }
    }
    if (!current.empty())
        words.push_back(std::move(current));
    return words;
}

} // namespace

SearchQuery::SearchQuery(std::string_view query) : normalized(Text::trimmed(SearchEntry::normalize(query)))
{
    if (normalized.empty())
        return;
    const SearchText text(normalized);
    characterCount = text.characterCount();
    words = whiteSpaceSeparated(normalized);
    compact = SearchText::lettersAndNumbers(normalized);
    allowsFuzzy = normalized.size() >= kMinimumFuzzyCharacters && normalized.size() <= kMaximumFuzzyCharacters &&
                  std::all_of(normalized.begin(), normalized.end(),
                              [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });

    characterMask = SearchText::characterMask(compact);
    for (const std::string &word : words)
        wordMasks.push_back(SearchText::characterMask(SearchText::lettersAndNumbers(word)));
    if (allowsFuzzy)
        typoLengths = SearchMatching::typoLengthsAccepted(normalized);
    if (typoLengths != 0)
        typoFirstLetter = std::uint32_t{1} << (normalized[0] - 'a');
}

} // namespace ZazovoruVoda
