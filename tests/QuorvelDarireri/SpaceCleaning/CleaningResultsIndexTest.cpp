#include "QuorvelDarireri/SpaceCleaning/CleaningResultsIndex.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include "tests/QuorvelDarireri/SpaceCleaning/SpaceCleaningModelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace QuorvelDarireri::SpaceCleaningTesting {
namespace {

std::vector<std::string> names(const CleaningResultsProjection &projection)
{
    std::vector<std::string> listed;
    for (const auto &item : projection.items)
        listed.push_back(item.name);
    return listed;
}

CleaningResultsProjection projected(const CleaningResultsIndex &index, CleaningResultsQuery query)
{
    return *CleaningResultsIndex::project(index.entries(query.tab, nullptr), query);
}

TEST(CleaningResultsIndex, CategoriesTotalsAndTheProtectedRuleHold)
{
    auto recommended = row("cache", 10, CleaningResultGroup::rebuildable);
    auto other = row("movie.mkv", std::numeric_limits<std::uint64_t>::max(), CleaningResultGroup::review);
    auto guarded = row("app", 7, CleaningResultGroup::protected_);
    guarded.kind = ZazovoruVoda::SpaceCleaningKind::runningApplication;
    auto running = row("tool", 3, CleaningResultGroup::review);
    running.kind = ZazovoruVoda::SpaceCleaningKind::runningApplication;
    // The protected row is named among the recommended ones, and still is not recommended.
    const CleaningResultsIndex index({recommended, other, guarded, running}, {recommended.id, guarded.id});
    EXPECT_EQ(index.recommendedItems().size(), 1u);
    EXPECT_EQ(index.otherItems().size(), 2u);
    EXPECT_EQ(index.protectedItems().size(), 1u);
    EXPECT_EQ(index.reviewableItems().size(), 3u);
    EXPECT_EQ(index.protectedAllocatedBytes(), 7u);
    EXPECT_EQ(index.recommendedAllocatedBytes(), 10u);
    // max + 10 + 3 wraps around instead of failing.
    EXPECT_EQ(index.reviewableAllocatedBytes(), 12u);
    EXPECT_EQ(index.runningApplicationCount(), 2);
    EXPECT_EQ(names(*index.defaultProjection(1)), (std::vector<std::string>{"movie.mkv", "tool"}));
    EXPECT_EQ(index.defaultProjection(2)->selectableCount, 0u);

    const CleaningResultsIndex empty;
    for (int tab = 0; tab < 3; ++tab)
        EXPECT_TRUE(empty.defaultProjection(tab)->items.empty());
}

TEST(CleaningResultsIndex, TheFourOtherSortKeysAreSortedOnTheWorkersHandedInAndOrderAsWithout)
{
    std::vector<CleaningItemDisplay> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back(row("file" + std::to_string((i * 7) % 40), std::uint64_t((i * 13) % 17),
                           i % 3 ? CleaningResultGroup::review : CleaningResultGroup::rebuildable));
    const CleaningResultsIndex alone(rows, {});
    EXPECT_EQ(alone.orders().ascending[0].size(), rows.size());
    ZazovoruVoda::ParallelExecutor workers(CleaningResultsIndex::kSortWorkerCount);
    const CleaningResultsIndex index(rows, {}, {}, &workers);
    EXPECT_EQ(workers.finishedCount(), std::size_t(CleaningResultsOrders::kKeyCount - 1));
    for (int key = 0; key < CleaningResultsOrders::kKeyCount; ++key) {
        EXPECT_EQ(index.orders().ascending[key], alone.orders().ascending[key]) << key;
        EXPECT_EQ(index.orders().runStarts[key], alone.orders().runStarts[key]) << key;
    }
}

struct OrderCase
{
    const char *name;
    const char *sort;
    bool ascending;
    std::vector<std::string> expected;
};

TEST(CleaningResultsIndex, RowsOrderByKeyWithTiesInPathOrderWhateverTheDirection)
{
    auto ten = row("file10", 5, CleaningResultGroup::review, "/b");
    auto two = row("file2", 5, CleaningResultGroup::review, "/a");
    auto big = row("Zeta", 9, CleaningResultGroup::review, "/c");
    ten.modifiedDate = ZazovoruVoda::Date{100};
    two.modifiedDate = ZazovoruVoda::Date{100};
    big.modifiedDate = ZazovoruVoda::Date{50};
    const CleaningResultsIndex index({ten, two, big}, {});
    const OrderCase cases[] = {
        {"name ascending puts 2 before 10", "name", true, {"file2", "file10", "Zeta"}},
        {"name descending", "name", false, {"Zeta", "file10", "file2"}},
        {"size descending keeps equal sizes in path order", "size", false, {"Zeta", "file2", "file10"}},
        {"size ascending keeps them too", "size", true, {"file2", "file10", "Zeta"}},
        {"newest first, ties by path", "modified", false, {"file2", "file10", "Zeta"}},
        {"an unknown key sorts by size", "weight", false, {"Zeta", "file2", "file10"}},
        {"directory ascending", "directory", true, {"file2", "file10", "Zeta"}},
    };
    for (const OrderCase &row : cases) {
        CleaningResultsQuery query;
        query.tab = 1;
        query.sort = row.sort;
        query.ascending = row.ascending;
        EXPECT_EQ(names(projected(index, query)), row.expected) << row.name;
    }
}

TEST(CleaningResultsIndex, SearchFindsNameOrPathFoldedButKeepsItsBlanks)
{
    const CleaningResultsIndex index(
        {row("Résumé.pdf", 1), row("notes.txt", 2, CleaningResultGroup::review, "/work/Archive"), row("plain", 3)}, {});
    struct SearchCase
    {
        const char *search;
        std::vector<std::string> expected;
    };
    const SearchCase cases[] = {
        {"resume", {"Résumé.pdf"}},
        {"ARCHIVE", {"notes.txt"}},
        {"plain ", {}},
        {"", {"plain", "notes.txt", "Résumé.pdf"}},
    };
    for (const SearchCase &row : cases) {
        CleaningResultsQuery query;
        query.tab = 1;
        query.search = row.search;
        EXPECT_EQ(names(projected(index, query)), row.expected) << "search '" << row.search << "'";
    }
}

TEST(CleaningResultsIndex, NamesOfEqualKeysTieByPathAndSearchesSpanFolderAndName)
{
    // "Report" and "report" collate alike: they share a rank and their paths decide, in both directions. The
    // subtitles differ from the folders in the third row, whose path is then folded whole.
    auto upper = row("Report", 1, CleaningResultGroup::review, "/b/Ärchiv");
    auto lower = row("report", 2, CleaningResultGroup::review, "/a/archiv");
    auto elsewhere = row("Zed", 3, CleaningResultGroup::review, "/c/ARCHIV");
    elsewhere.subtitle = "~/c";
    const CleaningResultsIndex index({upper, lower, elsewhere}, {});
    struct Case
    {
        const char *sort;
        bool ascending;
        const char *search;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"name", true, "", {"report", "Report", "Zed"}},
        {"name", false, "", {"Zed", "report", "Report"}},
        {"size", false, "archiv/rep", {"report", "Report"}},
        {"size", false, "c/archiv/zed", {"Zed"}},
        {"size", false, "v/z", {"Zed"}},
    };
    for (const Case &test : cases) {
        CleaningResultsQuery query;
        query.tab = 1;
        query.sort = test.sort;
        query.ascending = test.ascending;
        query.search = test.search;
        EXPECT_EQ(names(projected(index, query)), test.expected) << test.sort << " '" << test.search << "'";
    }
    // A projection lists the index's own rows, not copies of them.
    const auto shown = projected(index, CleaningResultsQuery{1, "name", true, "", std::nullopt});
    EXPECT_EQ(&shown.items[0], &index.items()[1]);
}

TEST(CleaningResultsIndex, AWholeTabOrdersAndSearchesAsSortingItsRowsDoes)
{
    // A whole tab is walked in the key's ready order, or, for a search with few matches, its matches are sorted;
    // the selected rows are always sorted one by one. Over rows with many equal keys, both directions and searches
    // matching none, few, many or all rows, each way must list the same rows in the same order.
    std::vector<CleaningItemDisplay> rows;
    CleaningIDSet all;
    for (int i = 0; i < 300; ++i) {
        auto made = row("item-" + std::to_string(i % 7) + (i % 50 == 0 ? "-rare" : "") + ".log",
                        static_cast<std::uint64_t>(i % 5), CleaningResultGroup::review,
                        "/data/folder-" + std::to_string(i % 4));
        made.modifiedDate = ZazovoruVoda::Date{static_cast<double>(i % 3) - 1};
        all.insert(made.id);
        rows.push_back(std::move(made));
    }
    // A name its path does not hold is still found, and a search never spans the path's end and the name.
    rows[7].name = "Elsewhere";
    const CleaningResultsIndex index(rows, {});
    for (const char *sort : {"name", "directory", "type", "modified", "size"})
        for (const bool ascending : {true, false})
            for (const char *search : {"", "RARE", "folder-1/", "elsewhere", "log", "item-6.logelsewhere", "none"}) {
                const CleaningResultsQuery query{1, sort, ascending, search, std::nullopt};
                const auto walked = projected(index, query);
                const auto sorted = *CleaningResultsIndex::project(index.entries(1, &all), query);
                EXPECT_EQ(names(walked), names(sorted)) << sort << (ascending ? " up '" : " down '") << search << "'";
                EXPECT_EQ(walked.items.positions(), sorted.items.positions()) << sort << " '" << search << "'";
                EXPECT_EQ(walked.selectableCount, walked.items.size());
            }
    const auto count = [&](const char *search) {
        return projected(index, CleaningResultsQuery{1, "size", false, search, std::nullopt}).items.size();
    };
    EXPECT_EQ(count("RARE"), 6u);
    EXPECT_EQ(count("elsewhere"), 1u);
    EXPECT_EQ(count("item-6.logelsewhere"), 0u);
}

TEST(CleaningResultsIndex, PathsWithDotComponentsTieAndSearchAsTheirStandardFormAmongPlainOnes)
{
    // The index reads a row's own path unless its standard form differs ("." and ".." components), which it keeps
    // aside. Against a plain reference (the standard path's localized key, then the path, then the identifier,
    // after the sort key), rows of both kinds must order and be found alike, in both directions and whether
    // listed as a tab or as a selection. Written as stored, "/data/z/../a" sorts after "/data/m"; standardized,
    // before it.
    struct Made
    {
        const char *path;
        std::uint64_t bytes;
    };
    const Made made[] = {
        {"/data/m/same.log", 4},           {"/data/z/../a/same.log", 4},   {"/data/./b/same.log", 4},
        {"/data/c/same.log", 9},           {"/data/c/./x/../same.log", 9}, {"/data/A/same.log", 4},
        {"/data/q/r/../../d/same.log", 1},
    };
    std::vector<CleaningItemDisplay> rows;
    CleaningIDSet all;
    for (const Made &entry : made) {
        auto added = row("same.log", entry.bytes, CleaningResultGroup::review,
                         std::string(entry.path).substr(0, std::string(entry.path).rfind('/')));
        added.url = ZazovoruVoda::SpaceCleaningURL::fileURL(entry.path);
        all.insert(added.id);
        rows.push_back(std::move(added));
    }
    // Two rows of one standard path: the identifier decides between them.
    rows.push_back(rows[3]);
    rows.back().id = ZazovoruVoda::Uuid::random();
    rows.back().url = ZazovoruVoda::SpaceCleaningURL::fileURL("/data/c/same.log/.");
    all.insert(rows.back().id);
    const CleaningResultsIndex index(rows, {});

    const auto standard = [](const CleaningItemDisplay &item) { return std::string(item.url.standardized().path()); };
    const auto reference = [&](const CleaningResultsQuery &query) {
        std::vector<const CleaningItemDisplay *> kept;
        const std::string needle = ZazovoruVoda::Text::folded(query.search);
        for (const auto &item : rows)
            if (needle.empty() || ZazovoruVoda::Text::folded(standard(item)).find(needle) != std::string::npos)
                kept.push_back(&item);
        std::sort(kept.begin(), kept.end(), [&](const CleaningItemDisplay *a, const CleaningItemDisplay *b) {
            if (query.sort == "size" && a->bytes != b->bytes)
                return query.ascending ? a->bytes < b->bytes : a->bytes > b->bytes;
            const std::string left = ZazovoruVoda::Text::localizedStandardSortKey(standard(*a));
            const std::string right = ZazovoruVoda::Text::localizedStandardSortKey(standard(*b));
            if (left != right)
                return left < right;
            if (standard(*a) != standard(*b))
                return standard(*a) < standard(*b);
            return a->id.text() < b->id.text();
        });
        std::vector<std::string> listed;
        for (const CleaningItemDisplay *item : kept)
            listed.push_back(item->url.path());
        return listed;
    };
    const auto listed = [](const CleaningResultsProjection &projection) {
        std::vector<std::string> paths;
        for (const auto &item : projection.items)
            paths.push_back(item.url.path());
        return paths;
    };
    for (const char *sort : {"name", "size"})
        for (const bool ascending : {true, false})
            for (const char *search : {"", "data/a/same", "z/..", "/c/same.log", "D/SAME", "same.log"}) {
                const CleaningResultsQuery query{1, sort, ascending, search, std::nullopt};
                const auto expected = reference(query);
                EXPECT_EQ(listed(projected(index, query)), expected)
                    << sort << (ascending ? " up '" : " down '") << search << "'";
                EXPECT_EQ(listed(*CleaningResultsIndex::project(index.entries(1, &all), query)), expected)
                    << "selected, " << sort << (ascending ? " up '" : " down '") << search << "'";
            }
    // Every row is found by its identifier at its own place.
    for (std::size_t at = 0; at < rows.size(); ++at)
        EXPECT_EQ(index.position(rows[at].id), std::optional<std::size_t>(at));
}

// Each row's search text, made from its folder and name folded apart (letter for letter where they are ASCII, kept
// folded once where they are not), against the plain form: the whole standardized path folded, then the folded
// name where the path does not hold it. Folders and names of every kind, shared by several rows or not, rows whose
// path is not their folder and name, and the root's.
TEST(CleaningResultsIndex, EachSearchTextReadsAsItsPathAndNameFoldedWhole)
{
    namespace Text = ZazovoruVoda::Text;
    struct Case
    {
        const char *name;
        const char *folder;
        const char *subtitle;
    };
    const Case cases[] = {
        {"Report.PDF", "/Data/Work", nullptr},
        {"report.pdf", "/Data/Work", nullptr},
        {"Résumé.pdf", "/Data/Work", nullptr},
        {"Résumé.pdf", "/data/Ärchiv", nullptr},
        {"ＦＵＬＬ幅.txt", "/data/Ärchiv", nullptr},
        {"notes", "/data/ＷＩＤＥ", nullptr},
        {"Zed", "/c/ARCHIV", "~/c"},
        {"Ünder", "/c/ARCHIV", "~/c"},
        {"top", "", "/"},
        {"x", "/a/./B/../C", nullptr},
        {"plain", "/p", nullptr},
    };
    std::vector<CleaningItemDisplay> rows;
    for (const Case &each : cases) {
        CleaningItemDisplay made = row(each.name, 1, CleaningResultGroup::review, each.folder);
        if (each.subtitle != nullptr)
            made.subtitle = std::string(each.subtitle);
        rows.push_back(std::move(made));
    }
    // A name its path does not hold, in ASCII and not.
    rows.push_back(rows.back());
    rows.back().id = ZazovoruVoda::Uuid::random();
    rows.back().name = "Elsewhere";
    rows.push_back(rows.back());
    rows.back().id = ZazovoruVoda::Uuid::random();
    rows.back().name = "别处Ä";
    const CleaningResultsIndex index(rows, {});
    const CleaningResultsSearchTexts &texts = index.searchTexts();
    ASSERT_EQ(texts.offsets.size(), rows.size() + 1);
    EXPECT_EQ(texts.offsets.back(), texts.text.size());
    for (std::size_t position = 0; position < rows.size(); ++position) {
        const CleaningItemDisplay &made = index.items()[position];
        std::string expected = Text::folded(std::string_view(made.url.standardized().path()));
        const std::string name = Text::folded(made.name);
        if (expected.find(name) == std::string::npos)
            expected.append(1, '\0').append(name);
        expected.push_back('\0');
        const std::string_view text =
            std::string_view(texts.text)
                .substr(texts.offsets[position], texts.offsets[position + 1] - texts.offsets[position]);
        EXPECT_EQ(text, expected) << made.url.path() << " · " << made.name;
    }
}

TEST(CleaningResultsIndex, AQueryWithANulFindsNothing)
{
    const CleaningResultsIndex index({row("a.log", 1), row("b.log", 2)}, {});
    CleaningIDSet all;
    for (const auto &item : index.items())
        all.insert(item.id);
    const CleaningResultsQuery query{1, "size", false, std::string("a.log\0", 6), std::nullopt};
    EXPECT_TRUE(projected(index, query).items.empty());
    EXPECT_TRUE(CleaningResultsIndex::project(index.entries(1, &all), query)->items.empty());
}

TEST(CleaningResultsIndex, ACancelledProjectionGivesNothing)
{
    std::vector<CleaningItemDisplay> rows;
    for (int i = 0; i < 600; ++i)
        rows.push_back(row("f" + std::to_string(i), static_cast<std::uint64_t>(i)));
    const CleaningResultsIndex index(rows, {});
    CleaningResultsQuery query;
    query.tab = 1;
    query.sort = "name";
    int asked = 0;
    // Cancelled part way through the ordering.
    EXPECT_FALSE(CleaningResultsIndex::project(index.entries(1, nullptr), query, [&] { return ++asked > 4; }));
}

} // namespace
} // namespace QuorvelDarireri::SpaceCleaningTesting
