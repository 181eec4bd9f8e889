#include "ZazovoruVoda/Device/DeviceSensorReader.h"

#include "ZazovoruVoda/Device/DeviceSensorCommandRecord.h"
#include "ZazovoruVoda/Device/DeviceSensorValue.h"
#include "ZazovoruVoda/Device/DeviceTemperatureValidation.h"

#include <cmath>
#include <numeric>

namespace ZazovoruVoda {
namespace DeviceSensorReaderParts {
namespace {

constexpr std::size_t kValueOffset = 48;
constexpr std::uint32_t kMaximumDataSize = 32;

bool isKey(std::string_view key)
{
    if (key.size() != 4)
        return false;
    for (const char c : key)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\0')
            return false;
    return true;
}

} // namespace
} // namespace DeviceSensorReaderParts

using namespace DeviceSensorReaderParts;

DeviceSensorReader::DeviceSensorReader(std::unique_ptr<DeviceSensorTransport> transport, std::function<double()> clock)
    : m_transport(std::move(transport)), m_clock(std::move(clock))
{
    ensureConnected(m_clock());
}

DeviceSensorReader::~DeviceSensorReader()
{
    m_transport->close();
}

bool DeviceSensorReader::ensureConnected(double now)
{
    if (m_connected)
        return true;
    if (!m_connectionRetry.canAttempt(now))
        return false;
    if (!m_transport->open()) {
        m_connectionRetry.failed(now);
        return false;
    }
    // A new connection learns every key afresh, and keys found unusable before get another chance.
    m_connected = true;
    m_metadata.clear();
    m_unsupported.clear();
    m_keyRetries.clear();
    return true;
}

void DeviceSensorReader::keyFailed(const std::string &key, double now)
{
    m_keyRetries[key].failed(now);
}

bool DeviceSensorReader::acceptExchange(const DeviceSensorTransportResult &result, double now)
{
    switch (result.kind) {
    case DeviceSensorTransportResult::Kind::response:
        m_connectionRetry.succeeded();
        return true;
    case DeviceSensorTransportResult::Kind::temporaryFailure:
        m_connectionRetry.succeeded();
        return false;
    case DeviceSensorTransportResult::Kind::disconnected:
        m_connected = false;
        m_transport->close();
        m_connectionRetry.failed(now);
        return false;
    }
    return false;
}

std::optional<double> DeviceSensorReader::readValue(const std::string &key)
{
    const double now = m_clock();
    if (!isKey(key) || !ensureConnected(now) || m_unsupported.contains(key))
        return std::nullopt;
    if (const auto retry = m_keyRetries.find(key); retry != m_keyRetries.end() && !retry->second.canAttempt(now))
        return std::nullopt;

    auto information = m_metadata.find(key);
    if (information == m_metadata.end()) {
        if (!ensureConnected(now))
            return std::nullopt;
        const DeviceSensorTransportResult reply =
            m_transport->send(key, DeviceSensorTransport::kReadKeyInformation, 0);
        if (!acceptExchange(reply, now)) {
            keyFailed(key, now);
            return std::nullopt;
        }
        const std::uint32_t size = DeviceSensorCommandRecord::dataSize(reply.bytes);
        const std::string type = DeviceSensorCommandRecord::dataType(reply.bytes);
        const auto needed = DeviceSensorValue::payloadSize(type);
        if (!needed) {
            // Asked once per connection: an undecodable key costs nothing more until the next one.
            m_unsupported.insert(key);
            m_keyRetries.erase(key);
            return std::nullopt;
        }
        if (size > kMaximumDataSize || size < *needed) {
            keyFailed(key, now);
            return std::nullopt;
        }
        information = m_metadata.emplace(key, KeyInformation{size, type}).first;
    }

    if (!ensureConnected(now)) {
        keyFailed(key, now);
        return std::nullopt;
    }
    const DeviceSensorTransportResult reply =
        m_transport->send(key, DeviceSensorTransport::kReadKeyBytes, information->second.size);
    if (!acceptExchange(reply, now)) {
        keyFailed(key, now);
        return std::nullopt;
    }
    const auto value = DeviceSensorValue::decode(
        information->second.type,
        std::span<const std::uint8_t>(reply.bytes.data() + kValueOffset, information->second.size));
    if (!value) {
        keyFailed(key, now);
        return std::nullopt;
    }
    m_keyRetries.erase(key);
    return value;
}

std::vector<std::pair<std::string, double>>
DeviceSensorReader::readValidTemperatures(const std::vector<std::string> &keys, bool isCPU, std::string_view chipName)
{
    std::vector<std::pair<std::string, double>> kept;
    for (const std::string &key : keys)
        if (const auto value = DeviceTemperatureValidation::celsius(readValue(key), chipName, isCPU))
            kept.emplace_back(key, *value);
    return kept;
}

DeviceSensorReading DeviceSensorReader::read(std::string_view chipName)
{
    const DeviceSensorKeyTable table = m_transport->keyTable(chipName);
    DeviceSensorReading reading;
    const auto mean = [](const std::vector<std::pair<std::string, double>> &values) -> std::optional<double> {
        if (values.empty())
            return std::nullopt;
        double sum = 0;
        for (const auto &entry : values)
            sum += entry.second;
        return sum / static_cast<double>(values.size());
    };
    const auto processor = readValidTemperatures(table.processorKeys, true, chipName);
    const auto graphics = readValidTemperatures(table.graphicsKeys, false, chipName);
    reading.cpu = mean(processor);
    reading.gpu = mean(graphics);
    for (const auto &entry : processor)
        reading.cpuKeys.push_back(entry.first);
    for (const auto &entry : graphics)
        reading.gpuKeys.push_back(entry.first);

    const auto fanCount = readValue(DeviceSensorKeyTable::kFanCountKey);
    if (fanCount && *fanCount >= 0 && *fanCount <= kMaximumFans && std::floor(*fanCount) == *fanCount) {
        std::vector<std::optional<double>> fans;
        for (int index = 0; index < static_cast<int>(*fanCount); ++index) {
            const auto speed = readValue(DeviceSensorKeyTable::fanSpeedKey(index));
            fans.push_back(speed && *speed >= 0 && *speed <= kMaximumFanRPM ? speed : std::nullopt);
        }
        reading.fans = std::move(fans);
    }

    const std::string name = m_transport->sourceName();
    reading.source = m_connected ? name + " · 只读" : name + " 传感器连接不可用，等待重试";
    return reading;
}

} // namespace ZazovoruVoda
