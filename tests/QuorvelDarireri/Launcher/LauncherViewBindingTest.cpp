/*
 * Checks how changes of a LauncherState become refreshes through a LauncherViewBinding, in two
 * layers. The first tests put a recorder in the panel's place and compare the exact order of the
 * refreshes asked for; the later ones run a real controller and panel and look at tiles, fields
 * and geometry. The binding works out which parts are out of date, leaves out those a larger
 * refresh covers and runs the rest once. A Hold puts this off until the outermost one ends, and a
 * Rebuilding marks a build that takes in whatever is announced around it.
 */
#include "QuorvelDarireri/Launcher/LauncherViewBinding.h"

#include "QuorvelDarireri/Launcher/DarireriPanelFixture.h"
#include "QuorvelDarireri/Launcher/DarireriResultArea.h"
#include "QuorvelDarireri/Launcher/DarireriResultTilePool.h"
#include "QuorvelDarireri/Launcher/LauncherState.h"
#include "QuorvelDarireri/NativeViews/DarireriShortcutHint.h"
#include "QuorvelDarireri/NativeViews/ResultTile.h"

#include "ZazovoruVoda/Launcher/SearchEngine.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

namespace LauncherViewBindingTestCases {
namespace {

using namespace QuorvelDarireri;
using namespace QuorvelDarireriTests;
using namespace ZazovoruVoda;
using Calls = std::vector<std::string>;

const std::vector<SearchEntry> &catalogue()
{
    // By the name filter of the recorder, "ma" keeps Mail and Maps, "mai" and "mail" both keep
    // Mail alone, and "no" keeps Notes. The tables below rely on these overlaps.
    static const std::vector<SearchEntry> entries = panelNamedResults({"Mail", "Maps", "Music", "Notes"});
    return entries;
}

/// The refreshes the binding asks for, in order; the search keeps the entries whose name holds the query, as the
/// launcher's search answers with the results of the query in force.
struct RecordingRefresh final : LauncherViewRefresh
{
    explicit RecordingRefresh(LauncherState &state) : state(state) {}

    void showQuery() override { calls.push_back("query"); }
    void searchAgain() override
    {
        calls.push_back("search");
        // An empty query is contained in every name, so it finds the whole catalogue.
        std::vector<SearchEntry> found;
        for (const SearchEntry &entry : catalogue())
            if (QString::fromStdString(entry.target().name)
                    .contains(QString::fromStdString(state.query()), Qt::CaseInsensitive))
                found.push_back(entry);
        // Announces new results while the binding is still in the middle of its refresh. The
        // expected lists hold a single "results" after "search", so this announcement has to join
        // the running pass and not start another.
        state.setResults(std::move(found), 21);
    }
    void layoutResults() override { calls.push_back("results"); }
    void showSelection() override { calls.push_back("selection"); }
    void rebuildPanelContent() override
    {
        calls.push_back("content");
        // As the real build: it reads the state and may change it (a view switched off, the results searched).
        if (binding) {
            // While this guard lives, changes of the state count as part of the build. Without it,
            // a build that alters the state would ask for further refreshes of what it is just
            // making.
            LauncherViewBinding::Rebuilding rebuilding(*binding);
            if (duringBuild)
                duringBuild();
        }
    }
    bool showsBindings() const override { return keysView; }

    LauncherState &state;
    // Null until the constructor body of the fixture runs, since the recorder has to exist before
    // the binding that is built with it.
    LauncherViewBinding *binding = nullptr;
    std::function<void()> duringBuild;
    // Decides what a changed configuration costs: a rebuild of the content in the keys view,
    // otherwise only a new layout of the results.
    bool keysView = false;
    Calls calls;
};

struct BindingFixture
{
    // The order of these members matters: the binding is built from the other two, and since
    // members are destroyed in reverse order, it goes first while both are still alive.
    LauncherState state;
    RecordingRefresh refresh{state};
    LauncherViewBinding binding{state, refresh};

    BindingFixture() { refresh.binding = &binding; }
};

TEST(LauncherViewBinding, EachAnnouncementRefreshesWhatShowsIt)
{
    struct Case
    {
        const char *name;
        std::function<void(LauncherState &)> arrange;
        std::function<void(LauncherState &)> change;
        bool keysView;
        Calls expected;
    };
    // Shared by two rows that differ only in the view shown, so the different refreshes they
    // expect come from the view and not from the change.
    const auto anotherConfiguration = [](LauncherState &state) {
        DarireriConfiguration changed = state.configuration();
        changed.starredApplications.push_back(catalogue()[1].id());
        state.setConfiguration(std::move(changed));
    };
    // Where several refreshes are due, the query field comes first, then the search, then the
    // layout, because the search decides what is laid out. A rebuild of the content stands alone
    // here, since it covers the results and the selection.
    const Case cases[] = {
        {"a new query", {}, [](LauncherState &s) { s.setQuery("ma"); }, false, {"query", "search", "results"}},
        // The tiles show the query (its badges, details and placeholder) even where its results stay the same.
        {"a query with the same results",
         [](LauncherState &s) { s.setQuery("mai"); },
         [](LauncherState &s) { s.setQuery("mail"); },
         false,
         {"query", "search", "results"}},
        {"the same query",
         [](LauncherState &s) { s.setQuery("ma"); },
         [](LauncherState &s) { s.setQuery("ma"); },
         false,
         {}},
        {"new indexes",
         {},
         [](LauncherState &s) { s.setIndexes(catalogue(), catalogue()); },
         false,
         {"search", "results"}},
        {"new results", {}, [](LauncherState &s) { s.setResults(catalogue(), 21); }, false, {"results"}},
        {"the same results",
         [](LauncherState &s) { s.setResults(catalogue(), 21); },
         [](LauncherState &s) { s.setResults(catalogue(), 21); },
         false,
         {}},
        {"the same results bringing the selection back",
         [](LauncherState &s) {
             s.setResults(catalogue(), 21);
             // Item 9 of four results is kept as given, so setting the same results again moves
             // the selection to item 3. The tiles themselves stay valid and need no layout.
             s.setSelection({0, 9});
         },
         [](LauncherState &s) { s.setResults(catalogue(), 21); },
         false,
         {"selection"}},
        {"a selection",
         [](LauncherState &s) { s.setResults(catalogue(), 21); },
         [](LauncherState &s) {
             s.setSelection({0, 2});
         },
         false,
         {"selection"}},
        {"the outline", {}, [](LauncherState &s) { s.setKeyboardSelectionVisible(true); }, false, {"selection"}},
        {"the list's row", {}, [](LauncherState &s) { s.setVerticalSelectedIndex(3); }, false, {"selection"}},
        {"the applications view", {}, [](LauncherState &s) { s.setSearchView(true); }, false, {"content"}},
        {"the input mode", {}, [](LauncherState &s) { s.setTextMode(true); }, false, {"content"}},
        {"full screen", {}, [](LauncherState &s) { s.setExpanded(true); }, false, {"content"}},
        {"edit mode",
         {},
         [](LauncherState &s) { s.setDraft(BindingEditor(std::map<std::string, KeyBinding>{})); },
         false,
         {"content"}},
        {"a draft's change",
         [](LauncherState &s) { s.setDraft(BindingEditor(std::map<std::string, KeyBinding>{})); },
         [](LauncherState &s) {
             s.changeDraft([](BindingEditor &draft) {
                 draft.set(KeyBinding(catalogue()[0].target(), ""), "Q");
                 // The return value reports whether the draft changed. True leads to a rebuild;
                 // the next row returns false and expects no refresh at all.
                 return true;
             });
         },
         false,
         {"content"}},
        {"a draft's change that changes nothing",
         [](LauncherState &s) { s.setDraft(BindingEditor(std::map<std::string, KeyBinding>{})); },
         [](LauncherState &s) { s.changeDraft([](BindingEditor &) { return false; }); },
         false,
         {}},
        {"a configuration in the keys view", {}, anotherConfiguration, true, {"content"}},
        {"a configuration in the applications view", {}, anotherConfiguration, false, {"results"}},
        {"the same configuration",
         {},
         [](LauncherState &s) { s.setConfiguration(DarireriConfiguration(s.configuration())); },
         true,
         {}},
        {"a scan starting", {}, [](LauncherState &s) { s.beginScan(); }, false, {"results"}},
        {"a scan ending",
         [](LauncherState &s) { s.beginScan(); },
         [](LauncherState &s) { s.endScan(); },
         false,
         {"results"}},
        // Read when needed and drawn by no view of the panel.
        {"a picker", {}, [](LauncherState &s) { s.setPickerActive(true); }, false, {}},
        {"a launch", {}, [](LauncherState &s) { s.beginLaunch(); }, false, {}},
        {"a problem", {}, [](LauncherState &s) { s.setStorageProblem("无法读取"); }, false, {}},
    };
    for (const Case &c : cases) {
        BindingFixture f;
        if (c.arrange)
            c.arrange(f.state);
        // Drops the refreshes that arranging caused, so the comparison sees only those of the
        // change.
        f.refresh.calls.clear();
        f.refresh.keysView = c.keysView;
        c.change(f.state);
        EXPECT_EQ(f.refresh.calls, c.expected) << c.name;
        // With no hold in force, the refreshes are finished before the setter returns and nothing
        // may be left waiting for a later one.
        EXPECT_EQ(f.binding.pending(), 0u) << c.name;
    }
}

TEST(LauncherViewBinding, WhatAHoldGathersIsShownOnceWhenItEnds)
{
    struct Case
    {
        const char *name;
        std::function<void(LauncherState &)> change;
        Calls expected;
    };
    const Case cases[] = {
        // A keystroke over a moved selection announces the query and the selection's start-over.
        {"a keystroke",
         [](LauncherState &s) {
             s.setVerticalScrollOrigin(QPointF());
             s.setQuery("ma");
         },
         {"query", "search", "results"}},
        {"a step of the selection",
         [](LauncherState &s) {
             // Two changes that both touch the selection, gathered into one refresh.
             s.setKeyboardSelectionVisible(true);
             s.setSelection({0, 1});
         },
         {"selection"}},
        // The build takes in the results and the selection; only the field still shows the query.
        {"a view with its query",
         [](LauncherState &s) {
             s.setSearchView(true);
             s.setTextMode(true);
             // Alone, this query would ask for the query, the search and the results. The build
             // stands in for the last two, and the query is shown after it.
             s.setQuery("no");
             s.setSelection({0, 1});
         },
         {"content", "query"}},
        {"a configuration and the index it changed",
         [](LauncherState &s) {
             DarireriConfiguration changed = s.configuration();
             changed.settings.appSort = AppSortMode::nameDescending;
             // The configuration asks for a layout, the indexes below for a search and a layout.
             // The layout they share runs once, after the search, so it never shows the old order
             // first.
             s.setConfiguration(std::move(changed));
             s.setIndexes(catalogue(), catalogue());
         },
         {"search", "results"}},
    };
    for (const Case &c : cases) {
        BindingFixture f;
        f.state.setResults(catalogue(), 21);
        // Item 3 is the last of the four, so a row can move the selection or start it over and
        // have that count as a change.
        f.state.setSelection({0, 3});
        f.refresh.calls.clear();
        {
            // Nested on purpose: the end of the inner hold must release nothing, and the gathered
            // refreshes run only when this outer one goes out of scope.
            LauncherViewBinding::Hold outer(f.binding);
            {
                LauncherViewBinding::Hold inner(f.binding);
                c.change(f.state);
            }
            EXPECT_TRUE(f.refresh.calls.empty()) << c.name << ": shown while still held";
        }
        EXPECT_EQ(f.refresh.calls, c.expected) << c.name;
    }
}

TEST(LauncherViewBinding, ABuildShowsWhatItAndTheHoldBeforeItAnnounced)
{
    BindingFixture f;
    f.refresh.duringBuild = [&f] {
        // A view switched off in the settings gives way to the other, and the results exist before the layout.
        f.state.setSearchView(false);
        // Both changes fall inside the recorder's Rebuilding guard. If the view switch were
        // treated as an ordinary change, it would ask for another build from within this one.
        f.state.setResults(catalogue(), 21);
    };
    {
        LauncherViewBinding::Hold hold(f.binding);
        f.state.setSelection({0, 2});
        // A fresh state has this flag off, so this is a real change and brings about the build
        // when the hold ends. The build then switches the flag off again, and still only one
        // "content" is recorded.
        f.state.setSearchView(true);
    }
    EXPECT_EQ(f.refresh.calls, (Calls{"content"}));
    EXPECT_EQ(f.binding.pending(), 0u);

    // A build asked for by hand inside a hold (a layout choice) takes in what the hold gathered.
    f.refresh.calls.clear();
    // This build changes nothing itself, which leaves only what the hold gathered for it to take
    // in.
    f.refresh.duringBuild = {};
    {
        LauncherViewBinding::Hold hold(f.binding);
        // The first part left the catalogue as the results, so emptying them is a change that
        // would ask for a layout at the end of the hold if the build did not take it in.
        f.state.setResults({}, 21);
        f.refresh.rebuildPanelContent();
    }
    EXPECT_EQ(f.refresh.calls, (Calls{"content"}));
}

// ----- the launcher's own panel following its state ---------------------------------------------------------

std::vector<ResultTile *> shownTiles(const DarireriController &controller)
{
    // The container is null while the keys view is in place, which counts here as showing no
    // tiles.
    if (!controller.views().resultContainer)
        return {};
    // Callers use positions in this list, so they rely on the tiles coming in the order of the
    // results.
    return DarireriResultTilePool::of(*controller.views().resultContainer).boundTiles();
}

std::vector<std::string> shownNames(const DarireriController &controller)
{
    std::vector<std::string> names;
    for (const ResultTile *tile : shownTiles(controller))
        names.push_back(tile->entry().target().name);
    return names;
}

TEST(LauncherViewBinding, ThePanelFollowsTheStateSetDirectly)
{
    struct Case
    {
        const char *name;
        std::function<void(DarireriPanelFixture &)> arrange;
        // Sees the state alone, not the fixture, so a row cannot update the panel itself and has
        // to leave that to the binding.
        std::function<void(LauncherState &)> change;
        std::function<void(DarireriPanelFixture &, const char *)> check;
    };
    const Case cases[] = {
        {"the query shows in its field and picks the results", [](DarireriPanelFixture &f) { f.showApplications(5); },
         [](LauncherState &s) { s.setQuery("r3"); },
         [](DarireriPanelFixture &f, const char *name) {
             EXPECT_EQ(f.controller->views().searchInput->text(), QStringLiteral("r3")) << name;
             // Of r0 to r4 only r3 holds the query, so a single tile proves that the search ran
             // and its results were laid out.
             EXPECT_EQ(shownNames(*f.controller), (std::vector<std::string>{"r3"})) << name;
             ASSERT_TRUE(f.controller->views().placeholderLabel) << name;
             EXPECT_FALSE(f.controller->views().placeholderLabel->isVisible()) << name;
         }},
        {"new results are laid out", [](DarireriPanelFixture &f) { f.showApplications(5); },
         [](LauncherState &s) { s.setResults(panelFixtureResults(2), DarireriResultArea::kPageSize); },
         [](DarireriPanelFixture &f, const char *name) {
             EXPECT_EQ(shownNames(*f.controller), (std::vector<std::string>{"r0", "r1"})) << name;
         }},
        {"the selection shows on its tile", [](DarireriPanelFixture &f) { f.showApplications(5); },
         [](LauncherState &s) {
             s.setKeyboardSelectionVisible(true);
             s.setSelection({0, 2});
         },
         [](DarireriPanelFixture &f, const char *name) {
             const std::vector<ResultTile *> tiles = shownTiles(*f.controller);
             ASSERT_EQ(tiles.size(), 5u) << name;
             for (std::size_t index = 0; index < tiles.size(); ++index) {
                 // The outline's visibility is set on all five tiles, but the selection on one, so
                 // the two are checked apart.
                 EXPECT_EQ(tiles[index]->selected(), index == 2) << name << " " << index;
                 EXPECT_TRUE(tiles[index]->selectionVisible()) << name << " " << index;
             }
         }},
        {"another page of the grid is laid out", [](DarireriPanelFixture &f) { f.showApplications(30); },
         [](LauncherState &s) {
             s.setSelection({1, 0});
         },
         [](DarireriPanelFixture &f, const char *name) {
             const std::vector<std::string> names = shownNames(*f.controller);
             // With 21 to a page, page 1 of 30 results holds r21 to r29, which makes nine tiles.
             ASSERT_EQ(names.size(), 9u) << name;
             EXPECT_EQ(names.front(), "r21") << name;
             EXPECT_TRUE(shownTiles(*f.controller).front()->selected()) << name;
         }},
        {"the keys view takes the result area's place", [](DarireriPanelFixture &f) { f.showApplications(5); },
         [](LauncherState &s) { s.setSearchView(false); },
         [](DarireriPanelFixture &f, const char *name) {
             // The container no longer exists in this view, while the search field is kept and
             // only hidden, hence the two kinds of check.
             EXPECT_FALSE(f.controller->views().resultContainer) << name;
             EXPECT_FALSE(f.controller->views().searchInput->isVisible()) << name;
             EXPECT_TRUE(f.controller->views().shortcutHint) << name;
         }},
        {"edit mode shows its own header",
         {},
         [](LauncherState &s) { s.setDraft(BindingEditor(s.configuration().bindings)); },
         [](DarireriPanelFixture &f, const char *name) {
             // Found by object name below the content; findChild returns null when there is no
             // such widget, so its existence is asserted before its visibility.
             const auto *done =
                 f.controller->views().content->findChild<QWidget *>(QStringLiteral("darireri-edit-done"));
             ASSERT_TRUE(done) << name;
             EXPECT_TRUE(done->isVisible()) << name;
         }},
        {"an empty result area says a scan runs", [](DarireriPanelFixture &f) { f.showApplications(0); },
         [](LauncherState &s) { s.beginScan(); },
         [](DarireriPanelFixture &f, const char *name) {
             const auto *title =
                 f.controller->views().resultContainer->findChild<QLabel *>(QStringLiteral("resultEmptyTitle"));
             ASSERT_TRUE(title) << name;
             EXPECT_EQ(title->text().toStdString(), DarireriResultArea::emptyTitle(true)) << name;
             // Keeps the comparison above meaningful: if both titles were the same text, it would
             // pass without the scan being shown.
             EXPECT_NE(DarireriResultArea::emptyTitle(true), DarireriResultArea::emptyTitle(false)) << name;
         }},
        {"a starred application is marked", [](DarireriPanelFixture &f) { f.showApplications(3); },
         [](LauncherState &s) {
             DarireriConfiguration changed = s.configuration();
             // Stars by id, not by position: the id of result 1 goes into the configuration, and
             // the tile showing that entry takes on the mark while tile 0 stays plain.
             changed.starredApplications = {s.results()[1].id()};
             s.setConfiguration(std::move(changed));
         },
         [](DarireriPanelFixture &f, const char *name) {
             const std::vector<ResultTile *> tiles = shownTiles(*f.controller);
             ASSERT_EQ(tiles.size(), 3u) << name;
             EXPECT_FALSE(tiles[0]->starred) << name;
             EXPECT_TRUE(tiles[1]->starred) << name;
         }},
        {"quick mode numbers the results of a query",
         [](DarireriPanelFixture &f) {
             f.showApplications(5, true);
             // All five names hold "r", so the query keeps every result and there is still a tile
             // 1 to look at.
             f.controller->state().setQuery("r");
         },
         [](LauncherState &s) { s.setTextMode(false); },
         [](DarireriPanelFixture &f, const char *name) {
             const std::vector<ResultTile *> tiles = shownTiles(*f.controller);
             ASSERT_EQ(tiles.size(), 5u) << name;
             EXPECT_TRUE(tiles[1]->badge.has_value()) << name;
         }},
        {"full screen fills the screen", [](DarireriPanelFixture &f) { f.showApplications(5); },
         [](LauncherState &s) { s.setExpanded(true); },
         [](DarireriPanelFixture &f, const char *name) {
             ASSERT_TRUE(f.panel->screen()) << name;
             // The available geometry leaves out space the desktop reserves, such as a taskbar, so
             // full screen means the usable part of the screen.
             EXPECT_EQ(f.panel->geometry(), f.panel->screen()->availableGeometry()) << name;
         }},
    };
    for (const Case &c : cases) {
        DarireriPanelFixture f;
        if (c.arrange)
            c.arrange(f);
        // No events are processed between the change and the check, so the panel has to be up to
        // date when the setter returns.
        c.change(f.controller->state());
        // A failed ASSERT leaves only the row's own lambda, so the remaining rows still run.
        c.check(f, c.name);
    }
}

TEST(LauncherViewBinding, AKeystrokeLaysTheResultsOutOnce)
{
    DarireriPanelFixture f;
    f.showApplications(30, true);
    // A moved selection, which each new query starts over as well.
    f.controller->state().setKeyboardSelectionVisible(true);
    f.controller->state().setSelection({0, 3});
    f.controller->views().searchInput->setFocus();
    // Emitted with the refreshed part as its first argument, which lets the test read the order of
    // the runs on the real panel.
    QSignalSpy refreshed(&f.controller->testing().viewBinding(), &LauncherViewBinding::refreshed);

    std::string typed;
    for (const char key : {'r', '1', '2'}) {
        // Cleared for each key, so the list below holds the runs of that keystroke alone.
        refreshed.clear();
        QTest::keyClick(f.controller->views().searchInput, key);
        typed += key;
        std::vector<unsigned> runs;
        for (const QList<QVariant> &run : refreshed)
            runs.push_back(run.at(0).toUInt());
        // Compares the whole sequence: a second layout, or a separate run for the selection
        // starting over, would add an entry and fail.
        EXPECT_EQ(runs, (std::vector<unsigned>{LauncherViewBinding::query, LauncherViewBinding::search,
                                               LauncherViewBinding::results}))
            << typed;
        // The tiles show the results of what was typed so far.
        const std::vector<SearchEntry> expected =
            SearchEngine::search(f.controller->state().searchIndex(), typed, true);
        // Guards the call of front() below, which is undefined on an empty list.
        ASSERT_FALSE(expected.empty()) << typed;
        EXPECT_EQ(f.controller->state().results(), expected) << typed;
        const std::vector<ResultTile *> tiles = shownTiles(*f.controller);
        // One page at most is laid out: 30 results would give 21 tiles, 11 would give 11.
        ASSERT_EQ(tiles.size(), std::min<std::size_t>(expected.size(), DarireriResultArea::kPageSize)) << typed;
        EXPECT_EQ(tiles.front()->entry(), expected.front()) << typed;
    }
    EXPECT_EQ(f.controller->state().query(), "r12");
    // Item 3 was selected before typing, so the default here shows that typing in the field starts
    // the selection over too.
    EXPECT_EQ(f.controller->state().selection(), SearchSelection());
}

} // namespace
} // namespace LauncherViewBindingTestCases
