#pragma once

#include "QuorvelDarireri/SpaceCleaning/CleaningResultsIndex.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningSession.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningDirectorySize.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTestDeclaration.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace QuorvelDarireri {

class SpaceCleaningModel;

/// The results of the space-cleaning module: the results index, the shown projection of its tab, sort and search,
/// the selection and its caches, the details pane, the test-purpose review and the folder counts. Projections and
/// folder counts run on the projection executor; an answer of a replaced projection is dropped. Made and owned by
/// `SpaceCleaningModel`, on the GUI thread.
class CleaningResultsModel final : public QObject
{
    Q_OBJECT

public:
    /// Computed projections kept at most.
    static constexpr std::size_t kProjectionCacheSize = 6;

    CleaningResultsModel(SpaceCleaningModel &model, CleaningSession &session);

    // ----- the results and their shown list -----
    /// The rows of the current results index, in their base order.
    const std::vector<CleaningItemDisplay> &items() const { return m_session.resultIndex->items(); }
    const CleaningCandidateTable &candidates() const { return m_session.candidates; }
    const CleaningIDSet &recommendedIDs() const { return m_session.recommendedIDs; }
    const CleaningIDSet &automaticallySelectedIDs() const { return m_session.automaticallySelectedIDs; }
    bool requiresRescan() const { return m_session.requiresRescan; }
    int retiredResultCount() const { return m_session.retiredResultCount; }
    CleaningResultTab resultTab() const { return m_session.resultTab; }
    CleaningSortKey sortKey() const { return m_session.sortKey; }
    bool sortAscending() const { return m_session.sortAscending; }
    const std::string &searchText() const { return m_searchText; }
    void setSearchText(const std::string &text);
    bool onlySelected() const { return m_session.onlySelected; }
    const std::optional<ZazovoruVoda::Uuid> &resultScrollID() const { return m_session.resultScrollID; }
    void setResultScrollID(std::optional<ZazovoruVoda::Uuid> id);
    const ZazovoruVoda::Uuid &resultScrollResetID() const { return m_session.resultScrollResetID; }
    const CleaningItemList &visibleItems() const { return m_visible->items; }
    bool isUpdatingResults() const { return m_isUpdatingResults; }
    /// How many visible rows may be ticked.
    std::size_t visibleSelectableCount() const { return m_visible->selectableCount; }
    bool allVisibleSelected() const { return m_allVisibleSelected; }
    bool someVisibleSelected() const { return m_someVisibleSelected; }
    int resultProjectionBuildCount() const { return m_resultProjectionBuildCount; }
    const CleaningResultsIndex &resultIndex() const { return *m_session.resultIndex; }
    std::uint64_t resultProjectionGeneration() const { return m_resultProjectionGeneration; }
    bool suspendsResultProjection() const { return m_session.suspendsResultProjection; }
    /// The selected identifiers, made from the selection's bits when first asked for after a change.
    const CleaningIDSet &selectedIDs() const;
    std::uint64_t selectionRevision() const { return m_session.selectionRevision; }
    const CleaningItemList &selectedItemCache() const { return m_session.selectedItemCache; }
    std::uint64_t selectedByteCache() const { return m_selectedByteCache; }
    std::uint64_t selectedAllocatedByteCache() const { return m_selectedAllocatedByteCache; }
    const std::optional<ZazovoruVoda::Uuid> &detailID() const { return m_session.detailID; }
    const std::optional<ZazovoruVoda::Uuid> &purposeReviewID() const { return m_purposeReviewID; }
    const std::vector<ZazovoruVoda::SpaceCleaningTestDeclaration> &declarations() const
    {
        return m_session.declarations;
    }
    const std::optional<ZazovoruVoda::Uuid> &measuringDirectoryID() const { return m_session.measuringDirectoryID; }
    const std::map<ZazovoruVoda::Uuid, ZazovoruVoda::SpaceCleaningDirectorySize> &directorySizes() const
    {
        return m_session.directorySizes;
    }
    const std::optional<ZazovoruVoda::SpaceCleaningURL> &previewURL() const { return m_previewURL; }
    /// The type column's text of the row last previewed, so the preview names the item as the list does.
    const std::string &previewTypeLabel() const { return m_previewTypeLabel; }
    const CleaningItemList &reviewableItems() const { return m_session.resultIndex->reviewableItems(); }
    const CleaningItemList &recommendedItems() const { return m_session.resultIndex->recommendedItems(); }
    const CleaningItemList &otherItems() const { return m_session.resultIndex->otherItems(); }
    const CleaningItemList &protectedItems() const { return m_session.resultIndex->protectedItems(); }
    std::uint64_t recommendedAllocatedBytes() const { return m_session.resultIndex->recommendedAllocatedBytes(); }
    std::uint64_t reviewableAllocatedBytes() const { return m_session.resultIndex->reviewableAllocatedBytes(); }
    std::uint64_t protectedAllocatedBytes() const { return m_session.resultIndex->protectedAllocatedBytes(); }

    void discardResults();
    void installResultIndex(std::shared_ptr<const CleaningResultsIndex> index);
    void scheduleResultProjection();
    void cancelResultProjection();
    /// Runs `done` once no projection newer than the one pending at the call is pending.
    void waitForResultProjection(std::function<void()> done);
    /// After every assignment of the selection, told whether it differs from the previous one.
    void selectionDidChange(bool changed);
    void refreshSelectionCaches();
    void refreshVisibleSelectionState();

    void setSortKey(CleaningSortKey key);
    void selectTab(CleaningResultTab tab);
    void toggleOnlySelected();
    /// "~" for the home folder, "~/..." inside it, the path unchanged elsewhere.
    std::string displayPath(const ZazovoruVoda::SpaceCleaningURL &url) const;
    bool isManualRecommendation(const CleaningItemDisplay &row) const;
    std::string resultsSummary() const;
    std::string emptyRecommendationNote() const;

    // ----- selection, details and folder counts: every refused call changes nothing and says nothing -----
    /// The selected rows that are in the results and selectable, in list order.
    const CleaningItemList &selectedItems() const { return m_session.selectedItemCache; }
    std::uint64_t selectedBytes() const { return m_selectedByteCache; }
    std::uint64_t selectedAllocatedBytes() const { return m_selectedAllocatedByteCache; }
    int selectedCount() const { return int(m_session.selectedItemCache.size()); }
    int selectedSimulatorCount() const;
    void toggleItemSelection(const ZazovoruVoda::Uuid &id);
    /// Selects the visible selectable rows, or deselects them when all are selected; other rows keep their state.
    void toggleVisibleSelection();
    void clearSelection();
    /// Adds the automatically selectable caches that a re-check finds unchanged (cleanup mode only).
    void selectRecommended();
    void showDetails(const ZazovoruVoda::Uuid &id);
    void closeDetails();
    /// Counts a protected development folder in the background; the row stays protected.
    void measureDirectorySize(const ZazovoruVoda::Uuid &id);
    void presentPurposeReview(const ZazovoruVoda::Uuid &id);
    /// Records the test-purpose declaration and re-verifies the package in the background.
    void confirmTestPurpose(const ZazovoruVoda::Uuid &id);
    /// Stops the folder count: it sets the current stop flag and never waits.
    void cancelDirectorySize();
    const CleaningItemDisplay *detailItem() const;
    /// Opens the in-app preview of a result.
    void previewItem(const ZazovoruVoda::Uuid &id);
    int numberOfPreviewItems() const { return m_previewURL ? 1 : 0; }

    // ----- for the other models of the module -----
    void setSelectedIDs(CleaningIDSet ids);
    void releaseProjectionWaitersIfIdle();

private:
    void storeProjection(CleaningResultsProjection projection, const CleaningResultsQuery &query);
    void publishProjection(std::shared_ptr<const CleaningResultsProjection> projection);
    CleaningResultsQuery currentQuery() const;
    void searchTextDidChange(const std::string &previous);
    /// Replaces the selection with `bits` (over the index's positions) and `outside` (identifiers it has no row
    /// for), then tells `selectionDidChange` whether anything differs.
    void assignSelection(std::vector<std::uint64_t> bits, CleaningIDSet outside);
    void resetScroll();
    void resetSelectionForResults();

    std::string m_searchText;
    /// The shown projection, shared with the cache and the index: showing a list never copies its rows.
    std::shared_ptr<const CleaningResultsProjection> m_visible = std::make_shared<const CleaningResultsProjection>();
    bool m_isUpdatingResults = false;
    bool m_allVisibleSelected = false;
    bool m_someVisibleSelected = false;
    int m_resultProjectionBuildCount = 0;
    std::unordered_map<CleaningResultsQuery, std::shared_ptr<const CleaningResultsProjection>, CleaningResultsQueryHash>
        m_resultProjectionCache;
    std::vector<CleaningResultsQuery> m_resultProjectionOrder;
    std::uint64_t m_resultProjectionGeneration = 0;
    std::vector<std::function<void()>> m_projectionWaiters;
    /// The selection: a bit per position of the results index, plus the identifiers the index has no row for (a
    /// selection made before its results are installed). The identifier set is built only when asked for.
    std::vector<std::uint64_t> m_selectedBits;
    CleaningIDSet m_selectedOutside;
    mutable std::optional<CleaningIDSet> m_selectedIDView;
    std::uint64_t m_selectedByteCache = 0;
    std::uint64_t m_selectedAllocatedByteCache = 0;
    std::optional<ZazovoruVoda::Uuid> m_purposeReviewID;
    std::optional<ZazovoruVoda::SpaceCleaningURL> m_previewURL;
    std::string m_previewTypeLabel;

    SpaceCleaningModel &m_model;
    CleaningSession &m_session;
};

} // namespace QuorvelDarireri
