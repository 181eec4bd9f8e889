/*
 * Checks which names a search entry draws from its target, title and aliases, and what score a
 * query gets against them. Small builders make targets, and tables of queries with exact scores
 * pin down the ladder of match rules, from 1000 for an equal name down to 270 for a typo in a
 * secondary one. A missing score means no match. The later tests cover the limits on names and the
 * fallback of the title, and the last one holds a prepared query against the same query as text.
 */
#include "ZazovoruVoda/Launcher/SearchEntry.h"

#include "ZazovoruVoda/Launcher/SearchQuery.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace ZazovoruVoda;

namespace SearchEntryTestCases {

namespace {

// The location is put together from target.name because the parameter has already been moved from.
// It adds no name of its own, so the entry has just the given name and keywords.
LaunchTarget tool(std::string name, std::string keywords = {})
{
    LaunchTarget target;
    target.kind = TargetKind::tool;
    target.name = std::move(name);
    target.location = "tool:" + target.name;
    target.keywords = std::move(keywords);
    return target;
}

// Starts out as an application; tests of folders, files and addresses overwrite the kind
// afterwards, which changes how the location is read.
LaunchTarget application(std::string name, std::string location, std::string keywords = {})
{
    LaunchTarget target;
    target.kind = TargetKind::app;
    target.name = std::move(name);
    target.location = std::move(location);
    target.keywords = std::move(keywords);
    return target;
}

SearchEntry entryFor(const LaunchTarget &target)
{
    return SearchEntry(target, std::nullopt, std::nullopt, {});
}

// Gives the names in their stored order, primary name first, after case, accents and width have
// been folded.
std::vector<std::string> normalizedNames(const SearchEntry &entry)
{
    std::vector<std::string> names;
    for (const SearchName &name : entry.names())
        names.push_back(name.normalized());
    return names;
}

// Two digits keep the numbers equally long, so that "kw01" is not the start of another line. The
// text ends with a line break.
std::string numberedLines(const char *prefix, int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "%s%02d\n", prefix, i);
        text += line;
    }
    return text;
}

struct ScoreCase
{
    const char *name;
    LaunchTarget target;
    const char *query;
    // Empty for no match, which differs from 0, the score of a blank query that matches anything.
    std::optional<int> score;
};

} // namespace

TEST(SearchEntryTest, ScoresFollowTheFirstRuleThatApplies)
{
    const LaunchTarget vsCode = tool("VS Code");
    const LaunchTarget visualStudio = tool("Visual Studio Code");
    const LaunchTarget terminal = tool("Terminal");
    const LaunchTarget weixin = tool("微信");
    const LaunchTarget music = tool("网易云音乐");
    // A query may fit several rules, and the score names the one that took effect. "vscode" equals
    // "VS Code" only once the space is dropped, hence 970 and not 1000. Skipped letters cost more
    // the more there are: "weixn" leaves out one letter of weixin and gets 395, "trml" four of
    // terminal and gets 380. A single later character such as 信 finds nothing, while the two
    // characters 音乐 do.
    const ScoreCase cases[] = {
        {"equal after folding width and accents", tool("Ｃａｆé"), "cafe", 1000},
        {"equal ignoring case", vsCode, "VS CODE", 1000},
        {"letters and numbers equal", vsCode, "vscode", 970},
        {"letters and numbers equal despite punctuation", vsCode, "vs-code", 970},
        {"name starts with the query", vsCode, "vs c", 900},
        {"abbreviation of words", vsCode, "vc", 830},
        {"abbreviation keeping a short upper-case word", vsCode, "vsc", 830},
        {"a word starts with the query", visualStudio, "studio", 730},
        {"name contains the query", visualStudio, "dio", 650},
        {"latin contains the query", visualStudio, "studiocode", 610},
        {"abbreviation starts with the query", visualStudio, "vs", 750},
        {"every word found somewhere", visualStudio, "code visual", 550},
        {"some word not found", visualStudio, "code basic", std::nullopt},
        {"skipped letters", terminal, "trml", 380},
        {"neighbours swapped", terminal, "termnial", 280},
        {"one letter changed", terminal, "tarminal", 280},
        {"digit where a letter was", terminal, "t3rminal", std::nullopt},
        {"changed to a letter the name lacks", terminal, "terxinal", 280},
        {"added a letter the name lacks", terminal, "terminaxl", 280},
        {"vowel the name lacks", tool("Cat Viewer"), "cut", 280},
        {"typo needs the same first letter", terminal, "xerminal", std::nullopt},
        {"typo needs a length within one", terminal, "terminalxy", std::nullopt},
        {"two letters off is no typo", terminal, "terxinax", std::nullopt},
        {"vowel typo of a word", tool("Cat Viewer"), "cot", 280},
        {"digits match by earlier rules", tool("x2y Tool"), "x2y", 900},
        {"digits match by subsequence", tool("x2y Tool"), "x2t", 392},
        {"query of spaces", terminal, "   ", 0},
        {"nothing in common", terminal, "zzz", std::nullopt},
        {"Chinese by its characters", weixin, "微", 900},
        {"Chinese by all syllables", weixin, "weixin", 850},
        {"Chinese by syllables typed in upper case", weixin, "WEIXIN", 850},
        {"Chinese by initials", weixin, "wx", 830},
        {"Chinese by its first syllable", weixin, "wei", 790},
        {"Chinese by the start of its syllables", weixin, "weix", 790},
        {"Chinese by a later syllable", weixin, "xin", 730},
        {"Chinese by syllables with a space", weixin, "wei xin", 550},
        {"Chinese by skipped letters", weixin, "weixn", 395},
        {"Chinese by part of its syllables", weixin, "eixi", 610},
        {"Chinese by the start of its initials", music, "wyy", 750},
        {"Chinese by its initials in full", music, "wyyyl", 830},
        {"Chinese by leading syllables", music, "wangyiyun", 790},
        {"Chinese by a middle syllable", music, "yun", 730},
        {"Chinese by a later character alone", weixin, "信", std::nullopt},
        {"Chinese by later characters", music, "音乐", 650},
    };
    for (const ScoreCase &c : cases)
        EXPECT_EQ(entryFor(c.target).score(c.query), c.score) << c.name << " (" << c.query << ")";
}

// The title takes the place of primary name, which turns the tool's own name and its keywords into
// secondary ones.
TEST(SearchEntryTest, OtherNamesScoreBelowThePrimaryName)
{
    const SearchEntry entry(tool("Tool", "Visual Studio Code\nTerminal\n微信"), std::string("Primary"), std::nullopt,
                            {});
    // The deduction depends on the rule: 20 points for equal names, prefixes and contained text
    // (1000 to 980, 900 to 880, 650 to 630), 10 for the others (850 to 840, 280 to 270). An equal
    // secondary name still outranks a primary one that only starts with the query.
    const struct
    {
        const char *query;
        int score;
    } cases[] = {
        {"primary", 1000}, {"tool", 980},       {"visualstudiocode", 950},
        {"visual", 880},   {"weixin", 840},     {"wx", 820},
        {"wei", 780},      {"vs", 740},         {"studio", 720},
        {"dio", 630},      {"studiocode", 600}, {"trml", 370},
        {"termnial", 270}, {"terxinal", 270},
    };
    for (const auto &c : cases)
        EXPECT_EQ(entry.score(c.query), c.score) << c.query;
}

TEST(SearchEntryTest, QueryWordsMayBeFoundInDifferentNames)
{
    const SearchEntry entry = entryFor(tool("Alpha", "Beta\n网易云音乐"));
    // The score is a flat 550, whatever the order of the words and however well each fits: "wyy"
    // matches by initials and "yinle" by syllables. One word without a match, like "gamma",
    // rejects the query. Trailing spaces make no second word, so "alpha  " is simply equal to the
    // name.
    const struct
    {
        const char *query;
        std::optional<int> score;
    } cases[] = {
        {"alpha beta", 550}, {"beta alpha", 550},           {"alp wyy", 550},
        {"beta yinle", 550}, {"alpha gamma", std::nullopt}, {"alpha  ", 1000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(entry.score(c.query), c.score) << c.query;
}

TEST(SearchEntryTest, PathsAndAddressesAreNotFuzzyAndNotNames)
{
    // A slash or backslash has two effects. In the target's own name it switches off skipped
    // letters and typos but leaves the stricter rules, so "ac/dc" still scores 900. In a keyword
    // it keeps the whole line from becoming a name.
    const ScoreCase cases[] = {
        {"name without slash matches by subsequence", tool("AC DC Live"), "acdclv", 394},
        {"name with slash is not tried by subsequence", tool("AC/DC Live"), "acdclv", std::nullopt},
        {"name with slash is still found by prefix", tool("AC/DC Live"), "ac/dc", 900},
        {"name with backslash is not tried by typo", tool("Termnal\\x"), "termial", std::nullopt},
        {"address keyword is no name", tool("Docs", "https://example.com"), "example", std::nullopt},
        {"path keyword is no name", tool("Docs", "/usr/share/doc"), "share", std::nullopt},
        {"backslash keyword is no name", tool("Docs", "C:\\Manual"), "manual", std::nullopt},
        {"plain keyword is a name", tool("Docs", "Handbook"), "handbook", 980},
    };
    for (const ScoreCase &c : cases)
        EXPECT_EQ(entryFor(c.target).score(c.query), c.score) << c.name;
}

TEST(SearchEntryTest, FileSystemTargetsAreNamedAfterTheirFileWithoutExtension)
{
    const SearchEntry calculator =
        entryFor(application("计算器", "/usr/share/applications/org.gnome.Calculator.desktop"));
    // Only the last extension goes, so the dots in the rest of the file name remain. They separate
    // words: "calculator" scores 720 as a word of a secondary name.
    EXPECT_EQ(normalizedNames(calculator), (std::vector<std::string>{"计算器", "org.gnome.calculator"}));
    EXPECT_EQ(calculator.score("calculator"), 720);
    EXPECT_EQ(calculator.score("jisuanqi"), 850);

    // The closing slash is ignored when the last path component is taken, and ".v2" is cut off
    // like an extension although this is a folder.
    LaunchTarget folder = application("Projects", "/home/user/My Projects.v2/");
    folder.kind = TargetKind::folder;
    EXPECT_EQ(normalizedNames(entryFor(folder)), (std::vector<std::string>{"projects", "my projects"}));

    // A leading dot starts no extension; otherwise nothing would be left of ".profile".
    LaunchTarget hidden = application("Profile", "/home/user/.profile");
    hidden.kind = TargetKind::file;
    EXPECT_EQ(normalizedNames(entryFor(hidden)), (std::vector<std::string>{"profile", ".profile"}));

    // The location ends like a file name, but for an address it is not used, so "search" does not
    // become a name.
    LaunchTarget web = application("Example", "https://example.com/search.html");
    web.kind = TargetKind::web;
    EXPECT_EQ(normalizedNames(entryFor(web)), (std::vector<std::string>{"example"}));
}

TEST(SearchEntryTest, NamesAreCappedCutTrimmedAndDistinct)
{
    // Only the first 32 keyword lines count.
    const SearchEntry lines = entryFor(tool("Tool", numberedLines("kw", 40)));
    EXPECT_EQ(lines.score("kw01"), 980);
    EXPECT_EQ(lines.score("kw32"), 980);
    EXPECT_EQ(lines.score("kw33"), std::nullopt);
    // Blank lines are lines of the 32 too; a CR LF pair is one line break, so two blank lines come first here.
    const SearchEntry blank = entryFor(tool("Tool", "\r\n\n" + numberedLines("kw", 40)));
    // Two of the 32 lines are blank, which leaves room for 30 keywords.
    EXPECT_EQ(blank.score("kw30"), 980);
    EXPECT_EQ(blank.score("kw31"), std::nullopt);
    // The 31 line breaks make 31 blank lines, so "last" is the 32nd line and "after" falls
    // outside.
    EXPECT_EQ(normalizedNames(entryFor(tool("Tool", std::string(31, '\n') + "last\nafter"))),
              (std::vector<std::string>{"tool", "last"}));
    // The Unicode line separator U+2028 divides lines just like CR LF does.
    const SearchEntry crlf = entryFor(tool("Tool", "alpha\r\nbeta\u2028gamma"));
    EXPECT_EQ(normalizedNames(crlf), (std::vector<std::string>{"tool", "alpha", "beta", "gamma"}));

    // Names that differ only in case, accents or width appear once; white space is trimmed.
    const SearchEntry cafe = entryFor(tool("Café", "cafe\n  CAFÉ  \nＣａｆｅ\n   \nCafé Bar"));
    // The first form of a name stays and later equal ones are dropped, as is the line of spaces.
    // "Café Bar" differs in more than case and accents and is kept.
    EXPECT_EQ(normalizedNames(cafe), (std::vector<std::string>{"cafe", "cafe bar"}));

    // 64 candidates after the title: the target's name, then its extra names, then the aliases.
    std::vector<std::string> aliases;
    // Adding 1000 gives numbers of four digits throughout, so no alias is the start of another and
    // a query can only hit its exact one.
    for (int i = 1; i <= 100; ++i)
        aliases.push_back("alias" + std::to_string(1000 + i));
    const SearchEntry capped(tool("Tool", "keyword"), std::string("Title"), std::string("Q"), aliases);
    // "Tool" and "keyword" use up two of the 64 places, which leaves 62 for aliases: alias1062 is
    // the last one in. The neighbouring alias1063 is not found as a typo either, because digits
    // rule that out.
    EXPECT_EQ(capped.names().size(), 1u + 64u);
    EXPECT_EQ(capped.score("alias1062"), 980);
    EXPECT_EQ(capped.score("alias1063"), std::nullopt);
    EXPECT_EQ(capped.key(), "Q");

    // Each name is cut to 256 characters before it is trimmed.
    const std::string longName = std::string(255, 'x') + " " + std::string(50, 'y');
    const SearchEntry cut(tool("Tool"), std::nullopt, std::nullopt, {longName});
    // The cut falls right after the space, which trimming then removes. Trimming before cutting
    // would leave a name of 256 characters ending in a space.
    EXPECT_EQ(cut.names().back().normalized(), std::string(255, 'x'));
    std::string characters;
    for (int i = 0; i < 300; ++i)
        characters += "微";
    const SearchEntry cutChinese(tool("Tool"), std::nullopt, std::nullopt, {characters});
    // The limit counts characters, not bytes: 256 characters of three UTF-8 bytes each make 768
    // bytes.
    EXPECT_EQ(cutChinese.names().back().normalized().size(), 256u * 3u);
}

TEST(SearchEntryTest, TitleIsPrimaryAndFallsBackToTheName)
{
    const LaunchTarget target = tool("Terminal", "shell");
    const SearchEntry untitled = entryFor(target);
    EXPECT_EQ(untitled.title(), "Terminal");
    // The kind's prefix is followed by the location, which for these tools starts with "tool:"
    // itself. Title and key play no part in it.
    EXPECT_EQ(untitled.id(), "tool:tool:Terminal");
    EXPECT_EQ(untitled.key(), std::nullopt);

    const SearchEntry titled(target, std::string("Console"), std::string("T"), {});
    EXPECT_EQ(titled.title(), "Console");
    EXPECT_EQ(titled.score("console"), 1000);
    EXPECT_EQ(titled.score("terminal"), 980);

    // A title of blank space gives no name; the target's name is then the first and primary one.
    const SearchEntry blank(target, std::string(" "), std::nullopt, {});
    EXPECT_EQ(blank.title(), " ");
    EXPECT_EQ(blank.score("terminal"), 1000);
}

TEST(SearchEntryTest, PreparedQueryScoresLikeTheText)
{
    const SearchEntry entry = entryFor(tool("网易云音乐", "Music\nCloud Music"));
    // Mixes blank queries, initials, prefixes, words in different names and skipped letters. Only
    // agreement between the two overloads is checked, so two missing scores also count as equal.
    for (const char *query : {"", " ", "wyy", "cloud m", "music cloud", "yinyue", "mscc", "网易"})
        EXPECT_EQ(entry.score(SearchQuery(query)), entry.score(query)) << query;
}

} // namespace SearchEntryTestCases
