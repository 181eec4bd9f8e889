#include "QuorvelDarireri/Checks/Harness/CheckNestedSuites.h"

#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"

namespace QuorvelDarireri {

CheckCounts runNestedCheckSuite(const CheckSuiteRegistry &suites, const std::string &name, const QStringList &arguments)
{
    const auto found = suites.counted.find(name);
    if (found == suites.counted.end()) {
        printCheckLine("SKIP nested suite " + name + " not in this build");
        return {};
    }
    return found->second(arguments);
}

} // namespace QuorvelDarireri
