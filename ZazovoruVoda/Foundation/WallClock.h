#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

namespace ZazovoruVoda {

/// The time of day: what dates readings, resets, schedules and records. The root makes the one the program runs on
/// and hands it to every module, model and view that reads the time; tests hand one they set and step. The steady
/// clocks of waits and caches are not this one: they must not jump when the user sets the time.
class WallClock
{
public:
    virtual ~WallClock() = default;
    /// The instant now. May be called from any thread.
    virtual Date now() const = 0;
};

/// The machine's wall clock (the standard system clock).
class SystemWallClock final : public WallClock
{
public:
    Date now() const override;
};

/// The time on `clock`, or on the system's when a reader was handed none (a test that never reads the time).
inline Date nowOn(const WallClock *clock)
{
    return clock != nullptr ? clock->now() : Date::now();
}

} // namespace ZazovoruVoda
