/*
 * Checks that a cache of search entries changes nothing about the index built through it, and
 * which entries it hands out again or forgets. Asking for an entry or keeping a copy of it marks
 * it as used, and a sweep drops what was not used since the sweep before, so the tests work in
 * rounds that end with a sweep. Whether an entry was reused or made anew is read from the address
 * of its target, which copies of one cached entry share.
 */
#include "ZazovoruVoda/Launcher/SearchEntryCache.h"

#include "ZazovoruVoda/Launcher/SearchEngine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace ZazovoruVoda;

namespace SearchEntryCacheTestCases {

namespace {

LaunchTarget app(std::string name, std::string desktopId, std::string keywords = {})
{
    LaunchTarget target;
    target.kind = TargetKind::app;
    target.name = std::move(name);
    target.location = "/usr/share/applications/" + std::move(desktopId) + ".desktop";
    target.keywords = std::move(keywords);
    return target;
}

// What a search sees of an entry list: order, titles, keys, targets and every name form.
void expectSameIndex(const std::vector<SearchEntry> &a, const std::vector<SearchEntry> &b)
{
    // Guards the indexing below. A failed ASSERT leaves only this helper, not the calling test,
    // which goes on with its next statement.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t index = 0; index < a.size(); ++index) {
        EXPECT_EQ(a[index], b[index]) << index;
        EXPECT_EQ(a[index].target(), b[index].target()) << index;
        EXPECT_EQ(a[index].key(), b[index].key()) << index;
    }
    // Searching reaches the name forms that comparing entries may not show, such as the syllables
    // behind "rili". Ties keep list order here, so a difference in the order of the two lists
    // would show up as well.
    for (const char *query : {"", "ca", "日", "rili", "te", "4"}) {
        const auto left = SearchEngine::search(a, query, true);
        const auto right = SearchEngine::search(b, query, true);
        ASSERT_EQ(left.size(), right.size()) << query;
        for (std::size_t index = 0; index < left.size(); ++index)
            EXPECT_EQ(left[index].title(), right[index].title()) << query;
    }
}

} // namespace

TEST(SearchEntryCache, AnIndexBuiltThroughTheCacheEqualsOneBuiltWithout)
{
    const std::vector<LaunchTarget> applications = {
        app("日历", "org.gnome.Calendar", "Calendar\nrili"),
        app("Terminal", "org.gnome.Terminal"),
        app("Calculator 4", "calc"),
        // The same identity twice: the later one wins and the names pool.
        app("Calc", "calc", "math"),
    };
    std::map<std::string, KeyBinding> bindings;
    bindings["C"] = KeyBinding(applications[0], "日程");
    bindings["T"] = KeyBinding(app("Text Editor", "org.gnome.TextEditor"), "");

    SearchEntryCache cache;
    // The first round fills an empty cache, the later ones are served from it. The sweep after
    // each round must drop nothing, since every round asks for the same entries.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        expectSameIndex(SearchEngine::entries(applications, bindings, true, &cache),
                        SearchEngine::entries(applications, bindings, true));
        cache.sweep();
    }
    // Two entries of "calc" (one before its names pooled, one after), two more applications, two bindings.
    EXPECT_EQ(cache.size(), 6u);
}

TEST(SearchEntryCache, ChangedInputsMakeANewEntryAndASweepForgetsUnusedOnes)
{
    // The four fields after the name are the arguments of SearchEntryCache::entry; a row changes
    // one of them, or one part of the target, against the base entry.
    struct Case
    {
        const char *name;
        LaunchTarget target;
        std::optional<std::string> title;
        std::optional<std::string> key;
        std::vector<std::string> aliases;
    };
    const LaunchTarget base = app("Files", "org.gnome.Nautilus", "nautilus");
    LaunchTarget renamed = base;
    renamed.name = "文件";
    LaunchTarget rekeyworded = base;
    rekeyworded.keywords = "wenjian";
    LaunchTarget withIcon = base;
    withIcon.iconData = Bytes{1, 2, 3};
    // If one of these inputs were left out when looking up an entry, its row would get the stale
    // base entry back.
    const Case cases[] = {
        {"another name", renamed, std::nullopt, std::nullopt, {}},
        {"other keywords", rekeyworded, std::nullopt, std::nullopt, {}},
        {"an icon of its own", withIcon, std::nullopt, std::nullopt, {}},
        {"a title", base, std::string("文件管理"), std::nullopt, {}},
        {"a key", base, std::nullopt, std::string("F"), {}},
        {"pooled aliases", base, std::nullopt, std::nullopt, {"Files", "Nautilus"}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        SearchEntryCache cache;
        const SearchEntry first = cache.entry(base, std::nullopt, std::nullopt, {});
        const SearchEntry again = cache.entry(base, std::nullopt, std::nullopt, {});
        // Both variables are separate objects, so equal addresses mean that they share one target.
        EXPECT_EQ(&first.target(), &again.target()) << "an unchanged entry is handed out again, not made anew";
        const SearchEntry changed = cache.entry(row.target, row.title, row.key, row.aliases);
        // Built without the cache, as the measure of what the changed entry has to look like.
        const SearchEntry expected(row.target, row.title, row.key, row.aliases);
        EXPECT_NE(&changed.target(), &first.target());
        EXPECT_EQ(changed.target(), row.target);
        EXPECT_EQ(changed.title(), expected.title());
        EXPECT_EQ(changed.key(), expected.key());
        EXPECT_EQ(changed.names().size(), expected.names().size());
        EXPECT_EQ(cache.size(), 2u);

        cache.sweep(); // both were used in this round
        EXPECT_EQ(cache.size(), 2u);
        // The result is not needed; the call only marks the changed entry as used in the new
        // round, while the base entry stays unasked for.
        cache.entry(row.target, row.title, row.key, row.aliases);
        cache.sweep(); // only the changed one was asked for since
        EXPECT_EQ(cache.size(), 1u);
        const SearchEntry remade = cache.entry(base, std::nullopt, std::nullopt, {});
        // The variable first is still alive and holds on to its target, so a newly made one cannot
        // happen to land at the same address.
        EXPECT_NE(&remade.target(), &first.target());
    }
}

TEST(SearchEntryCache, AKeptCopyOfAnEntrySurvivesTheSweepAndIsHandedOutAgain)
{
    SearchEntryCache cache;
    const LaunchTarget files = app("Files", "org.gnome.Nautilus");
    const LaunchTarget terminal = app("Terminal", "org.gnome.Terminal");
    const SearchEntry kept = cache.entry(files, std::nullopt, std::nullopt, {});
    const SearchEntry dropped = cache.entry(terminal, std::nullopt, std::nullopt, {});
    const SearchEntry titled = cache.entry(files, std::string("文件"), std::nullopt, {});
    // Ends the round in which the three entries were requested. They survive it, but from here on
    // none counts as used.
    cache.sweep();

    // An index that keeps its earlier list keeps copies of the entries, never the ones handed out.
    const std::vector<SearchEntry> list{kept, dropped, titled};
    // Keeping works through a copy, because the copy shares the cached entry's target. Files and
    // the titled entry are now marked; the one for Terminal is not.
    cache.keep(list[0]);
    cache.keep(list[2]);
    cache.keep(SearchEntry(terminal, std::nullopt, std::nullopt, {})); // equal, but never handed out
    cache.sweep();
    // Equal contents are not enough: the entry built by hand has a target of its own, so it
    // neither marks the cached Terminal entry nor gets added.
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(&cache.entry(files, std::nullopt, std::nullopt, {}).target(), &kept.target());
    EXPECT_EQ(&cache.entry(files, std::string("文件"), std::nullopt, {}).target(), &titled.target());
    // Makes a new Terminal entry, so the cache holds three again, all requested since the last
    // sweep.
    EXPECT_NE(&cache.entry(terminal, std::nullopt, std::nullopt, {}).target(), &dropped.target());

    // A forgotten entry is forgotten for good: keeping it later brings nothing back.
    cache.sweep();
    // The cache does hold an equal Terminal entry at this point, but dropped belongs to the
    // earlier, forgotten one. The call marks nothing, and the next sweep empties the cache.
    cache.keep(dropped);
    cache.sweep();
    EXPECT_EQ(cache.size(), 0u);
}

} // namespace SearchEntryCacheTestCases
