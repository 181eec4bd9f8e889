#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ZazovoruVoda {

/// The two tolerant comparisons of the launcher search. Both work on one byte per character: the query is plain
/// ASCII whenever they are tried.
namespace SearchMatching {

/// The cost of finding the query's characters in order in `text`, lower is better, or none. For each start on the
/// query's first character the rest is matched greedily; the characters skipped inside the window ("gap") may be
/// at most 2 for a two-character query and twice the query's length otherwise, and a candidate costs
/// 4 × gap + 2 × start + (length of text − length of query). The cheapest candidate wins.
std::optional<int> subsequenceCost(std::string_view query, std::string_view text);

/// True when `query` is one slip away from `word`: a changed vowel in a three-letter word (after squeezing
/// repeated vowels), or, for queries of four letters or more, one letter left out, added, changed, or two
/// neighbours swapped. Both must be plain lower-case letters a-z with the same first letter.
bool isTypo(std::string_view query, std::string_view word);

/// Quick necessary condition for `isTypo`: a bit for the word's length (63 for 63 or more) and bit 0 when its
/// squeezed form has three letters. 0 for words that are never the target of a typo.
std::uint64_t typoLengthKey(std::string_view word);
/// The `typoLengthKey` bits a word needs for `query` to be a typo of it; 0 when the query is never a typo.
std::uint64_t typoLengthsAccepted(std::string_view query);

} // namespace SearchMatching
} // namespace ZazovoruVoda
