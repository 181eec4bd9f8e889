#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>
#include <string>

namespace QuorvelDarireri {

/// Runs the counted suite registered as `name` and answers its counts; a suite this build lacks prints
/// "SKIP nested suite NAME not in this build" and counts nothing, so the caller judges what ran.
CheckCounts runNestedCheckSuite(const CheckSuiteRegistry &suites, const std::string &name,
                                const QStringList &arguments);

} // namespace QuorvelDarireri
