#pragma once

#include "QuorvelDarireri/Platform/TerminalLaunching.h"

namespace QuorvelDarireriTests {

/// Counts the terminals asked for and answers `starts` for each.
class FakeTerminalLauncher final : public QuorvelDarireri::TerminalLaunching
{
public:
    bool openTerminal() override
    {
        ++opened;
        return starts;
    }

    int opened = 0;
    bool starts = true;
};

} // namespace QuorvelDarireriTests
