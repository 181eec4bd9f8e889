#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The 80-byte command record of the sensor protocol, in the host's (little-endian) order both ways: key at 0 (four
/// characters as one number, first character in the most significant byte), data size at 28, data type at 32 (like
/// the key), result code at 40 (0 = success), command at 42, value bytes from 48.
namespace DeviceSensorCommandRecord {

using Bytes = std::array<std::uint8_t, 80>;

/// A request; none when the key is not four bytes.
std::optional<Bytes> request(std::string_view key, std::uint8_t command, std::uint32_t dataSize);
/// A successful key-information reply.
Bytes informationReply(std::string_view key, std::uint32_t dataSize, std::string_view type);
/// A successful value reply with up to 32 value bytes.
Bytes valueReply(std::string_view key, const std::uint8_t *value, std::size_t size);

std::string key(const Bytes &record);
std::uint32_t dataSize(const Bytes &record);
/// Four ASCII characters, or empty when any of them is not printable ASCII.
std::string dataType(const Bytes &record);
std::uint8_t result(const Bytes &record);
std::uint8_t command(const Bytes &record);

} // namespace DeviceSensorCommandRecord
} // namespace ZazovoruVoda
