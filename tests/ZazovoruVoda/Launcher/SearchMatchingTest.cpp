#include "ZazovoruVoda/Launcher/SearchMatching.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace ZazovoruVoda;

namespace SearchMatchingTestCases {

TEST(SearchMatchingTest, SubsequenceCostWeighsGapStartAndLength)
{
    struct Case
    {
        const char *name;
        std::string query;
        std::string text;
        std::optional<int> cost;
    };
    const Case cases[] = {
        {"skipped letters", "trml", "terminal", 20},
        {"contiguous at start", "ab", "ab", 0},
        {"later start costs two a step", "abc", "xabc", 3},
        {"two letters may skip two", "ab", "axxb", 10},
        {"two letters may not skip three", "ab", "axxxb", std::nullopt},
        {"three letters may skip six", "abc", "a123456bc", 30},
        {"three letters may not skip seven", "abc", "a1234567bc", std::nullopt},
        {"cheapest start wins", "ab", "axxxbab", 15},
        {"greedy earliest matches", "abc", "abxbc", 10},
        {"missing letter", "abz", "abcdef", std::nullopt},
        {"text shorter than query", "abc", "ab", std::nullopt},
        {"empty text", "ab", "", std::nullopt},
        {"order matters", "ba", "ab", std::nullopt},
        {"non-ASCII characters never match", "ab",
         "a\x80"
         "b",
         5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SearchMatching::subsequenceCost(c.query, c.text), c.cost) << c.name;
}

TEST(SearchMatchingTest, TypoIsOneSlipWithTheSameFirstLetter)
{
    struct Case
    {
        const char *name;
        const char *query;
        const char *word;
        bool typo;
    };
    const Case cases[] = {
        {"vowel changed in three letters", "cot", "cat", true},
        {"doubled vowel squeezed", "boot", "bat", true},
        {"doubled vowel in the word", "bak", "book", true},
        {"three letters, consonant changed", "cap", "cat", false},
        {"three letters, vowel and last letter changed", "cob", "cat", false},
        {"neighbours swapped", "termnial", "terminal", true},
        {"one letter changed", "terninal", "terminal", true},
        {"one letter left out", "teminal", "terminal", true},
        {"one letter added", "terminall", "terminal", true},
        {"swap at the end", "abdc", "abcd", true},
        {"identical is not a typo", "terminal", "terminal", false},
        {"two letters changed", "tarninal", "terminal", false},
        {"swap of non-neighbours", "tnrmieal", "terminal", false},
        {"two letters left out", "trminl", "terminal", false},
        {"first letter differs", "xerminal", "terminal", false},
        {"query too short", "ca", "cat", false},
        {"word too short", "cats", "ca", false},
        {"digit in query", "t3rminal", "terminal", false},
        {"upper case is not normalized here", "Terminal", "terminal", false},
        {"one letter added to a three-letter word", "cats", "cat", true},
        {"three against four letters is not a deletion", "cat", "cats", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SearchMatching::isTypo(c.query, c.word), c.typo) << c.name;

    const std::string longWord = "t" + std::string(63, 'x');
    EXPECT_TRUE(SearchMatching::isTypo("t" + std::string(62, 'x') + "y", longWord));
    EXPECT_FALSE(SearchMatching::isTypo("t" + std::string(63, 'x') + "y", longWord + "x"));
}

} // namespace SearchMatchingTestCases
