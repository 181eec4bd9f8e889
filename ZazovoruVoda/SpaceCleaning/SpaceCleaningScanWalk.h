#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScope.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <memory>
#include <mutex>
#include <vector>

namespace ZazovoruVoda {

class SpaceCleaningScanWorker;

/// Copies of a run's worker for the parts of its work on other threads (`SpaceCleaningScanWorker::PartOfRun`),
/// one for each thread that works on a part at a time, all made on the run's thread when the phase begins.
class SpaceCleaningScanWorkerCopies
{
public:
    SpaceCleaningScanWorkerCopies(const SpaceCleaningScanWorker &run, int count);
    ~SpaceCleaningScanWorkerCopies();
    SpaceCleaningScanWorkerCopies(const SpaceCleaningScanWorkerCopies &) = delete;
    SpaceCleaningScanWorkerCopies &operator=(const SpaceCleaningScanWorkerCopies &) = delete;

    /// A copy no other thread holds; given back with `give` once the part is done.
    std::unique_ptr<SpaceCleaningScanWorker> take();
    void give(std::unique_ptr<SpaceCleaningScanWorker> copy);

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<SpaceCleaningScanWorker>> m_idle;
};

/// The discovery walk of one scope's folder, on the run's threads.
namespace SpaceCleaningScanWalk {

/// Walks the folder `root` (canonical, the object `rootIdentity`) of `scope` depth first, as the worker's `expand`
/// walks one folder after another, and leaves in `worker` what that walk on its thread alone would: the same
/// objects in the same order, the same issues, counts and limits.
///
/// Once the walk has a few folders waiting, each waiting folder's whole subtree becomes one job of an ordered pool,
/// walked by a worker of its own with its own findings; the run takes the findings in the walk's order and adds them
/// to its own once. A subtree that reached a budget or a limit is walked again by the run itself from there on, so
/// where a budget ends is where it ends on one thread.
void walk(SpaceCleaningScanWorker &worker, const SpaceCleaningScope &scope, const SpaceCleaningURL &root,
          const SpaceCleaningFileIdentity &rootIdentity);

} // namespace SpaceCleaningScanWalk

} // namespace ZazovoruVoda
