#include "ZazovoruVoda/Device/DeviceScriptedSensorTransport.h"

#include "ZazovoruVoda/Device/DeviceSensorCommandRecord.h"

#include <cstring>

namespace ZazovoruVoda {

std::pair<std::string, std::vector<std::uint8_t>> DeviceScriptedSensorTransport::floatValue(float value)
{
    std::vector<std::uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return {"flt ", bytes};
}

std::pair<std::string, std::vector<std::uint8_t>> DeviceScriptedSensorTransport::byteValue(std::uint8_t value)
{
    return {"ui8 ", {value}};
}

bool DeviceScriptedSensorTransport::open()
{
    ++m_script->openCount;
    if (m_script->isOpen)
        return true;
    bool answer = true;
    if (!m_script->openAnswers.empty()) {
        answer = m_script->openAnswers.front();
        m_script->openAnswers.pop_front();
    }
    m_script->isOpen = answer;
    return answer;
}

void DeviceScriptedSensorTransport::close()
{
    ++m_script->closeCount;
    m_script->isOpen = false;
}

DeviceSensorTransportResult DeviceScriptedSensorTransport::send(std::string_view key, std::uint8_t command,
                                                                std::uint32_t dataSize)
{
    m_script->sent.push_back(Sent{std::string(key), command, dataSize});
    if (!m_script->isOpen)
        return DeviceSensorTransportResult::disconnected();
    if (key.size() != 4 || (command != kReadKeyInformation && command != kReadKeyBytes))
        return DeviceSensorTransportResult::temporaryFailure();
    if (auto failures = m_script->failures.find(std::string(key));
        failures != m_script->failures.end() && !failures->second.empty()) {
        const auto kind = failures->second.front();
        failures->second.pop_front();
        if (kind == DeviceSensorTransportResult::Kind::disconnected)
            m_script->isOpen = false;
        return DeviceSensorTransportResult{kind, {}};
    }
    const auto found = m_script->keys.find(std::string(key));
    // A key the controller does not have answers as a failed command, as a real controller's "key not found".
    if (found == m_script->keys.end())
        return DeviceSensorTransportResult::temporaryFailure();
    const auto &[type, value] = found->second;
    if (command == kReadKeyInformation)
        return DeviceSensorTransportResult::response(DeviceSensorCommandRecord::informationReply(
            key, static_cast<std::uint32_t>(value.size()), type));
    return DeviceSensorTransportResult::response(DeviceSensorCommandRecord::valueReply(key, value.data(), value.size()));
}

DeviceSensorKeyTable DeviceScriptedSensorTransport::keyTable(std::string_view chipName) const
{
    return m_script->useControllerTable ? DeviceSensorKeyTable::controllerKeys(chipName) : m_script->table;
}

} // namespace ZazovoruVoda
