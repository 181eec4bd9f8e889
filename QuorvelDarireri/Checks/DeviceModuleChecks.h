#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>

namespace QuorvelDarireri {

/// The device module suite behind `--device-check`: the device formats, the dashboard layout's persistence and
/// undo, the grid's projections, the background sampling and the real samplers, and the device page itself. It
/// prints one line per check and one summary line "Device module checks: N checks, M failures", and answers the
/// number of failed checks. A run that records no check at all answers 1: nothing was shown to work.
class DeviceModuleChecks
{
public:
    /// Registered as "DeviceModuleChecks.run".
    static int run(const QStringList &arguments);

    /// The stages without the summary line, adding to `counts`; `run` prints the summary of what they recorded.
    static void runStages(CheckCounts &counts, const QStringList &arguments);

    /// The device page's own stages (route, sheets, detail pages, formats on screen), adding to `counts`.
    static void runPageStages(CheckCounts &counts);

    /// The exit answer for what a run recorded: the failure count, or 1 when no check ran. Never negative.
    static int failureAnswer(const CheckCounts &counts);
};

} // namespace QuorvelDarireri
