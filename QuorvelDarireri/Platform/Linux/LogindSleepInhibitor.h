#pragma once

#include "QuorvelDarireri/Platform/SleepDelayInhibiting.h"

#include <QDBusConnection>

namespace QuorvelDarireri {

/// A logind "delay" lock on sleep: logind waits for its release (up to its InhibitDelayMaxSec) after announcing
/// `PrepareForSleep(true)`. The lock is the file descriptor logind hands out; closing it releases the lock.
class LogindSleepInhibitor final : public SleepDelayInhibiting
{
public:
    explicit LogindSleepInhibitor(const QDBusConnection &systemBus);
    ~LogindSleepInhibitor() override;

    void hold() override;
    void release() override;
    bool isHeld() const override { return m_descriptor >= 0; }

private:
    QDBusConnection m_systemBus;
    int m_descriptor = -1;
};

} // namespace QuorvelDarireri
