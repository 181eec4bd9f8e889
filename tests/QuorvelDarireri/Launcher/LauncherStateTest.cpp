/*
 * Drives a LauncherState by itself, with no panel or controller around it, and checks the values
 * it holds after a call together with the Qt signals it emits on the way. Spies are attached after
 * any arranging calls, so a count covers just the change under test. The results come from one
 * generator whose entries depend only on their index: two lists of the same length are equal, and
 * a shorter one is the start of a longer one.
 */
#include "QuorvelDarireri/Launcher/LauncherState.h"

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <map>

namespace QuorvelDarireri {
namespace {

using namespace ZazovoruVoda;

std::vector<SearchEntry> entries(int count)
{
    std::vector<SearchEntry> made;
    for (int index = 0; index < count; ++index) {
        LaunchTarget target;
        target.kind = TargetKind::app;
        target.name = "App " + std::to_string(index);
        target.location = "/usr/share/applications/app-" + std::to_string(index) + ".desktop";
        made.emplace_back(target, std::nullopt, std::nullopt, std::vector<std::string>{});
    }
    return made;
}

TEST(LauncherStateTest, ANewQueryStartsTheSelectionOverWithItsLineBreaksAsSpaces)
{
    LauncherState state;
    state.setResults(entries(40), 21);
    // With 21 to a page, 40 entries leave 19 on page 1, so this selection and row 12 both lie
    // inside the results and only the new query can clear them.
    state.setSelection({1, 5});
    state.setVerticalSelectedIndex(12);
    state.setKeyboardSelectionVisible(true);
    QSignalSpy query(&state, &LauncherState::queryChanged);
    QSignalSpy selection(&state, &LauncherState::selectionChanged);

    state.setQuery("mail\nbox");

    EXPECT_EQ(state.query(), "mail box");
    EXPECT_EQ(state.selection(), SearchSelection());
    EXPECT_EQ(state.verticalSelectedIndex(), 0);
    EXPECT_FALSE(state.keyboardSelectionVisible());
    EXPECT_EQ(query.count(), 1);
    // The query resets the selection, the list row and the outline, yet the three together are
    // announced once.
    EXPECT_EQ(selection.count(), 1);
}

TEST(LauncherStateTest, NewResultsBringTheSelectionBackInsideThem)
{
    struct Case
    {
        const char *name;
        int results;
        // Written as page, then item within that page; the vertical index counts through the whole
        // list instead.
        SearchSelection before;
        int verticalBefore;
        SearchSelection expected;
        int expectedVertical;
    };
    // Pages hold 21. Ten results leave only page 0, so page 2 falls back to it; 25 leave four
    // items on page 1, so item 10 becomes 3; five leave rows 0 to 4, so row 30 becomes 4. An empty
    // list gives 0 throughout, not -1.
    const Case cases[] = {
        {"still inside", 40, {1, 3}, 30, {1, 3}, 30},
        {"page past the end", 10, {2, 0}, 5, {0, 0}, 5},
        {"item past the page's end", 25, {1, 10}, 24, {1, 3}, 24},
        {"list row past the end", 5, {0, 0}, 30, {0, 0}, 4},
        {"no results", 0, {1, 4}, 7, {0, 0}, 0},
    };
    for (const Case &row : cases) {
        LauncherState state;
        state.setResults(entries(60), 21);
        state.setSelection(row.before);
        state.setVerticalSelectedIndex(row.verticalBefore);
        QSignalSpy results(&state, &LauncherState::resultsChanged);
        state.setResults(entries(row.results), 21);
        EXPECT_EQ(state.results().size(), std::size_t(row.results)) << row.name;
        EXPECT_EQ(state.selection().page, row.expected.page) << row.name;
        EXPECT_EQ(state.selection().selected, row.expected.selected) << row.name;
        EXPECT_EQ(state.verticalSelectedIndex(), row.expectedVertical) << row.name;
        EXPECT_EQ(results.count(), 1) << row.name;
    }
}

TEST(LauncherStateTest, UnchangedValuesAnnounceNothing)
{
    LauncherState state;
    QSignalSpy view(&state, &LauncherState::viewChanged);
    QSignalSpy picker(&state, &LauncherState::pickerActiveChanged);
    QSignalSpy selection(&state, &LauncherState::selectionChanged);
    // Rests on a fresh state having these flags off and the default selection; any other start
    // would be counted as a change.
    state.setSearchView(false);
    state.setTextMode(false);
    state.setExpanded(false);
    state.setPickerActive(false);
    state.setSelection({});
    state.setKeyboardSelectionVisible(false);
    EXPECT_EQ(view.count() + picker.count() + selection.count(), 0);

    // Shows that the spies do hear a real change, without which the zero above would prove little.
    state.setSearchView(true);
    state.setPickerActive(true);
    EXPECT_EQ(view.count(), 1);
    EXPECT_EQ(picker.count(), 1);
}

TEST(LauncherStateTest, AChangeIsAnnouncedOnlyWhenItsValueChanged)
{
    using Signal = void (LauncherState::*)();
    struct Case
    {
        const char *name;
        Signal signal;
        // Runs twice on one state, so it has to set a fixed value; a toggle or an append would
        // count as a second change.
        std::function<void(LauncherState &)> change;
        // Last and defaulted, so rows that start from a fresh state can leave it out. It is tested
        // before the call because an empty std::function throws when called.
        std::function<void(LauncherState &)> arrange = {};
    };
    std::map<std::string, KeyBinding> bindings;
    bindings["Q"] = KeyBinding(entries(1).front().target(), "");
    const Case cases[] = {
        {"the configuration", &LauncherState::configurationChanged,
         [](LauncherState &s) {
             DarireriConfiguration changed = s.configuration();
             // Replaces the list instead of adding to it, so the second run yields an equal
             // configuration.
             changed.starredApplications = {"app-1"};
             s.setConfiguration(std::move(changed));
         }},
        {"the applications", &LauncherState::applicationsChanged,
         [](LauncherState &s) { s.storeApplications({entries(2).front().target()}); }},
        {"the indexes", &LauncherState::applicationsChanged,
         [](LauncherState &s) { s.setIndexes(entries(3), entries(3)); }},
        {"the query, its line breaks as spaces", &LauncherState::queryChanged,
         [](LauncherState &s) { s.setQuery(s.query().empty() ? "mail\nbox" : "mail box"); }},
        {"the results", &LauncherState::resultsChanged, [](LauncherState &s) { s.setResults(entries(4), 21); }},
        {"the selection started over", &LauncherState::selectionChanged, [](LauncherState &s) { s.resetSelection(); },
         [](LauncherState &s) {
             s.setResults(entries(5), 21);
             s.setSelection({0, 2});
             s.setKeyboardSelectionVisible(true);
         }},
        {"the draft", &LauncherState::editModeChanged,
         [bindings](LauncherState &s) { s.setDraft(BindingEditor(bindings)); }},
        {"the scan", &LauncherState::scanningChanged, [](LauncherState &s) { s.beginScan(); }},
        {"a launch", &LauncherState::launchChanged, [](LauncherState &s) { s.beginLaunch(); }},
        {"a problem", &LauncherState::problemsChanged,
         [](LauncherState &s) { s.setHotKeyProblem(std::string("快捷键已被占用")); }},
        {"a save error", &LauncherState::problemsChanged,
         [](LauncherState &s) { s.setLastSaveError(std::string("保存失败")); }},
    };
    for (const Case &c : cases) {
        LauncherState state;
        if (c.arrange)
            c.arrange(state);
        QSignalSpy announced(&state, c.signal);
        c.change(state);
        EXPECT_EQ(announced.count(), 1) << c.name;
        // The query row sends other text this time: "mail\nbox" was stored as "mail box", and
        // sending "mail box" must count as the same value. For the scan and the launch, a second
        // begin stays silent while the first is under way.
        c.change(state);
        EXPECT_EQ(announced.count(), 1) << c.name << ": the same value again";
    }
}

TEST(LauncherStateTest, TheSameResultsAnnounceOnlyASelectionTheyMoved)
{
    LauncherState state;
    state.setResults(entries(5), 21);
    // Item 9 is past the five results. It is stored as given, and the next setResults pulls it
    // back to the last item, 4, even though the results themselves are equal.
    state.setSelection({0, 9});
    QSignalSpy results(&state, &LauncherState::resultsChanged);
    QSignalSpy selection(&state, &LauncherState::selectionChanged);
    state.setResults(entries(5), 21);
    EXPECT_EQ(results.count(), 0);
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(state.selection().selected, 4);
    state.setResults(entries(5), 21);
    EXPECT_EQ(selection.count(), 1);
}

TEST(LauncherStateTest, TheDraftChangesOnlyInEditMode)
{
    LauncherState state;
    QSignalSpy editMode(&state, &LauncherState::editModeChanged);
    bool ran = false;
    // The assignment is also the callback's return value, so a false result can only mean that the
    // callback was not run.
    EXPECT_FALSE(state.changeDraft([&](BindingEditor &) { return ran = true; }));
    EXPECT_FALSE(ran) << "no draft outside edit mode";
    EXPECT_EQ(editMode.count(), 0);

    std::map<std::string, KeyBinding> bindings;
    LaunchTarget web;
    web.kind = TargetKind::web;
    web.name = "Example";
    web.location = "https://example.com";
    bindings["Q"] = KeyBinding(web, "");
    state.setDraft(BindingEditor(bindings));
    EXPECT_TRUE(state.isEditingBindings());
    EXPECT_TRUE(state.changeDraft([](BindingEditor &draft) {
        draft.remove("Q");
        return true;
    }));
    EXPECT_FALSE(state.draft()->bindings.contains("Q"));
    state.setDraft(std::nullopt);
    EXPECT_FALSE(state.isEditingBindings());
    // Setting the draft, changing it and dropping it make three; the refused change at the start
    // adds none.
    EXPECT_EQ(editMode.count(), 3);
}

TEST(LauncherStateTest, AScanAskedForMeanwhileIsTakenOnce)
{
    LauncherState state;
    QSignalSpy scanning(&state, &LauncherState::scanningChanged);
    state.beginScan();
    // Only noted: the state starts no second scan itself, and the caller collects the request
    // after endScan, which clears it.
    state.requestAnotherScan();
    EXPECT_TRUE(state.scanning());
    state.endScan();
    EXPECT_FALSE(state.scanning());
    EXPECT_TRUE(state.lastScan().isValid()) << "the throttle counts from the end of a scan";
    EXPECT_TRUE(state.takeAnotherScanRequest());
    EXPECT_FALSE(state.takeAnotherScanRequest());
    EXPECT_EQ(scanning.count(), 2);
}

TEST(LauncherStateTest, ShowingOrHidingThePanelEndsAPendingLaunch)
{
    LauncherState state;
    // The returned epoch marks the launch. One begun in epoch 4 finds the state at 5 after the
    // advance, so a late result can be told from a current one.
    const int epoch = state.beginLaunch();
    EXPECT_TRUE(state.launchPending());
    state.advanceLaunchEpoch();
    EXPECT_FALSE(state.launchPending());
    EXPECT_EQ(state.launchEpoch(), epoch + 1) << "a launch of the earlier epoch no longer re-fronts the panel";
}

TEST(LauncherStateTest, ForgettingAnApplicationSaysWhetherItWasThere)
{
    LauncherState state;
    std::vector<LaunchTarget> applications;
    for (const SearchEntry &entry : entries(3))
        applications.push_back(entry.target());
    state.storeApplications(applications);
    QSignalSpy changed(&state, &LauncherState::applicationsChanged);
    EXPECT_TRUE(state.forgetApplication(applications[1].id()));
    EXPECT_FALSE(state.forgetApplication(applications[1].id()));
    EXPECT_EQ(state.applications().size(), 2u);
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
} // namespace QuorvelDarireri
