#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The members of one session-log line that the usage parse looks at, read with simdjson's on-demand parser.
/// Reading walks the whole line so that a line is accepted exactly when it is valid JSON, but keeps only the
/// top-level members "type", "message", "timestamp", "uuid" and "payload", and inside those only "usage", "id",
/// "model", "type", "rate_limits" and "info" (whose contents are kept whole): everything else a line carries (the
/// conversation itself) is checked and dropped. A repeated name reads as its last occurrence.
///
/// One value is reused line after line; the texts it hands out stay valid until the next `read`.
class AIUsageLogLine
{
public:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    /// Bytes past the end of a line that `read` may look at (never change), for the vector instructions.
    static constexpr std::size_t kPaddingBytes = 64;

    enum class Kind : std::uint8_t {
        null,
        boolean,
        /// An integer from −2⁶³ to 2⁶³ − 1.
        integer,
        /// An integer from 2⁶³ to 2⁶⁴ − 1.
        largeInteger,
        real,
        text,
        object,
        /// An array; its elements are checked but not kept.
        array,
    };

    struct Node
    {
        Kind kind = Kind::null;
        bool boolean = false;
        std::int64_t integer = 0;
        std::uint64_t largeInteger = 0;
        double real = 0;
        /// The member's name (unescaped) within its object.
        std::string_view key;
        std::string_view text;
        std::uint32_t firstChild = kNone;
        std::uint32_t nextSibling = kNone;
    };

    enum class Outcome {
        /// The line is one JSON object; its kept members are readable from `root()`.
        object,
        /// The line is something other than an object (or nothing at all).
        notObject,
        /// The parser refused the line: it is not valid JSON as this parser reads it (a syntax error, a number out of
        /// its range, an invalid escape). A stricter or looser reader may still judge it differently.
        refused,
    };

    AIUsageLogLine();
    ~AIUsageLogLine();
    AIUsageLogLine(const AIUsageLogLine &) = delete;
    AIUsageLogLine &operator=(const AIUsageLogLine &) = delete;

    /// Reads `line`, of which `readableBytes` ≥ `line.size()` + `kPaddingBytes` bytes from its start may be read.
    /// A line in the plain form of session logs is read in one pass over its bytes (`AIUsageLogLineScan`); any
    /// other goes through simdjson, with the same nodes for the same line either way.
    Outcome read(std::string_view line, std::size_t readableBytes);
    /// `read` through simdjson alone, whatever the line's form.
    Outcome readParsed(std::string_view line, std::size_t readableBytes);

    /// Whether a member called `key` of an object whose members lie at `depth` (1: the line's own) is kept. Below the
    /// second level, every member of a kept member is kept. Inlined where it is asked, once for every name of a line;
    /// the names compare as `member` compares them, without a call to the library's `memcmp` for each.
    __attribute__((always_inline)) static bool isKeptMember(std::size_t depth, std::string_view key)
    {
        if (depth == 1)
            return sameName(key, "type") || sameName(key, "message") || sameName(key, "timestamp") ||
                   sameName(key, "uuid") || sameName(key, "payload");
        if (depth == 2)
            return sameName(key, "usage") || sameName(key, "id") || sameName(key, "model") || sameName(key, "type") ||
                   sameName(key, "rate_limits") || sameName(key, "info");
        return true;
    }

    static constexpr std::uint32_t root() { return 0; }
    const Node &node(std::uint32_t index) const { return m_nodes[index]; }
    std::uint32_t nodeCount() const { return static_cast<std::uint32_t>(m_nodes.size()); }
    /// The last member called `key` of the object at `index`; `kNone` when there is none or `index` is no object.
    /// Inline: the parse asks for a dozen names a line, each a constant, and with the name's length known where it is
    /// asked most names of the object are passed over on their length alone.
    __attribute__((always_inline)) std::uint32_t member(std::uint32_t index, std::string_view key) const
    {
        if (index == kNone || m_nodes[index].kind != Kind::object)
            return kNone;
        std::uint32_t found = kNone;
        for (std::uint32_t child = m_nodes[index].firstChild; child != kNone; child = m_nodes[child].nextSibling)
            if (sameName(m_nodes[child].key, key))
                found = child;
        return found;
    }

private:
    struct Engine;

    // Most names differ from the one asked for in their length. The parse asks for constants, whose length is known
    // where this is inlined: the comparison of equal lengths is then a few word compares rather than a call.
    __attribute__((always_inline)) static bool sameName(std::string_view name, std::string_view key)
    {
        return name.size() == key.size() && __builtin_memcmp(name.data(), key.data(), key.size()) == 0;
    }

    std::unique_ptr<Engine> m_engine;
    std::vector<Node> m_nodes;
};

} // namespace ZazovoruVoda
