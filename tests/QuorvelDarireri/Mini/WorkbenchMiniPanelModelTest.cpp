/*
 * Checks the panel's page layout, card dragging, draft editing and the ways an edited layout is
 * stored. An edit runs from beginEditing through changes to a draft, and ends with saveEditing,
 * which hands the draft to callbacks, or cancelEditing, which drops it. The earlier tests use a
 * fixture whose callbacks record what they receive; the last two connect the model to a
 * WorkbenchTopEntryController over a temporary folder. The page turn is triggered by a direct
 * call, so no test waits for the timer.
 */
#include "QuorvelDarireri/Mini/WorkbenchMiniPanelModel.h"

#include "QuorvelDarireri/Fixtures/FakePointerInput.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::WorkbenchMiniCardID;

/// A panel over the default preferences with two extra three-unit cards (a fifth column: a second page at 978).
struct MiniPanelFixture
{
    ZazovoruVoda::Uuid firstBalance = ZazovoruVoda::Uuid::random();
    ZazovoruVoda::Uuid secondBalance = ZazovoruVoda::Uuid::random();
    // Holds the drafts accepted by the save callback; while it is empty, nothing has been handed
    // over.
    std::vector<ZazovoruVoda::WorkbenchTopEntryPreferences> saved;
    bool refuse = false;
    int finished = 0;
    std::vector<WorkbenchMiniCardID> opened;
    // Declared last because its callbacks capture this and use the members above, which are then
    // built before it and destroyed after it. The captured pointer also means that a copied
    // fixture would still write to the first one.
    WorkbenchMiniPanelModel model{WorkbenchMiniPanelModel::Callbacks{
        [this](const auto &draft) {
            if (refuse)
                return false;
            saved.push_back(draft);
            return true;
        },
        [this] { ++finished; }, [this](const WorkbenchMiniCardID &card) { opened.push_back(card); }}};

    MiniPanelFixture()
    {
        auto cards = WorkbenchMiniCardID::builtIn();
        cards.push_back(WorkbenchMiniCardID::apiBalance(firstBalance));
        cards.push_back(WorkbenchMiniCardID::apiBalance(secondBalance));
        model.setAvailableCards(cards, {});
        model.setPanelWidth(978);
    }
};

// A board of n columns is 230n − 10 wide: 220 for each card and 10 between two. The panel needs 68
// more, so four columns take 910 and a panel of 978. At 287 the rest would be 219, and the floor
// of 220 applies.
TEST(WorkbenchMiniPanelModelTest, ColumnsPerPageFollowThePanelWidth)
{
    struct Row
    {
        double width;
        int columns;
        double board;
    };
    for (const Row &row : {Row{287, 1, 220}, Row{288, 1, 220}, Row{518, 2, 450}, Row{748, 3, 680}, Row{978, 4, 910}}) {
        SCOPED_TRACE(row.width);
        const auto layout = WorkbenchMiniPageLayout::of(row.width, 4, 0, false);
        EXPECT_EQ(layout.columnsPerPage, row.columns);
        EXPECT_EQ(layout.boardWidth, row.board);
    }
    // The content floors at 220: below 288 there is one column of a full card.
    EXPECT_EQ(WorkbenchMiniPageLayout::of(100, 4, 0, false).contentWidth, 220);
    // A page's last columns stay as drop targets while editing; otherwise the board is as wide as its columns.
    EXPECT_EQ(WorkbenchMiniPageLayout::of(978, 5, 1, false).boardWidth, 220);
    // Five columns on pages of four leave one for page 1. It is 220 wide outside edit mode, but
    // here the page keeps the width of all four.
    EXPECT_EQ(WorkbenchMiniPageLayout::of(978, 5, 1, true).boardWidth, 910);
    EXPECT_EQ(WorkbenchMiniPageLayout::of(978, 0, 0, false).boardWidth, 220) << "cards without placement";

    MiniPanelFixture panel;
    EXPECT_EQ(panel.model.columnCount(), 5);
    EXPECT_EQ(panel.model.layout().pageCount, 2);
    panel.model.setPage(7);
    // With two pages the request for 7 is held at the last index, 1.
    EXPECT_EQ(panel.model.page(), 1);
}

TEST(WorkbenchMiniPanelModelTest, ADragPicksUpACardButNeverFromItsHideZoneAndLandsOnlyNearTheBoard)
{
    struct Row
    {
        const char *name;
        QPointF drop;
        bool kept;
    };
    // The board reaches from 0 to 910 across and from 0 to 236 down. A drop counts up to 24 points
    // to the left, right or below and up to 44 above, the limit itself included.
    for (const Row &row :
         {Row{"24 left", {-24, 100}, true}, Row{"24 right", {934, 100}, true}, Row{"44 above", {300, -44}, true},
          Row{"24 below", {300, 260}, true}, Row{"25 left", {-25, 100}, false}, Row{"45 above", {300, -45}, false},
          Row{"25 below", {300, 261}, false}}) {
        SCOPED_TRACE(row.name);
        MiniPanelFixture panel;
        panel.model.beginEditing();
        // A copy, since the draft's own order changes during the drag.
        const auto before = panel.model.draft()->cardOrder;
        // The network card lies at (0, 0); its hide control's zone is the 26-point square at (198, −4).
        panel.model.dragChanged({205, 5}, {260, 20});
        // The first point is where the press began, the second where the pointer is now. (205, 5)
        // falls in the zone, which spans 198 to 224 across and −4 to 22 down.
        EXPECT_FALSE(panel.model.dragged()) << "no drag from the hide zone";
        // Over the upper half of "capacity" (column 1, row 0): the card moves before it.
        panel.model.dragChanged({40, 40}, {250, 20});
        ASSERT_EQ(panel.model.dragged(), WorkbenchMiniCardID::network);
        // The grab is the press point measured from the card's corner; this card lies at the
        // origin, so the two are equal.
        EXPECT_EQ(panel.model.dragGrab(), QSizeF(40, 40));
        EXPECT_NE(panel.model.draft()->cardOrder, before) << "the draft reorders while the pointer moves";
        panel.model.dragEnded(row.drop);
        EXPECT_FALSE(panel.model.dragged());
        // A drop too far from the board puts back the order from before the drag.
        EXPECT_EQ(panel.model.draft()->cardOrder != before, row.kept);
        EXPECT_TRUE(panel.model.isEditing()) << "either way edit mode goes on";
        EXPECT_TRUE(panel.saved.empty());
    }
}

TEST(WorkbenchMiniPanelModelTest, APageTurnsAfterTheWaitOnlyWhileACardIsStillDragged)
{
    MiniPanelFixture panel;
    panel.model.beginEditing();
    panel.model.dragChanged({40, 40}, {920, 40});
    // The pointer at 920 is past the board's right edge at 910, and there is a second page to turn
    // to.
    EXPECT_EQ(panel.model.dragPageDirection(), 1);
    EXPECT_TRUE(panel.model.pageTurnTimer().isActive());
    EXPECT_EQ(panel.model.pageTurnTimer().interval(), 550);
    // Stands for the timer running out, so the test does not wait 550 ms.
    panel.model.turnPageNow();
    EXPECT_EQ(panel.model.page(), 1);
    // The turn clears the direction; the next one is asked for by another dragChanged.
    EXPECT_EQ(panel.model.dragPageDirection(), 0);

    // Held at the left edge, then dropped before the wait ran out: no turn.
    panel.model.dragChanged({40, 40}, {2, 40});
    EXPECT_EQ(panel.model.dragPageDirection(), -1);
    panel.model.dragEnded({2, 40});
    EXPECT_FALSE(panel.model.pageTurnTimer().isActive());
    // Even if the turn is still called after the drop, it does nothing, because no card is held.
    panel.model.turnPageNow();
    EXPECT_EQ(panel.model.page(), 1);

    // A gesture that stops without its end abandons the drag.
    panel.model.setGestureActive(true);
    panel.model.dragChanged({40, 40}, {100, 100});
    ASSERT_TRUE(panel.model.dragged());
    // dragEnded is not called here; the end of the gesture alone lets the card go.
    panel.model.setGestureActive(false);
    EXPECT_FALSE(panel.model.dragged());
}

TEST(WorkbenchMiniPanelModelTest, MovesAndHidingChangeOnlyTheDraftUntilSaved)
{
    MiniPanelFixture panel;
    // A copy to compare with after the draft edits.
    const auto saved = panel.model.preferences();
    // Outside edit mode a click opens, a move changes nothing.
    panel.model.activate(WorkbenchMiniCardID::cpu);
    EXPECT_EQ(panel.opened, std::vector{WorkbenchMiniCardID::cpu});
    panel.model.moveCard(WorkbenchMiniCardID::cpu, true);
    EXPECT_FALSE(panel.model.draft());

    panel.model.beginEditing();
    panel.model.activate(WorkbenchMiniCardID::todo);
    EXPECT_EQ(panel.opened.size(), 1u) << "in edit mode a click only focuses";
    EXPECT_EQ(panel.model.focusedCard(), WorkbenchMiniCardID::todo);
    // The first card cannot go earlier; nothing changes, not even the focus.
    panel.model.moveCard(WorkbenchMiniCardID::network, false);
    EXPECT_EQ(panel.model.focusedCard(), WorkbenchMiniCardID::todo);
    // The default order ends with the balances after the hidden "traffic"; "cpu" moves past both balances, one
    // place at a time, and the second move turns to the page that then holds it.
    panel.model.moveCard(WorkbenchMiniCardID::cpu, true);
    EXPECT_EQ(panel.model.focusedCard(), WorkbenchMiniCardID::cpu);
    // "cpu" starts as the seventh of nine displayed cards. The first move brings it to index 7,
    // still on page 0, and the second to index 8, which lies on page 1.
    EXPECT_EQ(panel.model.page(), 0);
    panel.model.moveCard(WorkbenchMiniCardID::cpu, true);
    EXPECT_EQ(panel.model.page(), 1);
    const auto displayed = panel.model.displayedCards();
    EXPECT_EQ(displayed[6], WorkbenchMiniCardID::apiBalance(panel.firstBalance));
    EXPECT_EQ(displayed[7], WorkbenchMiniCardID::apiBalance(panel.secondBalance));
    EXPECT_EQ(displayed[8], WorkbenchMiniCardID::cpu);
    // The last card cannot go later.
    panel.model.moveCard(WorkbenchMiniCardID::cpu, true);
    EXPECT_EQ(panel.model.displayedCards(), displayed);
    panel.model.setDraftCard(WorkbenchMiniCardID::codex, false);
    EXPECT_EQ(panel.model.preferences(), saved);
    EXPECT_TRUE(panel.saved.empty());

    panel.model.cancelEditing();
    EXPECT_EQ(panel.finished, 1);
    EXPECT_EQ(panel.model.page(), 0);
    EXPECT_FALSE(panel.model.draft());
    // "codex" was hidden in the dropped draft, so nine cards show that the change went with it.
    EXPECT_EQ(panel.model.displayedCards().size(), 9u);

    // "恢复默认" only fills the draft; the save hands it over whole and marks the default layout.
    panel.model.beginEditing();
    panel.model.setDraftCard(WorkbenchMiniCardID::traffic, true);
    panel.model.restoreDraftDefaults();
    EXPECT_TRUE(panel.model.draft()->usesDefaultLayout);
    // std::nullopt leaves a switch as it is, so the date is not touched here.
    panel.model.setDraftHeader(std::nullopt, false, true);
    panel.model.saveEditing();
    ASSERT_EQ(panel.saved.size(), 1u);
    // The header edits made after restoring the defaults do not clear the mark.
    EXPECT_TRUE(panel.saved[0].usesDefaultLayout);
    EXPECT_FALSE(panel.saved[0].showWeather);
    EXPECT_TRUE(panel.saved[0].showSeconds);
    // One call from the cancel and one from this save.
    EXPECT_EQ(panel.finished, 2);
    EXPECT_FALSE(panel.model.isEditing());
}

TEST(WorkbenchMiniPanelModelTest, ARefusedSaveKeepsTheDraftAndTheFileAndOpensThePane)
{
    ZazovoruVodaTests::TemporaryFolder data;
    FakePointerInput pointer;
    WorkbenchTopEntryEnvironment environment;
    environment.configurationFolder = data.path();
    environment.pointer = &pointer;
    environment.heldBack = [] { return false; };
    WorkbenchTopEntryController controller(std::move(environment));
    // Makes the controller write its file, so that there is a stored state to lose.
    controller.setShowSeconds(true);
    const std::filesystem::path file = data.path() / "Workbench" / "top-entry.json";
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto stored = controller.preferences();

    int finished = 0;
    // The result of saveMiniLayout goes back to the model, which leaves edit mode on true and
    // stays in it on false.
    WorkbenchMiniPanelModel model(WorkbenchMiniPanelModel::Callbacks{
        [&](const auto &draft) { return controller.saveMiniLayout(draft); }, [&] { ++finished; }, {}});
    model.setPreferences(controller.preferences());
    model.beginEditing();
    model.setDraftCard(WorkbenchMiniCardID::cpu, false);
    // Copied, because a save that succeeds drops the draft.
    const auto draft = *model.draft();

    // The folder becomes a file: the store can write nothing.
    std::filesystem::rename(data.path() / "Workbench", data.path() / "Workbench.moved");
    {
        // The temporary stream is destroyed at the end of this statement, so the file is written
        // and closed before the save is tried.
        std::ofstream(data.path() / "Workbench") << "not a folder";
    }
    model.saveEditing();
    EXPECT_TRUE(model.isEditing());
    EXPECT_TRUE(model.isConfiguring()) << "the pane opens on the save error";
    EXPECT_EQ(*model.draft(), draft);
    EXPECT_TRUE(controller.error().has_value());
    // The refusal leaves the controller's preferences as they were, not just the file.
    EXPECT_EQ(controller.preferences(), stored);
    EXPECT_EQ(finished, 0);

    // Once the cause is gone the second attempt stores the draft and leaves edit mode.
    std::filesystem::remove(data.path() / "Workbench");
    // The blocking file has to go first, since a folder cannot be renamed onto a regular file.
    std::filesystem::rename(data.path() / "Workbench.moved", data.path() / "Workbench");
    model.saveEditing();
    EXPECT_FALSE(model.isEditing());
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(controller.error().has_value());
    const auto shown = controller.preferences().visibleCards;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), WorkbenchMiniCardID::cpu), 0);
}

// The route is chosen by which callbacks are set: with no whole-layout save, saveEditing replays
// the draft through the single setters. After it the controller must hold the same cards, order
// and header switches as the draft did.
TEST(WorkbenchMiniPanelModelTest, WithoutAWholeLayoutSaveTheDraftGoesThroughTheSingleSettings)
{
    using Model = WorkbenchMiniPanelModel;
    const struct
    {
        const char *name;
        // Runs on a model already in edit mode, so it changes the draft and not the controller.
        std::function<void(Model &)> edit;
    } rows[] = {
        {"a card hidden and the hidden one shown",
         [](Model &model) {
             model.setDraftCard(WorkbenchMiniCardID::cpu, false);
             model.setDraftCard(WorkbenchMiniCardID::traffic, true);
         }},
        {"the first card moved three places on, the last one to the front",
         [](Model &model) {
             // Copied before moving, because another card is in front after the first step.
             const WorkbenchMiniCardID first = model.displayedCards().front();
             for (int step = 0; step < 3; ++step)
                 model.moveCard(first, true);
             const WorkbenchMiniCardID last = model.displayedCards().back();
             // Each step moves the card one place and the loop ends when it is in front; if
             // moveCard made no progress, the test would not end.
             while (model.displayedCards().front() != last)
                 model.moveCard(last, false);
         }},
        {"weather off and seconds on", [](Model &model) { model.setDraftHeader(std::nullopt, false, true); }},
        {"date off", [](Model &model) { model.setDraftHeader(false, std::nullopt, std::nullopt); }},
        {"the defaults after other edits",
         [](Model &model) {
             model.setDraftCard(WorkbenchMiniCardID::network, false);
             model.moveCard(WorkbenchMiniCardID::traffic, false);
             model.setDraftHeader(false, false, false);
             model.restoreDraftDefaults();
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ZazovoruVodaTests::TemporaryFolder data;
        FakePointerInput pointer;
        WorkbenchTopEntryEnvironment environment;
        environment.configurationFolder = data.path();
        environment.pointer = &pointer;
        environment.heldBack = [] { return false; };
        WorkbenchTopEntryController controller(std::move(environment));
        // A stored layout that differs from the defaults, so that every setting has something to change.
        controller.moveCard(WorkbenchMiniCardID::traffic, WorkbenchMiniCardID::builtIn().front(), false);
        controller.setCard(QString::fromStdString(WorkbenchMiniCardID::traffic.rawValue), true);
        controller.setShowSeconds(true);

        int finished = 0;
        int calls = 0;
        // The whole-layout save stays empty, which sends the model to the four setters below. Each
        // counts its calls and passes the value on to the controller.
        Model::Callbacks callbacks;
        callbacks.finishConfiguration = [&] { ++finished; };
        callbacks.setVisible = [&](const WorkbenchMiniCardID &card, bool visible) {
            ++calls;
            controller.setCard(QString::fromStdString(card.rawValue), visible);
        };
        // The last argument picks the side: true places the card after relativeTo, false before
        // it.
        callbacks.reorder = [&](const WorkbenchMiniCardID &card, const WorkbenchMiniCardID &relativeTo, bool after) {
            ++calls;
            controller.moveCard(card, relativeTo, after);
        };
        callbacks.setHeaderVisible = [&](bool showDate, bool showWeather) {
            ++calls;
            controller.setHeader(showDate, showWeather);
        };
        callbacks.setSeconds = [&](bool showSeconds) {
            ++calls;
            controller.setShowSeconds(showSeconds);
        };
        Model model(std::move(callbacks));
        // The model gets the controller's own card lists, so the calls it makes on saving name
        // cards the controller knows.
        model.setAvailableCards(controller.availableCards(), controller.availableProviderCards());
        model.setPanelWidth(978);
        model.setPreferences(controller.preferences());
        model.beginEditing();
        row.edit(model);
        // The draft and the displayed cards are copied now, because saveEditing drops the draft.
        const auto draft = *model.draft();
        const auto shown = model.displayedCards();
        const auto before = controller.preferences();
        // Stops a row whose edit equals what is stored, since it would pass even if nothing were
        // saved.
        ASSERT_TRUE(controller.displayedCardIDs() != shown || before.cardOrder != draft.cardOrder ||
                    before.showDate != draft.showDate || before.showWeather != draft.showWeather ||
                    before.showSeconds != draft.showSeconds)
            << "the edit changes what is stored";

        model.saveEditing();
        EXPECT_FALSE(model.isEditing());
        EXPECT_FALSE(model.isConfiguring());
        EXPECT_FALSE(model.draft());
        // An order of n cards takes n − 1 pair calls, so three cards take two. The header and the
        // seconds add one each. Unchanged settings are sent as well, so the count does not depend
        // on which of them the row edited.
        EXPECT_EQ(finished, 1);
        // Every card's visibility, the order pair by pair, then the header and the seconds.
        EXPECT_EQ(calls, static_cast<int>(controller.availableCards().size() + draft.cardOrder.size() - 1 + 2));
        const auto stored = controller.preferences();
        EXPECT_EQ(controller.displayedCardIDs(), shown);
        EXPECT_EQ(stored.cardOrder, draft.cardOrder);
        EXPECT_EQ(stored.showDate, draft.showDate);
        EXPECT_EQ(stored.showWeather, draft.showWeather);
        EXPECT_EQ(stored.showSeconds, draft.showSeconds);
        EXPECT_FALSE(controller.error().has_value());
    }

    // With no way to store anything at all, the save still ends edit mode, once.
    int finished = 0;
    // The save and open callbacks are empty and no single setter is given, so the hidden "cpu"
    // goes nowhere. Edit mode must still end, or the panel could not be left by saving.
    Model bare(Model::Callbacks{{}, [&] { ++finished; }, {}});
    bare.beginEditing();
    bare.setDraftCard(WorkbenchMiniCardID::cpu, false);
    bare.saveEditing();
    EXPECT_FALSE(bare.isEditing());
    EXPECT_EQ(finished, 1);
}

} // namespace
} // namespace QuorvelDarireri
