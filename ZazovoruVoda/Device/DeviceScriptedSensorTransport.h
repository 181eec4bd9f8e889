#pragma once

#include "ZazovoruVoda/Device/DeviceSensorTransport.h"

#include <deque>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// A sensor transport that answers from a script, for the sensor self-checks and tests: each key has a type and a
/// value, or a queue of scripted failures answered first; opening can be made to fail. Every command is logged.
class DeviceScriptedSensorTransport final : public DeviceSensorTransport
{
public:
    struct Sent
    {
        std::string key;
        std::uint8_t command = 0;
        std::uint32_t dataSize = 0;
        friend bool operator==(const Sent &, const Sent &) = default;
    };

    /// What the state of the script is; shared with the test that keeps a handle to it after the reader took the
    /// transport.
    struct Script
    {
        /// Answers of successive `open()` calls; true once they run out.
        std::deque<bool> openAnswers;
        /// Key -> (type, value bytes).
        std::map<std::string, std::pair<std::string, std::vector<std::uint8_t>>> keys;
        /// Key -> failures answered, one per command, before the key's real answer.
        std::map<std::string, std::deque<DeviceSensorTransportResult::Kind>> failures;
        std::vector<Sent> sent;
        int openCount = 0;
        int closeCount = 0;
        bool isOpen = false;
        std::string sourceName = "hwmon";
        DeviceSensorKeyTable table;
        bool useControllerTable = true;
    };

    explicit DeviceScriptedSensorTransport(std::shared_ptr<Script> script) : m_script(std::move(script)) {}

    /// A float key ("flt ").
    static std::pair<std::string, std::vector<std::uint8_t>> floatValue(float value);
    /// An 8-bit key ("ui8 ").
    static std::pair<std::string, std::vector<std::uint8_t>> byteValue(std::uint8_t value);

    bool open() override;
    void close() override;
    DeviceSensorTransportResult send(std::string_view key, std::uint8_t command, std::uint32_t dataSize) override;
    std::string sourceName() const override { return m_script->sourceName; }
    DeviceSensorKeyTable keyTable(std::string_view chipName) const override;

private:
    std::shared_ptr<Script> m_script;
};

} // namespace ZazovoruVoda
