#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserBridgeInstaller.h"

#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class UsageConnectionManager;
class UsageStatisticsFixture;

/// The self-check suite of the usage page, run by `--usage-ui-check` and first by `--home-feedback-check`. It runs
/// its nested suites first, by their registry names, and starts from their counts; then it builds its isolated
/// fixture ("quorvel-usage-ui-" and a UUID in the checks' temporary folder: `UsageStatisticsFixture`), checks that
/// the AI readings loaded without a scan, and walks the real page: the card heading and icon, the card grid at three
/// widths in both looks, the empty page, the collection switches, the connection manager's drafts, the category
/// catalog, the balance and service details, the traffic and 搬瓦工 editors, the subscription reset times in two
/// workbench zones, the settings page and Home in both looks at three widths and every route, the browser
/// connector's export and registration, and the models' quit preparation. With
/// `--token-history-check` it walks the token history instead and ends with "Token history: "; with
/// `--connections-only` it ends after the manager with "Usage connection UI checks: ". A fixture that cannot be built
/// records one "isolated usage fixture: " check. Prints "Usage UI checks: N checks, M failures" last otherwise,
/// counting the nested suites' checks, and leaves nothing behind.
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
        /// The program the browser connector is exported and registered for; none: this executable and the
        /// resources beside it.
        std::optional<ZazovoruVoda::ProviderUsageBrowserBridgeInstaller::Application> connector;
        /// Runs after the connector's export (with the kit folder) and its first registration (with the host
        /// manifest): a test plants a fault here.
        std::function<void(const std::filesystem::path &written)> afterConnectorWrite;
        /// Runs once the connection manager has parked the new connection's draft to show a saved connection (a
        /// test loses that draft here).
        std::function<void(UsageConnectionManager &)> afterDraftsParked;
    };

    /// The suites run first, in this order.
    static const std::vector<std::string> &nestedSuiteNames();

    static void run(CheckCounts &counts, const QStringList &arguments);
    static CheckCounts runWith(const Options &options, const QStringList &arguments);
};

} // namespace QuorvelDarireri
