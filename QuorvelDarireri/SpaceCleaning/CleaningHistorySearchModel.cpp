/*
 * Runs index building and filtering on the executor and brings each result back to the GUI thread
 * as a queued call. setSource starts a build; applyIndex stores the index and calls
 * scheduleProjection, which submits the filtering whose result applyProjection publishes. setQuery
 * enters the same path at scheduleProjection. The jobs touch no member of the model and work on
 * captured copies and a shared read-only index. Cancelling a token cuts a job short, while the
 * revision numbers decide whether its result still counts.
 */
#include "QuorvelDarireri/SpaceCleaning/CleaningHistorySearchModel.h"

#include "QuorvelDarireri/ModelWork/ModelWork.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <utility>

namespace QuorvelDarireri {

using ZazovoruVoda::CancellationToken;

namespace {

/// Hands what the GUI thread no longer shows to the worker to be freed there: an index or a list can hold every item
/// of the history, and freeing tens of thousands of texts at once is a stretch the interface would feel.
void releaseOnWorker(ZazovoruVoda::SerialExecutor &executor, std::shared_ptr<const CleaningHistorySearchIndex> index,
                     std::vector<CleaningHistorySearchMatch> matches)
{
    if (!index && matches.empty())
        return;
    struct Released
    {
        std::shared_ptr<const CleaningHistorySearchIndex> index;
        std::vector<CleaningHistorySearchMatch> matches;
    };
    auto released = std::make_shared<Released>(Released{std::move(index), std::move(matches)});
    // The shared_ptr keeps the closure cheap to copy, and the reset inside the job drops the texts
    // there rather than wherever the closure itself is destroyed.
    executor.submit([released = std::move(released)](const CancellationToken &) mutable { released.reset(); });
}

} // namespace

CleaningHistorySearchModel::CleaningHistorySearchModel(std::shared_ptr<ZazovoruVoda::SerialExecutor> executor,
                                                       QObject *parent)
    : QObject(parent), m_executor(executor ? std::move(executor) : ModelWork::newExecutor())
{
}

CleaningHistorySearchModel::~CleaningHistorySearchModel()
{
    cancel();
}

void CleaningHistorySearchModel::setSource(std::vector<CleaningHistoryBatchDisplay> batches,
                                           std::string timeZoneIdentifier)
{
    if (m_build)
        m_build->cancel();
    if (m_projection)
        m_projection->cancel();
    m_projection.reset();
    const std::uint64_t revision = ++m_sourceRevision;
    // The query revision rises too, because a projection of the old source may already sit in the
    // event queue, where its token no longer reaches it. One made under revision 4 then meets 5 in
    // applyProjection and is dropped.
    ++m_queryRevision;
    releaseOnWorker(*m_executor, std::exchange(m_index, nullptr), std::exchange(m_matches, {}));
    m_isUpdating = true;
    m_matchedItemCount = 0;

    QPointer<CleaningHistorySearchModel> self(this);
    auto task = m_executor->submit([self, revision, batches = std::move(batches),
                                    zone = std::move(timeZoneIdentifier)](const CancellationToken &token) {
        auto index = CleaningHistorySearchIndex::build(batches, zone, [&token] { return token.isCancelled(); });
        // Posted to the application object, which outlives the model; the model is only looked at on the GUI
        // thread, where it may be gone by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, revision, index = std::move(index)]() mutable {
                if (self)
                    self->applyIndex(revision, std::move(index));
            },
            Qt::QueuedConnection);
    });
    // The result arrives as a queued call, so applyIndex cannot reset m_build before the token is
    // stored here.
    m_build = task.token();
    Q_EMIT changed();
}

void CleaningHistorySearchModel::applyIndex(std::uint64_t revision, std::optional<CleaningHistorySearchIndex> index)
{
    // A cancelled build gives no index. The revision also catches a build that had finished before
    // the next setSource or cancel.
    if (!index || revision != m_sourceRevision)
        return;
    m_index = std::make_shared<const CleaningHistorySearchIndex>(std::move(*index));
    m_totalItemCount = m_index->totalItemCount;
    m_restorableCount = m_index->restorableCount;
    m_batchCount = m_index->batchCount;
    m_build.reset();
    // m_isUpdating stays true until the projection started here is applied, since an index alone
    // lists nothing.
    scheduleProjection();
}

void CleaningHistorySearchModel::setQuery(std::string query)
{
    if (query == m_query)
        return;
    m_query = std::move(query);
    scheduleProjection();
}

void CleaningHistorySearchModel::scheduleProjection()
{
    if (m_projection)
        m_projection->cancel();
    m_projection.reset();
    const std::uint64_t revision = ++m_queryRevision;
    m_isUpdating = true;
    releaseOnWorker(*m_executor, nullptr, std::exchange(m_matches, {}));
    m_matchedItemCount = 0;
    if (!m_index) {
        // The build under way filters with the query current when it ends.
        Q_EMIT changed();
        return;
    }
    QPointer<CleaningHistorySearchModel> self(this);
    // The job holds its own reference to the index, so a setSource that replaces m_index meanwhile
    // does not free it under the running filter.
    auto task = m_executor->submit([self, revision, index = m_index, query = m_query](const CancellationToken &token) {
        auto projection = index->project(query, [&token] { return token.isCancelled(); });
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, revision, projection = std::move(projection)]() mutable {
                if (self)
                    self->applyProjection(revision, std::move(projection));
            },
            Qt::QueuedConnection);
    });
    m_projection = task.token();
    Q_EMIT changed();
}

void CleaningHistorySearchModel::applyProjection(std::uint64_t revision,
                                                 std::optional<CleaningHistorySearchProjection> projection)
{
    if (!projection || revision != m_queryRevision)
        return;
    m_matches = std::move(projection->matches);
    m_matchedItemCount = projection->itemCount;
    m_isUpdating = false;
    m_projection.reset();
    Q_EMIT changed();
}

void CleaningHistorySearchModel::cancel()
{
    if (m_build)
        m_build->cancel();
    if (m_projection)
        m_projection->cancel();
    m_build.reset();
    m_projection.reset();
    // The tokens act on jobs that still wait or run; raising both revisions is what stops a result
    // already posted to the GUI thread.
    ++m_sourceRevision;
    ++m_queryRevision;
}

} // namespace QuorvelDarireri
