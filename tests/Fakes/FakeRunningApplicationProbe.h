#pragma once

#include "ZazovoruVoda/Migration/RunningApplicationProbing.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVodaTests {

/// Answers from a fixed set of running bundle identifiers and remembers what it was asked.
class FakeRunningApplicationProbe : public ZazovoruVoda::RunningApplicationProbing
{
public:
    std::set<std::string, std::less<>> running;
    mutable std::vector<std::string> questions;

    bool isRunning(std::string_view bundleIdentifier) const override
    {
        questions.emplace_back(bundleIdentifier);
        return running.contains(bundleIdentifier);
    }
};

} // namespace ZazovoruVodaTests
