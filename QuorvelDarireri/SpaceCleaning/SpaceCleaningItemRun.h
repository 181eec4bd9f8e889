#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecord.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace ZazovoruVoda {
class SerialExecutor;
}

namespace QuorvelDarireri {

/// Walks the items of one cleanup, restore, purge or history check strictly one after another: the GUI thread
/// decides whether the next item starts, the worker runs its transaction, and only when its record is back on the
/// GUI thread does the next one start. The run holds itself, not the model: once started it goes to its end even
/// when the model is gone meanwhile (every item started is still recorded), and the steps find out for themselves
/// whether there is a model left to tell.
class SpaceCleaningItemRun final : public std::enable_shared_from_this<SpaceCleaningItemRun>
{
public:
    struct Steps
    {
        std::size_t count = 0;
        /// GUI thread, before item `index`: false ends the run here.
        std::function<bool(std::size_t index)> mayStart;
        /// GUI thread, just before the item's work is queued.
        std::function<void(std::size_t index)> willStart;
        /// Worker: the item's transaction; its record. An exception ends the run without `finished`.
        std::function<ZazovoruVoda::SpaceCleaningRecord(std::size_t index)> work;
        /// GUI thread, with the record: false ends the run after this item.
        std::function<bool(std::size_t index, const ZazovoruVoda::SpaceCleaningRecord &record)> finished;
        /// GUI thread, once, when the run ends for whatever reason.
        std::function<void()> ended;
    };

    /// Starts at item 0; the first decision is made on the GUI thread before this returns.
    static void start(ZazovoruVoda::SerialExecutor &executor, Steps steps);

private:
    SpaceCleaningItemRun(ZazovoruVoda::SerialExecutor &executor, Steps steps);
    void next();

    ZazovoruVoda::SerialExecutor &m_executor;
    Steps m_steps;
    std::size_t m_position = 0;
};

} // namespace QuorvelDarireri
