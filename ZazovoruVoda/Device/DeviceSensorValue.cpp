#include "ZazovoruVoda/Device/DeviceSensorValue.h"

#include <bit>
#include <cmath>

namespace ZazovoruVoda::DeviceSensorValue {
namespace {

std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

std::uint16_t bigEndian16(std::span<const std::uint8_t> bytes)
{
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

/// The controller writes floats in its own (little-endian) order; assembling them explicitly keeps the decoder
/// right on any host.
float littleEndianFloat(std::span<const std::uint8_t> bytes)
{
    const std::uint32_t bits = std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) |
                               (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[3]} << 24);
    return std::bit_cast<float>(bits);
}

} // namespace

std::optional<std::size_t> payloadSize(std::string_view type)
{
    if (type == "flt " || type == "ui32")
        return 4;
    if (type == "sp78" || type == "fpe2" || type == "ui16")
        return 2;
    if (type == "ui8 ")
        return 1;
    return std::nullopt;
}

std::optional<double> decode(std::string_view type, std::span<const std::uint8_t> bytes)
{
    const auto size = payloadSize(type);
    if (!size || bytes.size() < *size)
        return std::nullopt;
    double value = 0;
    if (type == "flt ")
        value = littleEndianFloat(bytes);
    else if (type == "ui32")
        value = bigEndian32(bytes);
    else if (type == "sp78")
        value = static_cast<std::int16_t>(bigEndian16(bytes)) / 256.0;
    else if (type == "fpe2")
        value = bigEndian16(bytes) * 0.25;
    else if (type == "ui16")
        value = bigEndian16(bytes);
    else
        value = bytes[0];
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace ZazovoruVoda::DeviceSensorValue
