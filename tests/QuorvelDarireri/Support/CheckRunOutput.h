#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

/// How many lines of a suite's output begin with `prefix` ("PASS ", "DETAIL native-hit ").
inline int countLinesStartingWith(const std::string &output, const std::string &prefix)
{
    int count = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

/// What a stage or a whole run of a suite printed, line by line, and counted.
struct PrintedRun
{
    QuorvelDarireri::CheckCounts counts;
    std::vector<std::string> lines;

    bool has(const std::string &line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    /// The titles of the lines that begin with "FAIL ".
    std::vector<std::string> failed() const
    {
        std::vector<std::string> result;
        for (const std::string &line : lines)
            if (line.rfind("FAIL ", 0) == 0)
                result.push_back(line.substr(5));
        return result;
    }
};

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
