#pragma once

#include "QuorvelDarireri/SpaceCleaning/CleaningHistorySearchIndex.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The search field of the cleaning history. The history page gives it the batches and the workbench's time zone;
/// it indexes them on a worker once per source and filters the index on the same worker per query. Only the result
/// of the latest request is ever published: every new source, query or `cancel` raises a revision, and an older
/// result that arrives later is dropped. While a result is pending nothing is listed, so a page never offers a
/// restore or purge on a stale list.
class CleaningHistorySearchModel final : public QObject
{
    Q_OBJECT

public:
    /// `executor`: the worker the index and the filtering run on (tests step one by hand); a threaded one of its
    /// own when none is given.
    explicit CleaningHistorySearchModel(std::shared_ptr<ZazovoruVoda::SerialExecutor> executor = {},
                                        QObject *parent = nullptr);
    ~CleaningHistorySearchModel() override;

    /// Replaces the searched batches; the dates are spelled in `timeZoneIdentifier`.
    void setSource(std::vector<CleaningHistoryBatchDisplay> batches, std::string timeZoneIdentifier);
    const std::string &query() const { return m_query; }
    /// A different text starts a new filtering; the same text does nothing.
    void setQuery(std::string query);
    /// Abandons every pending build and filtering; what is published stays as it is.
    void cancel();

    const std::vector<CleaningHistorySearchMatch> &matches() const { return m_matches; }
    bool isUpdating() const { return m_isUpdating; }
    int totalItemCount() const { return m_totalItemCount; }
    int matchedItemCount() const { return m_matchedItemCount; }
    int restorableCount() const { return m_restorableCount; }
    int batchCount() const { return m_batchCount; }

Q_SIGNALS:
    void changed();

private:
    void scheduleProjection();
    void applyIndex(std::uint64_t revision, std::optional<CleaningHistorySearchIndex> index);
    void applyProjection(std::uint64_t revision, std::optional<CleaningHistorySearchProjection> projection);

    std::shared_ptr<ZazovoruVoda::SerialExecutor> m_executor;

    std::string m_query;
    std::vector<CleaningHistorySearchMatch> m_matches;
    bool m_isUpdating = false;
    int m_totalItemCount = 0;
    int m_matchedItemCount = 0;
    int m_restorableCount = 0;
    int m_batchCount = 0;

    /// Shared with the filtering jobs, which only read it.
    std::shared_ptr<const CleaningHistorySearchIndex> m_index;
    std::optional<ZazovoruVoda::CancellationToken> m_build;
    std::optional<ZazovoruVoda::CancellationToken> m_projection;
    std::uint64_t m_sourceRevision = 0;
    std::uint64_t m_queryRevision = 0;
};

} // namespace QuorvelDarireri
