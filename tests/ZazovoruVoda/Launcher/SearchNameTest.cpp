#include "ZazovoruVoda/Launcher/SearchName.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Launcher/SearchEntry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace ZazovoruVoda;

namespace SearchNameTestCases {

namespace {

struct FormsCase
{
    const char *name;
    std::string text;
    std::string normalized;
    std::string compact;
    std::vector<std::string> words;
    std::set<std::string> initials;
};

} // namespace

TEST(SearchNameTest, FormsOfLatinAndChineseNames)
{
    const FormsCase cases[] = {
        {"two words", "VS Code", "vs code", "vscode", {"vs", "code"}, {"vc", "vsc"}},
        {"pinyin syllables", "微信", "微信", "微信", {"wei", "xin"}, {"wx"}},
        {"five syllables", "网易云音乐", "网易云音乐", "网易云音乐", {"wang", "yi", "yun", "yin", "le"}, {"wyyyl"}},
        {"acronym before Chinese", "QQ音乐", "qq音乐", "qq音乐", {"qq", "yin", "le"}, {"qyl", "qqyl"}},
        {"Chinese glued to camel case",
         "微信WeChat",
         "微信wechat",
         "微信wechat",
         {"wei", "xin", "we", "chat"},
         {"wxwc"}},
        {"lower to upper", "iPhone", "iphone", "iphone", {"i", "phone"}, {"ip"}},
        {"end of an upper-case run", "HTMLParser", "htmlparser", "htmlparser", {"html", "parser"}, {"hp", "htmlp"}},
        {"letters to digits", "Office365", "office365", "office365", {"office", "365"}, {"o3"}},
        {"digits to letters", "7Zip", "7zip", "7zip", {"7", "zip"}, {"7z"}},
        {"width, accents and case", "Ｃａｆé", "cafe", "cafe", {"cafe"}, {"c"}},
        {"punctuation separates",
         "Node.js (LTS)",
         "node.js (lts)",
         "nodejslts",
         {"node", "js", "lts"},
         {"njl", "njlts"}},
        {"Cyrillic", "Привет Мир", "привет мир", "приветмир", {"privet", "mir"}, {"pm"}},
        {"symbols only", "+++", "+++", "", {}, {}},
    };
    for (const FormsCase &c : cases) {
        const SearchName name(c.text);
        EXPECT_EQ(name.normalized(), c.normalized) << c.name;
        EXPECT_EQ(name.compact(), c.compact) << c.name;
        EXPECT_EQ(name.words(), c.words) << c.name;
        std::string latin;
        for (const std::string &word : c.words)
            latin += word;
        EXPECT_EQ(name.latin(), latin) << c.name;
        const std::vector<std::string> initials = name.initials();
        EXPECT_EQ(std::set<std::string>(initials.begin(), initials.end()), c.initials) << c.name;
        EXPECT_EQ(initials.size(), c.initials.size()) << c.name;
    }
}

TEST(SearchNameTest, ChineseBecomesSpacedPinyinWithToneMarks)
{
    // The word split relies on the transform separating syllables and on folding removing the tone marks.
    EXPECT_EQ(Text::toLatin("微信"), "wēi xìn");
    EXPECT_EQ(SearchEntry::normalize(Text::toLatin("微信")), "wei xin");
    EXPECT_EQ(Text::toLatin("QQ音乐"), "QQ yīn lè");

    // Remembered forms are the forms: a name built again after the memory is dropped is the same.
    const SearchName first("网易云音乐 Cloud");
    SearchName::discardTransliterationCache();
    EXPECT_EQ(SearchName("网易云音乐 Cloud"), first);
    EXPECT_EQ(SearchName("网易云音乐 Cloud"), first);
}

TEST(SearchNameTest, NormalizeIgnoresCaseAccentsAndWidthOnly)
{
    EXPECT_EQ(SearchEntry::normalize("Ｃａｆé"), "cafe");
    EXPECT_EQ(SearchEntry::normalize("ÉCOLE Straße"), "ecole strasse");
    EXPECT_EQ(SearchEntry::normalize("Mixed ASCII 123 -_/"), "mixed ascii 123 -_/");
    EXPECT_EQ(SearchEntry::normalize("微信 ＡＢＣ"), "微信 abc");
    EXPECT_EQ(SearchEntry::normalize("ﾃｽﾄ"), "テスト");
    // The shortcut for ASCII and CJK ideographs agrees with full folding.
    for (const char *text : {"Visual Studio Code", "微信 WeChat", "㐀丂 ABC", "\t\r\n~!@#"})
        EXPECT_EQ(SearchEntry::normalize(text), Text::folded(text)) << text;
}

TEST(SearchNameTest, FuzzyMatchingIsOffForPathsAndVeryLongNames)
{
    struct Case
    {
        const char *name;
        std::string text;
        bool allowsFuzzy;
    };
    const Case cases[] = {
        {"plain name", "Terminal", true},
        {"slash", "AC/DC Live", false},
        {"backslash", "C:\\Tools", false},
        {"address", "https:example", true},
        {"scheme separator", "see://x", false},
        {"NUL", std::string("bad\0name", 8), false},
        {"latin of 128 characters", std::string(128, 'a'), true},
        {"latin of 129 characters", std::string(129, 'a'), false},
        {"129 characters with spaces whose latin has 128", std::string(64, 'a') + " " + std::string(64, 'b'), true},
        {"Chinese whose latin is long", std::string("微信") + std::string(123, 'x'), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SearchName(c.text).allowsFuzzy(), c.allowsFuzzy) << c.name;
}

TEST(SearchNameTest, PrefixAndContainmentRespectWholeCharacters)
{
    // A thumbs-up with a skin tone is one character: the bare thumbs-up is not a prefix of it.
    const SearchName emoji("👍🏽 Like");
    EXPECT_TRUE(emoji.normalizedStartsWith("👍🏽"));
    EXPECT_FALSE(emoji.normalizedStartsWith("👍"));
    EXPECT_FALSE(emoji.normalizedContains("👍"));
    EXPECT_FALSE(emoji.normalizedContains("🏽 like"));
    EXPECT_TRUE(emoji.normalizedContains("like"));

    const SearchName chinese("网易云音乐");
    EXPECT_TRUE(chinese.normalizedStartsWith("网易"));
    EXPECT_TRUE(chinese.normalizedContains("云音"));
    EXPECT_TRUE(chinese.latinStartsWith("wangyi"));
    EXPECT_TRUE(chinese.hasWordStartingWith("yu"));
    EXPECT_TRUE(chinese.hasInitialStartingWith("wyy"));
    EXPECT_FALSE(chinese.hasInitial("wyy"));
}

} // namespace SearchNameTestCases
