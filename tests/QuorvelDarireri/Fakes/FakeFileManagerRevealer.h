#pragma once

#include "QuorvelDarireri/Platform/FileManagerRevealing.h"

#include <string>
#include <vector>

namespace QuorvelDarireriTests {

/// Records the paths it was asked to show and answers `accepts`.
class FakeFileManagerRevealer final : public QuorvelDarireri::FileManagerRevealing
{
public:
    bool reveal(const std::string &path) override
    {
        revealed.push_back(path);
        return accepts;
    }

    std::vector<std::string> revealed;
    bool accepts = true;
};

} // namespace QuorvelDarireriTests
