#include "QuorvelDarireri/Checks/Harness/CheckNestedSuites.h"

#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"

namespace QuorvelDarireri {

CheckCounts runNestedCheckSuite(const CheckSuiteRegistry &suites, const std::string &name, const QStringList &arguments)
{
    const auto found = suites.counted.find(name);
    // A nested suite this build lacks is a failed check of its caller: the caller's run can never pass without it.
    if (found == suites.counted.end()) {
        CheckCounts counts;
        recordCheckResult(false, CheckDispatch::missingSuiteTitle(name), counts.checks, counts.failures);
        return counts;
    }
    return found->second(arguments);
}

} // namespace QuorvelDarireri
