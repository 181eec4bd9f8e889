#pragma once

#include "QuorvelDarireri/Platform/NetworkPathMonitoring.h"

#include <QTimer>
#include <filesystem>
#include <memory>
#include <optional>

namespace QuorvelDarireri {

/// The network path as the kernel sees it, from files: an interface other than the loopback that is up with a
/// carrier (`/sys/class/net/<name>/operstate` "up", or "unknown" with `carrier` 1, as tunnels report), and a
/// default route for IPv4 (`/proc/net/route`) or IPv6 (`/proc/net/ipv6_route`).
struct SysfsNetworkPath
{
    std::filesystem::path interfaces = "/sys/class/net";
    std::filesystem::path ipv4Routes = "/proc/net/route";
    std::filesystem::path ipv6Routes = "/proc/net/ipv6_route";

    bool isSatisfied() const;
};

/// The network path through Qt's network information where a backend that knows reachability loads (NetworkManager),
/// else by reading the kernel's files every two seconds.
class NetworkPathMonitor final : public NetworkPathMonitoring
{
    Q_OBJECT

public:
    explicit NetworkPathMonitor(SysfsNetworkPath files = {}, QObject *parent = nullptr);

    void start() override;

private:
    void report(bool satisfied);
    void poll();

    SysfsNetworkPath m_files;
    QTimer m_poll;
    std::optional<bool> m_last;
    bool m_started = false;
};

/// Makes `NetworkPathMonitor`s: the watchers of the running program.
class NetworkPathMonitors final : public NetworkPathMonitorMaking
{
public:
    std::unique_ptr<NetworkPathMonitoring> makeNetworkPathMonitor() override
    {
        return std::make_unique<NetworkPathMonitor>();
    }
};

} // namespace QuorvelDarireri
