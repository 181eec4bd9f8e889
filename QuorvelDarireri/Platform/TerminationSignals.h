#pragma once

#include <QObject>

namespace QuorvelDarireri {

/// Requests from outside the program to end it (a service manager, `kill`, a logout that sends SIGTERM). Each
/// request is reported once, on the main thread, as a termination request the program answers like a quit from
/// the desktop: after its unsaved work is settled.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~TerminationSignals() override = default;

Q_SIGNALS:
    void terminationRequested();
};

} // namespace QuorvelDarireri
