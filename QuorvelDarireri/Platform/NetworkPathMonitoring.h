#pragma once

#include <QObject>
#include <functional>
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

/// Makes a new, unstarted monitor each time it is called.
using NetworkPathMonitorMaker = std::function<std::unique_ptr<NetworkPathMonitoring>()>;

} // namespace QuorvelDarireri
