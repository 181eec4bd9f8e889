#include "ZazovoruVoda/Launcher/SearchEntry.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Launcher/SearchQuery.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <unordered_set>

namespace ZazovoruVoda {
namespace {

constexpr std::size_t kMaximumKeywordLines = 32;
constexpr std::size_t kMaximumEntryNameCharacters = 256;
constexpr std::size_t kMaximumCandidates = 64;
constexpr int kAllWordsFoundScore = 550;
constexpr int kTypoScore = 280;

bool isNewline(UChar32 c)
{
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

/// The first `limit` lines of the keyword text, blank lines counted among them (a CR LF pair is one line break);
/// the blank ones are left out of the result, as they name nothing.
std::vector<std::string> firstLines(std::string_view text, std::size_t limit)
{
    std::vector<std::string> lines;
    std::size_t counted = 0;
    std::size_t lineStart = 0;
    int32_t offset = 0;
    const auto length = static_cast<int32_t>(text.size());
    auto finishLine = [&](std::size_t end) {
        ++counted;
        if (end > lineStart)
            lines.emplace_back(text.substr(lineStart, end - lineStart));
    };
    UChar32 previous = 0;
    while (offset < length && counted < limit) {
        const auto start = static_cast<std::size_t>(offset);
        UChar32 c;
        U8_NEXT(text.data(), offset, length, c);
        if (isNewline(c)) {
            if (!(c == 0x0A && previous == 0x0D))
                finishLine(start);
            lineStart = static_cast<std::size_t>(offset);
        }
        previous = c;
    }
    if (counted < limit)
        finishLine(text.size());
    return lines;
}

/// The last path component without its extension ("Safari" for ".../Safari.app/"); a leading dot is not an
/// extension.
std::string fileNameWithoutExtension(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const auto slash = path.rfind('/');
    std::string_view component = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = component.rfind('.');
    if (dot != std::string_view::npos && dot != 0)
        component = component.substr(0, dot);
    return std::string(component);
}

/// The first `count` characters; a text of no more bytes than that is whole and needs no look at its characters.
std::string firstCharacters(std::string_view text, std::size_t count)
{
    return text.size() <= count ? std::string(text) : Text::prefixCharacters(text, count);
}

bool looksLikePathOrAddress(std::string_view text)
{
    return text.find("://") != std::string_view::npos || text.find('/') != std::string_view::npos ||
           text.find('\\') != std::string_view::npos || text.find('\0') != std::string_view::npos;
}

std::optional<int> nameScore(const SearchName &name, const SearchQuery &query, bool primary)
{
    const std::string &q = query.normalized;
    auto pick = [primary](int primaryScore, int otherScore) { return primary ? primaryScore : otherScore; };

    if (q == name.normalized())
        return pick(1000, 980);
    if (!query.compact.empty() && query.compact == name.compact())
        return pick(970, 950);
    if (name.normalizedStartsWith(q))
        return pick(900, 880);
    if (q == name.latin())
        return pick(850, 840);
    if (name.hasInitial(q))
        return pick(830, 820);
    if (name.latinStartsWith(q))
        return pick(790, 780);
    if (name.hasInitialStartingWith(q))
        return pick(750, 740);
    if (name.hasWordStartingWith(q))
        return pick(730, 720);
    if (query.characterCount >= 2 && name.normalizedContains(q))
        return pick(650, 630);
    if (query.characterCount >= 2 && name.latinContains(q))
        return pick(610, 600);
    if (query.allowsFuzzy && name.allowsFuzzy()) {
        if (const std::optional<int> cost = name.latinSubsequenceCost(q)) {
            const int value = *cost < 100 ? 400 - *cost : 300;
            return primary ? value : value - 10;
        }
        if (name.hasWordWithTypo(q))
            return pick(kTypoScore, kTypoScore - 10);
    }
    return std::nullopt;
}

} // namespace

bool SearchEntry::NameFilter::mayHoldTypoOf(const SearchQuery &query) const
{
    return (query.typoFirstLetter & typoFirstLetters) != 0 && (query.typoLengths & typoLengths) != 0;
}

std::string SearchEntry::normalize(std::string_view text)
{
    // Folding changes nothing in ASCII but the case, and nothing at all in the unified CJK ideographs (no case, no
    // marks, no width or canonical decomposition); most names are made of these alone.
    int32_t offset = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (offset < length) {
        UChar32 c;
        U8_NEXT(text.data(), offset, length, c);
        const bool unchanged = (c >= 0 && c < 0x80) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF);
        if (!unchanged)
            return Text::folded(text);
    }
    std::string out(text);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::vector<std::string> SearchEntry::extraNames(const LaunchTarget &target)
{
    std::vector<std::string> names;
    for (std::string &line : firstLines(target.keywords, kMaximumKeywordLines))
        names.push_back(firstCharacters(line, kMaximumEntryNameCharacters));
    if (isFileSystem(target.kind))
        names.push_back(fileNameWithoutExtension(target.location));
    names.erase(std::remove_if(names.begin(), names.end(), looksLikePathOrAddress), names.end());
    return names;
}

SearchEntry::SearchEntry(LaunchTarget target, std::optional<std::string> title, std::optional<std::string> key,
                         const std::vector<std::string> &additionalAliases)
{
    auto fields = std::make_shared<Fields>();
    fields->title = title ? std::move(*title) : target.name;
    fields->key = std::move(key);

    std::vector<std::string> candidates{fields->title};
    std::vector<std::string> further{target.name};
    for (std::string &name : extraNames(target))
        further.push_back(std::move(name));
    further.insert(further.end(), additionalAliases.begin(), additionalAliases.end());
    if (further.size() > kMaximumCandidates)
        further.resize(kMaximumCandidates);
    candidates.insert(candidates.end(), std::make_move_iterator(further.begin()),
                      std::make_move_iterator(further.end()));

    std::unordered_set<std::string> taken;
    for (const std::string &candidate : candidates) {
        const std::string text = Text::trimmed(firstCharacters(candidate, kMaximumEntryNameCharacters));
        if (text.empty())
            continue;
        std::string normalized = normalize(text);
        if (!taken.insert(normalized).second)
            continue;
        fields->names.push_back(SearchName(text, std::move(normalized)));
        const SearchName &name = fields->names.back();
        const NameFilter filter{name.characterMask(), name.typoFirstLetters(), name.typoLengths()};
        fields->filters.push_back(filter);
        m_filter.characters |= filter.characters;
        m_filter.typoFirstLetters |= filter.typoFirstLetters;
        m_filter.typoLengths |= filter.typoLengths;
    }
    fields->target = std::move(target);
    m_fields = std::move(fields);
}

std::optional<int> SearchEntry::score(std::string_view query) const
{
    return score(SearchQuery(query));
}

std::optional<int> SearchEntry::score(const SearchQuery &query) const
{
    if (query.isEmpty())
        return 0;
    // A query with a letter no name holds can match by typo only (a word with its first letter), or, when it has
    // several words, by finding each of them.
    const auto lacks = [&](std::uint64_t mask) { return (mask & ~m_filter.characters) != 0; };
    if (lacks(query.characterMask) && !m_filter.mayHoldTypoOf(query) &&
        (query.words.size() < 2 || std::any_of(query.wordMasks.begin(), query.wordMasks.end(), lacks)))
        return std::nullopt;
    const std::vector<SearchName> &names = m_fields->names;
    const std::vector<NameFilter> &filters = m_fields->filters;
    std::optional<int> best;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A name lacking one of the query's letters can only match by typo.
        std::optional<int> value;
        if ((query.characterMask & ~filters[i].characters) == 0)
            value = nameScore(names[i], query, i == 0);
        else if (filters[i].mayHoldTypoOf(query) && names[i].hasWordWithTypo(query.normalized))
            value = i == 0 ? kTypoScore : kTypoScore - 10;
        if (value && (!best || *value > *best))
            best = value;
    }
    if (query.words.size() < 2 || best.value_or(0) >= kAllWordsFoundScore)
        return best;
    for (std::size_t w = 0; w < query.words.size(); ++w) {
        const std::string &word = query.words[w];
        bool found = false;
        for (std::size_t i = 0; i < names.size() && !found; ++i) {
            if ((query.wordMasks[w] & ~filters[i].characters) != 0)
                continue;
            const SearchName &name = names[i];
            found = name.normalizedContains(word) || name.latinContains(word) || name.hasInitialStartingWith(word);
        }
        if (!found)
            return best;
    }
    return kAllWordsFoundScore;
}

bool operator==(const SearchEntry &a, const SearchEntry &b)
{
    if (a.m_fields == b.m_fields)
        return true;
    return a.m_fields->target == b.m_fields->target && a.m_fields->title == b.m_fields->title &&
           a.m_fields->key == b.m_fields->key && a.m_fields->names == b.m_fields->names;
}

} // namespace ZazovoruVoda
