#pragma once

namespace QuorvelDarireri {

/// Holds back the machine's sleep for a short while, so that work announced by the will-sleep event can finish
/// (the system waits only a few seconds for a holder).
class SleepDelayInhibiting
{
public:
    virtual ~SleepDelayInhibiting() = default;
    /// Takes a hold when none is held; does nothing without the service.
    virtual void hold() = 0;
    /// Lets the sleep go on; does nothing when nothing is held.
    virtual void release() = 0;
    virtual bool isHeld() const = 0;
};

} // namespace QuorvelDarireri
