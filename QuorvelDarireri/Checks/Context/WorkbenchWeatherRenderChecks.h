#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>

namespace QuorvelDarireri {

/// The appearance suite's weather and chart block: the chart callout's placement over a grid of marks and canvases,
/// the weather dialog with its city list, and the context model saving a city and unit together and presenting an
/// injected reading. Renders go to `QUORVEL_APPEARANCE_OUTPUT` when it is set.
class WorkbenchWeatherRenderChecks
{
public:
    static void run(CheckCounts &counts, const QStringList &arguments);
};

} // namespace QuorvelDarireri
