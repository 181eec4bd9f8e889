#pragma once

#include "QuorvelDarireri/Platform/FileManagerRevealing.h"

#include <string>
#include <vector>

namespace QuorvelDarireriTests {

/// Records the paths it was asked to show and answers `accepts` at once.
class FakeFileManagerRevealer final : public QuorvelDarireri::FileManagerRevealing
{
public:
    void reveal(const std::string &path, Answer answered) override
    {
        revealed.push_back(path);
        if (answered)
            answered(accepts);
    }

    std::vector<std::string> revealed;
    bool accepts = true;
};

} // namespace QuorvelDarireriTests
