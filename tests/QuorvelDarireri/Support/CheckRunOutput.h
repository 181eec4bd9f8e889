#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <map>
#include <sstream>
#include <string>

namespace QuorvelDarireriTests {

/// Each check's verdict ("PASS" or "FAIL") by its title, from a suite's printed result lines.
inline std::map<std::string, std::string> checkVerdicts(const std::string &output)
{
    std::map<std::string, std::string> verdicts;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("PASS ", 0) == 0 || line.rfind("FAIL ", 0) == 0)
            verdicts[line.substr(5)] = line.substr(0, 4);
    }
    return verdicts;
}

/// A dispatch host that changes no activation policy, always finds the probe bridge and prints nothing.
inline QuorvelDarireri::CheckHostEnvironment quietCheckHost()
{
    using namespace QuorvelDarireri;
    CheckHostEnvironment host;
    host.activationPolicy = [] { return ActivationPolicy::accessory; };
    host.setActivationPolicy = [](ActivationPolicy) {};
    host.probeBridge = [](bool) { return true; };
    host.writeOutput = [](const std::string &) {};
    host.writeError = [](const std::string &) {};
    return host;
}

} // namespace QuorvelDarireriTests
