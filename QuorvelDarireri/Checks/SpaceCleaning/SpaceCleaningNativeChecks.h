#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>
#include <functional>

namespace QuorvelDarireri {

/// The self-check of the cleaning pages as the user sees them: a throw-away workspace in the temporary folder (a
/// fixture home with known files, one data folder per module, a fixture Trash), the production workbench with the
/// real cleaning page over the production model, real scans and fixture transactions, every control found by its
/// identifier. The user's files and Trash are never touched; evidence images stay in the evidence folder.
class SpaceCleaningNativeChecks
{
public:
    /// Where a test plants a fault in the run: a step that throws after the window is presented takes the run's
    /// fixture-failure ending.
    struct Seams
    {
        std::function<void()> afterPresentation;
    };

    static void run(CheckCounts &counts, const QStringList &arguments);
    static void runWithSeams(CheckCounts &counts, const QStringList &arguments, const Seams &seams);
};

} // namespace QuorvelDarireri
