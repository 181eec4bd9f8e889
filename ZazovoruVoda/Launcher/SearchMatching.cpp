#include "ZazovoruVoda/Launcher/SearchMatching.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace ZazovoruVoda::SearchMatching {
namespace {

constexpr std::size_t kMaximumTypoWordCharacters = 64;

bool isLowerLetters(std::string_view text)
{
    for (char c : text)
        if (c < 'a' || c > 'z')
            return false;
    return true;
}

bool isVowel(char c)
{
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

/// Drops every vowel that repeats the character kept just before it ("book" → "bok"). Words are at most 64
/// letters, so the squeezed form fits a small buffer.
struct Squeezed
{
    std::array<char, kMaximumTypoWordCharacters> letters{};
    std::size_t size = 0;
};

Squeezed squeezed(std::string_view text)
{
    Squeezed out;
    for (char c : text) {
        if (isVowel(c) && out.size > 0 && out.letters[out.size - 1] == c)
            continue;
        if (out.size == out.letters.size())
            break;
        out.letters[out.size++] = c;
    }
    return out;
}

bool isOneDeletionAway(std::string_view longer, std::string_view shorter)
{
    std::size_t i = 0;
    while (i < shorter.size() && longer[i] == shorter[i])
        ++i;
    // Deleting longer[i] must leave the rest equal.
    return longer.substr(i + 1) == shorter.substr(i);
}

bool isOneChangeOrSwapAway(std::string_view a, std::string_view b)
{
    std::size_t first = a.size();
    std::size_t differences = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            if (differences == 0)
                first = i;
            ++differences;
        }
    }
    if (differences == 1)
        return true;
    return differences == 2 && first + 1 < a.size() && a[first] == b[first + 1] && a[first + 1] == b[first] &&
           a[first + 1] != b[first + 1];
}

} // namespace

std::optional<int> subsequenceCost(std::string_view query, std::string_view text)
{
    const std::size_t m = query.size();
    const std::size_t n = text.size();
    if (n == 0 || n < m || m == 0)
        return std::nullopt;
    const std::size_t allowedGap = m == 1 ? 0 : (m == 2 ? 2 : 2 * m);
    std::optional<int> best;
    for (std::size_t start = 0; start + m <= n; ++start) {
        if (text[start] != query[0])
            continue;
        std::size_t position = start;
        std::size_t matched = 1;
        while (matched < m) {
            const std::size_t next = text.find(query[matched], position + 1);
            if (next == std::string_view::npos)
                break;
            position = next;
            ++matched;
        }
        if (matched < m)
            break; // a later start cannot find what an earlier one missed
        const std::size_t gap = (position - start + 1) - m;
        if (gap > allowedGap)
            continue;
        const int cost = static_cast<int>(4 * gap + 2 * start + (n - m));
        if (!best || cost < *best)
            best = cost;
    }
    return best;
}

bool isTypo(std::string_view query, std::string_view word)
{
    if (query.size() < 3 || word.size() < 3 || word.size() > kMaximumTypoWordCharacters || !isLowerLetters(query) ||
        !isLowerLetters(word) || query[0] != word[0])
        return false;

    const Squeezed w = squeezed(word);
    if (w.size == 3) {
        const Squeezed q = squeezed(query);
        if (q.size == 3 && q.letters[0] == w.letters[0] && q.letters[2] == w.letters[2] && isVowel(q.letters[1]) &&
            isVowel(w.letters[1]))
            return true;
    }

    if (query.size() < 4)
        return false;
    if (query.size() == word.size())
        return isOneChangeOrSwapAway(query, word);
    if (query.size() == word.size() + 1)
        return isOneDeletionAway(query, word);
    if (word.size() == query.size() + 1)
        return isOneDeletionAway(word, query);
    return false;
}

namespace {

constexpr std::size_t kLongestLengthBit = 63;

std::uint64_t lengthBit(std::size_t length)
{
    return std::uint64_t{1} << std::min(length, kLongestLengthBit);
}

} // namespace

std::uint64_t typoLengthKey(std::string_view word)
{
    if (word.size() < 3 || word.size() > kMaximumTypoWordCharacters || !isLowerLetters(word))
        return 0;
    return lengthBit(word.size()) | (squeezed(word).size == 3 ? 1 : 0);
}

std::uint64_t typoLengthsAccepted(std::string_view query)
{
    if (query.size() < 3 || !isLowerLetters(query))
        return 0;
    std::uint64_t accepted = squeezed(query).size == 3 ? 1 : 0;
    if (query.size() >= 4)
        accepted |= lengthBit(query.size() - 1) | lengthBit(query.size()) | lengthBit(query.size() + 1);
    return accepted;
}

} // namespace ZazovoruVoda::SearchMatching
