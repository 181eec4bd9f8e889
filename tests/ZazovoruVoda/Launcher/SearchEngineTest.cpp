/*
 * Checks how launch targets and key bindings become a list of search entries and in what order a
 * query returns them. Targets go through SearchEngine::entries, which merges by identity and sorts
 * by title, and the resulting list goes to SearchEngine::search, which ranks by score and then by
 * title or list order. Some tests hand search a list that was built or reordered by hand, to tell
 * its own ordering apart from that of the index. The last test takes the other route, indexing
 * applications once and merging bindings in later, and holds the result against a full index.
 */
#include "ZazovoruVoda/Launcher/SearchEngine.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace ZazovoruVoda;

namespace SearchEngineTestCases {

namespace {

// The desktop id ends up in the location, and the location is what identifies an application:
// app("Foo", "same") has the id "app:/usr/share/applications/same.desktop". Two calls with the
// same desktop id therefore give one identity, whatever their names, and several tests rely on
// that.
LaunchTarget app(std::string name, std::string desktopId, std::string keywords = {})
{
    LaunchTarget target;
    target.kind = TargetKind::app;
    target.name = std::move(name);
    target.location = "/usr/share/applications/" + std::move(desktopId) + ".desktop";
    target.keywords = std::move(keywords);
    return target;
}

// The address is stored as the location unchanged, so a placeholder such as {query} stays part of
// the id.
LaunchTarget web(std::string name, std::string address)
{
    LaunchTarget target;
    target.kind = TargetKind::web;
    target.name = std::move(name);
    target.location = std::move(address);
    return target;
}

std::vector<std::string> titles(const std::vector<SearchEntry> &entries)
{
    std::vector<std::string> out;
    for (const SearchEntry &entry : entries)
        out.push_back(entry.title());
    return out;
}

// Tells entries apart where their titles are equal or differ only in case, so that tests of ties
// can see which one came first.
std::vector<std::string> locations(const std::vector<SearchEntry> &entries)
{
    std::vector<std::string> out;
    for (const SearchEntry &entry : entries)
        out.push_back(entry.target().location);
    return out;
}

// The pointer refers into the vector passed in, so that vector must outlive it and must not be
// changed meanwhile. An unknown id gives nullptr, which callers rule out with ASSERT_NE before
// reading the entry.
const SearchEntry *find(const std::vector<SearchEntry> &entries, const std::string &id)
{
    for (const SearchEntry &entry : entries)
        if (entry.id() == id)
            return &entry;
    return nullptr;
}

/// A small launcher index of Chinese and Latin application names.
class SearchEngineRankingTest : public ::testing::Test
{
protected:
    // Must stay declared before index: members are initialized in declaration order, and index is
    // built from this list.
    const std::vector<LaunchTarget> applications{
        app("微信", "wechat"),
        app("微博", "com.weibo"),
        app("网易云音乐", "music163", "Cloud Music"),
        app("WeChat Work", "wework"),
        app("Visual Studio Code", "code"),
        app("VS Code", "codium"),
        app("Terminal", "org.gnome.Terminal", "console\nshell"),
        app("Telegram", "org.telegram.desktop"),
        app("腾讯会议", "wemeet"),
        app("QQ音乐", "qqmusic"),
        app("Rechner", "rechner", "calc"),
        app("Calculator Plus", "calcplus"),
    };
    // Sorted by title and without keys, since no bindings go in. Tests pick entries by position
    // and count on that order.
    const std::vector<SearchEntry> index = SearchEngine::entries(applications, {}, false);
};

} // namespace

// Rows with several results show both levels of the order. For "calc", Rechner has a keyword equal
// to the query (980) and beats Calculator Plus, whose title merely starts with it (900). For "vsc"
// both names match as abbreviations with 830, so the title decides and "Visual Studio Code" goes
// before "VS Code".
TEST_F(SearchEngineRankingTest, RanksChineseAndLatinNamesByScoreThenTitle)
{
    struct Case
    {
        const char *name;
        const char *query;
        std::vector<std::string> expected;
    };
    // The expected lists are complete, so a row also fails when an extra entry matches. "wei" must
    // not bring up "WeChat Work", for example, and "gnome" finds Terminal only through the file
    // name of its desktop entry.
    const Case cases[] = {
        {"initials of Chinese syllables", "wx", {"微信"}},
        {"first syllable shared by two names", "wei", {"微博", "微信"}},
        {"all syllables", "weixin", {"微信"}},
        {"Chinese characters", "微", {"微博", "微信"}},
        {"abbreviations tie and go by title", "vsc", {"Visual Studio Code", "VS Code"}},
        {"title prefixes before a pinyin prefix", "te", {"Telegram", "Terminal", "腾讯会议"}},
        {"initials of four syllables", "txhy", {"腾讯会议"}},
        {"Latin acronym before Chinese", "qq", {"QQ音乐"}},
        {"keyword equal to the query outranks a title prefix", "calc", {"Rechner", "Calculator Plus"}},
        {"keyword words", "cloud", {"网易云音乐"}},
        {"skipped letters", "trml", {"Terminal"}},
        {"swapped letters", "termnial", {"Terminal"}},
        {"desktop id without extension", "gnome", {"Terminal"}},
        {"no match", "zzzz", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(titles(SearchEngine::search(index, c.query, false)), c.expected) << c.name;
}

// The third argument of search settles ties: true keeps the order of the list given, false sorts
// by title.
TEST_F(SearchEngineRankingTest, EqualScoresKeepInputOrderWhenAsked)
{
    // The index is sorted by title, so reversing it puts "VS Code" ahead of "Visual Studio Code".
    // With an unreversed list both settings would give the same answer and the test would prove
    // nothing.
    std::vector<SearchEntry> reversed(index.rbegin(), index.rend());
    EXPECT_EQ(titles(SearchEngine::search(reversed, "vsc", true)),
              (std::vector<std::string>{"VS Code", "Visual Studio Code"}));
    EXPECT_EQ(titles(SearchEngine::search(reversed, "vsc", false)),
              (std::vector<std::string>{"Visual Studio Code", "VS Code"}));
    // Different scores still come best first.
    EXPECT_EQ(titles(SearchEngine::search(reversed, "calc", true)),
              (std::vector<std::string>{"Rechner", "Calculator Plus"}));
}

TEST_F(SearchEngineRankingTest, EmptyQueryReturnsEveryEntry)
{
    // Positions 5, 0, 11 and 3 of a list sorted by title, hence out of title order; the fixture's
    // twelve applications make 11 the last valid position.
    const std::vector<SearchEntry> shuffled{index[5], index[0], index[11], index[3]};
    // Spaces, tabs and line breaks alone count as an empty query: nothing is filtered out, and
    // with no scores to tell entries apart only the tie order remains.
    for (const char *query : {"", "   ", "\n\t"}) {
        EXPECT_EQ(SearchEngine::search(shuffled, query, true), shuffled) << "list order";
        std::vector<std::string> byTitle = titles(SearchEngine::search(shuffled, query, false));
        // Ascending positions in the index are title order, so the expected list needs no sorting
        // of its own.
        std::vector<std::string> expected = titles({index[0], index[3], index[5], index[11]});
        EXPECT_EQ(byTitle, expected) << "title order";
    }
    EXPECT_EQ(SearchEngine::search(index, "", false).size(), index.size());
}

TEST(SearchEngineTest, EqualTitlesWithEqualScoresKeepListOrder)
{
    // Built entry by entry, because entries() would sort them. "Notes" and "notes" compare equal
    // as titles and both score 1000 for the query, while Zettel reaches 980 through its keyword.
    const std::vector<SearchEntry> entries{
        SearchEntry(app("Notes", "b-notes"), std::nullopt, std::nullopt, {}),
        SearchEntry(app("Zettel", "zettel", "notes"), std::nullopt, std::nullopt, {}),
        SearchEntry(app("notes", "a-notes"), std::nullopt, std::nullopt, {}),
        SearchEntry(app("Notes", "c-notes"), std::nullopt, std::nullopt, {}),
    };
    // The three equal titles stay in the order b, a, c in which they were listed, so neither case
    // nor location breaks the tie. Zettel stood second but drops to the end because of its score.
    EXPECT_EQ(locations(SearchEngine::search(entries, "notes", false)),
              (std::vector<std::string>{
                  "/usr/share/applications/b-notes.desktop", "/usr/share/applications/a-notes.desktop",
                  "/usr/share/applications/c-notes.desktop", "/usr/share/applications/zettel.desktop"}));
}

TEST(SearchEngineTest, TitleOrderHoldsWithinAndAcrossIndexes)
{
    // Titles that compare equal keep the order of the list searched, even when it is not the index's order.
    const std::vector<SearchEntry> index = SearchEngine::entries(
        {app("Notes", "notes-b"), app("Mail", "mail"), app("Notes", "notes-a"), app("notes", "notes-c")}, {}, false);
    // The index holds Mail, notes-b, notes-a, notes-c, the equal titles in input order. Reversed,
    // the list starts with notes-c, and the search has to follow it rather than the places the
    // entries had in the index.
    const std::vector<SearchEntry> reversed(index.rbegin(), index.rend());
    EXPECT_EQ(
        locations(SearchEngine::search(reversed, "notes", false)),
        (std::vector<std::string>{"/usr/share/applications/notes-c.desktop", "/usr/share/applications/notes-a.desktop",
                                  "/usr/share/applications/notes-b.desktop"}));

    // Entries of another index and entries made on their own sort among them by title.
    const std::vector<SearchEntry> other = SearchEngine::entries({app("Notebook", "notebook")}, {}, false);
    // The list starts with the title that must come out last. All but Mail start with "note" and
    // tie on score, so the result rests on comparing titles between entries of different origin:
    // Notebook, the three Notes, then Notes Pro.
    std::vector<SearchEntry> mixed{SearchEntry(app("Notes Pro", "notes-pro"), std::nullopt, std::nullopt, {})};
    mixed.insert(mixed.end(), index.begin(), index.end());
    mixed.insert(mixed.end(), other.begin(), other.end());
    EXPECT_EQ(
        locations(SearchEngine::search(mixed, "note", false)),
        (std::vector<std::string>{"/usr/share/applications/notebook.desktop", "/usr/share/applications/notes-b.desktop",
                                  "/usr/share/applications/notes-a.desktop", "/usr/share/applications/notes-c.desktop",
                                  "/usr/share/applications/notes-pro.desktop"}));
}

TEST(SearchEngineTest, IndexIsSortedByTitleWithNumbersByValue)
{
    const std::vector<LaunchTarget> applications{app("App 10", "app10"), app("zed", "zed"), app("App 2", "app2"),
                                                 app("app 3", "app3"), app("Bravo", "bravo")};
    // Compared as plain text, "App 10" would come before "App 2", and "app 3" and "zed" would be
    // set apart by their lower case. Here digits count by value and case is ignored.
    EXPECT_EQ(titles(SearchEngine::entries(applications, {}, false)),
              (std::vector<std::string>{"App 2", "app 3", "App 10", "Bravo", "zed"}));
    EXPECT_TRUE(SearchEngine::entries({}, {}, true).empty());
}

// The later target supplies title and keywords, and the names of the earlier one are kept as
// aliases. Only the title "Bar" scores 1000; "foo" and "alpha" from the replaced target and the
// keyword "beta" reach 980 as further names.
TEST(SearchEngineTest, ApplicationsOfOneIdentityPoolTheirNames)
{
    const std::vector<LaunchTarget> applications{app("Foo", "same", "alpha"), app("Other", "other"),
                                                 app("Bar", "same", "beta")};
    const std::vector<SearchEntry> entries = SearchEngine::entries(applications, {}, false);
    ASSERT_EQ(entries.size(), 2u);
    const SearchEntry *same = find(entries, "app:/usr/share/applications/same.desktop");
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->title(), "Bar");
    EXPECT_EQ(same->target().keywords, "beta");
    EXPECT_EQ(same->score("alpha"), 980);
    EXPECT_EQ(same->score("foo"), 980);
    EXPECT_EQ(same->score("beta"), 980);
    EXPECT_EQ(same->score("bar"), 1000);
}

TEST(SearchEngineTest, BoundTargetsReplaceApplicationsAndKeepTheirNames)
{
    const LaunchTarget terminal = app("Terminal", "org.gnome.Terminal", "console");
    // Keeps the location, and with it the identity, while name and keywords change. The binding
    // thus replaces the listed application instead of adding a second entry.
    LaunchTarget boundTerminal = terminal;
    boundTerminal.name = "GNOME Terminal";
    boundTerminal.keywords = "tty";
    const std::vector<LaunchTarget> applications{terminal, app("Files", "org.gnome.Nautilus")};
    // The empty alias under "G" leaves the target's own name as title. The lower-case "q" is no
    // key of the keyboard order, so its binding yields no entry below.
    const std::map<std::string, KeyBinding> bindings{
        {"T", KeyBinding(boundTerminal, "Shell")},
        {"G", KeyBinding(web("Search", "https://www.example.com/?q={query}"), "")},
        {"q", KeyBinding(app("Ignored", "ignored"), "")},
    };

    // With false as the last argument the bindings are left out altogether: no key, no alias and
    // no web entry, even though the map is passed.
    const std::vector<SearchEntry> applicationsOnly = SearchEngine::entries(applications, bindings, false);
    EXPECT_EQ(titles(applicationsOnly), (std::vector<std::string>{"Files", "Terminal"}));
    for (const SearchEntry &entry : applicationsOnly)
        EXPECT_EQ(entry.key(), std::nullopt);

    // Terminal now appears under its alias "Shell". Its entry pools names from three sources: the
    // alias as primary name (1000), the bound target's name and keyword, and those of the
    // application it replaced (980).
    const std::vector<SearchEntry> withBindings = SearchEngine::entries(applications, bindings, true);
    EXPECT_EQ(titles(withBindings), (std::vector<std::string>{"Files", "Search", "Shell"}));
    const SearchEntry *shell = find(withBindings, terminal.id());
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->key(), "T");
    EXPECT_EQ(shell->target(), boundTerminal);
    EXPECT_EQ(shell->score("shell"), 1000);
    EXPECT_EQ(shell->score("gnome terminal"), 980);
    EXPECT_EQ(shell->score("tty"), 980);
    EXPECT_EQ(shell->score("console"), 980);
    EXPECT_EQ(shell->score("terminal"), 980);

    const SearchEntry *search = find(withBindings, "web:https://www.example.com/?q={query}");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->key(), "G");
    // An address gives no name, so "Search" is the only one.
    EXPECT_EQ(search->names().size(), 1u);
}

TEST(SearchEngineTest, TargetOnTwoKeysTakesTheLaterKeyInKeyboardOrder)
{
    // Keyboard order runs 1-=, Q-P, A-L, Z-M: A comes after Q although it sorts before it as text.
    const LaunchTarget notes = app("Notes", "notes");
    // The map iterates as 1, A, Q, but bindings are applied as 1, Q, A. Were the map's own order
    // used, "Notes on Q" would win.
    const std::map<std::string, KeyBinding> bindings{
        {"A", KeyBinding(notes, "Notes on A")},
        {"Q", KeyBinding(notes, "Notes on Q")},
        {"1", KeyBinding(notes, "")},
    };
    const std::vector<SearchEntry> entries = SearchEngine::entries({}, bindings, true);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key(), "A");
    EXPECT_EQ(entries[0].title(), "Notes on A");
}

TEST(SearchEngineTest, BindingAliasIsTheTitleUntrimmedAndEmptyFallsBackToTheName)
{
    KeyBinding spaced(app("Notes", "notes"), "");
    // Assigned after construction, so the blank is in the field whatever the constructor does with
    // an alias.
    spaced.alias = " "; // as read from a stored configuration
    const std::map<std::string, KeyBinding> bindings{{"N", spaced}, {"M", KeyBinding(app("Mail", "mail"), "")}};
    const std::vector<SearchEntry> entries = SearchEngine::entries({}, bindings, true);
    // The blank is kept as title and sorts before "Mail"; only an empty alias falls back to the
    // target's name.
    EXPECT_EQ(titles(entries), (std::vector<std::string>{" ", "Mail"}));
    // A blank title yields no searchable name, so "Notes" moves up to primary name and scores 1000
    // rather than 980.
    EXPECT_EQ(entries[0].score("notes"), 1000);
}

} // namespace SearchEngineTestCases

namespace SearchEngineTestCases {

// Applications indexed once and bindings merged in afterwards give the very entries of a full index, in the
// applications' order, and rank by title among themselves exactly as the titles collate.
TEST(SearchEngineTest, BindingsMergedIntoKeptApplicationsMatchAFullIndex)
{
    const std::vector<LaunchTarget> applications = {app("Notes 10", "notes10", "Zettel"),
                                                    app("notes 9", "notes9"),
                                                    app("Mail", "mail", "Post\nBriefe"),
                                                    app("邮件", "mail-cn"),
                                                    app("Notes 9", "notes9b"),
                                                    app("Atlas", "atlas"),
                                                    app("Zebra", "zebra"),
                                                    app("mail", "mail2")};
    const auto bind = [](LaunchTarget target, std::string alias = {}) { return KeyBinding(std::move(target), alias); };
    struct Case
    {
        const char *name;
        std::map<std::string, KeyBinding> bindings;
    };
    const std::vector<Case> cases = {
        {"no bindings", {}},
        {"a listed application", {{"A", bind(app("Mail", "mail", "Post\nBriefe"))}}},
        {"a listed application under an alias equal to another title", {{"S", bind(app("Zebra", "zebra"), "notes 9")}}},
        {"one application on two keys",
         {{"1", bind(app("Atlas", "atlas"), "Erst")}, {"Z", bind(app("Atlas", "atlas"), "Spät")}}},
        {"targets outside the list",
         {{"Q", bind(web("Search", "https://example.com/?q=%s"))},
          {"W", bind(app("Unlisted 2", "unlisted"))},
          {"E", bind(web("search", "https://example.org"))}}},
        {"an outside target on two keys",
         {{"2", bind(web("Web", "https://a.example"))}, {"M", bind(web("Web B", "https://a.example"))}}},
        {"everything at once",
         {{"A", bind(app("Mail", "mail", "Post\nBriefe"), "Aaa")},
          {"B", bind(app("Notes 10", "notes10", "Zettel"))},
          {"C", bind(web("Notes 9", "https://notes.example"))},
          {"D", bind(app("邮件", "mail-cn"), "信")}}},
    };

    // Built once and reused for all the cases, which only works if merging bindings leaves it
    // unchanged.
    const SearchEngine::ApplicationEntries base = SearchEngine::applicationEntries(applications);
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::vector<SearchEntry> full = SearchEngine::entries(applications, testCase.bindings, true);
        const std::vector<SearchEntry> merged = SearchEngine::withBindings(base, testCase.bindings);

        ASSERT_EQ(merged.size(), full.size());
        // The applications come first, in the order they were given and not by title; targets
        // outside the list follow them. The desktop ids are distinct, so places and applications
        // correspond one to one.
        for (std::size_t place = 0; place < applications.size(); ++place)
            EXPECT_EQ(merged[place].id(), applications[place].id()) << place;
        // The full index is sorted by title and the merged list is not, so entries are matched by
        // id instead of by position.
        std::map<std::string, SearchEntry> fullById;
        for (const SearchEntry &entry : full)
            fullById.emplace(entry.id(), entry);
        for (const SearchEntry &entry : merged) {
            const auto found = fullById.find(entry.id());
            ASSERT_NE(found, fullById.end()) << entry.id();
            EXPECT_EQ(entry, found->second) << entry.id();
            // Keys are compared on their own, so the check does not depend on equality of entries
            // covering them.
            EXPECT_EQ(entry.key(), found->second.key()) << entry.id();
        }
        // Goes through the pairs in both directions and also compares an entry with itself. Equal
        // titles such as "notes 9" and "Notes 9" must sort before each other in neither direction,
        // and an alias like "notes 9" on Zebra must rank by the alias, not by the application's
        // former title.
        for (const SearchEntry &a : merged)
            for (const SearchEntry &b : merged)
                EXPECT_EQ(SearchEngine::titleSortsBefore(a, b),
                          Text::localizedStandardCompare(a.title(), b.title()) < 0)
                    << a.title() << " / " << b.title();
    }
}

} // namespace SearchEngineTestCases
