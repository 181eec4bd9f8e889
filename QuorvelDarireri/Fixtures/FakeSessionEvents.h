#pragma once

#include "QuorvelDarireri/Platform/SessionEvents.h"

namespace QuorvelDarireri {

/// Session events that the test announces by hand, one method per event.
class FakeSessionEvents final : public SessionEvents
{
public:
    explicit FakeSessionEvents(bool listening = true) : m_listening(listening) {}

    bool isListening() const override { return m_listening; }
    void setListening(bool listening) { m_listening = listening; }

    void sleep() { Q_EMIT willSleep(); }
    void wake() { Q_EMIT didWake(); }
    void lock() { Q_EMIT screenLocked(); }
    void unlock() { Q_EMIT screenUnlocked(); }
    void screensSleep() { Q_EMIT screensDidSleep(); }
    void screensWake() { Q_EMIT screensDidWake(); }

    bool sessionLocked() const override { return m_sessionLocked; }
    /// The session manager's locked hint turns to `locked`.
    void setSessionLocked(bool locked)
    {
        if (m_sessionLocked == locked)
            return;
        m_sessionLocked = locked;
        Q_EMIT sessionLockedChanged(locked);
    }

private:
    bool m_listening;
    bool m_sessionLocked = false;
};

} // namespace QuorvelDarireri
