#pragma once

#include <QObject>
#include <memory>

namespace QuorvelDarireri {

/// Whether the machine has a usable network path: an interface that is up and a default route. One monitor
/// reports from `start()` until it is destroyed; whoever needs a fresh start (after waking) makes a new one.
class NetworkPathMonitoring : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~NetworkPathMonitoring() override = default;

    /// Begins reporting: a first report soon after (never from inside this call), then one at every change.
    virtual void start() = 0;

Q_SIGNALS:
    /// The path is usable (`satisfied`) or not.
    void pathChanged(bool satisfied);
};

/// Makes the watchers of the network path: the update schedule's and the service traffic's. The root makes the one
/// the program runs on; whoever is handed none never hears of the network (see each owner for what that means).
class NetworkPathMonitorMaking
{
public:
    virtual ~NetworkPathMonitorMaking() = default;
    /// A new, unstarted monitor, the caller's own; none when the network cannot be watched.
    virtual std::unique_ptr<NetworkPathMonitoring> makeNetworkPathMonitor() = 0;
};

} // namespace QuorvelDarireri
