#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace QuorvelDarireriTests {

/// The self-checks wait within their own limits (a few seconds each), which a sanitizer build on a busy machine can
/// spend before the thing waited for arrives. A test about what a check run finds, not about its limits, holds one of
/// these while the run goes: the limits stretch (in a sanitizer build only, as the sanitizer self-check runs stretch
/// theirs) to bounds that only a hang reaches, and the waits still end as soon as their condition holds.
class StretchedCheckLimits
{
public:
    StretchedCheckLimits()
    {
        if (const char *old = std::getenv(kName))
            m_old = old;
        ::setenv(kName, "20", 1);
    }
    ~StretchedCheckLimits()
    {
        if (m_old)
            ::setenv(kName, m_old->c_str(), 1);
        else
            ::unsetenv(kName);
    }
    StretchedCheckLimits(const StretchedCheckLimits &) = delete;
    StretchedCheckLimits &operator=(const StretchedCheckLimits &) = delete;

private:
    static constexpr const char *kName = "QUORVEL_CHECK_TIME_SCALE";
    std::optional<std::string> m_old;
};

} // namespace QuorvelDarireriTests
