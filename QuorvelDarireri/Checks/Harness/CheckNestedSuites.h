#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>
#include <string>

namespace QuorvelDarireri {

/// Runs the counted suite registered as `name` and answers its counts; a suite this build lacks is recorded as one
/// failed check, "FAIL nested suite NAME not in this build".
CheckCounts runNestedCheckSuite(const CheckSuiteRegistry &suites, const std::string &name,
                                const QStringList &arguments);

} // namespace QuorvelDarireri
