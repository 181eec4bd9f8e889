#pragma once

#include "QuorvelDarireri/Platform/PointerInputProviding.h"

#include <chrono>

namespace QuorvelDarireri {

/// A pointer the test or self-check moves by hand, on a clock it steps: every `sample` reads the current values and
/// is counted, so a test sees when the entry reads the pointer and when it sleeps.
class FakePointerInput final : public PointerInputProviding
{
public:
    bool available = true;
    bool activityReports = true;
    ZazovoruVoda::ScreenPoint location{-100, -100};
    std::uint32_t pressedButtons = 0;
    double uptimeSeconds = 100;
    /// While on, samples carry the system's monotonic clock instead of `uptimeSeconds`: for an entry that polls on
    /// its own timer, whose rests take real time.
    bool liveUptime = false;
    int samples = 0;

    bool isAvailable() const override { return available; }
    bool reportsActivity() const override { return activityReports; }
    std::optional<PointerSample> sample() override
    {
        ++samples;
        if (!available)
            return std::nullopt;
        const double uptime =
            liveUptime ? std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count()
                       : uptimeSeconds;
        return PointerSample{location, pressedButtons, uptime};
    }

    /// Moves the pointer and, as the system's pointer events would, says so.
    void moveTo(ZazovoruVoda::ScreenPoint point)
    {
        location = point;
        Q_EMIT moved();
    }
    /// A button press at the pointer's place, in whichever window.
    void press() { Q_EMIT pressed(location); }
    void advance(double seconds) { uptimeSeconds += seconds; }
};

} // namespace QuorvelDarireri
