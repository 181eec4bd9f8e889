/*
 * Keeps the selection as one bit per position of the current results index, and turns the tab,
 * sort, search and selection settings into a query that picks the shown list. A query is answered
 * from the cache, then from a projection the index already holds, then by computing one; every
 * answer reaches the screen through publishProjection. Each scheduling that goes ahead first
 * cancels the pending work and raises a generation number, which a worker's answer must still
 * match when it is delivered. Selection changes refresh the byte and item caches before the list
 * is rebuilt or its tick state recounted. Positions mean something only for the index they were
 * made with, so a new index needs the bits rebuilt.
 */
#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <bit>

// The visible list: projections of the results index by tab, sort, search and only-selected, made at once for
// small sources and on the projection worker for large ones; a late answer of replaced work is dropped. Also the
// selection caches every readout uses, so that none of them walks the results.

namespace QuorvelDarireri {

CleaningResultsModel::CleaningResultsModel(SpaceCleaningModel &model, CleaningSession &session)
    : m_model(model), m_session(session)
{
    m_session.resultScrollResetID = ZazovoruVoda::Uuid::random();
    // An empty index stands in until the first results arrive, because the accessors dereference
    // this pointer without a null check.
    m_session.resultIndex = std::make_shared<const CleaningResultsIndex>();
}

CleaningResultsQuery CleaningResultsModel::currentQuery() const
{
    CleaningResultsQuery query;
    query.tab = tabNumber(m_session.resultTab);
    query.sort = std::string(rawValue(m_session.sortKey));
    query.ascending = m_session.sortAscending;
    query.search = m_searchText;
    // The revision joins the query only while the list depends on the selection. Two only-selected
    // lists from different selections thus get different cache keys, while ticking rows in the
    // full list leaves its cached projections usable.
    if (m_session.onlySelected)
        query.selectedRevision = m_session.selectionRevision;
    return query;
}

void CleaningResultsModel::installResultIndex(std::shared_ptr<const CleaningResultsIndex> index)
{
    // Cancelled here as well as in scheduleResultProjection, which returns before cancelling while
    // projections are suspended; work on the old index must be dropped in that case too.
    cancelResultProjection();
    // The selection is the same identifiers over the new rows.
    CleaningIDSet selected;
    // The identifiers must be read before the index is replaced, since the bits are positions in
    // the old rows. The set built by this call stays valid afterwards, as the remap changes
    // positions but not identifiers.
    if (index != m_session.resultIndex)
        selected = selectedIDs();
    const bool remap = index != m_session.resultIndex;
    m_session.resultIndex = std::move(index);
    // Cleaning replaces the index with what is left, so the finding follows what can still be cleaned.
    if (m_session.resultsOfCompleteCleanupScan)
        m_session.lastCleanupFindingBytes = m_session.resultIndex->recommendedAllocatedBytes();
    if (remap) {
        // Rounds up to whole 64-bit words: 130 rows give (130 + 63) / 64 = 3 words, and no rows
        // give none.
        m_selectedBits.assign((m_session.resultIndex->items().size() + 63) / 64, 0);
        m_selectedOutside.clear();
        for (const auto &id : selected) {
            // A row at position 70 sets bit 6 of word 1. An identifier without a row is kept
            // aside, so it becomes a bit again if a later index contains it.
            if (const auto at = m_session.resultIndex->position(id))
                m_selectedBits[*at / 64] |= std::uint64_t{1} << (*at % 64);
            else
                m_selectedOutside.insert(id);
        }
    }
    // A query does not name its index, so a projection of the old rows would otherwise be found
    // under the same key. The map and the order list must be emptied together.
    m_resultProjectionCache.clear();
    m_resultProjectionOrder.clear();
    refreshSelectionCaches();
    scheduleResultProjection();
    m_session.announce();
}

void CleaningResultsModel::cancelResultProjection()
{
    // Cancelling the token asks the worker to stop early; the new generation also rejects an
    // answer that was already posted to this model.
    ++m_resultProjectionGeneration;
    if (m_session.resultProjectionWork)
        m_session.resultProjectionWork->cancel();
    m_session.resultProjectionWork.reset();
    // Waiters of the replaced work wait for its replacement; they are let go when no projection is pending.
}

void CleaningResultsModel::scheduleResultProjection()
{
    // While suspended, the shown list and any pending work stay as they are.
    if (m_session.suspendsResultProjection)
        return;
    cancelResultProjection();
    const CleaningResultsQuery query = currentQuery();
    if (const auto cached = m_resultProjectionCache.find(query); cached != m_resultProjectionCache.end()) {
        publishProjection(cached->second);
        releaseProjectionWaitersIfIdle();
        return;
    }
    if (query.usesDefaultProjection())
        if (auto ready = m_session.resultIndex->sharedDefaultProjection(query.tab)) {
            publishProjection(std::move(ready));
            releaseProjectionWaitersIfIdle();
            return;
        }
    const std::size_t source =
        m_session.onlySelected ? selectedIDs().size() : m_session.resultIndex->entryCount(query.tab);
    // Counts only projections that have to be computed, not those taken from the cache or the
    // index.
    ++m_resultProjectionBuildCount;
    if (source <= CleaningResultsIndex::kSynchronousProjectionLimit || !m_session.services.projectionExecutor) {
        const CleaningIDSet *ids = m_session.onlySelected ? &selectedIDs() : nullptr;
        if (auto projection = CleaningResultsIndex::project(m_session.resultIndex->entries(query.tab, ids), query))
            storeProjection(std::move(*projection), query);
        return;
    }
    // Nothing of the previous list stays visible, or selectable through the page, while the new one is made.
    publishProjection(std::make_shared<const CleaningResultsProjection>());
    // Set after publishing the empty list, because publishProjection clears this flag.
    m_isUpdatingResults = true;
    m_session.announce();
    const std::uint64_t generation = m_resultProjectionGeneration;
    // The worker holds its own reference to the index and its own copy of the selected
    // identifiers, so a new index or selection on the model's side cannot change what it reads.
    std::shared_ptr<const CleaningResultsIndex> index = m_session.resultIndex;
    std::optional<CleaningIDSet> selected;
    if (m_session.onlySelected)
        selected = selectedIDs();
    QPointer<CleaningResultsModel> self(this);
    auto task = m_session.services.projectionExecutor->submit(
        [index, query, selected, generation, self](const ZazovoruVoda::CancellationToken &token) {
            auto entries = index->entries(query.tab, selected ? &*selected : nullptr);
            auto projection = CleaningResultsIndex::project(entries, query, [&token] { return token.isCancelled(); });
            // A cancelled projection posts nothing, and the waiters stay queued for the work that
            // replaced it.
            if (!projection)
                return;
            auto shared = std::make_shared<CleaningResultsProjection>(std::move(*projection));
            ModelWork::post(self, [shared, query, generation, token](CleaningResultsModel &model) {
                if (token.isCancelled() || model.m_resultProjectionGeneration != generation)
                    return;
                // Cleared before storing, since storeProjection lets the waiters go only when no
                // work is pending.
                model.m_session.resultProjectionWork.reset();
                model.storeProjection(std::move(*shared), query);
            });
        });
    m_session.resultProjectionWork = task.token();
}

void CleaningResultsModel::storeProjection(CleaningResultsProjection projection, const CleaningResultsQuery &query)
{
    if (m_resultProjectionCache.find(query) == m_resultProjectionCache.end()) {
        // The oldest stored query is evicted first, and a cache hit does not renew its place. With
        // six kept, storing a seventh new query drops the first.
        if (m_resultProjectionOrder.size() >= kProjectionCacheSize) {
            m_resultProjectionCache.erase(m_resultProjectionOrder.front());
            m_resultProjectionOrder.erase(m_resultProjectionOrder.begin());
        }
        m_resultProjectionOrder.push_back(query);
    }
    auto stored = std::make_shared<const CleaningResultsProjection>(std::move(projection));
    m_resultProjectionCache[query] = stored;
    publishProjection(std::move(stored));
    releaseProjectionWaitersIfIdle();
}

void CleaningResultsModel::releaseProjectionWaitersIfIdle()
{
    if (m_session.resultProjectionWork || m_projectionWaiters.empty())
        return;
    // The list is moved out before any waiter runs, so a waiter that starts or waits for another
    // projection adds to a fresh list and not to the one being walked.
    std::vector<std::function<void()>> waiters = std::move(m_projectionWaiters);
    m_projectionWaiters.clear();
    for (auto &waiter : waiters)
        waiter();
}

void CleaningResultsModel::publishProjection(std::shared_ptr<const CleaningResultsProjection> projection)
{
    m_visible = std::move(projection);
    m_isUpdatingResults = false;
    // Needs the new m_visible, whose selectable bits it counts.
    refreshVisibleSelectionState();
    m_session.announce();
}

void CleaningResultsModel::waitForResultProjection(std::function<void()> done)
{
    if (!m_session.resultProjectionWork) {
        done();
        return;
    }
    m_projectionWaiters.push_back(std::move(done));
}

void CleaningResultsModel::selectionDidChange(bool changed)
{
    // While projections are suspended the bits are already replaced, but the revision and the
    // caches do not move until a later refresh.
    if (!changed || m_session.suspendsResultProjection)
        return;
    ++m_session.selectionRevision;
    refreshSelectionCaches();
    if (m_session.onlySelected)
        scheduleResultProjection();
    else
        refreshVisibleSelectionState();
    m_session.announce();
}

// Builds the set on first use after a change. The returned reference holds only until
// assignSelection resets the view.
const CleaningIDSet &CleaningResultsModel::selectedIDs() const
{
    if (!m_selectedIDView) {
        CleaningIDSet ids = m_selectedOutside;
        const auto &rows = m_session.resultIndex->items();
        // Each inner step takes the lowest set bit and then clears it. Word 1 holding binary 1010
        // gives rows 65 and 67.
        for (std::size_t word = 0; word < m_selectedBits.size(); ++word)
            for (std::uint64_t bits = m_selectedBits[word]; bits != 0; bits &= bits - 1)
                ids.insert(rows[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))].id);
        m_selectedIDView = std::move(ids);
    }
    return *m_selectedIDView;
}

void CleaningResultsModel::setSelectedIDs(CleaningIDSet ids)
{
    std::vector<std::uint64_t> bits((m_session.resultIndex->items().size() + 63) / 64, 0);
    CleaningIDSet outside;
    for (const auto &id : ids) {
        if (const auto at = m_session.resultIndex->position(id))
            bits[*at / 64] |= std::uint64_t{1} << (*at % 64);
        else
            outside.insert(id);
    }
    assignSelection(std::move(bits), std::move(outside));
}

void CleaningResultsModel::assignSelection(std::vector<std::uint64_t> bits, CleaningIDSet outside)
{
    // Brings the caller's bits to the index's word count, so that missing trailing words, which
    // mean unselected, do not count as a difference.
    bits.resize((m_session.resultIndex->items().size() + 63) / 64, 0);
    const bool changed = bits != m_selectedBits || outside != m_selectedOutside;
    m_selectedBits = std::move(bits);
    m_selectedOutside = std::move(outside);
    if (changed)
        m_selectedIDView.reset();
    selectionDidChange(changed);
}

// Selected rows that are not selectable, and identifiers outside the index, stay in the selection
// but count in none of these totals.
void CleaningResultsModel::refreshSelectionCaches()
{
    // The selected rows in list order, read from the bits and the index's packed sizes without touching a row.
    const std::vector<std::uint64_t> &selectable = m_session.resultIndex->selectableBits();
    const std::vector<CleaningResultsEntry> &entries = m_session.resultIndex->allEntries();
    const std::vector<std::uint64_t> &allocated = m_session.resultIndex->allocatedBytesByPosition();
    const std::size_t words = std::min(m_selectedBits.size(), selectable.size());
    std::size_t count = 0;
    // Counting first lets the positions be reserved in one allocation. Selected 1011 and
    // selectable 0110 share only 0010, so that word adds one row, at position 1.
    for (std::size_t word = 0; word < words; ++word)
        count += static_cast<std::size_t>(std::popcount(m_selectedBits[word] & selectable[word]));
    CleaningItemList::Positions positions;
    positions.reserve(count);
    m_selectedByteCache = 0;
    m_selectedAllocatedByteCache = 0;
    for (std::size_t word = 0; word < words; ++word)
        for (std::uint64_t bits = m_selectedBits[word] & selectable[word]; bits != 0; bits &= bits - 1) {
            const std::size_t at = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            positions.push_back(static_cast<std::uint32_t>(at));
            m_selectedByteCache += entries[at].bytes;
            m_selectedAllocatedByteCache += allocated[at];
        }
    m_session.selectedItemCache = m_session.resultIndex->itemsAt(std::move(positions));
}

void CleaningResultsModel::refreshVisibleSelectionState()
{
    // The shown rows that may be ticked are a bit per position too, so this counts words, not rows.
    std::size_t selectedVisible = 0;
    const std::vector<std::uint64_t> &shown = m_visible->selectableBits;
    const std::size_t words = std::min(shown.size(), m_selectedBits.size());
    for (std::size_t word = 0; word < words; ++word)
        selectedVisible += static_cast<std::size_t>(std::popcount(shown[word] & m_selectedBits[word]));
    const std::size_t visible = m_visible->selectableCount;
    // With five tickable rows shown, five selected means all and three means some. With none
    // tickable both flags are false, so an empty list never reads as fully selected.
    m_allVisibleSelected = visible > 0 && selectedVisible == visible;
    m_someVisibleSelected = selectedVisible > 0 && !m_allVisibleSelected;
}

void CleaningResultsModel::searchTextDidChange(const std::string &previous)
{
    if (previous == m_searchText)
        return;
    // A different search text changes the rows, so the old scroll target is dropped before the new
    // list is scheduled.
    setResultScrollID(std::nullopt);
    scheduleResultProjection();
}

void CleaningResultsModel::setSearchText(const std::string &text)
{
    const std::string previous = m_searchText;
    m_searchText = text;
    searchTextDidChange(previous);
    m_session.announce();
}

void CleaningResultsModel::setResultScrollID(std::optional<ZazovoruVoda::Uuid> id)
{
    m_session.resultScrollID = std::move(id);
    // A new identifier on every call makes each request distinct, even when the target is the same
    // as before or empty.
    m_session.resultScrollResetID = ZazovoruVoda::Uuid::random();
    m_session.announce();
}

} // namespace QuorvelDarireri
