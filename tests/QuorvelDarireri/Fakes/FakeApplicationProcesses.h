/*
 * Answers whether one of several executables is running by looking each path up in a list the test
 * fills.
 */
#pragma once

#include "QuorvelDarireri/Platform/ApplicationProcessProbing.h"

#include <algorithm>
#include <string>
#include <vector>

namespace QuorvelDarireriTests {

/// Running executables given by the test; records every question it was asked.
class FakeApplicationProcesses final : public QuorvelDarireri::ApplicationProcessProbing
{
public:
    bool isRunningAny(const std::vector<std::string> &executablePaths) const override
    {
        asked.push_back(executablePaths);
        // Paths must match character for character; an empty question or an empty `running` list
        // gives false.
        return std::any_of(executablePaths.begin(), executablePaths.end(), [this](const std::string &path) {
            return std::find(running.begin(), running.end(), path) != running.end();
        });
    }

    std::vector<std::string> running;
    mutable std::vector<std::vector<std::string>> asked;
};

} // namespace QuorvelDarireriTests
