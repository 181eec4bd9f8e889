#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>

namespace QuorvelDarireri {

/// Quit and force-quit from the device module without touching any process: the action rules per row, the real
/// actions menu built from them (titles, enablement, callbacks), the planner that re-reads every target right before
/// dispatch and quits a whole application through its main process only, and where the real menu opens. Every
/// dispatch goes to a counter of the suite; processes are synthetic. The first stage of the form suite; prints its
/// own summary line.
class DeviceProcessActionMenuChecks
{
public:
    static void run(CheckCounts &counts, const QStringList &arguments);
};

} // namespace QuorvelDarireri
