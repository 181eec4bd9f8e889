/*
 * Checks the text helpers on UTF-8 input, mostly with tables of named rows whose name is printed
 * when a row fails. The cases cover splitting into user-perceived characters, trimming, finding
 * and escaping control characters, strict validation, case and accent folding, transliteration,
 * and ordering. Several helpers treat the same character differently on purpose, so a change to
 * one should be checked against its neighbours' tables. Rows with an embedded NUL use
 * `std::string` with an explicit length, because a plain literal would end at the NUL.
 */
#include "ZazovoruVoda/Foundation/Text.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZazovoruVoda;

namespace TextTestCases {

namespace {

// Reduces a comparison result to -1, 0 or 1, since only its sign matters: 5 gives 1 - 0 = 1, and
// -5 gives 0 - 1 = -1.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

// The unit is the grapheme cluster, not the byte or the code point. The family row has seven code
// points, four people and three joiners, and counts as 1. Regional indicators pair up from the
// left, so three of them make one flag and one single: 2. CR LF is a single cluster, so "a\r\nb"
// counts 3.
TEST(TextTest, CharacterCountCountsUserPerceivedCharacters)
{
    const struct
    {
        const char *name;
        const char *text;
        std::size_t count;
    } cases[] = {
        {"empty", "", 0},
        {"ASCII", "abc", 3},
        {"Chinese", "中文输入", 4},
        {"combining acute", "e\u0301", 1},
        {"two combining marks", "a\u0308\u0301b", 2},
        {"precomposed and decomposed", "\u00E9e\u0301", 2},
        {"family ZWJ sequence", "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", 1},
        {"rainbow flag", "\U0001F3F3\uFE0F\u200D\U0001F308", 1},
        {"skin-tone modifier", "\U0001F44D\U0001F3FD", 1},
        {"keycap", "1\uFE0F\u20E3", 1},
        {"two national flags", "\U0001F1E8\U0001F1F3\U0001F1EF\U0001F1F5", 2},
        {"odd regional indicator", "\U0001F1E8\U0001F1F3\U0001F1EF", 2},
        {"tag sequence flag", "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F", 1},
        {"Hangul jamo syllable", "\u1100\u1161\u11A8", 1},
        {"CR LF is one", "a\r\nb", 3},
        {"emoji then letters", "\U0001F600ab", 3},
    };
    for (const auto &row : cases)
        EXPECT_EQ(Text::characterCount(row.text), row.count) << row.name;
}

// The prefix length is in clusters too, so a count of 1 can return many bytes and never half an
// emoji or a letter without its accent. A count beyond the end returns the whole text, and a count
// of 0 or an empty text returns an empty one.
TEST(TextTest, CharactersAndPrefixKeepClustersWhole)
{
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    EXPECT_EQ(Text::characters("a" + family + "e\u0301"), (std::vector<std::string>{"a", family, "e\u0301"}));
    EXPECT_TRUE(Text::characters("").empty());

    const struct
    {
        std::string text;
        std::size_t count;
        std::string prefix;
    } cases[] = {
        {family + "ab", 1, family},
        {"e\u0301xyz", 1, "e\u0301"},
        {"中文abc", 3, "中文a"},
        {"abc", 3, "abc"},
        {"abc", 10, "abc"},
        {"abc", 0, ""},
        {"", 2, ""},
    };
    for (const auto &row : cases)
        EXPECT_EQ(Text::prefixCharacters(row.text, row.count), row.prefix) << row.text << " " << row.count;
}

// Trimming works by code point, not by cluster: in the last row the space and the combining acute
// form one user-perceived character, yet the space goes and the mark stays. The zero-width space
// stays because Unicode does not class it as white space, however blank it looks.
TEST(TextTest, TrimmedRemovesUnicodeWhiteSpaceAndNewlinesAtBothEndsOnly)
{
    const struct
    {
        const char *name;
        const char *text;
        const char *result;
    } cases[] = {
        {"ASCII spaces and newlines", " \t\n abc \r\n", "abc"},
        {"inner space kept", "  a b  ", "a b"},
        {"ideographic and no-break spaces", "\u3000中文\u00A0", "中文"},
        {"line and paragraph separators", "\u2028x\u2029", "x"},
        {"next line and vertical tab", "\u0085\vx\f", "x"},
        {"en and thin spaces", "\u2002x\u2009\u202F", "x"},
        {"zero-width space is not white space", "\u200Bx\u200B", "\u200Bx\u200B"},
        {"only white space", " \n\u3000 ", ""},
        {"empty", "", ""},
        {"combining mark after a space stays", " \u0301x", "\u0301x"},
    };
    for (const auto &row : cases)
        EXPECT_EQ(Text::trimmed(row.text), row.result) << row.name;
}

TEST(TextTest, ControlCharactersAreGeneralCategoryCc)
{
    const struct
    {
        const char *name;
        std::string text;
        // General category Cc alone, which covers C0, DEL and C1. Invalid UTF-8 does not count
        // here.
        bool control;
        // Adds the format characters (Cf) and also answers true for text that is not valid UTF-8.
        // The line separator has a category of its own, Zl, so both columns are false for it.
        bool controlOrFormat;
    } cases[] = {
        {"plain", "中文 abc", false, false},
        {"tab", "a\tb", true, true},
        {"newline", "a\n", true, true},
        {"NUL", std::string("a\0b", 3), true, true},
        {"DEL", "\x7F", true, true},
        {"C1 next line", "\u0085", true, true},
        {"zero-width space is a format character", "\u200B", false, true},
        {"right-to-left override is a format character", "a\u202Eb", false, true},
        {"line separator", "\u2028", false, false},
        {"invalid UTF-8 counts as unsafe", "a\xFF", false, true},
        {"empty", "", false, false},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(Text::containsControlCharacter(row.text), row.control) << row.name;
        EXPECT_EQ(Text::containsControlOrFormatCharacter(row.text), row.controlOrFormat) << row.name;
    }
}

TEST(TextTest, EscapedForTerminalShowsEveryControlAndKeepsOrdinaryText)
{
    const struct
    {
        const char *name;
        // Some literals are split in two because a \x escape takes in every hexadecimal digit that
        // follows: unsplit, "\x9b2J" would read 9b2 as one value.
        std::string text;
        std::string printed;
    } cases[] = {
        {"Chinese, accents and emoji unchanged", "微信 Café \U0001F600", "微信 Café \U0001F600"},
        {"empty", "", ""},
        {"title change", "\x1b]0;已接管\x07", "\\x1b]0;已接管\\x07"},
        {"clear screen and home", "\x1b[2J\x1b[H名字", "\\x1b[2J\\x1b[H名字"},
        {"colours", "\x1b[31m红\x1b[0m", "\\x1b[31m红\\x1b[0m"},
        {"a fake line", "Alpha\r\n  B  伪造", "Alpha\\x0d\\x0a  B  伪造"},
        {"tab, NUL and DEL", std::string("a\tb\0c\x7f", 6), "a\\x09b\\x00c\\x7f"},
        {"C1 CSI and NEL as UTF-8",
         "\xC2\x9B"
         "2J\xC2\x85",
         "\\u009b2J\\u0085"},
        {"a raw CSI byte is not UTF-8",
         "\x9b"
         "2J",
         "\\x9b2J"},
        {"bytes that are not UTF-8", "名\xff\xfe", "名\\xff\\xfe"},
        {"truncated sequence keeps its bytes", "\xE4\xB8", "\\xe4\\xb8"},
        {"direction override and isolates", "abc\u202Egpj.exe\u2066x\u2069", "abc\\u202egpj.exe\\u2066x\\u2069"},
        {"line and paragraph separators", "a\u2028b\u2029", "a\\u2028b\\u2029"},
        {"a backslash cannot forge an escape", "a\\x1b", "a\\\\x1b"},
        {"zero-width joiner of an emoji stays", "\U0001F469\u200D\U0001F4BB", "\U0001F469\u200D\U0001F4BB"},
    };
    for (const auto &row : cases)
        EXPECT_EQ(Text::escapedForTerminal(row.text), row.printed) << row.name;
}

// The rows sit on both sides of each limit. F4 8F BF BF is U+10FFFF, the last code point, and F4
// 90 80 80 would be the one after it. C0 AF spells "/" in two bytes where one is enough, and ED A0
// 80 would be the surrogate U+D800.
TEST(TextTest, Utf8ValidityIsStrict)
{
    const struct
    {
        const char *name;
        std::string text;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"mixed scripts and emoji", "a中\U0001F600\u00E9", true},
        {"embedded NUL", std::string("a\0b", 3), true},
        {"largest scalar", "\xF4\x8F\xBF\xBF", true},
        {"truncated sequence", "\xE4\xB8", false},
        {"lone continuation byte", "\x80", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"encoded surrogate", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"byte FF", "\xFF", false},
        {"invalid byte after valid text", "中文\xFE", false},
    };
    for (const auto &row : cases)
        EXPECT_EQ(Text::isValidUtf8(row.text), row.valid) << row.name;
}

TEST(TextTest, LowercasedIsLocaleIndependent)
{
    EXPECT_EQ(Text::lowercased("ÀÉÎ ABC 中文"), "àéî abc 中文");
    EXPECT_EQ(Text::lowercased("TITLE"), "title") << "no Turkish dotless i";
    // The last capital sigma becomes the word-final form ς, so lowercasing has to look at the
    // neighbouring letters and cannot map each character on its own.
    EXPECT_EQ(Text::lowercased("ΟΔΟΣ"), "οδος");
    // The letters become lower case but stay full-width; only `folded` also turns them into plain
    // ASCII.
    EXPECT_EQ(Text::lowercased("ＡＢＣ"), "ａｂｃ") << "width is not folded";
}

// Folding goes further than lowercasing: accents are dropped, whether precomposed or combining,
// even when two are stacked on one letter. Width goes to the ordinary form in either direction:
// full-width Latin becomes narrow, half-width katakana becomes wide.
TEST(TextTest, FoldedIgnoresCaseDiacriticsAndWidth)
{
    const struct
    {
        const char *name;
        const char *text;
        const char *result;
    } cases[] = {
        {"accents and case", "Café Crème", "cafe creme"},
        {"decomposed accents", "Cafe\u0301", "cafe"},
        {"stacked marks", "Ǻ", "a"},
        {"Scandinavian ring", "ÅNGSTRÖM", "angstrom"},
        {"dotted capital I", "İstanbul", "istanbul"},
        {"Greek with tonos", "Άλφα", "αλφα"},
        {"full-width Latin and digits", "ＡＢＣ１２３", "abc123"},
        {"full-width with accent", "Ｃａｆé", "cafe"},
        {"half-width katakana", "ｶﾀｶﾅ", "カタカナ"},
        {"Chinese unchanged", "中文输入法", "中文输入法"},
        {"empty", "", ""},
    };
    for (const auto &row : cases)
        EXPECT_EQ(Text::folded(row.text), row.result) << row.name;
}

TEST(TextTest, FoldedAsciiAgreesWithTheUnicodeFolding)
{
    // Plain ASCII text takes a shorter way; beside an accented letter the same characters take the Unicode one.
    for (int code = 0; code < 0x80; ++code) {
        // Built with a length of 1 so that code 0 gives a string holding one NUL, not an empty
        // one.
        const std::string ascii(1, static_cast<char>(code));
        // C3 A9 is "é", which folds to "e" and pushes the whole string off the ASCII path. For "A"
        // both sides give "ae"; if the two paths differed for any code, the same name would fold
        // differently depending on its neighbours.
        EXPECT_EQ(Text::folded(ascii) + "e", Text::folded(ascii + "\xC3\xA9")) << "code " << code;
    }
    EXPECT_EQ(Text::folded("/Home/Dev/Build-2/LOG.TXT"), "/home/dev/build-2/log.txt");
    EXPECT_EQ(Text::folded(std::string("A\0B", 3)), std::string("a\0b", 3));
}

TEST(TextTest, ToLatinTransliteratesOtherScripts)
{
    // Each Chinese character becomes a pinyin syllable with its tone mark, separated by a space;
    // text already in Latin letters comes back unchanged.
    EXPECT_EQ(Text::toLatin("中文"), "zhōng wén");
    EXPECT_EQ(Text::toLatin("Москва"), "Moskva");
    EXPECT_EQ(Text::toLatin("Safari 2"), "Safari 2");
    EXPECT_EQ(Text::toLatin(""), "");
}

// Digit runs compare as numbers: "App 9" comes before "App 10" because 9 < 10, where a comparison
// by bytes would put "1" before "9". Likewise "v010" is 10 and follows "v9". A result of 0 does
// not mean identical text: "app" and "APP" tie, so a caller that needs a fixed order among such
// names needs a further criterion.
TEST(TextTest, LocalizedStandardCompareSortsLikeAFileManager)
{
    const struct
    {
        const char *name;
        std::string a;
        std::string b;
        int order;
    } cases[] = {
        {"numbers by value", "App 9", "App 10", -1},
        {"numbers inside names", "file2.txt", "File10.txt", -1},
        {"leading zeros do not outweigh value", "v010", "v9", 1},
        {"case-blind", "app", "APP", 0},
        {"case does not decide the order", "apple", "Banana", -1},
        {"letters in order", "a", "b", -1},
        {"equal", "中文", "中文", 0},
        {"Chinese by pinyin", "北京", "上海", -1},
        {"Chinese by pinyin, first syllable", "阿里", "百度", -1},
        {"prefix first", "App", "App Store", -1},
        {"empty first", "", "a", -1},
        {"a long name", std::string(300, 'x'), std::string(301, 'x'), -1},
        {"long paths by a late folder", "/home/用户/下载/项目资料/第二季度/报告-9/总结.txt",
         "/home/用户/下载/项目资料/第二季度/报告-10/总结.txt", -1},
        {"broken UTF-8 like its replacement", "\xff", "\xef\xbf\xbd", 0},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(sign(Text::localizedStandardCompare(row.a, row.b)), row.order) << row.name;
        // Swapping the operands must flip the sign, and a tie must stay a tie; sorting algorithms
        // rely on this.
        EXPECT_EQ(sign(Text::localizedStandardCompare(row.b, row.a)), -row.order) << row.name << " (reversed)";
        // The sort keys order exactly as the comparison does.
        const std::string a = Text::localizedStandardSortKey(row.a);
        const std::string b = Text::localizedStandardSortKey(row.b);
        // Keys are compared as plain bytes, so a list can be sorted by stored keys with the same
        // result as the direct comparison, ties included.
        EXPECT_EQ(sign(a.compare(b)), row.order) << row.name << " (keys)";
        EXPECT_EQ(sign(b.compare(a)), -row.order) << row.name << " (keys reversed)";
    }
}

TEST(TextTest, CanonicalEquivalence)
{
    // "é" as one scalar and as "e" with a combining acute; Hangul syllable and its jamo.
    EXPECT_TRUE(Text::canonicallyEqual("caf\xC3\xA9", "cafe\xCC\x81"));
    // EA B0 80 is the syllable U+AC00, and the right side is its two jamo, U+1100 and U+1161.
    EXPECT_TRUE(Text::canonicallyEqual("\xEA\xB0\x80", "\xE1\x84\x80\xE1\x85\xA1"));
    EXPECT_FALSE(Text::canonicallyEqual("cafe", "caf\xC3\xA9"));
    // Compatibility forms are different text: full-width A is not A.
    EXPECT_FALSE(Text::canonicallyEqual("A", "\xEF\xBC\xA1"));
    // The "e" and its two-byte combining mark merge into one two-byte letter, so six bytes become
    // five.
    EXPECT_EQ(Text::canonicallyComposed("cafe\xCC\x81"), "caf\xC3\xA9");
    EXPECT_EQ(Text::canonicallyComposed("\xFF\xFE"), "\xFF\xFE") << "bytes that are not UTF-8 stay as they are";
}

} // namespace TextTestCases
