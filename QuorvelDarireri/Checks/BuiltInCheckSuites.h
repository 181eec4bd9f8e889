#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

namespace QuorvelDarireri {

/// The registry of every suite built into the program, under the names the dispatch rows run.
CheckSuiteRegistry builtInCheckSuites();

/// The built-in checks as the start-up reaches them: the registry above, and the check host of the harness (the
/// program's activation policy and its own-process accessibility probe).
class BuiltInChecks final : public CheckSuiteProviding
{
public:
    CheckSuiteRegistry suites() override;
    ActivationPolicy activationPolicy() override;
    void setActivationPolicy(ActivationPolicy policy) override;
    bool probeBridge(const QStringList &arguments, bool requiringWindow) override;
};

} // namespace QuorvelDarireri
