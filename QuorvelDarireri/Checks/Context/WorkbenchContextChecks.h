#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>

namespace QuorvelDarireri {

/// The self-check suite of the workbench context model: real models over isolated fixture folders, weather from a
/// scripted source, driving what the clock and weather dialogs do: construction, clock and city saves, zone titles,
/// the city catalog, previews, the combined form and its draft, legacy, damaged and unwritable documents, stale and
/// cancelled replies, and held, racing and late answers. 50 checks in a clean run.
class WorkbenchContextChecks
{
public:
    static void run(CheckCounts &counts, const QStringList &arguments);
    static CheckCounts run();
};

} // namespace QuorvelDarireri
