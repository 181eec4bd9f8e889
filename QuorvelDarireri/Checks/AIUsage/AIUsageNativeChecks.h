#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/AIUsage/AIQuotaSnapshot.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QStringList>
#include <filesystem>
#include <functional>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

/// The self-check suite of the AI usage page, nested in `--self-check`. It writes "sources.json" and
/// "quota-history.json" into a temporary root through the production encoders (both sources off, over folders
/// that never exist, a weekly-only Pro reading and a Claude reading entered by hand, 31 readings over the last 30
/// days), starts the real `AIUsageModel` over it with a notification service that never grants or delivers and a
/// home folder inside the root, and mounts the real page under a shared modal host in an 864x660 fixture window.
/// It then drives the filters, lays every route out at three sizes, replaces the weekly-only reading, aligns the
/// quota bars, hosts the reminder and manual dialogs in the modal host, keeps the settings return and proves that
/// no live account or conversation was read. Prints "AI native checks: passed/checks passed" last; a fixture that
/// cannot be built records one "AI native fixture failed: " check.
class AIUsageNativeChecks
{
public:
    static constexpr const char *suiteName = "AIUsageNativeChecks.run";

    struct Options
    {
        /// Where the fixture root is made; the checks' temporary folder when empty.
        std::filesystem::path temporaryFolder;
        /// Runs once on the mounted page before the first check: a test plants a fault here (a page narrower than
        /// its window).
        std::function<void(QWidget &page)> afterMount;
    };

    static void run(CheckCounts &counts, const QStringList &arguments);
    static CheckCounts runWith(const Options &options, const QStringList &arguments = {});

    /// The fixture's quota history: for each of the days 1, 2, 4, 5, 7, 9, 10, 12, 14, 16, 19, 22, 25, 28 and 30
    /// before the local day of `now`, at noon, a weekly-only Pro Codex reading entered by hand and an imported
    /// Claude reading with both windows; on the day two days back also a manual Claude reading an hour earlier.
    /// Throws the validation error of a window it cannot make.
    static std::vector<ZazovoruVoda::AIQuotaSnapshot> syntheticQuotaHistory(ZazovoruVoda::Date now);
    /// The summary line: "AI native checks: " + passed + "/" + checks + " passed".
    static std::string summaryLine(const CheckCounts &counts);
};

} // namespace QuorvelDarireri
