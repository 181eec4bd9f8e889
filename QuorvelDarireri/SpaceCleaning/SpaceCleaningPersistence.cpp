/*
 * Writes each record through the history store and turns a failed write into a stop: the problem
 * text is kept under the lock, then the shared cancellation is set, and the exception goes on to
 * the caller.
 */
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPersistence.h"

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningCancellation.h"

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryStore.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecord.h"

#include <exception>
#include <utility>

namespace QuorvelDarireri {

SpaceCleaningPersistence::SpaceCleaningPersistence(std::shared_ptr<ZazovoruVoda::SpaceCleaningHistoryStore> store,
                                                   std::shared_ptr<SpaceCleaningCancellation> cancellation)
    : m_store(std::move(store)), m_cancellation(std::move(cancellation))
{
}

void SpaceCleaningPersistence::persist(const ZazovoruVoda::SpaceCleaningRecord &record)
{
    try {
        m_store->record(record);
    } catch (const ZazovoruVoda::Error &error) {
        fail(error.message());
        // A bare throw sends on the same exception object, so its type is kept for the caller.
        throw;
    } catch (const std::exception &error) {
        fail(error.what());
        throw;
    }
}

std::optional<std::string> SpaceCleaningPersistence::problem() const
{
    // Copied out under the lock, as fail may replace the text from another thread.
    const std::lock_guard guard(m_lock);
    return m_problem;
}

void SpaceCleaningPersistence::fail(const std::string &problem)
{
    {
        const std::lock_guard guard(m_lock);
        m_problem = problem;
    }
    // Taken after the own lock is released: no lock is ever held while another is taken.
    m_cancellation->cancel();
}

} // namespace QuorvelDarireri
