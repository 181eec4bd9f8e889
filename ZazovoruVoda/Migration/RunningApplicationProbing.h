#pragma once

#include <string_view>

namespace ZazovoruVoda {

/// Tells whether an application of the user's session is running. The application implements it for the
/// desktop; the migration asks it about the earlier identity before copying that identity's data.
class RunningApplicationProbing
{
public:
    virtual ~RunningApplicationProbing() = default;

    /// True when at least one running application has this bundle identifier.
    virtual bool isRunning(std::string_view bundleIdentifier) const = 0;
};

} // namespace ZazovoruVoda
