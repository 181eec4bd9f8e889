#pragma once

#include "ZazovoruVoda/Device/DeviceSensorReading.h"
#include "ZazovoruVoda/Device/DeviceSensorRetryState.h"
#include "ZazovoruVoda/Device/DeviceSensorTransport.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// Reads temperatures and fans over a sensor transport, read only. A missing, busy or lost source costs one
/// attempt per back-off step (5, 15, 30, 60, then every 300 s), per key and per connection, never one per redraw.
/// Used from one thread only.
class DeviceSensorReader final
{
public:
    /// `clock` gives seconds of system uptime. One connection attempt is made at once.
    DeviceSensorReader(std::unique_ptr<DeviceSensorTransport> transport, std::function<double()> clock);
    ~DeviceSensorReader();
    DeviceSensorReader(const DeviceSensorReader &) = delete;
    DeviceSensorReader &operator=(const DeviceSensorReader &) = delete;

    /// The keys of the chip's table that give valid temperatures, averaged, and the fans.
    DeviceSensorReading read(std::string_view chipName);

    /// The decoded value of one key, learning its size and type first when they are not known yet: none while the
    /// key or the connection waits out its back-off, for a key whose encoding is unknown, and for any failure.
    std::optional<double> keyInfo(const std::string &key) { return readValue(key); }

    bool isConnected() const { return m_connected; }

    /// The highest number of fans a reading accepts.
    static constexpr int kMaximumFans = 8;
    static constexpr double kMaximumFanRPM = 20000;

private:
    struct KeyInformation
    {
        std::uint32_t size = 0;
        std::string type;
    };

    bool ensureConnected(double now);
    std::optional<double> readValue(const std::string &key);
    /// Handles a failed exchange; true when the answer was a response.
    bool acceptExchange(const DeviceSensorTransportResult &result, double now);
    void keyFailed(const std::string &key, double now);
    std::vector<std::pair<std::string, double>> readValidTemperatures(const std::vector<std::string> &keys, bool isCPU,
                                                                      std::string_view chipName);

    std::unique_ptr<DeviceSensorTransport> m_transport;
    std::function<double()> m_clock;
    bool m_connected = false;
    DeviceSensorRetryState m_connectionRetry;
    std::map<std::string, KeyInformation> m_metadata;
    std::set<std::string> m_unsupported;
    std::map<std::string, DeviceSensorRetryState> m_keyRetries;
};

} // namespace ZazovoruVoda
