#pragma once

#include "QuorvelDarireri/Platform/ChromePageOpening.h"

#include <string>
#include <vector>

namespace QuorvelDarireri {

/// Chrome as the tests and self-checks set it: every address asked for is kept; `outcome` is what each request
/// answers (an address is only kept when it answers `opened`).
class FakeChromePageOpening : public ChromePageOpening
{
public:
    Outcome outcome = Outcome::opened;
    std::vector<std::string> opened;
    int requests = 0;

    Outcome openInChrome(const std::string &address) override
    {
        ++requests;
        if (outcome == Outcome::opened)
            opened.push_back(address);
        return outcome;
    }
};

} // namespace QuorvelDarireri
