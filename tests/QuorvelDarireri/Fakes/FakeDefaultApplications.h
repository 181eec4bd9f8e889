#pragma once

#include "QuorvelDarireri/Platform/DefaultApplicationOpening.h"

#include <string>
#include <vector>

namespace QuorvelDarireriTests {

/// Records the content types whose default application was asked to start and answers `starts` for each.
class FakeDefaultApplications final : public QuorvelDarireri::DefaultApplicationOpening
{
public:
    bool open(const std::string &contentType) const override
    {
        opened.push_back(contentType);
        return starts;
    }

    mutable std::vector<std::string> opened;
    bool starts = true;
};

} // namespace QuorvelDarireriTests
