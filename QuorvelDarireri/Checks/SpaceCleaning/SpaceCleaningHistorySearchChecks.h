#pragma once

#include "QuorvelDarireri/Checks/Harness/CheckGuiSteps.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningHistorySearchIndex.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QuorvelDarireri {

/// The history-search suite, the last two groups of `--space-cleaning-model-check`.
///
/// `runFilterChecks` proves the pure search behind the cleaning history page on a fixed two-batch, four-item
/// fixture in two time zones: dates in the chosen zone only, Chinese names, recorded paths, case- and width-blind
/// terms, batch-wide terms that keep a batch whole, untouched source batches and cancellation that yields nothing.
/// It makes no file, window or model and never waits (21 checks).
///
/// `run` drives the page's real search model over one batch of 10,000 items and races queries, a cleared query and
/// a replaced source against its background work: no stale rows while pending, the newest query wins, the full
/// batch comes back, an older build never overwrites a newer empty source (5 checks, one shared 5 s deadline).
class SpaceCleaningHistorySearchChecks
{
public:
    /// The search operations the filter checks call; the real ones unless a test plants a faulty one.
    struct Operations
    {
        std::function<std::optional<CleaningHistorySearchIndex>(const std::vector<CleaningHistoryBatchDisplay> &,
                                                                const std::string &timeZoneIdentifier,
                                                                const CleaningHistorySearchCancelled &)>
            makeIndex;
        std::function<std::optional<CleaningHistorySearchProjection>(
            const CleaningHistorySearchIndex &, std::string_view query, const CleaningHistorySearchCancelled &)>
            project;

        static Operations real();
    };

    static CheckCounts runFilterChecks(const Operations &operations = Operations::real());
    static CheckCounts run();
    /// The same race with every call into the search model made through `guiSteps`.
    static CheckCounts run(const CheckGuiStepObserver &guiSteps);
};

} // namespace QuorvelDarireri
