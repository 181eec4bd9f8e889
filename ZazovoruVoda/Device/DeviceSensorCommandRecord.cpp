#include "ZazovoruVoda/Device/DeviceSensorCommandRecord.h"

#include <algorithm>
#include <cstring>

namespace ZazovoruVoda::DeviceSensorCommandRecord {
namespace {

constexpr std::size_t kKeyOffset = 0;
constexpr std::size_t kDataSizeOffset = 28;
constexpr std::size_t kDataTypeOffset = 32;
constexpr std::size_t kResultOffset = 40;
constexpr std::size_t kCommandOffset = 42;
constexpr std::size_t kValueOffset = 48;

void putWord(Bytes &record, std::size_t offset, std::uint32_t value)
{
    for (std::size_t index = 0; index < 4; ++index)
        record[offset + index] = static_cast<std::uint8_t>(value >> (8 * index));
}

std::uint32_t word(const Bytes &record, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t index = 0; index < 4; ++index)
        value |= static_cast<std::uint32_t>(record[offset + index]) << (8 * index);
    return value;
}

std::uint32_t fourCharacters(std::string_view text)
{
    std::uint32_t value = 0;
    for (std::size_t index = 0; index < 4; ++index)
        value = value << 8 | static_cast<std::uint8_t>(index < text.size() ? text[index] : ' ');
    return value;
}

std::string charactersOf(std::uint32_t value)
{
    std::string text(4, '\0');
    for (std::size_t index = 0; index < 4; ++index)
        text[index] = static_cast<char>(value >> (8 * (3 - index)));
    return text;
}

} // namespace

std::optional<Bytes> request(std::string_view key, std::uint8_t command, std::uint32_t dataSize)
{
    if (key.size() != 4)
        return std::nullopt;
    Bytes record{};
    putWord(record, kKeyOffset, fourCharacters(key));
    putWord(record, kDataSizeOffset, dataSize);
    record[kCommandOffset] = command;
    return record;
}

Bytes informationReply(std::string_view key, std::uint32_t dataSize, std::string_view type)
{
    Bytes record{};
    putWord(record, kKeyOffset, fourCharacters(key));
    putWord(record, kDataSizeOffset, dataSize);
    putWord(record, kDataTypeOffset, fourCharacters(type));
    return record;
}

Bytes valueReply(std::string_view key, const std::uint8_t *value, std::size_t size)
{
    Bytes record{};
    putWord(record, kKeyOffset, fourCharacters(key));
    std::memcpy(record.data() + kValueOffset, value, std::min<std::size_t>(size, 32));
    return record;
}

std::string key(const Bytes &record)
{
    return charactersOf(word(record, kKeyOffset));
}

std::uint32_t dataSize(const Bytes &record)
{
    return word(record, kDataSizeOffset);
}

std::string dataType(const Bytes &record)
{
    const std::string type = charactersOf(word(record, kDataTypeOffset));
    for (const char c : type)
        if (c < 0x20 || c > 0x7e)
            return {};
    return type;
}

std::uint8_t result(const Bytes &record)
{
    return record[kResultOffset];
}

std::uint8_t command(const Bytes &record)
{
    return record[kCommandOffset];
}

} // namespace ZazovoruVoda::DeviceSensorCommandRecord
