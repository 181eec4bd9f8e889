#pragma once

#include <QObject>

namespace QuorvelDarireri {

/// The machine going to sleep and waking, the session's screen lock, and the screens going to sleep, as the
/// launcher and the device page react to them. Each signal reports one event as the system announced it.
class SessionEvents : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~SessionEvents() override = default;

    /// True when the system's session manager answered, so sleep and wake (and lock, with a session) can arrive.
    virtual bool isListening() const = 0;
    /// True while the session manager says this process's session is locked, so the data the session protects
    /// must not be used; false without a bus or a session (nothing then stands in the way).
    virtual bool sessionLocked() const { return false; }

Q_SIGNALS:
    /// The machine is about to sleep.
    void willSleep();
    /// The machine woke from sleep.
    void didWake();
    /// This process's session was locked.
    void screenLocked();
    /// This process's session was unlocked.
    void screenUnlocked();
    /// The screens went to sleep (the screen saver became active).
    void screensDidSleep();
    /// The screens woke (the screen saver ended).
    void screensDidWake();
    /// `sessionLocked()` changed to `locked`.
    void sessionLockedChanged(bool locked);
};

} // namespace QuorvelDarireri
