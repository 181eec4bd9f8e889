#include "ZazovoruVoda/DeviceReaders/HwmonSensorTransport.h"

#include "ZazovoruVoda/Device/DeviceSensorCommandRecord.h"
#include "ZazovoruVoda/DeviceReaders/SysfsFiles.h"

#include <algorithm>
#include <cstring>

namespace ZazovoruVoda {
namespace HwmonSensorTransportParts {
namespace {

constexpr int kMaximumKeyIndex = 9;

/// hwmon0, hwmon2, hwmon10 in the order of their numbers.
std::vector<std::string> numberedEntries(const std::filesystem::path &folder, std::string_view prefix,
                                         std::string_view suffix)
{
    std::vector<std::pair<std::int64_t, std::string>> found;
    for (const std::string &name : SysfsFiles::list(folder)) {
        if (!name.starts_with(prefix) || !name.ends_with(suffix) || name.size() <= prefix.size() + suffix.size())
            continue;
        const auto number = SysfsFiles::parseUnsigned(
            std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
        if (number && *number < 100000)
            found.emplace_back(static_cast<std::int64_t>(*number), name);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto &entry : found)
        names.push_back(std::move(entry.second));
    return names;
}

/// The temperature input of a device whose label is `label`, or none.
std::optional<std::filesystem::path> labelledInput(const std::filesystem::path &device, std::string_view label)
{
    for (const std::string &input : numberedEntries(device, "temp", "_input")) {
        const std::string base = input.substr(0, input.size() - 6);
        if (SysfsFiles::readLine(device / (base + "_label")) == std::optional<std::string>(label))
            return device / input;
    }
    return std::nullopt;
}

} // namespace
} // namespace HwmonSensorTransportParts

using namespace HwmonSensorTransportParts;

HwmonSensorTransport::HwmonSensorTransport(std::filesystem::path root) : m_root(std::move(root)) {}

bool HwmonSensorTransport::open()
{
    if (m_open)
        return true;
    m_inputs.clear();
    m_fanCount = 0;
    const std::filesystem::path folder = m_root / "sys/class/hwmon";
    int processors = 0;
    int graphics = 0;
    for (const std::string &entry : numberedEntries(folder, "hwmon", "")) {
        const std::filesystem::path device = folder / entry;
        const std::string driver = SysfsFiles::readLine(device / "name").value_or("");
        // Which input of each driver stands for the chip: coretemp's package sensors (one per socket), k10temp's die
        // temperature (Tctl carries an offset on some processors, so only without Tdie), the graphics chip's edge.
        std::vector<std::filesystem::path> processorInputs;
        std::optional<std::filesystem::path> graphicsInput;
        if (driver == "coretemp") {
            for (const std::string &input : numberedEntries(device, "temp", "_input")) {
                const std::string base = input.substr(0, input.size() - 6);
                const std::string label = SysfsFiles::readLine(device / (base + "_label")).value_or("");
                if (label.starts_with("Package id ") || label.starts_with("Physical id "))
                    processorInputs.push_back(device / input);
            }
        } else if (driver == "k10temp") {
            if (auto input = labelledInput(device, "Tdie"))
                processorInputs.push_back(*input);
            else if (auto control = labelledInput(device, "Tctl"))
                processorInputs.push_back(*control);
        } else if (driver == "amdgpu") {
            graphicsInput = labelledInput(device, "edge");
            if (!graphicsInput && SysfsFiles::exists(device / "temp1_input"))
                graphicsInput = device / "temp1_input";
        } else if (driver == "radeon" || driver == "nouveau") {
            if (SysfsFiles::exists(device / "temp1_input"))
                graphicsInput = device / "temp1_input";
        }
        for (const auto &input : processorInputs)
            if (processors <= kMaximumKeyIndex)
                m_inputs["TC" + std::to_string(processors++) + "P"] = input;
        if (graphicsInput && graphics <= kMaximumKeyIndex)
            m_inputs["TG" + std::to_string(graphics++) + "P"] = *graphicsInput;
        for (const std::string &fan : numberedEntries(device, "fan", "_input"))
            if (m_fanCount <= kMaximumKeyIndex)
                m_inputs[DeviceSensorKeyTable::fanSpeedKey(m_fanCount++)] = device / fan;
    }
    // A machine without any known sensor has nothing to connect to; the reader tries again on its back-off.
    m_files.clear();
    for (const auto &[key, input] : m_inputs)
        m_files.emplace(key, SysfsKeptFile(input));
    m_open = !m_inputs.empty();
    return m_open;
}

void HwmonSensorTransport::close()
{
    m_open = false;
    m_files.clear();
}

DeviceSensorKeyTable HwmonSensorTransport::keyTable(std::string_view) const
{
    DeviceSensorKeyTable table;
    for (const auto &[key, path] : m_inputs) {
        if (key.starts_with("TC"))
            table.processorKeys.push_back(key);
        else if (key.starts_with("TG"))
            table.graphicsKeys.push_back(key);
    }
    return table;
}

DeviceSensorTransportResult HwmonSensorTransport::send(std::string_view key, std::uint8_t command, std::uint32_t)
{
    if (!m_open)
        return DeviceSensorTransportResult::disconnected();
    if (key.size() != 4 || (command != kReadKeyInformation && command != kReadKeyBytes))
        return DeviceSensorTransportResult::temporaryFailure();
    if (key == DeviceSensorKeyTable::kFanCountKey) {
        if (command == kReadKeyInformation)
            return DeviceSensorTransportResult::response(DeviceSensorCommandRecord::informationReply(key, 1, "ui8 "));
        const std::uint8_t count = static_cast<std::uint8_t>(m_fanCount);
        return DeviceSensorTransportResult::response(DeviceSensorCommandRecord::valueReply(key, &count, 1));
    }
    const auto found = m_files.find(key);
    if (found == m_files.end())
        return DeviceSensorTransportResult::temporaryFailure();
    if (command == kReadKeyInformation)
        return DeviceSensorTransportResult::response(DeviceSensorCommandRecord::informationReply(key, 4, "flt "));
    const auto raw = found->second.readInteger();
    if (!raw) {
        // A sensor whose file is gone went with its device (a driver unloaded, a graphics card powered off): look
        // for the sensors again on the next connection. A read error of a present file is a passing fault.
        if (!SysfsFiles::exists(found->second.path()))
            return DeviceSensorTransportResult::disconnected();
        return DeviceSensorTransportResult::temporaryFailure();
    }
    // Temperatures are in thousandths of a degree, fan speeds in revolutions per minute.
    const float value = key.front() == 'T' ? static_cast<float>(*raw) / 1000.0f : static_cast<float>(*raw);
    std::uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    return DeviceSensorTransportResult::response(DeviceSensorCommandRecord::valueReply(key, bytes, 4));
}

} // namespace ZazovoruVoda
