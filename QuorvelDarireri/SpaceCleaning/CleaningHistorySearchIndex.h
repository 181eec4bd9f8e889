#pragma once

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningMethod.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QuorvelDarireri {

/// What the history page says about a whole batch, whatever part of it a search shows.
struct CleaningHistoryBatchSummary
{
    std::uint64_t allocatedBytes = 0;
    int restorableCount = 0;
    int purgeableCount = 0;
    std::string status;
    bool hasAttention = false;

    CleaningHistoryBatchSummary() = default;
    explicit CleaningHistoryBatchSummary(const CleaningHistoryBatchDisplay &batch);

    /// "部分完成", "需要核对", "已完成", "未完成" or "已恢复".
    static std::string statusFor(const CleaningHistoryBatchDisplay &batch);
    /// Something in the batch is unsettled, skipped or cancelled.
    static bool hasAttentionFor(const CleaningHistoryBatchDisplay &batch);

    friend bool operator==(const CleaningHistoryBatchSummary &, const CleaningHistoryBatchSummary &) = default;
};

/// One batch a search found: the whole batch (restore and purge act on it, never on the narrowed list), the items
/// that matched, in batch order, and the summary of the whole batch.
struct CleaningHistorySearchMatch
{
    CleaningHistoryBatchDisplay batch;
    std::vector<CleaningHistoryItemDisplay> items;
    CleaningHistoryBatchSummary summary;
};

struct CleaningHistorySearchProjection
{
    std::vector<CleaningHistorySearchMatch> matches;
    int itemCount = 0;
};

/// Asked before each batch and each item; true abandons the work, which then yields nothing.
using CleaningHistorySearchCancelled = std::function<bool()>;

/// The history prepared for searching: every date formatted and every text folded once per source, so that a
/// keystroke only compares folded texts. Plain C++ (no Qt), built and filtered on a worker.
struct CleaningHistorySearchIndex
{
    struct Entry
    {
        CleaningHistoryBatchDisplay batch;
        CleaningHistoryBatchSummary summary;
        /// The batch's dates in four spellings, its method, its status and the zone, folded.
        std::string sharedText;
        /// One folded text per item of `batch.items`: name, original path, status word, state words.
        std::vector<std::string> itemText;
    };

    std::vector<Entry> entries;
    int totalItemCount = 0;
    int restorableCount = 0;
    int batchCount = 0;

    /// Builds the index with the batch dates in `timeZoneIdentifier`; none when cancelled part-way (a partial index
    /// is never returned).
    static std::optional<CleaningHistorySearchIndex> build(const std::vector<CleaningHistoryBatchDisplay> &batches,
                                                           const std::string &timeZoneIdentifier,
                                                           const CleaningHistorySearchCancelled &isCancelled = {});

    /// The batches and items that hold every term of the query; none when cancelled part-way.
    std::optional<CleaningHistorySearchProjection>
    project(std::string_view query, const CleaningHistorySearchCancelled &isCancelled = {}) const;
};

namespace SpaceCleaningHistorySearch {

/// The query has something besides white space: batch-wide actions are offered only while it has not.
bool isActiveQuery(std::string_view query);
/// "移入废纸篓" or "永久删除": the words the page shows and the search matches.
std::string methodText(ZazovoruVoda::SpaceCleaningMethod method);
/// The words an item's state is found by besides its status word.
std::string stateWords(ZazovoruVoda::SpaceCleaningRecordState state);
/// The batch date as the search spells it in the zone, one spelling per pattern.
std::vector<std::string> dateTexts(ZazovoruVoda::Date date, const std::string &timeZoneIdentifier);
/// Builds and filters at once, without cancellation.
std::vector<CleaningHistorySearchMatch> matches(const std::vector<CleaningHistoryBatchDisplay> &batches,
                                                std::string_view query, const std::string &timeZoneIdentifier);

} // namespace SpaceCleaningHistorySearch

} // namespace QuorvelDarireri
