#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

namespace QuorvelDarireri {

/// The self-check of the trend charts' projection: synthetic histories in memory, sixteen checks of windows, gaps,
/// axis bounds and pointer matching, and 200 projections of an hour of samples timed against a two-second budget.
/// Opens no window and writes no file.
class WorkbenchChartPerformanceChecks
{
public:
    static CheckCounts run();
};

} // namespace QuorvelDarireri
