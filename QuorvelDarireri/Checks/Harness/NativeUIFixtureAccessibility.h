#pragma once

#include <QStringList>
#include <functional>

namespace QuorvelDarireri {

/// The switches of the check runs that show real product views in real windows, in their fixed order.
const QStringList &nativeUICheckSwitches();
/// True when some argument equals one of the native-UI check switches exactly.
bool isNativeUICheckRun(const QStringList &arguments);
/// The same test on the process's own command line (program path included).
bool isNativeUICheckRun();

/// The own-process accessibility probe that every native-UI check run makes before its suites start: Qt's
/// in-process accessibility interfaces stand in for the desktop's, so a working answer means the suites can
/// find controls by identifier.
class NativeUIFixtureAccessibility
{
public:
    struct Probe
    {
        bool trusted = false;
        int timeoutError = 0;
        int queryError = 0;
        /// Own top-level windows the interface reports; 0 for none, -1 when it reported nothing usable.
        int windowCount = -1;

        bool isFailure() const
        {
            return timeoutError != 0 || (queryError != 0 && queryError != kNoValue) || windowCount < 0;
        }
    };
    /// The query result that means "no windows" rather than a failure.
    static constexpr int kNoValue = -25212;

    /// Answers whether the probe works (and, with `requiringWindow`, sees an own window). Prints one DETAIL line
    /// per fresh probe; later calls answer from the cached probe, with one fresh retry when a window is required
    /// and none was seen.
    static bool probeBridge(const QStringList &arguments, bool requiringWindow = false);
    /// Queries the own process's accessibility tree.
    static Probe queryOwnProcess();
    /// Forgets the cached probe and the spent retry (tests).
    static void resetForTesting();
    /// Replaces the own-process query (tests); an empty function restores the real one.
    static void setQueryForTesting(std::function<Probe()> query);
};

} // namespace QuorvelDarireri
