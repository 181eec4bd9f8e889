#include "ZazovoruVoda/SpaceCleaning/PropertyListReader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <unordered_map>

// The binary form: an 8-byte header "bplist00", the objects, an offset table giving each object's position, and
// a 32-byte trailer naming the integer widths, the object count, the top object and where the offset table lies.
// Containers refer to other objects by index, so a document may share an object or even refer to itself; both
// are bounded below. A few hundred bytes of doubly shared arrays stand for 2^60 values: what a document would
// decode to is measured over its objects first, each object once, so that such a document is refused in time
// proportional to its size instead of after decoding up to the caps.

namespace ZazovoruVoda::PropertyListReader {
namespace {

constexpr std::size_t kHeaderBytes = 8;
constexpr std::size_t kTrailerBytes = 32;

class BinaryParser
{
public:
    explicit BinaryParser(std::string_view bytes) : m_bytes(bytes) {}

    std::optional<PropertyListNode> run()
    {
        if (m_bytes.size() < kHeaderBytes + kTrailerBytes + 1 || !m_bytes.starts_with("bplist00"))
            return std::nullopt;
        const std::size_t trailer = m_bytes.size() - kTrailerBytes;
        m_offsetWidth = byteAt(trailer + 6);
        m_referenceWidth = byteAt(trailer + 7);
        const std::uint64_t objectCount = bigEndian(trailer + 8, 8);
        const std::uint64_t topObject = bigEndian(trailer + 16, 8);
        const std::uint64_t tableOffset = bigEndian(trailer + 24, 8);
        if (m_offsetWidth < 1 || m_offsetWidth > 8 || m_referenceWidth < 1 || m_referenceWidth > 8)
            return std::nullopt;
        // Every object takes at least one byte, so a count above the file size is a lie worth refusing early.
        if (objectCount < 1 || objectCount > m_bytes.size() || topObject >= objectCount)
            return std::nullopt;
        if (tableOffset < kHeaderBytes + 1 || tableOffset > trailer)
            return std::nullopt;
        if (objectCount > (trailer - tableOffset) / m_offsetWidth)
            return std::nullopt;
        m_objectCount = static_cast<std::size_t>(objectCount);
        m_tableOffset = static_cast<std::size_t>(tableOffset);
        m_objectsEnd = m_tableOffset;
        m_inProgress.assign(m_objectCount, false);
        m_costs.resize(m_objectCount);
        const auto cost = measure(static_cast<std::size_t>(topObject), 0);
        if (!cost || cost->values > kMaximumValues || cost->bytes > kMaximumDecodedBytes ||
            cost->height > kMaximumDepth)
            return std::nullopt;
        return object(static_cast<std::size_t>(topObject), 0);
    }

private:
    std::uint8_t byteAt(std::size_t position) const { return static_cast<std::uint8_t>(m_bytes[position]); }

    std::uint64_t bigEndian(std::size_t position, std::size_t width) const
    {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value = (value << 8) | byteAt(position + i);
        return value;
    }

    bool fits(std::size_t position, std::uint64_t length) const
    {
        return position <= m_objectsEnd && length <= m_objectsEnd - position;
    }

    bool spend(std::size_t values, std::size_t bytes)
    {
        if (values > kMaximumValues - m_values || bytes > kMaximumDecodedBytes - m_decodedBytes)
            return false;
        m_values += values;
        m_decodedBytes += bytes;
        return true;
    }

    /// The length of a data, text or container object: the low nibble, or an integer object after the marker
    /// when the nibble is 0xF. Moves `position` past what it read.
    std::optional<std::uint64_t> length(std::uint8_t marker, std::size_t &position) const
    {
        const std::uint8_t nibble = marker & 0x0F;
        if (nibble != 0x0F)
            return nibble;
        if (!fits(position, 1))
            return std::nullopt;
        const std::uint8_t intMarker = byteAt(position++);
        if ((intMarker & 0xF0) != 0x10 || (intMarker & 0x0F) > 3)
            return std::nullopt;
        const std::size_t width = std::size_t{1} << (intMarker & 0x0F);
        if (!fits(position, width))
            return std::nullopt;
        const std::uint64_t value = bigEndian(position, width);
        position += width;
        // An 8-byte count is signed in this form; a negative one is damage.
        if (width == 8 && (value >> 63) != 0)
            return std::nullopt;
        return value;
    }

    /// What decoding an object spends, counted as `object` counts it (every use of a shared object again), and
    /// the depth of containers below it. Sums stop just past the caps.
    struct Cost
    {
        std::size_t values = 0;
        std::size_t bytes = 0;
        std::size_t height = 0;
    };

    static std::size_t cappedSum(std::size_t a, std::size_t b, std::size_t cap)
    {
        return std::min(a + b, cap + 1); // both at most cap + 1, far from overflowing
    }

    void add(Cost &total, const Cost &child)
    {
        total.values = cappedSum(total.values, child.values, kMaximumValues);
        total.bytes = cappedSum(total.bytes, child.bytes, kMaximumDecodedBytes);
        total.height = std::max(total.height, child.height + 1);
    }

    /// Where object `index` starts, read from the offset table; none when the table points outside the objects.
    std::optional<std::size_t> objectStart(std::size_t index) const
    {
        const std::uint64_t offset = bigEndian(m_tableOffset + index * m_offsetWidth, m_offsetWidth);
        if (offset < kHeaderBytes || offset >= m_objectsEnd)
            return std::nullopt;
        return static_cast<std::size_t>(offset);
    }

    /// The cost of decoding `index`, remembered per object so that a shared object is measured once; none for
    /// what `object` refuses as well (a reference out of range, a cycle, nesting past the limit, a length that
    /// does not fit). Only headers and references are read; whether a value itself is well formed is left to
    /// `object`.
    std::optional<Cost> measure(std::size_t index, std::size_t depth)
    {
        if (m_costs[index])
            return m_costs[index];
        if (depth > kMaximumDepth || m_inProgress[index])
            return std::nullopt;
        const std::optional<std::size_t> start = objectStart(index);
        if (!start)
            return std::nullopt;
        std::size_t position = *start;
        const std::uint8_t marker = byteAt(position++);
        Cost cost{1, 0, 0};
        const std::uint8_t kind = marker >> 4;
        if (kind == 0x4 || kind == 0x5 || kind == 0x6) {
            const auto count = length(marker, position);
            const std::uint64_t perUnit = kind == 0x4 ? 1 : kind == 0x5 ? 2 : 3;
            const std::uint64_t width = kind == 0x6 ? 2 : 1;
            if (!count || *count > m_objectsEnd || !fits(position, *count * width))
                return std::nullopt;
            cost.bytes = static_cast<std::size_t>(std::min<std::uint64_t>(*count * perUnit, kMaximumDecodedBytes + 1));
        } else if (kind == 0xA || kind == 0xC || kind == 0xD) {
            const auto count = length(marker, position);
            const std::size_t perEntry = (kind == 0xD ? 2 : 1) * m_referenceWidth;
            if (!count || *count > m_objectsEnd / perEntry || !fits(position, *count * perEntry))
                return std::nullopt;
            const std::size_t references = static_cast<std::size_t>(*count) * (kind == 0xD ? 2 : 1);
            m_inProgress[index] = true;
            for (std::size_t i = 0; i < references; ++i) {
                const auto ref = reference(position + i * m_referenceWidth);
                const auto child = ref ? measure(*ref, depth + 1) : std::nullopt;
                if (!child) {
                    m_inProgress[index] = false;
                    return std::nullopt;
                }
                add(cost, *child);
            }
            m_inProgress[index] = false;
        }
        m_costs[index] = cost;
        return cost;
    }

    std::optional<std::size_t> reference(std::size_t position) const
    {
        const std::uint64_t index = bigEndian(position, m_referenceWidth);
        if (index >= m_objectCount)
            return std::nullopt;
        return static_cast<std::size_t>(index);
    }

    std::optional<PropertyListNode> object(std::size_t index, std::size_t depth)
    {
        if (depth > kMaximumDepth || m_inProgress[index])
            return std::nullopt;
        const std::optional<std::size_t> start = objectStart(index);
        if (!start)
            return std::nullopt;
        std::size_t position = *start;
        const std::uint8_t marker = byteAt(position++);
        if (!spend(1, 0))
            return std::nullopt;

        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08)
                return PropertyListNode(false);
            if (marker == 0x09)
                return PropertyListNode(true);
            return std::nullopt;
        case 0x1:
            return integer(marker, position);
        case 0x2: {
            if (marker == 0x22 && fits(position, 4)) {
                const auto bits = static_cast<std::uint32_t>(bigEndian(position, 4));
                return PropertyListNode(static_cast<double>(std::bit_cast<float>(bits)));
            }
            if (marker == 0x23 && fits(position, 8))
                return PropertyListNode(std::bit_cast<double>(bigEndian(position, 8)));
            return std::nullopt;
        }
        case 0x3:
            if (marker != 0x33 || !fits(position, 8))
                return std::nullopt;
            return PropertyListNode(Date{std::bit_cast<double>(bigEndian(position, 8))});
        case 0x4: {
            const auto count = length(marker, position);
            if (!count || !fits(position, *count) || !spend(0, *count))
                return std::nullopt;
            const auto *begin = reinterpret_cast<const std::uint8_t *>(m_bytes.data() + position);
            return PropertyListNode(Bytes(begin, begin + *count));
        }
        case 0x5: {
            const auto count = length(marker, position);
            if (!count || !fits(position, *count) || !spend(0, *count * 2))
                return std::nullopt;
            // Single-byte texts are ASCII in practice; a byte above 0x7F is taken as Latin-1 rather than refused.
            const std::string_view raw = m_bytes.substr(position, static_cast<std::size_t>(*count));
            if (const auto known = m_convertedTexts.find(index); known != m_convertedTexts.end())
                return PropertyListNode(known->second);
            if (std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
                return PropertyListNode(std::string(raw));
            std::string text;
            text.reserve(raw.size() * 2);
            for (const char c : raw)
                appendUtf8(text, static_cast<unsigned char>(c));
            return PropertyListNode(m_convertedTexts.emplace(index, std::move(text)).first->second);
        }
        case 0x6: {
            const auto count = length(marker, position);
            if (!count || *count > std::numeric_limits<std::uint64_t>::max() / 2 || !fits(position, *count * 2) ||
                !spend(0, *count * 3))
                return std::nullopt;
            auto known = m_convertedTexts.find(index);
            if (known == m_convertedTexts.end())
                known = m_convertedTexts.emplace(index, utf16Text(position, static_cast<std::size_t>(*count))).first;
            return PropertyListNode(known->second);
        }
        case 0x8: {
            const std::size_t width = static_cast<std::size_t>(marker & 0x0F) + 1;
            if (width > 8 || !fits(position, width))
                return std::nullopt;
            return PropertyListNode(PropertyListNode::Integer{false, bigEndian(position, width)});
        }
        case 0xA:
        case 0xC:
            return array(index, marker, position, depth);
        case 0xD:
            return dictionary(index, marker, position, depth);
        default:
            return std::nullopt;
        }
    }

    std::optional<PropertyListNode> integer(std::uint8_t marker, std::size_t position) const
    {
        const std::uint8_t power = marker & 0x0F;
        if (power > 4)
            return std::nullopt;
        const std::size_t width = std::size_t{1} << power;
        if (!fits(position, width))
            return std::nullopt;
        if (width <= 4)
            return PropertyListNode(PropertyListNode::Integer{false, bigEndian(position, width)});
        if (width == 8) {
            const std::uint64_t bits = bigEndian(position, 8);
            if ((bits >> 63) == 0)
                return PropertyListNode(PropertyListNode::Integer{false, bits});
            return PropertyListNode(PropertyListNode::Integer{true, ~bits + 1});
        }
        // 16 bytes: the writers use it for unsigned values above the signed 64-bit range, with a zero high half.
        const std::uint64_t high = bigEndian(position, 8);
        const std::uint64_t low = bigEndian(position + 8, 8);
        if (high == 0)
            return PropertyListNode(PropertyListNode::Integer{false, low});
        if (high == std::numeric_limits<std::uint64_t>::max() && (low >> 63) != 0)
            return PropertyListNode(PropertyListNode::Integer{true, ~low + 1});
        return std::nullopt;
    }

    std::string utf16Text(std::size_t position, std::size_t count) const
    {
        std::string text;
        text.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            char32_t unit = static_cast<char32_t>(bigEndian(position + 2 * i, 2));
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count) {
                const auto next = static_cast<char32_t>(bigEndian(position + 2 * (i + 1), 2));
                if (next >= 0xDC00 && next <= 0xDFFF) {
                    appendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                    ++i;
                    continue;
                }
            }
            // A lone surrogate cannot be UTF-8; it becomes the replacement character.
            if (unit >= 0xD800 && unit <= 0xDFFF)
                unit = 0xFFFD;
            appendUtf8(text, unit);
        }
        return text;
    }

    std::optional<PropertyListNode> array(std::size_t index, std::uint8_t marker, std::size_t position,
                                          std::size_t depth)
    {
        const auto count = length(marker, position);
        if (!count || *count > m_objectsEnd / m_referenceWidth || !fits(position, *count * m_referenceWidth))
            return std::nullopt;
        m_inProgress[index] = true;
        PropertyListNode::Array values;
        for (std::uint64_t i = 0; i < *count; ++i) {
            const auto ref = reference(position + i * m_referenceWidth);
            std::optional<PropertyListNode> element = ref ? object(*ref, depth + 1) : std::nullopt;
            if (!element) {
                m_inProgress[index] = false;
                return std::nullopt;
            }
            values.push_back(std::move(*element));
        }
        m_inProgress[index] = false;
        return PropertyListNode(std::move(values));
    }

    std::optional<PropertyListNode> dictionary(std::size_t index, std::uint8_t marker, std::size_t position,
                                               std::size_t depth)
    {
        const auto count = length(marker, position);
        if (!count || *count > m_objectsEnd / (2 * m_referenceWidth) || !fits(position, *count * 2 * m_referenceWidth))
            return std::nullopt;
        m_inProgress[index] = true;
        PropertyListNode::Dictionary entries;
        const std::size_t valuesStart = position + static_cast<std::size_t>(*count) * m_referenceWidth;
        for (std::uint64_t i = 0; i < *count; ++i) {
            const auto keyRef = reference(position + i * m_referenceWidth);
            const auto valueRef = reference(valuesStart + i * m_referenceWidth);
            std::optional<PropertyListNode> key = keyRef ? object(*keyRef, depth + 1) : std::nullopt;
            std::optional<PropertyListNode> value =
                key && key->text() != nullptr && valueRef ? object(*valueRef, depth + 1) : std::nullopt;
            if (!value) {
                m_inProgress[index] = false;
                return std::nullopt;
            }
            entries.emplace_back(*key->text(), std::move(*value));
        }
        m_inProgress[index] = false;
        return PropertyListNode(std::move(entries));
    }

    std::string_view m_bytes;
    std::size_t m_offsetWidth = 0;
    std::size_t m_referenceWidth = 0;
    std::size_t m_objectCount = 0;
    std::size_t m_tableOffset = 0;
    std::size_t m_objectsEnd = 0;
    std::vector<bool> m_inProgress;
    std::vector<std::optional<Cost>> m_costs;
    /// Texts that needed converting to UTF-8, by object: a shared one is converted once and copied at every
    /// further use, not converted again scalar by scalar.
    std::unordered_map<std::size_t, std::string> m_convertedTexts;
    std::size_t m_values = 0;
    std::size_t m_decodedBytes = 0;
};

} // namespace

std::optional<PropertyListNode> parseBinary(std::string_view bytes)
{
    return BinaryParser(bytes).run();
}

} // namespace ZazovoruVoda::PropertyListReader
