#pragma once

#include "QuorvelDarireri/Platform/ApplicationFolders.h"

namespace QuorvelDarireriTests {

/// Application folders given by the test, typically below a temporary folder.
class FakeApplicationFolders : public QuorvelDarireri::ApplicationFolders
{
public:
    std::vector<std::string> desktopEntryFolders() const override { return desktopEntries; }
    std::vector<std::string> appImageFolders() const override { return appImages; }
    std::vector<std::string> executableSearchPath() const override { return searchPath; }

    std::vector<std::string> desktopEntries;
    std::vector<std::string> appImages;
    std::vector<std::string> searchPath;
};

} // namespace QuorvelDarireriTests
