#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningStage.h"

#include <optional>

namespace QuorvelDarireri {

/// Which scan snapshots reach the GUI thread: the first, then at most one per interval, and every snapshot of a
/// final stage (complete, cancelled, failed). One per run; the scanning thread alone uses it.
class CleaningProgressThrottle
{
public:
    explicit CleaningProgressThrottle(double intervalSeconds) : m_interval(intervalSeconds) {}

    /// Whether the snapshot of `stage` taken at `nowSeconds` (any monotonic clock) is published.
    bool admits(ZazovoruVoda::SpaceCleaningStage stage, double nowSeconds)
    {
        using ZazovoruVoda::SpaceCleaningStage;
        const bool final = stage == SpaceCleaningStage::complete || stage == SpaceCleaningStage::cancelled ||
                           stage == SpaceCleaningStage::failed;
        if (m_last && !final && nowSeconds - *m_last < m_interval)
            return false;
        m_last = nowSeconds;
        return true;
    }

private:
    double m_interval;
    std::optional<double> m_last;
};

} // namespace QuorvelDarireri
