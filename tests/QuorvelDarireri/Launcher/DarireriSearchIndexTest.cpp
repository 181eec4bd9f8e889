/*
 * Builds the launcher's two lists, the applications and the searchable entries, from a
 * configuration, a set of key bindings and the scanned applications, and compares them as readable
 * titles. The first tests fix the order, the filtering and the search words of a single build.
 * Others fix which configuration changes call for a new index. The last two run a sequence of
 * changes through one cache and demand the same answers as a build without it, so there the order
 * of the steps is part of the test.
 */
#include "QuorvelDarireri/Launcher/DarireriSearchIndex.h"

#include "ZazovoruVoda/Launcher/SearchEngine.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace DarireriSearchIndexTestCases {

namespace {

// Name and file are separate so that a test can change the name an application shows while its
// location stays the same.
LaunchTarget application(const std::string &name, const std::string &file)
{
    LaunchTarget target;
    target.kind = TargetKind::app;
    target.name = name;
    target.location = "/usr/share/applications/" + file + ".desktop";
    return target;
}

// Takes the location as it is. With the kind app it makes an application outside the usual folder,
// which the test of an outside binding needs.
LaunchTarget other(TargetKind kind, const std::string &name, const std::string &location)
{
    LaunchTarget target;
    target.kind = kind;
    target.name = name;
    target.location = location;
    return target;
}

/// Each entry as its title, with " [key]" when it carries a key.
std::vector<std::string> shown(const std::vector<SearchEntry> &entries)
{
    // Entries become text so that one comparison covers order, title and key together, and a
    // failure prints the lists in readable form. Keywords are not part of it, so tests that care
    // about them search or read the binding.
    std::vector<std::string> result;
    for (const SearchEntry &entry : entries)
        result.push_back(entry.title() + (entry.key() ? " [" + *entry.key() + "]" : ""));
    return result;
}

const LaunchTarget kAlpha = application("Alpha", "alpha");
const LaunchTarget kBeta = application("Beta", "beta");
const LaunchTarget kGamma = application("Gamma", "gamma");

// Stands in for the reader of an application's own file and finds nothing for any path. Builds
// that use it don't depend on which applications the machine has installed.
std::string noKeywords(const std::string &)
{
    return {};
}

} // namespace

TEST(DarireriSearchIndex, OrdersHidesStarsAndBindsAsTheConfigurationSays)
{
    struct Case
    {
        const char *name;
        std::function<void(DarireriConfiguration &)> change;
        std::vector<std::string> applications;
        std::vector<std::string> search;
    };
    // The binding is stored under its key, so a second call with the same key replaces the first.
    // An empty alias leaves the target's own name as the title, as the cases with other kinds
    // show.
    const auto bind = [](DarireriConfiguration &c, const std::string &key, const LaunchTarget &target,
                         const std::string &alias) { c.bindings[key] = KeyBinding(target, alias); };
    // Each row gives the applications list first and the search list second. They differ where
    // bindings matter: the applications list keeps plain names without keys, while the search list
    // carries the alias, the key and the bound targets that are not applications.
    const Case cases[] = {
        {"name order", [](DarireriConfiguration &) {}, {"Alpha", "Beta", "Gamma"}, {"Alpha", "Beta", "Gamma"}},
        {"descending names",
         [](DarireriConfiguration &c) { c.settings.appSort = AppSortMode::nameDescending; },
         {"Gamma", "Beta", "Alpha"},
         {"Gamma", "Beta", "Alpha"}},
        {"hidden application leaves both lists",
         [](DarireriConfiguration &c) { c.hiddenApplications = {kBeta.id()}; },
         {"Alpha", "Gamma"},
         {"Alpha", "Gamma"}},
        {"hidden application stays out even when bound",
         [&](DarireriConfiguration &c) {
             // A binding normally brings its target into the search list, but hiding is stronger:
             // Beta is missing from both lists although B is bound to it.
             c.hiddenApplications = {kBeta.id()};
             bind(c, "B", kBeta, "");
         },
         {"Alpha", "Gamma"},
         {"Alpha", "Gamma"}},
        {"starred first in both lists",
         [](DarireriConfiguration &c) { c.starredApplications = {kGamma.id()}; },
         {"Gamma", "Alpha", "Beta"},
         {"Gamma", "Alpha", "Beta"}},
        {"custom order",
         [](DarireriConfiguration &c) {
             c.settings.appSort = AppSortMode::custom;
             c.applicationOrder = {kGamma.id(), kAlpha.id(), kBeta.id()};
         },
         {"Gamma", "Alpha", "Beta"},
         {"Gamma", "Alpha", "Beta"}},
        {"bound application keeps its place with the alias as title",
         [&](DarireriConfiguration &c) { bind(c, "Q", kGamma, "作图"); },
         {"Alpha", "Beta", "Gamma"},
         {"Alpha", "Beta", "作图 [Q]"}},
        {"other kinds follow the applications by title",
         [&](DarireriConfiguration &c) {
             // All three targets follow Gamma, even Delta, which would come before it by name.
             // Among them 笔记 is expected before 文件夹, although by code point 文 (U+6587) comes
             // before 笔 (U+7B14).
             bind(c, "W", other(TargetKind::web, "Zeta 站点", "https://example.com/"), "");
             bind(c, "E", other(TargetKind::file, "Delta 笔记", "/home/u/delta.txt"), "");
             bind(c, "R", other(TargetKind::folder, "Delta 文件夹", "/home/u/delta"), "");
         },
         {"Alpha", "Beta", "Gamma"},
         {"Alpha", "Beta", "Gamma", "Delta 笔记 [E]", "Delta 文件夹 [R]", "Zeta 站点 [W]"}},
        {"added application joins once",
         [](DarireriConfiguration &c) {
             // Alpha is both scanned and added and must appear once. Omega is known only from the
             // configuration and takes its place by name like a scanned one.
             c.addedApplications = {kAlpha, application("Omega", "omega")};
         },
         {"Alpha", "Beta", "Gamma", "Omega"},
         {"Alpha", "Beta", "Gamma", "Omega"}},
    };
    for (const Case &row : cases) {
        // Every row starts from a default configuration, so no row sees the changes of another.
        // The scan arrives as Beta, Gamma, Alpha, which is none of the expected orders, so a build
        // that merely kept the input order would fail.
        DarireriConfiguration configuration;
        row.change(configuration);
        const auto index =
            DarireriSearchIndex::build(configuration, configuration.bindings, {kBeta, kGamma, kAlpha}, noKeywords);
        EXPECT_EQ(shown(index.applications), row.applications) << row.name;
        EXPECT_EQ(shown(index.search), row.search) << row.name;
    }
}

TEST(DarireriSearchIndex, DraftBindingsReplaceTheConfigurationsAndTheConfigurationStaysAsItWas)
{
    DarireriConfiguration configuration;
    configuration.bindings["Q"] = KeyBinding(kAlpha, "旧名");
    // The copy is taken before the build and compared after it, which shows that a build with
    // draft bindings leaves the configuration as it was.
    const DarireriConfiguration before = configuration;
    std::map<std::string, KeyBinding> draft{{"W", KeyBinding(kBeta, "新名")}};
    // The bindings come from the second argument and not from the configuration. Alpha is bound in
    // the configuration alone, so it appears under its own name and without a key, while Beta
    // takes the alias and key of the draft.
    const auto index = DarireriSearchIndex::build(configuration, draft, {kAlpha, kBeta}, noKeywords);
    EXPECT_EQ(shown(index.search), (std::vector<std::string>{"Alpha", "新名 [W]"}));
    EXPECT_EQ(configuration, before);
    // The new alias is searchable, the old one is gone.
    EXPECT_EQ(shown(SearchEngine::search(index.search, "新名", true)), (std::vector<std::string>{"新名 [W]"}));
    EXPECT_TRUE(SearchEngine::search(index.search, "旧名", true).empty());
}

TEST(DarireriSearchIndex, ApplicationBoundFromOutsideIsFoundByTheNamesInItsOwnFile)
{
    TemporaryFolder folder;
    // A real desktop file whose Name differs from the name stored in the binding. The word firefox
    // stands in neither the alias nor the stored keywords, so finding it proves that the file was
    // read.
    const auto entry = folder.write("elsewhere/org.example.Browser.desktop",
                                    "[Desktop Entry]\nType=Application\nName=Firefox Web Browser\n"
                                    "Name[zh_CN]=火狐浏览器\nExec=firefox %u\n");
    LaunchTarget outside = other(TargetKind::app, "火狐浏览器", entry.string());
    outside.keywords = "上网";
    DarireriConfiguration configuration;
    configuration.bindings["F"] = KeyBinding(outside, "浏览");

    // This build passes no reader, so the default one opens the file in the temporary folder. The
    // scan holds Alpha alone, which leaves the bound application outside the list and makes its
    // names worth reading.
    const auto index = DarireriSearchIndex::build(configuration, configuration.bindings, {kAlpha});
    // The three queries reach the entry by different routes: the name in the file, the keywords
    // stored with the target and the alias. Names read from the file must add to the stored
    // keywords and not replace them.
    for (const char *query : {"firefox", "上网", "浏览"})
        EXPECT_EQ(shown(SearchEngine::search(index.search, query, true)), (std::vector<std::string>{"浏览 [F]"}))
            << query;
    // The stored binding keeps its alias and keywords.
    EXPECT_EQ(configuration.bindings.at("F").target.keywords, "上网");
    EXPECT_EQ(configuration.bindings.at("F").alias, "浏览");
}

TEST(DarireriSearchIndex, EnrichesOnlyApplicationsMissingFromTheList)
{
    // Answers for Alpha's path alone, so each row controls whether anything is read by the
    // location it uses.
    const auto reader = [](const std::string &path) { return path == kAlpha.location ? std::string("Alpha App") : ""; };
    struct Case
    {
        const char *name;
        KeyBinding binding;
        std::set<std::string> listed;
        std::string keywords;
    };
    // A copy, since kAlpha is shared by all tests and must stay without keywords.
    LaunchTarget withOwn = kAlpha;
    withOwn.keywords = "own";
    // Names are added when the target is an application, its id is not in the listed set and the
    // reader returns something. The stored keywords then come first, with a line break between:
    // "own" and "Alpha App" give "own\nAlpha App". The last row uses Alpha's location, for which
    // the reader has an answer, so its empty result shows that the kind alone rules it out.
    const Case cases[] = {
        {"listed application unchanged", KeyBinding(kAlpha, ""), {kAlpha.id()}, ""},
        {"outside application gets its names", KeyBinding(kAlpha, ""), {}, "Alpha App"},
        {"own keywords first", KeyBinding(withOwn, ""), {}, "own\nAlpha App"},
        {"nothing read, nothing added", KeyBinding(kBeta, ""), {}, ""},
        {"other kinds unchanged", KeyBinding(other(TargetKind::file, "f", kAlpha.location), ""), {}, ""},
    };
    for (const Case &row : cases)
        EXPECT_EQ(DarireriSearchIndex::enrichedBinding(row.binding, row.listed, reader).target.keywords, row.keywords)
            << row.name;
}

TEST(DarireriSearchIndex, OnlyIndexInputsCountAsAChange)
{
    const DarireriConfiguration base;
    struct Case
    {
        const char *name;
        std::function<void(DarireriConfiguration &)> change;
        bool differs;
    };
    // The first two rows change only how the panel looks, and a true there would mean needless
    // rebuilds. The others feed the order, the visibility or the entries, and a false there would
    // leave an old index in use. A new configuration field that the index reads needs a row here.
    const Case cases[] = {
        {"appearance", [](DarireriConfiguration &c) { c.settings.lightAppearance = true; }, false},
        {"opacity", [](DarireriConfiguration &c) { c.settings.glassOpacity = 0.8; }, false},
        {"sort mode", [](DarireriConfiguration &c) { c.settings.appSort = AppSortMode::custom; }, true},
        {"hidden", [](DarireriConfiguration &c) { c.hiddenApplications = {"app:/x"}; }, true},
        {"starred", [](DarireriConfiguration &c) { c.starredApplications = {"app:/x"}; }, true},
        {"order", [](DarireriConfiguration &c) { c.applicationOrder = {"app:/x"}; }, true},
        {"metadata",
         [](DarireriConfiguration &c) {
             c.applicationMetadata["app:/x"] = ApplicationMetadata{Date{1}, {}, {}};
         },
         true},
        {"binding", [](DarireriConfiguration &c) { c.bindings["Q"] = KeyBinding(kAlpha, ""); }, true},
        {"added", [](DarireriConfiguration &c) { c.addedApplications = {kAlpha}; }, true},
    };
    for (const Case &row : cases) {
        // A new copy for each row, so that one change is judged alone. If they added up, the first
        // row that differs would hide a miss in all the later ones.
        DarireriConfiguration changed = base;
        row.change(changed);
        EXPECT_EQ(DarireriSearchIndex::inputsDiffer(base, changed), row.differs) << row.name;
    }
}

/// A build through the cache lists and finds exactly what a fresh build of the same inputs does.
void expectCachedBuildAsFresh(const DarireriConfiguration &configuration, const std::vector<LaunchTarget> &scanned,
                              DarireriSearchIndexCache &cache, std::initializer_list<const char *> queries)
{
    // The fresh build gets no cache and sets the expected answer. The cached one gets the same
    // inputs and a cache that still holds what earlier calls left, so an entry reused wrongly
    // shows up as a difference between the two.
    const DarireriSearchIndex fresh =
        DarireriSearchIndex::build(configuration, configuration.bindings, scanned, noKeywords);
    const DarireriSearchIndex cached =
        DarireriSearchIndex::build(configuration, configuration.bindings, scanned, noKeywords, &cache);
    EXPECT_EQ(shown(cached.applications), shown(fresh.applications));
    EXPECT_EQ(shown(cached.search), shown(fresh.search));
    // Equal titles don't prove equal search data, because aliases and keywords may have been kept
    // from an earlier build. So each query is also run on both, once in list order and once by
    // title.
    for (const char *query : queries)
        for (const bool inputOrder : {true, false})
            EXPECT_EQ(shown(SearchEngine::search(cached.search, query, inputOrder)),
                      shown(SearchEngine::search(fresh.search, query, inputOrder)))
                << query << (inputOrder ? " in list order" : " by title");
}

TEST(DarireriSearchIndex, BuildsThroughItsCacheEqualBuildsWithoutOneAcrossASequenceOfChanges)
{
    // Each step changes one input of the index; the cached build must answer exactly as a fresh one.
    struct Step
    {
        const char *name;
        std::function<void(DarireriConfiguration &, std::vector<LaunchTarget> &)> change;
    };
    // The changes add up, as nothing is reset between steps. The second step changes nothing and
    // covers the case where the cache could be reused whole.
    const Step steps[] = {
        {"first build", [](DarireriConfiguration &, std::vector<LaunchTarget> &) {}},
        {"nothing changed", [](DarireriConfiguration &, std::vector<LaunchTarget> &) {}},
        {"a binding", [](DarireriConfiguration &c, auto &) { c.bindings["A"] = KeyBinding(kGamma, "伽马"); }},
        {"a binding moves",
         [](DarireriConfiguration &c, auto &) {
             // Target and alias stay the same and only the key changes from A to B. An entry
             // reused for its target and alias alone would still show the old key.
             c.bindings["B"] = c.bindings["A"];
             c.bindings.erase("A");
         }},
        {"sort order", [](DarireriConfiguration &c, auto &) { c.settings.appSort = AppSortMode::nameDescending; }},
        {"hidden", [](DarireriConfiguration &c, auto &) { c.hiddenApplications = {kBeta.id()}; }},
        {"starred", [](DarireriConfiguration &c, auto &) { c.starredApplications = {kGamma.id()}; }},
        {"custom order",
         [](DarireriConfiguration &c, auto &) {
             c.settings.appSort = AppSortMode::custom;
             c.applicationOrder = {kGamma.id(), kAlpha.id()};
         }},
        {"added application",
         [](DarireriConfiguration &c, auto &) { c.addedApplications = {application("Delta", "delta")}; }},
        {"a new scan",
         [](DarireriConfiguration &, std::vector<LaunchTarget> &scanned) {
             // One application joins and another is renamed at the same location. A cache that
             // compared just the number of applications would miss the rename, and one that
             // compared locations would go on showing Alpha.
             scanned.push_back(application("Epsilon", "epsilon"));
             scanned[0].name = "Alpha Prime";
         }},
        {"metadata",
         [](DarireriConfiguration &c, auto &) {
             // Only Alpha has a date, so this step also covers applications without metadata under
             // a sort that asks for it.
             c.settings.appSort = AppSortMode::addedNewest;
             c.applicationMetadata[kAlpha.id()] = ApplicationMetadata{Date{7.0e8}, std::nullopt, std::nullopt};
         }},
        {"hidden bound application", [](DarireriConfiguration &c, auto &) { c.bindings["C"] = KeyBinding(kBeta, ""); }},
        {"another target outside the list",
         [](DarireriConfiguration &c, auto &) {
             c.bindings["E"] = KeyBinding(other(TargetKind::web, "Alpha Web", "https://alpha.example/"), "");
         }},
    };
    DarireriConfiguration configuration;
    configuration.bindings["A"] = KeyBinding(kAlpha, "");
    configuration.bindings["W"] = KeyBinding(other(TargetKind::web, "Web", "https://example.com/"), "");
    std::vector<LaunchTarget> scanned = {kAlpha, kBeta, kGamma};
    // Declared outside the loop together with the configuration and the scan. Each build therefore
    // meets the cache as the step before left it; a cache made inside the loop would be empty each
    // time and reuse nothing.
    DarireriSearchIndexCache cache;
    for (const Step &step : steps) {
        // The comparisons sit in a helper that doesn't know the step, so the trace adds its name
        // to every failure reported from there.
        SCOPED_TRACE(step.name);
        step.change(configuration, scanned);
        // The query 伽 reaches the alias 伽马, which exists from the third step on, so before that it
        // also checks that both builds agree on a word not yet in use.
        expectCachedBuildAsFresh(configuration, scanned, cache, {"a", "ga", "伽", "web"});
    }
}

TEST(DarireriSearchIndex, ReSortsThroughItsCacheAsAFreshBuildWhileTheVisibleApplicationsChange)
{
    // A re-sort moves the cached entries into their new places; these steps change the order together with which
    // applications are visible, down to another application hidden in place of one (the same count, other places).
    struct Step
    {
        const char *name;
        std::function<void(DarireriConfiguration &)> change;
    };
    // The steps below hold this target by reference, so it has to be declared before them and
    // outlive the loop.
    const LaunchTarget delta = application("Delta", "delta");
    const Step steps[] = {
        {"first build", [](DarireriConfiguration &) {}},
        {"descending", [](DarireriConfiguration &c) { c.settings.appSort = AppSortMode::nameDescending; }},
        {"ascending again", [](DarireriConfiguration &c) { c.settings.appSort = AppSortMode::nameAscending; }},
        {"one hidden", [](DarireriConfiguration &c) { c.hiddenApplications = {kBeta.id()}; }},
        {"another hidden in its place, descending",
         [](DarireriConfiguration &c) {
             // Three of the four applications are visible before and after, so the count gives no
             // hint of the change. Before it they are Alpha, Delta and Gamma; after it Gamma,
             // Delta and Beta. Alpha's cached entry must go, and Beta needs one although the
             // previous build had left it out.
             c.hiddenApplications = {kAlpha.id()};
             c.settings.appSort = AppSortMode::nameDescending;
         }},
        {"a star", [&delta](DarireriConfiguration &c) { c.starredApplications = {delta.id()}; }},
        {"nothing hidden, ascending",
         [](DarireriConfiguration &c) {
             c.hiddenApplications.clear();
             c.settings.appSort = AppSortMode::nameAscending;
         }},
        {"custom order",
         [&delta](DarireriConfiguration &c) {
             // Alpha is left out of the order but stays visible, so the build must find a place
             // for it. Delta is still starred from an earlier step, so the star and the custom
             // order act together.
             c.settings.appSort = AppSortMode::custom;
             c.applicationOrder = {kGamma.id(), delta.id(), kBeta.id()};
         }},
        {"all hidden",
         [&delta](DarireriConfiguration &c) {
             // With no visible application left there is nothing to move into place. The web
             // binding is no application and remains, so the search list does not become empty.
             c.hiddenApplications = {kAlpha.id(), kBeta.id(), kGamma.id(), delta.id()};
         }},
        {"shown again, descending",
         [](DarireriConfiguration &c) {
             // Every application returns at once after a build that listed none, so the cache
             // can't count on the previous list to hold their entries. Delta's star is still set,
             // which puts it before the descending names.
             c.hiddenApplications.clear();
             c.settings.appSort = AppSortMode::nameDescending;
         }},
    };
    DarireriConfiguration configuration;
    configuration.bindings["A"] = KeyBinding(kAlpha, "");
    configuration.bindings["G"] = KeyBinding(kGamma, "伽马");
    configuration.bindings["W"] = KeyBinding(other(TargetKind::web, "Web", "https://example.com/"), "");
    const std::vector<LaunchTarget> scanned = {kAlpha, kBeta, kGamma, delta};
    DarireriSearchIndexCache cache;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change(configuration);
        // The empty query is compared as well, which covers the case where no typed text narrows
        // the entries.
        expectCachedBuildAsFresh(configuration, scanned, cache, {"", "a", "伽", "web"});
    }
}

} // namespace DarireriSearchIndexTestCases
