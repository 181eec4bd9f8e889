/*
 * Holds the state of the Mini card board: saved preferences, the draft being edited, the shown
 * page, the focused card and a running drag. Geometry is computed afresh on each request, from the
 * displayed cards through packing to columns and pages, so nothing cached can go stale. Edits and
 * drags change the draft alone until saveEditing() hands it to the callbacks, while cancelling
 * drops it. Methods that can change the displayed cards or the width call settleLayout() to keep
 * the page in range and then emit changed().
 */
#include "QuorvelDarireri/Mini/WorkbenchMiniPanelModel.h"

#include <QRectF>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::WorkbenchMiniPlacement;
using ZazovoruVoda::WorkbenchMiniPacking::pack;
using ZazovoruVoda::WorkbenchMiniPacking::rowSpan;

namespace {

// Card rectangles and the drag's hit tests both take the height from here, so what is drawn and
// what can be grabbed stay the same size.
double miniPanelCardHeight(const ZazovoruVoda::WorkbenchMiniCardID &card)
{
    return rowSpan(card) == 3 ? 113 : 72;
}

} // namespace

WorkbenchMiniPageLayout WorkbenchMiniPageLayout::of(double panelWidth, int columnCount, int page, bool editing)
{
    WorkbenchMiniPageLayout layout;
    // Converting NaN or infinity to int below would be undefined, so such a width counts as 0 and
    // ends up at the minimum content width of 220.
    if (!std::isfinite(panelWidth))
        panelWidth = 0;
    layout.contentWidth = std::max(220.0, panelWidth - 68);
    layout.columnsPerPage = std::clamp(int(std::floor((layout.contentWidth + 10) / kColumnPitch)), 1, 4);
    // Division rounded up: 5 columns at 2 per page give (5 + 1) / 2 = 3 pages. An empty board
    // still has one page, so the clamps that use pageCount − 1 have a valid range.
    layout.pageCount = std::max(1, (columnCount + layout.columnsPerPage - 1) / layout.columnsPerPage);
    // The requested page is clamped in the result only; the caller's own page number is not
    // changed.
    layout.shownPage = std::min(layout.pageCount - 1, std::max(0, page));
    // The last page may be partly filled: with 5 columns at 2 per page, page 2 shows 5 − 4 = 1.
    // While editing, the page always has its full number of columns.
    layout.shownColumns =
        editing ? layout.columnsPerPage
                : std::clamp(columnCount - layout.columnsPerPage * layout.shownPage, 1, layout.columnsPerPage);
    // The pitch includes the gap after a column, and the last column has none, hence the 10 taken
    // off.
    layout.boardWidth = kColumnPitch * layout.shownColumns - 10;
    return layout;
}

QRectF WorkbenchMiniPageLayout::cardRect(const WorkbenchMiniPlacement &placement, int columnsPerPage)
{
    // Positions are relative to the page: column 5 at 2 per page lies in column 1 of its page. The
    // max avoids a remainder by zero.
    const double x = double(placement.column % std::max(1, columnsPerPage)) * kColumnPitch;
    const double y = double(placement.row) * kRowUnit;
    return {x, y, 220, miniPanelCardHeight(placement.card)};
}

WorkbenchMiniPanelModel::WorkbenchMiniPanelModel(Callbacks callbacks, QObject *parent)
    : QObject(parent), m_callbacks(std::move(callbacks))
{
    // One start gives one page turn; the next turn needs a new start from setDragPageDirection().
    m_pageTurn.setSingleShot(true);
    m_pageTurn.setInterval(kPageTurnMilliseconds);
    connect(&m_pageTurn, &QTimer::timeout, this, &WorkbenchMiniPanelModel::turnPageNow);
    // Recording the starting state lets the first settleLayout() compare with real values, so that
    // it acts only on an actual change.
    m_lastDisplayed = displayedCards();
    m_lastColumnsPerPage = layout().columnsPerPage;
}

void WorkbenchMiniPanelModel::setPreferences(const Preferences &preferences)
{
    // Equal preferences send no signal, which keeps a store that publishes back what it was just
    // given from causing another round of updates. A draft being edited is not touched.
    if (preferences == m_preferences)
        return;
    m_preferences = preferences;
    settleLayout();
    Q_EMIT changed();
}

void WorkbenchMiniPanelModel::setAvailableCards(std::vector<CardID> available, std::unordered_set<CardID> providerCards)
{
    const auto sourceIDs = [](const std::vector<CardID> &cards) {
        std::vector<CardID> ids;
        for (const CardID &card : cards)
            if (card.providerID())
                ids.push_back(card);
        return ids;
    };
    if (available == m_available && providerCards == m_providerCards)
        return;
    // This has to be worked out before m_available is overwritten. Order counts, so reordered
    // providers are a change too and return the board to page 0; a change in other cards merely
    // clamps the page.
    const bool providersChanged = sourceIDs(available) != sourceIDs(m_available);
    m_available = std::move(available);
    m_providerCards = std::move(providerCards);
    if (providersChanged)
        m_page = 0;
    settleLayout();
    Q_EMIT changed();
}

void WorkbenchMiniPanelModel::setPanelWidth(double width)
{
    if (width == m_width)
        return;
    m_width = width;
    settleLayout();
    Q_EMIT changed();
}

std::vector<WorkbenchMiniPanelModel::CardID> WorkbenchMiniPanelModel::displayedCards() const
{
    return effective().displayedCards(m_available, m_providerCards);
}

std::vector<WorkbenchMiniPlacement> WorkbenchMiniPanelModel::placements() const
{
    // The packing depends on the order of the displayed cards alone, which is why a drag only ever
    // has to change an order and never a position.
    return pack(displayedCards());
}

int WorkbenchMiniPanelModel::columnCount() const
{
    return int(ZazovoruVoda::WorkbenchMiniPacking::columnCount(placements()));
}

WorkbenchMiniPageLayout WorkbenchMiniPanelModel::layout() const
{
    return WorkbenchMiniPageLayout::of(m_width, columnCount(), m_page, m_editing);
}

std::vector<WorkbenchMiniPlacement> WorkbenchMiniPanelModel::pagePlacements() const
{
    const WorkbenchMiniPageLayout shown = layout();
    std::vector<WorkbenchMiniPlacement> page;
    // Integer division gives a column's page: at 2 per page, columns 4 and 5 are on page 2. The
    // comparison uses the clamped shownPage, so a page number that is too high still shows cards.
    for (const WorkbenchMiniPlacement &placement : placements())
        if (placement.column / shown.columnsPerPage == shown.shownPage)
            page.push_back(placement);
    return page;
}

std::optional<WorkbenchMiniPlacement> WorkbenchMiniPanelModel::placementOf(const CardID &card) const
{
    for (const WorkbenchMiniPlacement &placement : placements())
        if (placement.card == card)
            return placement;
    return std::nullopt;
}

void WorkbenchMiniPanelModel::settleLayout()
{
    const std::vector<CardID> displayed = displayedCards();
    const int capacity = layout().columnsPerPage;
    // With the same cards and the same capacity the number of pages cannot have changed, so the
    // page is left alone.
    if (displayed == m_lastDisplayed && capacity == m_lastColumnsPerPage)
        return;
    m_lastDisplayed = displayed;
    m_lastColumnsPerPage = capacity;
    const int columns = columnCount();
    // The last page is the page count less one: 5 columns at 2 per page give 3 − 1 = 2, so page 3
    // falls back to 2. Without cards the formula gives −1, which the inner max raises to 0.
    m_page = std::min(m_page, std::max(0, (columns + capacity - 1) / capacity - 1));
}

void WorkbenchMiniPanelModel::beginEditing()
{
    // Calling this again while editing keeps the existing draft, so methods that need one can call
    // it first without losing earlier edits.
    if (!m_draft) {
        Preferences draft = m_preferences;
        draft.normalize(m_available, m_providerCards);
        m_draft = draft;
    }
    m_editing = true;
    settleLayout();
    Q_EMIT changed();
}

void WorkbenchMiniPanelModel::cancelDrag()
{
    // Each move of a drag has already changed the draft, so undoing it means restoring the copy
    // taken at its start. Without a drag there is no copy and the draft stays as it is.
    if (m_dragOriginal)
        m_draft = m_dragOriginal;
    m_dragged.reset();
    m_dragOriginal.reset();
    setDragPageDirection(0);
    settleLayout();
    Q_EMIT changed();
}

void WorkbenchMiniPanelModel::setDraftCard(const CardID &card, bool visible)
{
    // After this call a draft exists, which the dereference below depends on.
    beginEditing();
    m_draft->setVisible(card, visible, m_providerCards.contains(card));
    settleLayout();
    Q_EMIT changed();
}

void WorkbenchMiniPanelModel::moveCard(const CardID &card, bool forward)
{
    const std::vector<CardID> displayed = displayedCards();
    const auto found = std::find(displayed.begin(), displayed.end(), card);
    if (found == displayed.end())
        return;
    const auto index = std::distance(displayed.begin(), found);
    // The index is signed, so the place before the first card is −1 and is caught by the check
    // below. Among A, B, C, moving B forward puts it behind C, and moving C forward does nothing.
    const auto neighbour = forward ? index + 1 : index - 1;
    if (neighbour < 0 || neighbour >= std::ssize(displayed))
        return;
    if (m_draft)
        m_draft->move(card, displayed[std::size_t(neighbour)], forward);
    settleLayout();
    // The page follows the card to its new place: column 3 at 2 per page is page 1. The placement
    // must be read after the move, as the board is packed again.
    if (const auto placement = placementOf(card))
        m_page = int(placement->column) / layout().columnsPerPage;
    m_focusedCard = card;
    m_focusRequested = true;
    Q_EMIT changed();
}

void WorkbenchMiniPanelModel::activate(const CardID &card)
{
    // While editing, activating a card selects it and does not open it. The callbacks are
    // optional, so each is tested before it is called.
    if (m_editing) {
        setFocusedCard(card);
        return;
    }
    if (m_callbacks.open)
        m_callbacks.open(card);
}

void WorkbenchMiniPanelModel::setFocusedCard(std::optional<CardID> card)
{
    if (card == m_focusedCard)
        return;
    m_focusedCard = std::move(card);
    Q_EMIT changed();
}

void WorkbenchMiniPanelModel::setPage(int page)
{
    // pageCount is at least 1, so the upper bound never falls below the lower one, which
    // std::clamp requires.
    const int clamped = std::clamp(page, 0, layout().pageCount - 1);
    if (clamped == m_page)
        return;
    m_page = clamped;
    Q_EMIT changed();
}

void WorkbenchMiniPanelModel::toggleConfiguring()
{
    // The pane works on a draft, so opening it starts editing; closing it leaves editing on.
    beginEditing();
    m_configuring = !m_configuring;
    Q_EMIT changed();
}

void WorkbenchMiniPanelModel::openConfiguration()
{
    beginEditing();
    m_configuring = true;
    Q_EMIT changed();
}

void WorkbenchMiniPanelModel::setDraftHeader(std::optional<bool> showDate, std::optional<bool> showWeather,
                                             std::optional<bool> showSeconds)
{
    // Unlike setDraftCard(), this does not start editing: without a draft the call is ignored. An
    // absent argument leaves its setting unchanged.
    if (!m_draft)
        return;
    if (showDate)
        m_draft->showDate = *showDate;
    if (showWeather)
        m_draft->showWeather = *showWeather;
    if (showSeconds)
        m_draft->showSeconds = *showSeconds;
    Q_EMIT changed();
}

void WorkbenchMiniPanelModel::restoreDraftDefaults()
{
    beginEditing();
    Preferences defaults = Preferences::defaults();
    // Whether the panel is on, and its mode, are not part of the layout, so they are carried over
    // from the saved preferences while everything else returns to the defaults.
    defaults.enabled = m_preferences.enabled;
    defaults.mode = m_preferences.mode;
    defaults.normalize(m_available, m_providerCards);
    // Set after normalize(), so the flag is true in the draft whatever that call leaves in it.
    defaults.usesDefaultLayout = true;
    m_draft = defaults;
    m_page = 0;
    settleLayout();
    Q_EMIT changed();
}

void WorkbenchMiniPanelModel::saveEditing()
{
    // A drag that has not been dropped is rolled back first, so that a half-finished order is not
    // saved.
    cancelDrag();
    if (!m_draft)
        return;
    if (m_callbacks.saveLayout) {
        // The whole draft at once: a refusal keeps it and shows why in the pane.
        if (!m_callbacks.saveLayout(*m_draft)) {
            m_configuring = true;
            Q_EMIT changed();
            return;
        }
    } else {
        // A copy: each single setting may publish new preferences back to this panel while the rest follow.
        const Preferences draft = *m_draft;
        applyItemByItem(draft);
    }
    // The editing state is cleared before changed() goes out, so listeners already see the saved
    // board. finishConfiguration comes last because it may act on the settled state.
    m_draft.reset();
    m_editing = false;
    m_configuring = false;
    settleLayout();
    Q_EMIT changed();
    if (m_callbacks.finishConfiguration)
        m_callbacks.finishConfiguration();
}

void WorkbenchMiniPanelModel::applyItemByItem(const Preferences &draft)
{
    if (m_callbacks.setVisible)
        for (const CardID &card : m_available)
            m_callbacks.setVisible(card, std::find(draft.visibleCards.begin(), draft.visibleCards.end(), card) !=
                                             draft.visibleCards.end());
    // Each card placed after the one before it rebuilds the whole order, whatever order the store held.
    if (m_callbacks.reorder)
        for (std::size_t index = 0; index + 1 < draft.cardOrder.size(); ++index)
            m_callbacks.reorder(draft.cardOrder[index + 1], draft.cardOrder[index], true);
    if (m_callbacks.setHeaderVisible)
        m_callbacks.setHeaderVisible(draft.showDate, draft.showWeather);
    if (m_callbacks.setSeconds)
        m_callbacks.setSeconds(draft.showSeconds);
}

void WorkbenchMiniPanelModel::cancelEditing()
{
    cancelDrag();
    m_draft.reset();
    m_editing = false;
    m_configuring = false;
    // Cancelling returns to the first page, whereas saving stays on the current one if it still
    // exists.
    m_page = 0;
    settleLayout();
    Q_EMIT changed();
    if (m_callbacks.finishConfiguration)
        m_callbacks.finishConfiguration();
}

void WorkbenchMiniPanelModel::setGestureActive(bool active)
{
    // A gesture can start only while editing, but its end is always accepted, so the flag cannot
    // stick if editing stops in between.
    if (active && !m_editing)
        return;
    const bool was = m_gestureActive;
    m_gestureActive = active;
    // dragEnded() clears m_dragged, so a card still held here means the gesture broke off without
    // a drop. A normal drop must therefore reach dragEnded() before this call.
    if (was && !active && m_dragged)
        cancelDrag();
}

void WorkbenchMiniPanelModel::dragChanged(QPointF start, QPointF location)
{
    if (!m_editing)
        return;
    const WorkbenchMiniPageLayout shown = layout();
    const int P = shown.columnsPerPage;
    const double W = P * WorkbenchMiniPageLayout::kColumnPitch - 10;
    std::optional<CardID> card = m_dragged;
    if (!card) {
        for (const WorkbenchMiniPlacement &placement : pagePlacements()) {
            const QRectF rect = WorkbenchMiniPageLayout::cardRect(placement, P);
            // The corner around the hide button does not start a drag. Relative to the card it
            // spans 198 to 224 across and −4 to 22 down, slightly past the card's top edge.
            const QRectF hideZone(rect.x() + 198, rect.y() - 4, 26, 26);
            if (rect.contains(start) && !hideZone.contains(start)) {
                card = placement.card;
                break;
            }
        }
        if (!card)
            return;
    }
    if (!m_dragged) {
        if (const auto placement = placementOf(*card)) {
            // The copy must be taken before the first move below, or cancelDrag() would restore an
            // order that has already changed.
            m_dragOriginal = m_draft;
            m_dragged = *card;
            m_dragCapacity = P;
            // The grab offset is where the pointer sits inside the card, so a card held by its
            // middle stays under the pointer by its middle. The column is reduced to its place on
            // the page, as start is in page coordinates.
            m_dragGrab = QSizeF(start.x() - double(placement->column % P) * WorkbenchMiniPageLayout::kColumnPitch,
                                start.y() - double(placement->row) * WorkbenchMiniPageLayout::kRowUnit);
        }
    }
    if (!m_dragged || *m_dragged != *card)
        return;
    m_dragPoint = location;
    const double x = location.x();
    const double y = location.y();
    const int columns = columnCount();
    // Within 4 of a side edge the pointer asks for a page turn, if there is a page to turn to:
    // with 3 columns at 2 per page, page 0 has a next one because 2 < 3. Repeating the same
    // direction does not restart the wait.
    if (x < 4 && m_page > 0)
        setDragPageDirection(-1);
    else if (x > W - 4 && (m_page + 1) * P < columns)
        setDragPageDirection(1);
    else
        setDragPageDirection(0);

    if (x >= 0 && x <= W && y >= 0 && y <= kBoardHeight && m_draft) {
        // The 5 is half the gap between columns, so a pointer in the gap belongs to the nearer
        // column. The clamp keeps a pointer at the right edge in the last column of the page.
        const int column =
            m_page * P + std::clamp(int(std::floor((x + 5) / WorkbenchMiniPageLayout::kColumnPitch)), 0, P - 1);
        const std::vector<WorkbenchMiniPlacement> all = placements();
        const auto own = std::find_if(all.begin(), all.end(), [&](const auto &p) { return p.card == *m_dragged; });
        // Once a move has put the card under the pointer, further small movements must not move it
        // again, or it would jump back and forth between two places.
        const bool overOwn = own != all.end() && own->column == column &&
                             y >= double(own->row) * WorkbenchMiniPageLayout::kRowUnit &&
                             y <= double(own->row) * WorkbenchMiniPageLayout::kRowUnit + miniPanelCardHeight(own->card);
        std::vector<WorkbenchMiniPlacement> others;
        for (const WorkbenchMiniPlacement &placement : all)
            if (placement.column == column && placement.card != *m_dragged)
                others.push_back(placement);
        // A move needs a neighbour to name, so a column without other cards leaves the order as it
        // was.
        if (!overOwn && !others.empty()) {
            const auto before = std::find_if(others.begin(), others.end(), [&](const auto &p) {
                // The card goes before the first one whose middle lies below the pointer. For a
                // card 113 high in row 0 the middle is 56.5: y = 40 drops before it, y = 70 goes
                // on to the next card, or to the end of the column.
                return y < double(p.row) * WorkbenchMiniPageLayout::kRowUnit + miniPanelCardHeight(p.card) / 2;
            });
            if (before != others.end())
                m_draft->move(*m_dragged, before->card, false);
            else
                m_draft->move(*m_dragged, others.back().card, true);
        }
    }
    Q_EMIT changed();
}

void WorkbenchMiniPanelModel::dragEnded(QPointF location)
{
    if (!m_dragged)
        return;
    const double W = layout().columnsPerPage * WorkbenchMiniPageLayout::kColumnPitch - 10;
    // A drop slightly off the board still counts, with a margin of 24 at the sides and 44 above.
    // Farther out it cancels the drag and restores the old order.
    const bool inside = location.x() >= -24 && location.x() <= W + 24 && location.y() >= -44 && location.y() <= 260;
    if (!inside) {
        cancelDrag();
        return;
    }
    // Nothing has to be moved here, since the draft already holds the order from the last
    // dragChanged(). Dropping the saved copy makes that order final for the draft.
    m_dragged.reset();
    m_dragOriginal.reset();
    setDragPageDirection(0);
    settleLayout();
    Q_EMIT changed();
}

void WorkbenchMiniPanelModel::setDragPageDirection(int direction)
{
    // The drag reports its direction on every movement; ignoring repeats lets the wait run out
    // while the pointer trembles at the edge.
    if (direction == m_dragPageDirection)
        return;
    m_dragPageDirection = direction;
    // A new direction restarts the wait; none cancels it.
    if (direction == 0)
        m_pageTurn.stop();
    else
        m_pageTurn.start();
}

void WorkbenchMiniPanelModel::turnPageNow()
{
    m_pageTurn.stop();
    if (m_dragPageDirection == 0 || !m_dragged)
        return;
    // This uses the page capacity remembered from the start of the drag, so a change of width in
    // between does not alter the paging. With 5 columns and a capacity of 2 the last page is 4 / 2
    // = 2.
    const int last = std::max(0, (columnCount() - 1) / std::max(1, m_dragCapacity));
    m_page = std::clamp(m_page + m_dragPageDirection, 0, last);
    // With the direction cleared, the next movement at the edge counts as new and starts another
    // wait, so the pages turn one at a time.
    m_dragPageDirection = 0;
    Q_EMIT changed();
}

} // namespace QuorvelDarireri
