/*
 * Assembles a binary property list from raw object bytes. Each add method encodes one object and
 * returns its position, which containers then use as a reference. The build step joins the
 * objects, writes the table of their offsets and ends with the trailer that names the top object.
 * References are not checked, so a container may point at itself or at nothing.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZazovoruVodaTests {

/// Writes small binary property lists object by object, so that tests can make documents no ordinary writer
/// produces: dates that are not finite, shared or self-referencing containers, bad references.
class BinaryPropertyListBuilder
{
public:
    /// Each add returns the new object's index (one-byte references: at most 255 objects).
    std::size_t ascii(std::string_view text)
    {
        std::string bytes = marker(0x50, text.size());
        bytes += text;
        return add(bytes);
    }
    std::size_t integer(std::int64_t value)
    {
        // The marker's low four bits give the size as a power of two: 3 means 2^3 = 8 bytes. Reals
        // and dates follow the same rule.
        std::string bytes(1, static_cast<char>(0x13));
        bytes += bigEndian(static_cast<std::uint64_t>(value), 8);
        return add(bytes);
    }
    std::size_t real(double value)
    {
        std::string bytes(1, static_cast<char>(0x23));
        bytes += bigEndian(std::bit_cast<std::uint64_t>(value), 8);
        return add(bytes);
    }
    std::size_t date(double secondsSince2001)
    {
        std::string bytes(1, static_cast<char>(0x33));
        bytes += bigEndian(std::bit_cast<std::uint64_t>(secondsSince2001), 8);
        return add(bytes);
    }
    std::size_t boolean(bool value) { return add(std::string(1, static_cast<char>(value ? 0x09 : 0x08))); }
    std::size_t array(const std::vector<std::size_t> &elements)
    {
        std::string bytes = marker(0xA0, elements.size());
        for (const auto element : elements)
            bytes.push_back(static_cast<char>(element));
        return add(bytes);
    }
    std::size_t dictionary(const std::vector<std::pair<std::size_t, std::size_t>> &entries)
    {
        // Keys come first and values after them, not in pairs: the entries (0, 1) and (2, 3) give
        // the references 0, 2, 1, 3.
        std::string bytes = marker(0xD0, entries.size());
        for (const auto &[key, value] : entries)
            bytes.push_back(static_cast<char>(key));
        for (const auto &[key, value] : entries)
            bytes.push_back(static_cast<char>(value));
        return add(bytes);
    }
    /// An index that is not written yet, for containers that refer forward (or to themselves).
    std::size_t nextIndex() const { return m_objects.size(); }

    std::string build(std::size_t top) const
    {
        std::string out = "bplist00";
        std::vector<std::size_t> offsets;
        for (const auto &object : m_objects) {
            offsets.push_back(out.size());
            out += object;
        }
        const std::size_t table = out.size();
        // Offsets are two bytes wide, so an object has to start below 65536.
        for (const auto offset : offsets)
            out += bigEndian(offset, 2);
        // The trailer must come to 32 bytes (six zeros, two widths, three eight-byte numbers),
        // because readers find it by counting back from the end.
        out += std::string(6, '\0');
        out.push_back(2); // offset width
        out.push_back(1); // reference width
        out += bigEndian(m_objects.size(), 8);
        out += bigEndian(top, 8);
        out += bigEndian(table, 8);
        return out;
    }

private:
    static std::string bigEndian(std::uint64_t value, int width)
    {
        std::string bytes;
        for (int i = width - 1; i >= 0; --i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        return bytes;
    }
    static std::string marker(std::uint8_t type, std::size_t count)
    {
        // Counts up to 14 fit in the marker's low four bits; 15 there announces a separate integer
        // holding the count. Twenty ASCII characters therefore start with 5F 11 00 14, where 11
        // marks a two-byte integer.
        if (count < 15)
            return std::string(1, static_cast<char>(type | count));
        std::string bytes(1, static_cast<char>(type | 0x0F));
        bytes.push_back(static_cast<char>(0x11));
        bytes += bigEndian(count, 2);
        return bytes;
    }
    std::size_t add(std::string bytes)
    {
        m_objects.push_back(std::move(bytes));
        return m_objects.size() - 1;
    }

    std::vector<std::string> m_objects;
};

} // namespace ZazovoruVodaTests
