#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace ZazovoruVoda {

/// The system management controller answers each key with a four-character data type (trailing space included)
/// and a few raw bytes. These two functions know the supported types: "flt " (4 bytes, little-endian float),
/// "ui32" (4, big-endian), "sp78" (2, big-endian signed ÷ 256), "fpe2" (2, big-endian unsigned × 0.25),
/// "ui16" (2, big-endian) and "ui8 " (1). Types compare exactly, case and spaces included.
namespace DeviceSensorValue {

/// The payload size in bytes of a supported type, or none.
std::optional<std::size_t> payloadSize(std::string_view type);

/// The value of the first payload bytes (extra bytes are ignored), or none for an unsupported type, too few bytes
/// or a result that is not finite.
std::optional<double> decode(std::string_view type, std::span<const std::uint8_t> bytes);

} // namespace DeviceSensorValue
} // namespace ZazovoruVoda
