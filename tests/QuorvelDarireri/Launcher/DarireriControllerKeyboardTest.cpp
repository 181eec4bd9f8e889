/*
 * Drives the launcher's keyboard, input method, swipe and focus handling through a panel fixture
 * and checks the controller state, recorded launches and panel visibility that follow. A press
 * returns true when the launcher consumed the key; false does not mean nothing happened, since in
 * text mode the key goes on to the search field, which can type, move the selection or launch.
 * Tests often set the query, results or selection directly, so a later expectation depends on the
 * state the earlier steps left. Cases that need a clean state build a second fixture.
 */
#include "QuorvelDarireri/Fakes/FakeWorkbenchWindowController.h"
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Launcher/DarireriPanelFixture.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchOwner.h"
#include "QuorvelDarireri/Launcher/HorizontalNavigationGesture.h"
#include "QuorvelDarireri/NativeViews/BackdropView.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/SearchTextView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <functional>
#include <string>
#include <vector>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using QuorvelDarireriTests::DarireriPanelFixture;
using QuorvelDarireriTests::panelFixtureResults;
using QuorvelDarireriTests::panelFixtureWebTarget;
using namespace QuorvelDarireriTests::XKeys;

namespace DarireriControllerKeyboardTestCases {

namespace {

// Expected location of the result at an index, so index 7 contains r7. The {q} placeholder stays
// in it because recorded launches hold the target's own location, without the typed query filled
// in.
std::string resultLocation(int index)
{
    return "https://example.com/r" + std::to_string(index) + "/{q}";
}

} // namespace

// Three states in which the launcher must decline a bound letter as well as Escape, so that the
// key stays with whatever has the user's attention.
TEST(DarireriControllerKeyboard, KeysAreLeftAloneWhileThePanelCannotTakeThem)
{
    struct Row
    {
        const char *name;
        std::function<void(DarireriPanelFixture &)> arrange;
    };
    const Row rows[] = {
        {"hidden panel", [](DarireriPanelFixture &f) { f.panel->hide(); }},
        {"picker open", [](DarireriPanelFixture &f) { f.controller->state().setPickerActive(true); }},
        {"context menu tracking", [](DarireriPanelFixture &f) { f.editing->menuTracking = true; }},
    };
    for (const Row &row : rows) {
        DarireriPanelFixture f;
        // Q needs a binding here: without one the launch list would stay empty even if the key
        // were wrongly handled.
        f.bind("Q");
        row.arrange(f);
        EXPECT_FALSE(f.press(Qt::Key_Q, xQ, "q")) << row.name;
        EXPECT_FALSE(f.press(Qt::Key_Escape, xEscape)) << row.name;
        EXPECT_TRUE(f.launches().empty()) << row.name;
    }
}

// While the field has uncommitted input method text, launcher keys must pass through untouched.
// The test opens a composition, tries keys, commits, and then shows that the same Return key opens
// a result again.
TEST(DarireriControllerKeyboard, AKeyOfAnOpenCompositionBelongsToTheInputMethod)
{
    DarireriPanelFixture f;
    f.showApplications(5, true);
    // The committed text finds a result, which the user's own Return then opens.
    f.controller->state().testing().setSearchIndex(
        {SearchEntry(panelFixtureWebTarget("ni好"), std::nullopt, std::nullopt, std::vector<std::string>{})});
    // The state and the field both start with "ni", so committing 好 at the end of the field gives
    // "ni好", the name of the single entry in the index.
    f.controller->state().testing().setQuery("ni");
    f.controller->views().searchInput->setText("ni");
    f.controller->views().searchInput->setFocus();
    f.panel->activateWindow();
    QApplication::setActiveWindow(f.panel);

    // A preedit string without a commit string opens the composition: "hao" is pending and is not
    // yet part of the field's text.
    QInputMethodEvent composing(QStringLiteral("hao"), {});
    QApplication::sendEvent(f.controller->views().searchInput, &composing);
    ASSERT_TRUE(f.controller->keyboardActions().isComposingText());
    // Outside a composition these keys have launcher meanings: Return opens, Escape clears or
    // hides, Down moves the selection, Tab switches views and a digit can open a numbered result.
    // Here they must be declined and change nothing.
    for (const auto &[key, scan] : std::vector<std::pair<int, quint32>>{{Qt::Key_Return, xReturn},
                                                                        {Qt::Key_Escape, xEscape},
                                                                        {Qt::Key_Down, 116},
                                                                        {Qt::Key_Tab, xTab},
                                                                        {Qt::Key_2, x2}})
        EXPECT_FALSE(f.press(key, scan)) << key;
    EXPECT_TRUE(f.launches().empty());
    EXPECT_TRUE(f.controller->state().searchView());
    EXPECT_TRUE(f.panel->isVisible());

    // An event with an empty preedit and a commit string ends the composition and inserts its text
    // in one step.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("好"));
    QApplication::sendEvent(f.controller->views().searchInput, &commit);
    EXPECT_FALSE(f.controller->keyboardActions().isComposingText());
    // Qt lets the committing key through in the same pass; the next pass's Return is the user's own.
    QApplication::processEvents();
    // The press is false and yet launches: in text mode Return passes the key handler and reaches
    // the launcher through the field.
    EXPECT_FALSE(f.press(Qt::Key_Return, xReturn));
    EXPECT_EQ(f.launches().size(), 1u);
}

// The same activation of another process is reported twice, during the composition and after it.
// The panel must survive the first and hide on the second, which shows that the composition was
// what kept it.
TEST(DarireriControllerKeyboard, AnOpenCompositionKeepsThePanelAndItsInputMode)
{
    DarireriPanelFixture f;
    f.showApplications(5, false);
    f.controller->views().searchInput->setFocus();
    QInputMethodEvent composing(QStringLiteral("hao"), {});
    QApplication::sendEvent(f.controller->views().searchInput, &composing);
    ASSERT_TRUE(f.controller->keyboardActions().isComposingText());
    // With no active window and a null focus transition time, these two possible reasons to stay
    // visible are gone and the open composition has to hold the panel.
    QApplication::setActiveWindow(nullptr);
    f.controller->testing().setFocusTransitionUntil(QDateTime());

    // The input method's candidate window (another client) becoming active hides nothing.
    f.controller->startupActions().handleApplicationActivation(QCoreApplication::applicationPid() + 1);
    EXPECT_TRUE(f.panel->isVisible());
    // A new default input mode waits for the composition to end.
    DarireriConfiguration changed = f.controller->configuration();
    changed.settings.defaultSearchInputMode = SearchInputMode::text;
    // The commit itself must succeed during a composition; just the switch of the live input mode
    // is put off. The fixture started outside text mode, so a false textMode below means that the
    // new default has not been applied.
    ASSERT_TRUE(f.controller->commitConfiguration(changed, false));
    EXPECT_FALSE(f.controller->state().textMode());

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("好"));
    QApplication::sendEvent(f.controller->views().searchInput, &commit);
    ASSERT_FALSE(f.controller->keyboardActions().isComposingText());
    // The process id after our own stands for a foreign program. The call is the same as before
    // the commit, but nothing holds the panel now.
    f.controller->startupActions().handleApplicationActivation(QCoreApplication::applicationPid() + 1);
    EXPECT_FALSE(f.panel->isVisible()) << "another application's window took the focus";
}

// A card has priority even over keys it does not want: what it declines is not offered to the
// launcher's own shortcuts or bindings.
TEST(DarireriControllerKeyboard, AnOpenCardTakesEveryKeyFirst)
{
    DarireriPanelFixture f;
    f.bind("Q");
    f.editing->open = true;
    // The card declines the keys, so the presses return false. Ctrl F would otherwise enter the
    // search view and Q would launch its binding; neither may happen behind the card.
    f.editing->consumesKeys = false;
    EXPECT_FALSE(f.press(Qt::Key_F, xF, "", Qt::ControlModifier));
    EXPECT_FALSE(f.press(Qt::Key_Comma, 59, "", Qt::ControlModifier));
    EXPECT_FALSE(f.press(Qt::Key_Q, xQ, "q"));
    EXPECT_FALSE(f.controller->state().searchView());
    EXPECT_TRUE(f.launches().empty());

    // Now the card consumes Escape, so the press is true and the panel stays, although Escape on
    // the plain keys view would hide it.
    f.editing->consumesKeys = true;
    EXPECT_TRUE(f.press(Qt::Key_Escape, xEscape));
    EXPECT_TRUE(f.panel->isVisible());
}

// Three fixtures are used because a binding draft changes what Ctrl F and Ctrl Z do, and opening
// the settings hides the panel.
TEST(DarireriControllerKeyboard, CtrlShortcutsOfTheLauncher)
{
    DarireriPanelFixture f;
    EXPECT_TRUE(f.press(Qt::Key_F, xF, "\x06", Qt::ControlModifier));
    EXPECT_TRUE(f.controller->state().searchView());
    EXPECT_TRUE(f.controller->state().textMode());
    // Ctrl+Q is the application menu's 退出 Quorvel, which answers in the launcher too; other Ctrl keys stay for the
    // menus.
    EXPECT_TRUE(f.press(Qt::Key_Q, xQ, "\x11", Qt::ControlModifier));
    EXPECT_FALSE(f.press(Qt::Key_W, xW, "\x17", Qt::ControlModifier));
    EXPECT_FALSE(f.press(Qt::Key_Q, xQ, "\x11", Qt::ControlModifier | Qt::ShiftModifier));
    // Alt and Super combinations are never the launcher's.
    EXPECT_FALSE(f.press(Qt::Key_Q, xQ, "q", Qt::AltModifier));
    EXPECT_FALSE(f.press(Qt::Key_Q, xQ, "q", Qt::MetaModifier));

    DarireriPanelFixture editingDraft;
    editingDraft.bind("Q");
    // The draft is an editor started from the configured bindings. Removing Q below is its one
    // step, so a single Ctrl Z must bring Q back.
    editingDraft.controller->state().setDraft(BindingEditor(editingDraft.controller->configuration().bindings));
    editingDraft.controller->state().changeDraft([](ZazovoruVoda::BindingEditor &draft) {
        draft.remove("Q");
        return true;
    });
    ASSERT_FALSE(editingDraft.controller->state().draft()->bindings.contains("Q"));
    // Consumed but without effect: the shortcut still belongs to the launcher in edit mode, so the
    // key does not travel on to the window.
    EXPECT_TRUE(editingDraft.press(Qt::Key_F, xF, "", Qt::ControlModifier));
    EXPECT_FALSE(editingDraft.controller->state().searchView()) << "Ctrl F is refused in binding edit mode";
    EXPECT_TRUE(editingDraft.press(Qt::Key_Z, xZ, "", Qt::ControlModifier));
    EXPECT_TRUE(editingDraft.controller->state().draft()->bindings.contains("Q"))
        << "Ctrl Z undoes the draft's last step";

    DarireriPanelFixture settings;
    auto workbench = std::make_unique<QuorvelDarireriTests::FakeWorkbenchWindowController>(
        std::make_shared<DarireriWorkbenchOwner>(*settings.controller));
    // The raw pointer is taken before the move, because ownership then passes to the controller's
    // siblings and the unique_ptr is left empty. It stays valid as long as the controller keeps
    // this workbench.
    auto *shownWorkbench = workbench.get();
    settings.controller->siblings().replaceWorkbench(std::move(workbench));
    EXPECT_TRUE(settings.press(Qt::Key_Comma, 59, "", Qt::ControlModifier));
    EXPECT_FALSE(settings.panel->isVisible()) << "the launcher settings open in the workbench";
    ASSERT_EQ(shownWorkbench->shows.size(), 1u);
    EXPECT_EQ(shownWorkbench->shows.front().first, ZazovoruVoda::WorkbenchRoute::settings);
    EXPECT_EQ(shownWorkbench->shows.front().second, ZazovoruVoda::WorkbenchSettingsTab::darireri);
}

// A context menu and an alert leave the panel's focus off the search field (on the content, or on nothing); the
// letters typed after them still reach the field through the key handler, and so must Ctrl A: "fire", Ctrl A,
// "wx" is "wx", never "firewx".
TEST(DarireriControllerKeyboard, CtrlASelectsTheQueryWhereverTheFocusWasLeft)
{
    struct Case
    {
        const char *name;
        bool textMode;
        std::function<void(DarireriPanelFixture &)> leaveFocus;
    };
    const Case cases[] = {
        {"focus kept in the field", false, [](DarireriPanelFixture &) {}},
        {"focus left on the content, as a menu and an alert leave it", false,
         [](DarireriPanelFixture &f) { f.controller->views().content->setFocus(Qt::OtherFocusReason); }},
        {"no focus widget left", false,
         [](DarireriPanelFixture &f) { f.controller->views().searchInput->clearFocus(); }},
        {"text mode, focus left on the content", true,
         [](DarireriPanelFixture &f) { f.controller->views().content->setFocus(Qt::OtherFocusReason); }},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DarireriPanelFixture f;
        f.showApplications(3, testCase.textMode);
        f.controller->presentationActions().rebuildContent();
        // Begins from the launcher's own focus placement, which the first case keeps and the
        // others then disturb.
        f.controller->restoreKeyFocus();
        f.controller->views().searchInput->setText(QStringLiteral("fire"));
        testCase.leaveFocus(f);

        // The result of the press is left unchecked: the field's selection and text are what
        // count, whichever side handled the key.
        f.press(Qt::Key_A, xA, "\x01", Qt::ControlModifier);
        EXPECT_EQ(f.controller->views().searchInput->selectedText(), QStringLiteral("fire"));
        // The first letter replaces the selected "fire" with "w", and the second must append to
        // it. Selecting the text again between the two presses would lose the "w".
        f.press(Qt::Key_W, xW, "w");
        f.press(Qt::Key_X, 53, "x");
        EXPECT_EQ(f.controller->views().searchInput->text(), QStringLiteral("wx"));
    }
}

// In the keys view a bound key launches, an unbound one opens its card, and while a draft exists
// the same bound key opens the binding editor instead.
TEST(DarireriControllerKeyboard, KeysViewLaunchesOpensCardsAndEditors)
{
    DarireriPanelFixture f;
    f.bind("Q");
    EXPECT_TRUE(f.press(Qt::Key_Q, xQ, "q"));
    EXPECT_EQ(f.launches(), std::vector<std::string>{"https://example.com/keyQ/{q}"});

    // A held key launches at most once.
    EXPECT_TRUE(f.press(Qt::Key_Q, xQ, "q", {}, true));
    EXPECT_EQ(f.launches().size(), 1u);

    // The physical position decides: a Cyrillic layout's key at the place of W is W.
    EXPECT_TRUE(f.press(0x0446, xW, QString(QChar(0x0446))));
    // W has no binding in this fixture, so the press asks for a card to fill it and launches
    // nothing.
    EXPECT_EQ(f.editing->calls.back(), "showKeyCard|W");

    // Keys outside the 38 are not the launcher's.
    EXPECT_FALSE(f.press(Qt::Key_F1, 67));

    // The card has to be closed before the next press, since an open card takes keys ahead of the
    // launcher.
    f.editing->open = false;
    f.controller->state().setDraft(BindingEditor(f.controller->configuration().bindings));
    EXPECT_TRUE(f.press(Qt::Key_Q, xQ, "q"));
    EXPECT_EQ(f.editing->calls.back(), "showBindingEditor|Q");
    EXPECT_EQ(f.launches().size(), 1u);
}

// In quick mode a digit has two meanings: with a query it opens the result of that number, without
// one it is text. Zero and shifted digits are typed in either case shown here.
TEST(DarireriControllerKeyboard, QuickModeDigitsOpenNumberedResultsOnceAQueryIsTyped)
{
    DarireriPanelFixture f;
    f.showApplications(30);
    f.controller->state().testing().setQuery("r");
    f.controller->views().searchInput->setText("r");

    // Digits count from one and shown results from zero, so key 2 opens the result at index 1.
    const std::string second = f.shown(1);
    EXPECT_TRUE(f.press(Qt::Key_2, x2, "2"));
    EXPECT_EQ(f.launches(), std::vector<std::string>{second});
    // A held digit opens nothing more.
    EXPECT_TRUE(f.press(Qt::Key_2, x2, "2", {}, true));
    EXPECT_EQ(f.launches().size(), 1u);
    // 0 is never a launch digit: it types.
    EXPECT_TRUE(f.press(Qt::Key_0, x0, "0"));
    EXPECT_EQ(f.controller->state().query(), "r0");
    // With Shift the key types its character.
    EXPECT_TRUE(f.press(Qt::Key_At, x2, "@", Qt::ShiftModifier));
    EXPECT_EQ(f.controller->state().query(), "r0@");
    EXPECT_EQ(f.launches().size(), 1u);

    // A digit beyond the shown results only beeps.
    f.controller->state().testing().setResults(panelFixtureResults(3));
    // The selection is reset along with the shorter result list, so it does not point at a page
    // that three results no longer fill. Key 9 then has no result: it is consumed and beeps, but
    // neither launches nor types.
    f.controller->state().setSelection({});
    EXPECT_TRUE(f.press(Qt::Key_9, x9, "9"));
    EXPECT_EQ(f.beeps, 1);
    EXPECT_EQ(f.launches().size(), 1u);

    // Without a query a digit is typed.
    DarireriPanelFixture empty;
    // A separate fixture is needed because the first one already has a query, which is what turns
    // digits into launch keys.
    empty.showApplications(30);
    EXPECT_TRUE(empty.press(Qt::Key_2, x2, "2"));
    EXPECT_EQ(empty.controller->state().query(), "2");
    EXPECT_TRUE(empty.launches().empty());
    EXPECT_TRUE(empty.press(Qt::Key_Backspace, xBackspace));
    EXPECT_EQ(empty.controller->state().query(), "");
    // Space types a space and never switches the view.
    EXPECT_TRUE(empty.press(Qt::Key_Space, 65, " "));
    EXPECT_EQ(empty.controller->state().query(), " ");
    EXPECT_TRUE(empty.controller->state().searchView());
}

// In text mode the field edits as usual and hands Down and Return on to the launcher as commands,
// while Tab is still taken directly by the key handler.
TEST(DarireriControllerKeyboard, TextModeLeavesEditingToTheFieldAndRoutesItsCommands)
{
    DarireriPanelFixture f;
    f.showApplications(30, true);
    f.controller->views().searchInput->setFocus();
    QApplication::setActiveWindow(f.panel);
    // The rest relies on the field having the focus, as keys the launcher declines are delivered
    // there.
    ASSERT_EQ(f.panel->focusWidget(), f.controller->views().searchInput);

    // False means the launcher left the key to the field, and the query follows the field's text.
    // The digit is typed as well, with no launch, unlike in quick mode.
    EXPECT_FALSE(f.press(Qt::Key_A, xA, "a"));
    EXPECT_FALSE(f.press(Qt::Key_2, x2, "2"));
    EXPECT_EQ(f.controller->state().query(), "a2");
    EXPECT_TRUE(f.launches().empty());
    EXPECT_FALSE(f.press(Qt::Key_Left, 113));
    // The cursor moves from the end of "a2", position 2, to 1, so Left edits the text and does not
    // move the grid selection.
    EXPECT_EQ(f.controller->views().searchInput->cursorPosition(), 1);

    // Down reaches the launcher through the field's command: the first press only shows the selection.
    f.controller->state().testing().setResults(panelFixtureResults(30));
    EXPECT_FALSE(f.press(Qt::Key_Down, 116));
    EXPECT_TRUE(f.controller->state().keyboardSelectionVisible());
    EXPECT_EQ(f.controller->state().selection().selected, 0);
    EXPECT_FALSE(f.press(Qt::Key_Down, 116));
    // A grid row has seven items, so the second Down goes from index 0 to index 7 and Return below
    // opens that result.
    EXPECT_EQ(f.controller->state().selection().selected, 7);
    EXPECT_FALSE(f.press(Qt::Key_Return, xReturn));
    EXPECT_EQ(f.launches(), std::vector<std::string>{resultLocation(7)});

    // Tab still switches views.
    EXPECT_TRUE(f.press(Qt::Key_Tab, xTab, "\t"));
    EXPECT_FALSE(f.controller->state().searchView());
}

// Escape undoes one layer per press: first the query and the visible selection, then the
// applications view, and last the panel itself.
TEST(DarireriControllerKeyboard, EscapeClearsThenLeavesTheApplicationsViewThenHides)
{
    DarireriPanelFixture f;
    f.showApplications(3);
    f.controller->state().testing().setQuery("ab");
    f.controller->views().searchInput->setText("ab");
    f.controller->state().setKeyboardSelectionVisible(true);

    EXPECT_TRUE(f.press(Qt::Key_Escape, xEscape));
    EXPECT_EQ(f.controller->state().query(), "");
    EXPECT_EQ(f.controller->views().searchInput->text(), "");
    EXPECT_FALSE(f.controller->state().keyboardSelectionVisible());
    EXPECT_TRUE(f.controller->state().searchView());

    EXPECT_TRUE(f.press(Qt::Key_Escape, xEscape));
    EXPECT_FALSE(f.controller->state().searchView());
    EXPECT_TRUE(f.panel->isVisible());

    f.activation.active = ActiveWindow{77, 4242};
    // Window 77 is remembered as the one in use before the launcher. Hiding by Escape must hand
    // the focus back to it, with exactly one activation.
    f.controller->testing().setPreviousApp(ActiveWindow{77, 4242});
    EXPECT_TRUE(f.press(Qt::Key_Escape, xEscape));
    EXPECT_FALSE(f.panel->isVisible());
    ASSERT_EQ(f.activation.callsOf(FakeWindowActivation::CallKind::activate).size(), 1u);
    EXPECT_EQ(f.activation.callsOf(FakeWindowActivation::CallKind::activate)[0].window, 77u);

    // With a draft Escape drops it, and stays in the panel.
    DarireriPanelFixture draft;
    draft.bind("Q");
    draft.controller->state().setDraft(BindingEditor(draft.controller->configuration().bindings));
    EXPECT_TRUE(draft.press(Qt::Key_Escape, xEscape));
    // The draft is a layer of its own, so dropping it uses up this press and the panel stays.
    EXPECT_FALSE(draft.controller->state().draft());
    EXPECT_TRUE(draft.panel->isVisible());
}

TEST(DarireriControllerKeyboard, TabSwitchesOnlyWhenBothViewsAreOnAndNothingIsOpen)
{
    struct Row
    {
        const char *name;
        std::function<void(DarireriConfiguration &)> settings;
        bool draft;
        bool switches;
    };
    const Row rows[] = {
        {"both views on", [](DarireriConfiguration &) {}, false, true},
        {"applications view off", [](DarireriConfiguration &c) { c.settings.applicationsEnabled = false; }, false,
         false},
        {"binding edit mode", [](DarireriConfiguration &) {}, true, false},
    };
    for (const Row &row : rows) {
        DarireriPanelFixture f;
        f.configure(row.settings);
        if (row.draft)
            f.controller->state().setDraft(BindingEditor(f.controller->configuration().bindings));
        const bool consumed = f.press(Qt::Key_Tab, xTab, "\t");
        // The fixture starts in the keys view, so being in the search view afterwards means that
        // Tab switched. With the applications view off, Tab is still consumed but leads nowhere.
        EXPECT_EQ(f.controller->state().searchView(), row.switches) << row.name;
        // In binding edit mode Tab is left to the window (it is no launcher key either).
        EXPECT_EQ(consumed, !row.draft) << row.name;
    }
    // Holding Tab switches once.
    DarireriPanelFixture held;
    // The second press is an auto-repeat. It must be consumed without acting, since a second
    // switch would lead back to the keys view.
    held.press(Qt::Key_Tab, xTab, "\t");
    EXPECT_TRUE(held.press(Qt::Key_Tab, xTab, "\t", {}, true));
    EXPECT_TRUE(held.controller->state().searchView());
}

// A selection is a page and an index within that page, and moving sideways past a row's end keeps
// the row when the next page has it.
TEST(DarireriControllerKeyboard, GridSelectionCrossesPagesRowByRow)
{
    DarireriPanelFixture f;
    f.showApplications(30);
    // The first arrow shows the selection on the page's first item without moving.
    EXPECT_TRUE(f.press(Qt::Key_Right, 114));
    EXPECT_TRUE(f.controller->state().keyboardSelectionVisible());
    EXPECT_EQ(f.controller->state().selection(), (SearchSelection{0, 0}));

    struct Row
    {
        const char *name;
        SearchSelection from;
        int key;
        SearchSelection to;
    };
    // A full page has three rows of seven, 21 items, so 30 results leave nine on page 1, at
    // indexes 0 to 8. From index 13, the end of row 1, right goes to 7 on page 1; from 20 it would
    // need index 14 there, which does not exist. Down from 5 on page 1 would be 12 and stops at 8;
    // up from 3 would be -4 and stops at 0.
    const Row rows[] = {
        {"right from the end of row 0 goes to row 0 of the next page", {0, 6}, Qt::Key_Right, {1, 0}},
        {"right from the end of row 1 goes to row 1 of the next page", {0, 13}, Qt::Key_Right, {1, 7}},
        {"right from the end of row 2 stays: the next page has no row 2", {0, 20}, Qt::Key_Right, {0, 20}},
        {"left from the start of a row goes back a page", {1, 0}, Qt::Key_Left, {0, 6}},
        {"left on the first page stays", {0, 7}, Qt::Key_Left, {0, 7}},
        {"down moves a row within the page", {0, 3}, Qt::Key_Down, {0, 10}},
        {"down stops at the page's last item", {1, 5}, Qt::Key_Down, {1, 8}},
        {"up stops at the first item", {0, 3}, Qt::Key_Up, {0, 0}},
    };
    for (const Row &row : rows) {
        f.controller->state().setSelection(row.from);
        // The selection must be visible beforehand, as an arrow pressed while it is hidden merely
        // reveals it and would not move.
        f.controller->state().setKeyboardSelectionVisible(true);
        f.press(row.key, 0);
        EXPECT_EQ(f.controller->state().selection(), row.to) << row.name;
    }

    // Page Down shows the next page and hides the selection; the next arrow reveals its first item.
    f.controller->state().setSelection({0, 4});
    EXPECT_TRUE(f.press(Qt::Key_PageDown, 117));
    EXPECT_EQ(f.controller->state().selection(), (SearchSelection{1, 0}));
    EXPECT_FALSE(f.controller->state().keyboardSelectionVisible());
    // The selection is hidden after the page turn, so this Down reveals index 0 of page 1 and does
    // not go on to index 7.
    f.press(Qt::Key_Down, 116);
    EXPECT_EQ(f.controller->state().selection(), (SearchSelection{1, 0}));
    EXPECT_TRUE(f.press(Qt::Key_PageDown, 117));
    EXPECT_EQ(f.controller->state().selection().page, 1) << "the last page is the last";
    EXPECT_TRUE(f.press(Qt::Key_Return, xReturn));
    // Item 0 of page 1 follows the 21 items of page 0, which makes it result 21 overall.
    EXPECT_EQ(f.launches(), std::vector<std::string>{resultLocation(21)});

    // Return with no results beeps.
    f.controller->state().testing().setResults({});
    EXPECT_TRUE(f.press(Qt::Key_Return, xReturn));
    EXPECT_EQ(f.beeps, 1);
}

// Covers two rules: one swipe gesture makes at most one step even when the view changes under it,
// and stepping back from the first page leads to the keys view.
TEST(DarireriControllerKeyboard, HorizontalSwipesTurnPagesAndCrossViews)
{
    using G = HorizontalNavigationGesture;
    DarireriPanelFixture f;
    // Keys view: a forward swipe enters the applications view.
    EXPECT_TRUE(f.controller->searchActions().handleContentScroll(G::phaseBegan, 0, true, -20, 0, 0));
    EXPECT_TRUE(f.controller->searchActions().handleContentScroll(G::phaseChanged, 0, true, -20, 0, 0.01));
    EXPECT_TRUE(f.controller->state().searchView());
    // The rest of the gesture, now over the applications view, makes no second step.
    f.controller->state().testing().setApplicationIndex(panelFixtureResults(30));
    f.controller->state().testing().setResults(f.controller->state().applicationIndex());
    f.controller->searchActions().navigateHorizontally(0);
    // This move of 60 is larger than the first two together, but the gesture has already made its
    // step. The event is still consumed, and the page stays at 0.
    EXPECT_TRUE(f.controller->views().horizontalNavigationGesture->handleScroll(
        G::phaseChanged, 0, true, -60, 0, 0.02,
        [&](int step) { f.controller->searchActions().navigateHorizontally(step); }));
    EXPECT_EQ(f.controller->state().selection().page, 0);

    f.controller->searchActions().navigateHorizontally(+1);
    EXPECT_EQ(f.controller->state().selection().page, 1);
    f.controller->searchActions().navigateHorizontally(-1);
    EXPECT_EQ(f.controller->state().selection().page, 0);
    // Back on page 0 shows the keys view.
    f.controller->searchActions().navigateHorizontally(-1);
    EXPECT_FALSE(f.controller->state().searchView());

    // The list layout scrolls vertically only; nothing steps and the keys view's wheel is not consumed.
    f.configure([](DarireriConfiguration &c) { c.settings.resultLayout = ResultLayout::list; });
    EXPECT_FALSE(f.controller->searchActions().canNavigateHorizontally());
    // Returning false leaves the wheel event to the caller, and the downward scroll must not enter
    // the applications view either.
    EXPECT_FALSE(f.controller->searchActions().handleContentScroll(0, 0, false, -3, 0, 5));
    EXPECT_FALSE(f.controller->state().searchView());
}

// Losing the focus hides the panel only if, on the next pass of the event loop, no window of the
// program is active and no launch, focus transition, picker or menu holds it.
TEST(DarireriControllerKeyboard, LosingTheFocusToAnotherProgramHidesThePanelUnlessSomethingHoldsIt)
{
    struct Row
    {
        const char *name;
        std::function<void(DarireriPanelFixture &)> arrange;
        bool hides;
    };
    const Row rows[] = {
        {"nothing holds it", [](DarireriPanelFixture &) {}, true},
        {"a launch is pending", [](DarireriPanelFixture &f) { f.controller->state().testing().setLaunchPending(true); },
         false},
        {"a launch moves the focus on purpose",
         [](DarireriPanelFixture &f) {
             f.controller->testing().setFocusTransitionUntil(QDateTime::currentDateTime().addSecs(5));
         },
         false},
        {"a picker is open", [](DarireriPanelFixture &f) { f.controller->state().setPickerActive(true); }, false},
        {"a menu is tracking", [](DarireriPanelFixture &f) { f.editing->menuTracking = true; }, false},
    };
    for (const Row &row : rows) {
        DarireriPanelFixture f;
        row.arrange(f);
        QApplication::setActiveWindow(nullptr);
        // Read before the notification because hiding raises the epoch by one. Comparing
        // afterwards shows that a hide happened once, and that a held panel left the epoch alone.
        const int epoch = f.controller->state().launchEpoch();
        // Calls the handler directly, so these rows do not depend on how the panel learns of the
        // focus change; the block further down covers that.
        f.controller->keyboardActions().panelDidResignKey();
        // The decision waits for the next turn of the event loop.
        EXPECT_TRUE(f.panel->isVisible()) << row.name;
        QApplication::processEvents();
        EXPECT_EQ(!f.panel->isVisible(), row.hides) << row.name;
        EXPECT_EQ(f.controller->state().launchEpoch(), epoch + (row.hides ? 1 : 0)) << row.name;
        // Hiding on focus loss gives the focus to nobody: it already went elsewhere.
        EXPECT_TRUE(f.activation.callsOf(FakeWindowActivation::CallKind::activate).empty()) << row.name;
    }

    // The panel hears of the focus leaving by itself once its content is built.
    {
        DarireriPanelFixture watched;
        watched.controller->rebuildContent();
        watched.panel->activateWindow();
        QApplication::setActiveWindow(watched.panel);
        QApplication::processEvents();
        ASSERT_TRUE(watched.panel->isVisible());
        // Another window takes the focus and goes away, leaving it with no window of the program.
        auto other = std::make_unique<QWidget>();
        // The second window lives on the heap so that it can be destroyed while it has the focus,
        // which leaves the program without a focused window.
        other->show();
        other->activateWindow();
        QApplication::processEvents();
        EXPECT_TRUE(watched.panel->isVisible()) << "a window of the program has the focus";
        other.reset();
        QApplication::processEvents();
        // Hiding is put off to a later turn of the loop, so a second pass lets it run after the
        // first has delivered the focus change.
        QApplication::processEvents();
        // Confirms the precondition of the next check: the panel hides because no window of the
        // program has the focus, not because a sibling window took it.
        EXPECT_EQ(QGuiApplication::focusWindow(), nullptr);
        EXPECT_FALSE(watched.panel->isVisible());
    }

    // The focus moved to another window of the program: the panel stays.
    DarireriPanelFixture f;
    QWidget other;
    other.show();
    // The other window is active before the handler runs, so the postponed decision finds the
    // focus still inside the program.
    QApplication::setActiveWindow(&other);
    f.controller->keyboardActions().panelDidResignKey();
    QApplication::processEvents();
    EXPECT_TRUE(f.panel->isVisible());
}

} // namespace DarireriControllerKeyboardTestCases
