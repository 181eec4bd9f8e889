#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class UsageStatisticsFixture;

/// The self-check suite of the usage page, run by `--usage-ui-check` and first by `--home-feedback-check`. It runs
/// its nested suites first, by their registry names, and starts from their counts; then it makes its isolated
/// fixture root ("quorvel-usage-ui-" and a UUID in the checks' temporary folder) for the page scenarios, which
/// wait for the service usage page and print their SKIP line until it is in this build. A root that cannot be made
/// records one "isolated usage fixture: " check. Prints "Usage UI checks: N checks, M failures" last, counting the
/// nested suites' checks, and leaves nothing behind.
class UsageStatisticsChecks
{
public:
    static constexpr const char *suiteName = "UsageStatisticsChecks.run";

    struct Options
    {
        /// Where the fixture root is made; the checks' temporary folder when empty.
        std::filesystem::path temporaryFolder;
        /// The registry the nested suites are looked up in; the built-in one when none.
        std::function<CheckSuiteRegistry()> suites;
        /// Runs once the documents are written, before any model reads them (a test damages one here).
        std::function<void(UsageStatisticsFixture &)> afterDocuments;
        /// Runs once the page is mounted, before the first check (a test plants a fault here).
        std::function<void(UsageStatisticsFixture &)> afterMount;
        /// Stands in for the shared check and the page scenarios; none: the suite's own.
        std::function<CheckCounts(UsageStatisticsFixture &, const QStringList &arguments)> scenario;
    };

    /// The suites run first, in this order.
    static const std::vector<std::string> &nestedSuiteNames();

    static void run(CheckCounts &counts, const QStringList &arguments);
    static CheckCounts runWith(const Options &options, const QStringList &arguments);
};

} // namespace QuorvelDarireri
