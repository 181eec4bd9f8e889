/*
 * Drives the launcher's application grid with synthetic key events and checks the selection, query
 * and view state that result. The entry point brings the shared config controller's panel to the
 * front, swaps in 63 navigation applications and passes the same controller through six check
 * steps. Those steps depend on their order, because each starts from the query, layout,
 * application list or composition state the previous one left. Selections are pairs of a page and
 * an index within that page, with 21 results to a page in seven columns and three rows.
 */
#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/ResultTile.h"
#include "QuorvelDarireri/NativeViews/SearchTextView.h"

namespace QuorvelDarireri {

namespace {

namespace Drivers = NativeCheckDrivers;

// Stored key codes and the characters the keys carry.
constexpr std::uint16_t kNavigationLeft = 123;
constexpr std::uint16_t kNavigationRight = 124;
constexpr std::uint16_t kNavigationDown = 125;
constexpr std::uint16_t kNavigationUp = 126;
constexpr std::uint16_t kNavigationTab = 48;
constexpr std::uint16_t kNavigationSpace = 49;
constexpr std::uint16_t kNavigationDigitTwo = 19;
constexpr std::uint16_t kNavigationX = 7;
constexpr std::uint16_t kNavigationBackspace = 51;
constexpr std::uint16_t kNavigationF = 3;
const QString kNavigationLeftCharacters(QChar(0xF702));
const QString kNavigationRightCharacters(QChar(0xF703));

bool navigationSelectionIs(const DarireriController &controller, int page, int selected)
{
    return controller.state().selection().page == page && controller.state().selection().selected == selected;
}

// Collects the tiles from the container on each call, so call it after a reload or key event
// rather than keeping an earlier list.
QList<ResultTile *> navigationTiles(const DarireriController &controller)
{
    return Drivers::views<ResultTile>(Drivers::shownSubviews(controller.views().resultContainer));
}

/// The field's text and the query together, as typing leaves them.
void navigationSetQuery(DarireriController &controller, const QString &text)
{
    // The state is written even when there is no search field. Callers that depend on the matching
    // results reload them afterwards.
    controller.state().testing().setQuery(text.toStdString());
    if (controller.views().searchInput)
        controller.views().searchInput->setText(text);
}

void navigationFirstArrowChecks(NativeChecksRun &run, DarireriController &controller)
{
    for (const std::uint16_t keyCode : {kNavigationLeft, kNavigationRight, kNavigationDown, kNavigationUp}) {
        // Each pass must start with the outline hidden. Without this reset, the outline shown by
        // the Left pass would still be there for the Right pass, and Right would move on to index
        // 1 instead of activating index 0.
        controller.resetSelection();
        controller.searchActions().reloadResults();
        Drivers::sendKeyDown(controller, keyCode, QString());
        const QList<ResultTile *> tiles = navigationTiles(controller);
        run.record(navigationSelectionIs(controller, 0, 0) && controller.state().keyboardSelectionVisible() &&
                       !tiles.isEmpty() && tiles.first()->selected() && tiles.first()->selectionVisible(),
                   QStringLiteral("first arrow %1 activates the first application without skipping it").arg(keyCode));
    }
}

void navigationOutlineChecks(NativeChecksRun &run, DarireriController &controller)
{
    if (SearchTextView *field = controller.views().searchInput) {
        field->setText(QStringLiteral("Navigation"));
        // The change callback is called by hand after the text is set, so the query change takes
        // the same path as an edit in the field.
        if (field->changed)
            field->changed(QStringLiteral("Navigation"));
    }
    run.record(!controller.state().keyboardSelectionVisible() && controller.state().selection().selected == 0,
               QStringLiteral("changing a query resets the keyboard selection outline"));

    // Switched on by hand because the previous check has just required it to be off; otherwise the
    // page change would have nothing to clear and the check would prove nothing.
    controller.state().setKeyboardSelectionVisible(true);
    controller.searchActions().goToPage(1);
    run.record(!controller.state().keyboardSelectionVisible() && navigationSelectionIs(controller, 1, 0),
               QStringLiteral("explicit page selection resets its keyboard outline"));

    // With the outline hidden, this Right only reveals the selection at index 0 of page 1. The
    // second Right below, with the outline visible, moves to index 1, so the page needs at least
    // two results for the current query.
    Drivers::sendKeyDown(controller, kNavigationRight, kNavigationRightCharacters);
    run.record(controller.state().keyboardSelectionVisible() && navigationSelectionIs(controller, 1, 0),
               QStringLiteral("first arrow after pagination activates that page's first application"));
    Drivers::sendKeyDown(controller, kNavigationRight, kNavigationRightCharacters);
    run.record(navigationSelectionIs(controller, 1, 1),
               QStringLiteral("subsequent arrows move from the activated application"));
}

// Pages across the grid's right edge and back for each of the three rows, then tries the same on a
// list whose second page is too short.
void navigationRowEdgeChecks(NativeChecksRun &run, DarireriController &controller)
{
    navigationSetQuery(controller, QString());
    for (int row = 1; row <= 3; ++row) {
        // First index of the row within its page: 0, 7 and 14. The row's last column is base + 6,
        // so row 2 starts its Right step from index 13.
        const int base = 7 * (row - 1);
        controller.state().setSelection({0, base + 6});
        controller.state().setKeyboardSelectionVisible(true);
        controller.searchActions().reloadResults();
        const bool rightHandled = Drivers::sendKeyDown(controller, kNavigationRight, kNavigationRightCharacters);
        const QList<ResultTile *> selected = Drivers::selectedTiles(navigationTiles(controller));
        // Position in the whole result list of the tile expected after paging. For row 2 it is 7 +
        // 21 = 28, which is index 7 on page 1. The size test below comes before the lookup, so a
        // short list fails the check instead of being read past its end.
        const std::size_t expected = std::size_t(base + 21);
        const bool sameRow =
            selected.size() == 1 && expected < controller.state().results().size() &&
            selected.first()->entry().target().id() == controller.state().results()[expected].target().id();
        // Comparing target ids as well as indexes shows that the highlighted tile was drawn for
        // the new page and is not a leftover from the old one.
        run.record(rightHandled && navigationSelectionIs(controller, 1, base) && sameRow,
                   QStringLiteral("Right at row %1 edge selects the same row on the next rendered page").arg(row));
        // Relies on the Right step having left the selection at the row's first column on page 1.
        // For row 2, Left must go from index 7 on page 1 to index 13 on page 0.
        const bool leftHandled = Drivers::sendKeyDown(controller, kNavigationLeft, kNavigationLeftCharacters);
        run.record(leftHandled && navigationSelectionIs(controller, 0, base + 6),
                   QStringLiteral("Left at row %1 start returns to the previous page same-row end").arg(row));
    }

    // With 22 applications, page 1 holds a single tile in row 1. Index 20 is the end of row 3 on
    // page 0, so Right finds no matching row and must leave the selection alone.
    controller.state().testing().truncateApplications(
        std::min<std::size_t>(22, controller.state().applications().size()));
    // The index has to be rebuilt after the application list changes and before results are
    // reloaded, or the reload would still work from the longer list.
    controller.searchActions().rebuildIndex();
    controller.state().setSelection({0, 20});
    controller.state().setKeyboardSelectionVisible(true);
    controller.searchActions().reloadResults();
    Drivers::sendKeyDown(controller, kNavigationRight, kNavigationRightCharacters);
    run.record(navigationSelectionIs(controller, 0, 20),
               QStringLiteral("Right stays on the current icon when the next page has no corresponding row"));
}

// Checks that Right leaves the grid alone while text is being edited or composed, then restores
// the kept applications and tests Right in the vertical layout.
void navigationTextEditingChecks(NativeChecksRun &run, DarireriController &controller,
                                 const std::vector<ZazovoruVoda::LaunchTarget> &kept)
{
    // Index 6 is the end of the first row, where Right would turn the page if the grid took the
    // key. A selection that stays put therefore shows that the grid did not act on it.
    controller.state().setSelection({controller.state().selection().page, 6});
    controller.presentationActions().enterApplicationsView(true);
    bool handled = Drivers::sendKeyDown(controller, kNavigationRight, kNavigationRightCharacters);
    run.record(!handled && navigationSelectionIs(controller, 0, 6),
               QStringLiteral("text-editing arrows do not page the application grid"));

    // Leaves text editing again, so that the marked text set next is the only reason for the key
    // to go unhandled.
    controller.presentationActions().enterApplicationsView(false);
    if (controller.views().searchInput)
        Drivers::markText(*controller.views().searchInput);
    handled = Drivers::sendKeyDown(controller, kNavigationRight, kNavigationRightCharacters);
    run.record(!handled && navigationSelectionIs(controller, 0, 6),
               QStringLiteral("IME candidate navigation cannot trigger a horizontal page transition"));

    // The composition must end before the vertical check, since a Right key sent during
    // composition is not handled by the grid.
    if (controller.views().searchInput)
        controller.views().searchInput->unmarkText();
    navigationSetQuery(controller, QString());
    // Puts back the applications that were in place before this group. The remaining steps use
    // them, not the shortened navigation list.
    controller.state().testing().setApplications(kept);
    controller.searchActions().rebuildIndex();
    controller.updateSettings(Drivers::verticalResults());
    controller.presentationActions().enterApplicationsView(false);
    // In the paged grid index 6 is a row end that turns the page. In the vertical layout Right
    // simply continues to index 7, the first column of the next row.
    controller.state().setVerticalSelectedIndex(6);
    controller.state().setKeyboardSelectionVisible(true);
    controller.searchActions().refreshResultSelection();
    Drivers::sendKeyDown(controller, kNavigationRight, kNavigationRightCharacters);
    run.record(controller.state().verticalSelectedIndex() == 7,
               QStringLiteral("vertical results preserve continuous horizontal navigation"));
}

// Checks switching between the keys and applications views with Tab, then that an open composition
// keeps Tab and digits from acting. It returns to paged results first, because the vertical layout
// left by the previous step has no page to retain.
void navigationTabChecks(NativeChecksRun &run, DarireriController &controller)
{
    controller.updateSettings(Drivers::pagedResults());
    controller.resetSelection();
    Drivers::switchToActions(controller);
    bool handled = Drivers::sendKeyDown(controller, kNavigationTab, QStringLiteral("\t"));
    run.record(handled && controller.state().searchView(), QStringLiteral("Tab switches keys to applications"));

    navigationSetQuery(controller, QStringLiteral("Fixture"));
    // Page 1 exists only when "Fixture" matches more than 21 applications. Choosing a page other
    // than the default makes a lost page visible after the round trip.
    controller.state().setSelection({1, controller.state().selection().selected});
    controller.state().setKeyboardSelectionVisible(true);
    controller.searchActions().reloadResults();
    // The first Tab leaves the applications view and the second returns to it; query, page and
    // outline must survive both.
    Drivers::sendKeyDown(controller, kNavigationTab, QStringLiteral("\t"));
    Drivers::sendKeyDown(controller, kNavigationTab, QStringLiteral("\t"));
    run.record(controller.state().searchView() && controller.state().query() == "Fixture" &&
                   controller.state().selection().page == 1 && controller.state().keyboardSelectionVisible(),
               QStringLiteral("Tab round-trip retains query page and keyboard selection outline"));

    // The marked text stays in the field after this step, and the quick-typing checks clear it
    // before they send their own keys.
    if (controller.views().searchInput)
        Drivers::markText(*controller.views().searchInput);
    const bool tabHandled = Drivers::sendKeyDown(controller, kNavigationTab, QStringLiteral("\t"));
    // The digit is sent only if Tab went unhandled. A handled Tab already fails the check, and the
    // digit would then reach a different view.
    const bool digitHandled = !tabHandled && Drivers::sendKeyDown(controller, kNavigationDigitTwo, QStringLiteral("2"));
    run.record(!tabHandled && !digitHandled && controller.state().searchView(),
               QStringLiteral("IME composition owns Tab and numeric candidate keys"));
}

void navigationQuickTypingChecks(NativeChecksRun &run, DarireriController &controller)
{
    if (controller.views().searchInput)
        controller.views().searchInput->unmarkText();
    navigationSetQuery(controller, QStringLiteral("Fixture"));
    // Text mode off is the quick-search state: typed characters still edit the query, while digits
    // are kept for launching.
    controller.state().setTextMode(false);
    const bool spaceHandled = Drivers::sendKeyDown(controller, kNavigationSpace, QStringLiteral(" "));
    run.record(spaceHandled && controller.state().query() == "Fixture " && controller.state().searchView(),
               QStringLiteral("Space adds a query space without switching views"));

    // With the whole text selected, typing x must give "x"; appending would give "Fixture x".
    if (controller.views().searchInput)
        controller.views().searchInput->selectAll();
    Drivers::sendKeyDown(controller, kNavigationX, QStringLiteral("x"));
    run.record(controller.state().query() == "x", QStringLiteral("quick search typing replaces its selected text"));

    // Selects one character from position 0, which is the entire query "x", so deleting the range
    // must leave it empty.
    if (controller.views().searchInput)
        controller.views().searchInput->setSelection(0, 1);
    Drivers::sendKeyDown(controller, kNavigationBackspace, QStringLiteral("\b"));
    run.record(controller.state().query().empty(), QStringLiteral("quick search Backspace deletes the selected range"));

    navigationSetQuery(controller, QStringLiteral("Fixture"));
    controller.searchActions().reloadResults();
    if (controller.views().searchInput && controller.views().searchInput->clicked)
        controller.views().searchInput->clicked();
    run.record(!controller.state().textMode(), QStringLiteral("clicking search does not disable numeric launch"));

    Drivers::sendKeyDown(controller, kNavigationF, QStringLiteral("f"), Drivers::kCommandFlag);
    // The digit is sent only once text mode is on. If Command F had no effect, a 2 would still
    // count as a launch key and could start an application in the middle of the checks.
    const bool digitHandled =
        controller.state().textMode() && Drivers::sendKeyDown(controller, kNavigationDigitTwo, QStringLiteral("2"));
    run.record(controller.state().textMode() && !digitHandled,
               QStringLiteral("Command F reserves digits for text editing"));
}

} // namespace

// Needs the config controller from an earlier group and throws when there is none; it does not
// make one itself.
void NativeCheckGroups::gridNavigation(NativeChecksRun &run)
{
    if (!run.configController)
        throw NativeCheckError("the config controller of the quit-protection group is missing");
    DarireriController &controller = *run.configController;
    if (controller.views().panel) {
        controller.views().panel->show();
        controller.views().panel->raise();
        controller.views().panel->activateWindow();
    }
    controller.restoreKeyFocus();
    // Taken before the list is replaced, so that the text-editing step can restore it.
    const std::vector<ZazovoruVoda::LaunchTarget> kept = controller.state().applications();
    // 63 applications fill three pages of 21, so each row on page 0 has a matching row on page 1.
    controller.state().testing().setApplications(Drivers::navigationApplications(0, 63));
    controller.searchActions().rebuildIndex();
    navigationSetQuery(controller, QString());
    controller.presentationActions().enterApplicationsView(false);

    // Keep this order. The row-edge step shortens the list, the text-editing step restores it but
    // leaves the vertical layout, the Tab step returns to paged results but leaves marked text,
    // and the quick-typing step clears that text.
    navigationFirstArrowChecks(run, controller);
    navigationOutlineChecks(run, controller);
    navigationRowEdgeChecks(run, controller);
    navigationTextEditingChecks(run, controller, kept);
    navigationTabChecks(run, controller);
    navigationQuickTypingChecks(run, controller);
}

} // namespace QuorvelDarireri
