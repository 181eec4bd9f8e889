#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The self-check of the cleaning pages as the user sees them: a throw-away workspace in the temporary folder (a
/// fixture home with known files, one data folder per module, a fixture Trash), the production workbench with the
/// real cleaning page over the production model, real scans and fixture transactions, every control found by its
/// identifier. The user's files and Trash are never touched; evidence images stay in the evidence folder.
class SpaceCleaningNativeChecks
{
public:
    static void run(CheckCounts &counts, const QStringList &arguments);
    /// The parts of the run that need pieces this build does not have, skipped with one line each.
    static const std::vector<std::string> &pendingStages();
};

} // namespace QuorvelDarireri
