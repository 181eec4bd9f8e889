#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace ZazovoruVoda {
class SpaceCleaningHistoryStore;
struct SpaceCleaningRecord;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class SpaceCleaningCancellation;

/// The history writer one cleanup, restore or purge run (or one history check) hands to its transactions on the
/// worker. A write that fails keeps the store's sentence as `problem` and stops the rest of the run through the
/// run's stop flag, so no further item is touched once its record could not be made durable.
class SpaceCleaningPersistence final
{
public:
    SpaceCleaningPersistence(std::shared_ptr<ZazovoruVoda::SpaceCleaningHistoryStore> store,
                             std::shared_ptr<SpaceCleaningCancellation> cancellation);
    SpaceCleaningPersistence(const SpaceCleaningPersistence &) = delete;
    SpaceCleaningPersistence &operator=(const SpaceCleaningPersistence &) = delete;

    /// Saves the record durably. On failure records the sentence (a later failure replaces an earlier one), sets
    /// the stop flag and throws the same error on, so the transaction ends its item as a failed save.
    void persist(const ZazovoruVoda::SpaceCleaningRecord &record);

    /// The sentence of the latest failed write; none while every write succeeded.
    std::optional<std::string> problem() const;
    /// Records a failed write made outside `persist` (the history check saves through the store itself) and stops
    /// the run the same way.
    void fail(const std::string &problem);

    const std::shared_ptr<ZazovoruVoda::SpaceCleaningHistoryStore> &store() const { return m_store; }
    const std::shared_ptr<SpaceCleaningCancellation> &cancellation() const { return m_cancellation; }

private:
    std::shared_ptr<ZazovoruVoda::SpaceCleaningHistoryStore> m_store;
    std::shared_ptr<SpaceCleaningCancellation> m_cancellation;
    mutable std::mutex m_lock;
    std::optional<std::string> m_problem;
};

} // namespace QuorvelDarireri
