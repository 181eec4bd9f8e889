#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <functional>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

class WBDateInputSurface;

/// The self-check of the workbench's editable date and time inputs: two production inputs (a date group of year,
/// month and day combos, a time group of hour and minute combos) bound to a reminder draft in a window that is
/// never shown, driven through their real text fields, choice lists and Escape handling. 20 checks in a clean run
/// and the "Date input checks: " summary line. Run by `--home-feedback-check` and nested in `--self-check`.
class WorkbenchDateInputChecks
{
public:
    struct Options
    {
        /// Runs on each mounted surface before the first check: a test plants a fault here (a combo 33 high).
        std::function<void(WBDateInputSurface &)> afterMount;
        /// Runs once with the fixture's root after the inputs mounted, before the first check: a test renders it.
        std::function<void(QWidget &root)> observe;
    };

    static void run(CheckCounts &counts, const QStringList &arguments);
    static CheckCounts runWith(const Options &options);

    /// `view` alone when it is a date input surface; otherwise the surfaces beneath it, depth first in child order.
    static std::vector<WBDateInputSurface *> dateSurfaces(QWidget *view);
};

} // namespace QuorvelDarireri
