#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>

namespace QuorvelDarireri {

class DeviceStatusModel;
class WorkbenchMiniAgendaProjection;
struct WorkbenchMiniAPIBalanceData;
struct WorkbenchMiniDeviceData;
struct WorkbenchMiniExternalProviderData;

/// The self-check of what the Mini window shows, behind `--mini-data-check`: the agenda line, the AI quota cards,
/// the device card and its network curves, the local budget, the traffic and balance cards, each built by the
/// product's own builders from fixed instants, fixed zones and hand-made values (never the wall clock); then the
/// header over a real context model and the calendar model's Mini read and cached agenda over the one fake of
/// each system service. One
/// "PASS"/"FAIL" line per check, then "Mini data checks: N checks, M failures"; a fixture that cannot be built ends
/// the run with one "mini data fixtures: " failure. Its fixture folder ("quorvel-mini-data-" and a UUID under the
/// checks' temporary folder) is gone when the run returns.
class WorkbenchMiniDataChecks
{
public:
    struct Options
    {
        /// Where the fixture folder is made; empty: `checkTemporaryFolder()`.
        std::filesystem::path temporaryFolder;
        /// The used percentage of the short quota window fixture (a test gives one that fails validation).
        double shortWindowUsedPercent = 0;
        // Each edits a card right after the product built it, by the card's name in the checks ("R4", "K1"): a
        // test plants a fault this way and sees the named checks fail.
        std::function<void(const QString &, WorkbenchMiniDeviceData &)> deviceCard;
        std::function<void(const QString &, WorkbenchMiniExternalProviderData &)> providerCard;
        std::function<void(const QString &, WorkbenchMiniAPIBalanceData &)> balanceCard;
        /// Runs on the run's fixture folder just before the reminder document is written into it.
        std::function<void(const std::filesystem::path &)> beforeReminderDocument;
        /// Runs on the cached agenda and the device model before the device updates are sent.
        std::function<void(WorkbenchMiniAgendaProjection &, DeviceStatusModel &)> beforeDeviceUpdates;
    };

    /// Registered as "WorkbenchMiniDataChecks.run".
    static void run(CheckCounts &counts, const QStringList &arguments);
    /// The whole run with its summary line; the fixture folder is removed before it returns.
    static CheckCounts runWith(const Options &options);
};

} // namespace QuorvelDarireri
