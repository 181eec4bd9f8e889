#pragma once

#include "QuorvelDarireri/Launcher/DarireriSearchIndexCache.h"
#include "QuorvelDarireri/Launcher/LauncherParts.h"
#include "QuorvelDarireri/Launcher/LauncherViewBinding.h"

#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"
#include "ZazovoruVoda/Launcher/SearchEntry.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

class ResultTile;

/// Search and selection in the applications view: the index built from the configuration, the draft's bindings
/// and the scanned applications; the query and its results; the result area's tiles bound to the shown results,
/// their badges and the pagination; the keyboard selection, its paging and the list's scrolling; a click on a
/// result, a drop that reorders the custom order, and starring or hiding an application; the horizontal steps
/// between pages and views. The query, the results, the selection and the indexes live in the launcher's state;
/// this keeps only what the search alone needs between calls. It draws the result area for the view binding, which
/// calls it when the state changed; its own operations change the state and leave the drawing to that. Reaches the
/// launcher only through its public operations and its state; made and owned by the controller, on the main thread.
class LauncherSearchActions final : public LauncherViewRefresh
{
public:
    /// Reads an application's own names for the search index.
    using KeywordReader = std::function<std::string(const std::string &applicationPath)>;

    explicit LauncherSearchActions(const LauncherParts &parts);

    /// Rebuilds the application index and the search index from the configuration, the draft's bindings and the
    /// scanned applications, reusing what the last build made where its inputs did not change.
    void rebuildIndex();
    /// The results of the query (the application index for an empty query, in its order), the selection clamped
    /// into them.
    void runSearch();
    /// Runs the search and lays the results out again, once, even where nothing in the state changed (for the
    /// panel's own size or an appearance that changed outside it).
    void reloadResults();
    /// Lays out the result tiles, the empty state and the pagination of the results there are; only in the
    /// applications view with a result area. An area built for the other layout, or a panel that changed size,
    /// is built anew instead.
    void layoutResults() override;

    // The view binding's refreshes.
    void showQuery() override;
    void searchAgain() override { runSearch(); }
    /// The bound tiles show the selection; a grid page other than the one laid out is laid out.
    void showSelection() override;
    void rebuildPanelContent() override;
    /// The visible panel shows the keys view or edit mode; a hidden one is built when it shows.
    bool showsBindings() const override;
    /// The pagination under the result area: a dot a page in the grid, the count of results in the list.
    void updatePagination();
    /// The search field's text changed: the query takes it (line breaks as spaces), the selection and the list's
    /// scroll start over, and the results follow.
    void searchTextChanged(const std::string &text);
    /// The badge of the i-th shown result tile: its digit while a quick-mode query is typed, "↵" on the selection.
    std::optional<std::string> resultBadge(int index) const;
    /// Hands every bound result tile its selected state, outline and badge; a scrolled list binds its rows anew.
    void refreshResultSelection();
    /// The result tiles bound now, in shown order: the grid's page; in the list the rows in view and a margin of
    /// rows above and below them, not every result.
    std::vector<QWidget *> resultTiles() const;
    /// A result tile was clicked: it becomes the selection and its target is launched.
    void activateResult(int shownIndex);
    /// A result tile was dragged onto another: the custom order changes, only while no query is typed.
    void dropResult(const std::string &fromIdentityKey, const std::string &toIdentityKey);
    /// Moves `fromIdentityKey` to the place of `toIdentityKey` in the custom order and commits it; nothing while
    /// quitting, outside the custom order, while a query is typed or when the move changes nothing.
    void reorderApplication(const std::string &fromIdentityKey, const std::string &toIdentityKey);
    /// `order` with `from` moved to the place `to` had (after it when moving forward, before it when moving back);
    /// none when either is missing or they are equal.
    static std::optional<std::vector<std::string>> movedOrder(std::vector<std::string> order, const std::string &from,
                                                              const std::string &to);
    void setStarred(const ZazovoruVoda::LaunchTarget &target, bool starred);
    void setHidden(const ZazovoruVoda::LaunchTarget &target, bool hidden);
    /// Puts the target's key into one of the configuration's application lists (starred, hidden) or takes it out,
    /// committing and reloading the results; nothing while quitting or when the list already says so.
    void setApplicationListed(std::vector<std::string> ZazovoruVoda::DarireriConfiguration::*list,
                              const ZazovoruVoda::LaunchTarget &target, bool listed);

    /// Moves the keyboard selection by `step` results; with `revealFirst` a hidden selection is only shown (on the
    /// page's first item, or the list's first visible row).
    void moveSelection(int step, bool revealFirst);
    /// Launches the shown result `index` (or the selected one with `useSelection`); a beep when there is none.
    void openResult(int index, bool useSelection);
    /// Shows `page` (clamped into the results) with the keyboard selection hidden; in the list, selects and
    /// scrolls to the page's first result.
    void goToPage(int page);
    /// Page 0, item 0, outline hidden, list index 0, scroll origin zero.
    void resetSelection();
    /// Scrolls the list so that the selected result shows, then hands the tiles their state.
    void scrollSelectionIntoView();
    /// A list selection outside the rows in view snaps to the first visible row.
    void clampSelectionToVisibleRows();
    /// The list was scrolled (by the user, not by the search itself): the scroll origin follows, the selection
    /// stays in view.
    void resultScrollDidChange();
    /// The first result of the first row whose top edge is visible in the list layout.
    int firstVisibleResultIndex() const;
    /// Pages and views may be stepped through sideways: the grid, with no draft, picker, card, editor or menu
    /// open and no composition under way.
    bool canNavigateHorizontally() const;
    /// One sideways step: the next or previous page, into the applications view or back to the keys view.
    void navigateHorizontally(int direction);
    /// The keys view's wheel handling (the content surface's scroll handler): true when consumed.
    bool handleContentScroll(unsigned phase, unsigned momentumPhase, bool precise, double deltaX, double deltaY,
                             double timestampSeconds);
    /// Hands the content surface's wheel events to the launcher's `handleContentScroll`.
    void installContentScrollHandler();

    /// Replaces how the index reads an application's own names (`ApplicationNames::keywords` when unset).
    void setApplicationKeywords(KeywordReader reader) { m_applicationKeywords = std::move(reader); }
    /// True while the search itself moves the list's scroll bar, whose changes then are not the user's scroll.
    bool suppressesResultScrollUpdates() const { return m_suppressResultScrollUpdates; }

private:
    /// What one result tile shows.
    struct ResultTileState
    {
        int index = 0;
        bool selected = false;
        bool selectionVisible = false;
        std::optional<std::string> badge;
        bool showsSearchDetails = false;
    };
    ResultTileState resultTileState(int shownIndex) const;
    /// Hands a tile of the result area's pool one shown result: its entry, frame, state and callbacks.
    void placeResultTile(ResultTile &tile, const ZazovoruVoda::SearchEntry &entry, const ResultTileState &state);
    /// Binds the result area's pool to the shown results that have tiles now: the grid's page, the list's rows in
    /// view with their margin. With `onlyWhenMoved`, only when tiles are bound and those rows changed (a scroll);
    /// true when it bound.
    bool bindResultTiles(bool onlyWhenMoved = false);
    /// Hands a tile its selection state and badge and redraws it.
    void updateResultTile(QWidget *tile, const ResultTileState &state);
    /// The first result of the list's first visible row (0 in the grid) and the selected shown index.
    int shownResultBase() const;
    int selectedShownIndex() const;

    DarireriController &m_launcher;
    DarireriPanelOwner &m_owner;
    LauncherState &m_state;
    LauncherViewBinding &m_binding;
    LauncherViews &m_views;
    LauncherServices &m_services;
    LauncherSiblings &m_siblings;
    LauncherPresentationActions &m_presentation;
    LauncherLaunchActions &m_launching;
    LauncherCommitActions &m_commits;
    LauncherKeyboardActions &m_keys;
    /// What the last index build made: a commit that changes one binding rebuilds the index without making the
    /// entries of thousands of unchanged applications again, or sorting them again.
    DarireriSearchIndexCache m_searchIndexCache;
    KeywordReader m_applicationKeywords;
    bool m_suppressResultScrollUpdates = false;
    /// The grid page the result area was last laid out for: a selection on another page lays it out again.
    int m_laidOutPage = 0;
};

} // namespace QuorvelDarireri
