#pragma once

#include "ZazovoruVoda/Device/DeviceSensorKeyTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace ZazovoruVoda {

/// The answer to one sensor command: the 80 reply bytes of a `DeviceSensorCommandRecord`, a failure worth retrying
/// later, or a lost connection.
struct DeviceSensorTransportResult
{
    enum class Kind { response, temporaryFailure, disconnected };

    Kind kind = Kind::temporaryFailure;
    std::array<std::uint8_t, 80> bytes{};

    static DeviceSensorTransportResult response(const std::array<std::uint8_t, 80> &bytes)
    {
        return {Kind::response, bytes};
    }
    static DeviceSensorTransportResult temporaryFailure() { return {Kind::temporaryFailure, {}}; }
    static DeviceSensorTransportResult disconnected() { return {Kind::disconnected, {}}; }

    friend bool operator==(const DeviceSensorTransportResult &, const DeviceSensorTransportResult &) = default;
};

/// A read-only connection to the machine's sensors, spoken in four-character keys: command 9 asks a key's data
/// size and type, command 5 its value bytes. No other command exists.
class DeviceSensorTransport
{
public:
    static constexpr std::uint8_t kReadKeyInformation = 9;
    static constexpr std::uint8_t kReadKeyBytes = 5;

    virtual ~DeviceSensorTransport() = default;

    /// Connects; true when connected (at once when already connected).
    virtual bool open() = 0;
    virtual void close() = 0;
    /// One command for a key.
    virtual DeviceSensorTransportResult send(std::string_view key, std::uint8_t command, std::uint32_t dataSize) = 0;

    /// The sensor source as the pages name it ("hwmon"): its reading reads "<name> · 只读", a lost connection
    /// "<name> 传感器连接不可用，等待重试".
    virtual std::string sourceName() const = 0;
    /// The keys to read for a processor brand name.
    virtual DeviceSensorKeyTable keyTable(std::string_view chipName) const = 0;
};

} // namespace ZazovoruVoda
