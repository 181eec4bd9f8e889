#include "ZazovoruVoda/AIUsage/AIUsageLogLineScan.h"

#include "ZazovoruVoda/Foundation/ProcessorFeatures.h"

#include <charconv>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ZazovoruVoda {

namespace {

using Node = AIUsageLogLine::Node;
using Kind = AIUsageLogLine::Kind;
constexpr std::uint32_t kNone = AIUsageLogLine::kNone;

// Far below the nesting the full parse refuses; session logs nest a handful of levels.
constexpr std::size_t kMaximumDepth = 64;
// Integers of up to 18 digits fit in 64 bits whatever they are; longer ones are left to the full parse.
constexpr std::size_t kMaximumIntegerDigits = 18;
constexpr std::size_t kMaximumRealBytes = 32;

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at `at` (whose first byte is at least 0x80), or 0: no overlong
// forms, no surrogates, nothing past U+10FFFF.
std::size_t utf8SequenceLength(const unsigned char *at, const unsigned char *end)
{
    const unsigned char lead = at[0];
    const std::size_t available = static_cast<std::size_t>(end - at);
    if (lead >= 0xC2 && lead <= 0xDF)
        return available >= 2 && isContinuation(at[1]) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (available < 3 || !isContinuation(at[1]) || !isContinuation(at[2]))
            return 0;
        if ((lead == 0xE0 && at[1] < 0xA0) || (lead == 0xED && at[1] > 0x9F))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (available < 4 || !isContinuation(at[1]) || !isContinuation(at[2]) || !isContinuation(at[3]))
            return 0;
        if ((lead == 0xF0 && at[1] < 0x90) || (lead == 0xF4 && at[1] > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

const char *nextSpecialByteOneByOne(const char *at, const char *end)
{
    for (; at < end; ++at) {
        const auto c = static_cast<unsigned char>(*at);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
            return at;
    }
    return end;
}

#if defined(__x86_64__)

// As signed bytes, everything from 0x80 up is negative: one comparison finds those and the control characters.
const char *nextSpecialByteSse2(const char *at, const char *end)
{
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    for (; end - at >= 16; at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash)), _mm_cmplt_epi8(block, space));
        if (const int mask = _mm_movemask_epi8(special); mask != 0)
            return at + __builtin_ctz(static_cast<unsigned>(mask));
    }
    return nextSpecialByteOneByOne(at, end);
}

__attribute__((target("avx2"))) const char *nextSpecialByteAvx2(const char *at, const char *end)
{
    const __m256i quote = _mm256_set1_epi8('"');
    const __m256i backslash = _mm256_set1_epi8('\\');
    const __m256i space = _mm256_set1_epi8(0x20);
    for (; end - at >= 32; at += 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
        const __m256i special =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(block, quote), _mm256_cmpeq_epi8(block, backslash)),
                            _mm256_cmpgt_epi8(space, block));
        if (const int mask = _mm256_movemask_epi8(special); mask != 0)
            return at + __builtin_ctz(static_cast<unsigned>(mask));
    }
    return nextSpecialByteSse2(at, end);
}
#endif

// The first byte in [`at`, `end`) that a text cannot simply pass over: its closing quote, a backslash, a control
// character or the start of a multi-byte character. Texts are most of a line, so they are passed over a block at a
// time. Most texts of a line are names and short values that end within 16 bytes: that first block is looked at
// here, inline, and only a longer text pays for the call into the widest loop the processor has.
inline const char *nextSpecialByte(const char *at, const char *end)
{
#if defined(__x86_64__)
    if (end - at >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('"')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\\'))),
            _mm_cmplt_epi8(block, _mm_set1_epi8(0x20)));
        if (const int mask = _mm_movemask_epi8(special); mask != 0)
            return at + __builtin_ctz(static_cast<unsigned>(mask));
        at += 16;
    }
    return ProcessorFeatures::hasAvx2() ? nextSpecialByteAvx2(at, end) : nextSpecialByteSse2(at, end);
#else
    return nextSpecialByteOneByOne(at, end);
#endif
}

// The code unit of the `\uXXXX` escape at `at` (at its backslash), or -1.
int unicodeEscape(const char *at, const char *end)
{
    if (end - at < 6 || at[0] != '\\' || at[1] != 'u')
        return -1;
    int unit = 0;
    for (int i = 2; i < 6; ++i) {
        if (!isHexDigit(at[i]))
            return -1;
        unit = unit * 16 + hexValue(at[i]);
    }
    return unit;
}

class Scan
{
public:
    Scan(std::string_view line, std::vector<Node> &nodes)
        : m_at(line.data()), m_end(line.data() + line.size()), m_nodes(nodes)
    {
    }

    bool line()
    {
        skipSpace();
        if (m_at == m_end || *m_at != '{')
            return false; // not an object, or nothing: the full parse tells which
        ++m_at;
        m_nodes.clear();
        m_nodes.emplace_back();
        if (!object(1, AIUsageLogLine::root()))
            return false;
        skipSpace();
        return m_at == m_end;
    }

private:
    void skipSpace()
    {
        // Session logs are written without white space between tokens.
        if (m_at != m_end && static_cast<unsigned char>(*m_at) > ' ')
            return;
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\r' || *m_at == '\n'))
            ++m_at;
    }

    bool take(char c)
    {
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }

    // Past any white space and then `c`; false when another byte or the end comes first. The byte is looked at
    // before any white space is looked for: there is none between the tokens of a session log.
    bool takeAfterSpace(char c)
    {
        if (m_at != m_end && *m_at == c) {
            ++m_at;
            return true;
        }
        skipSpace();
        return take(c);
    }

    // After the opening brace. `depth` is that of the object's members, `target` the node that keeps it or `kNone`;
    // nodes are added depth first in the order of the line, as the full parse adds them.
    bool object(std::size_t depth, std::uint32_t target)
    {
        if (target != kNone)
            m_nodes[target].kind = Kind::object;
        if (takeAfterSpace('}'))
            return true;
        std::uint32_t previous = kNone;
        for (;;) {
            const std::string_view key = plainText();
            if (key.data() == nullptr || !takeAfterSpace(':'))
                return false;
            std::uint32_t child = kNone;
            if (target != kNone && AIUsageLogLine::isKeptMember(depth, key)) {
                child = static_cast<std::uint32_t>(m_nodes.size());
                m_nodes.emplace_back().key = key;
                if (previous == kNone)
                    m_nodes[target].firstChild = child;
                else
                    m_nodes[previous].nextSibling = child;
                previous = child;
            }
            if (!value(depth, child))
                return false;
            if (takeAfterSpace(','))
                continue;
            return take('}');
        }
    }

    // After the opening bracket; elements are checked, never kept.
    bool array(std::size_t depth)
    {
        if (takeAfterSpace(']'))
            return true;
        for (;;) {
            if (!value(depth, kNone))
                return false;
            if (takeAfterSpace(','))
                continue;
            return take(']');
        }
    }

    // `depth` counts the objects and arrays around the value, which may follow white space. Inlined into the loops of
    // objects and arrays, which call it for every member: only a nested object or array costs a call. White space is
    // one more case of the byte a value is told by, so that a value with none in front pays for no test of its own.
    __attribute__((always_inline)) bool value(std::size_t depth, std::uint32_t target)
    {
        for (;;) {
            if (m_at == m_end)
                return false;
            switch (*m_at) {
            case ' ':
            case '\t':
            case '\r':
            case '\n':
                skipSpace();
                continue;
            case '{':
                ++m_at;
                return depth < kMaximumDepth && object(depth + 1, target);
            case '[':
                ++m_at;
                if (target != kNone)
                    m_nodes[target].kind = Kind::array;
                return depth < kMaximumDepth && array(depth + 1);
            case '"':
                if (target == kNone)
                    return anyText();
                else {
                    const std::string_view text = plainText();
                    if (text.data() == nullptr)
                        return false;
                    m_nodes[target].kind = Kind::text;
                    m_nodes[target].text = text;
                    return true;
                }
            case 't':
                return literal("true", target, true);
            case 'f':
                return literal("false", target, false);
            case 'n':
                return literal("null", target, false);
            default:
                return number(target);
            }
        }
    }

    bool literal(std::string_view word, std::uint32_t target, bool flag)
    {
        if (static_cast<std::size_t>(m_end - m_at) < word.size() || std::string_view(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        if (target != kNone && word != "null") {
            m_nodes[target].kind = Kind::boolean;
            m_nodes[target].boolean = flag;
        }
        return true;
    }

    bool number(std::uint32_t target)
    {
        const char *start = m_at;
        const bool negative = take('-');
        const char *digits = m_at;
        if (m_at == m_end || *m_at < '0' || *m_at > '9')
            return false;
        if (*m_at == '0')
            ++m_at;
        else
            while (m_at != m_end && *m_at >= '0' && *m_at <= '9')
                ++m_at;
        const std::size_t integerDigits = static_cast<std::size_t>(m_at - digits);
        bool fraction = false;
        if (take('.')) {
            const char *fractionStart = m_at;
            while (m_at != m_end && *m_at >= '0' && *m_at <= '9')
                ++m_at;
            if (m_at == fractionStart)
                return false;
            fraction = true;
        }
        // Exponents can overflow, minus zero has a form of its own: the full parse settles both.
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E'))
            return false;
        if (!fraction) {
            if (integerDigits > kMaximumIntegerDigits)
                return false;
            std::int64_t magnitude = 0;
            for (const char *at = digits; at != m_at; ++at)
                magnitude = magnitude * 10 + (*at - '0');
            if (negative && magnitude == 0)
                return false;
            if (target != kNone) {
                m_nodes[target].kind = Kind::integer;
                m_nodes[target].integer = negative ? -magnitude : magnitude;
            }
            return true;
        }
        if (static_cast<std::size_t>(m_at - start) > kMaximumRealBytes)
            return false;
        if (target != kNone) {
            double real = 0;
            const auto [end, error] = std::from_chars(start, m_at, real);
            if (error != std::errc() || end != m_at)
                return false;
            m_nodes[target].kind = Kind::real;
            m_nodes[target].real = real;
        }
        return true;
    }

    // A text without escapes (a member name or a kept text, after any white space), as it lies between its quotes;
    // one without data when the line holds no such text here. Inlined, and handed back in registers: it runs for
    // every name of a line, and its call with the view written through a reference cost a fifth of reading one.
    __attribute__((always_inline)) std::string_view plainText()
    {
        if (!takeAfterSpace('"'))
            return {};
        const char *start = m_at;
        for (;;) {
            m_at = nextSpecialByte(m_at, m_end);
            if (m_at == m_end)
                return {};
            const auto c = static_cast<unsigned char>(*m_at);
            if (c == '"') {
                const std::string_view text(start, static_cast<std::size_t>(m_at - start));
                ++m_at;
                return text;
            }
            if (!passCharacter(c))
                return {};
        }
    }

    // Any text, only checked: its escapes valid, its characters well formed.
    bool anyText()
    {
        ++m_at;
        for (;;) {
            m_at = nextSpecialByte(m_at, m_end);
            if (m_at == m_end)
                return false;
            const auto c = static_cast<unsigned char>(*m_at);
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c == '\\') {
                if (!passEscape())
                    return false;
            } else if (!passCharacter(c)) {
                return false;
            }
        }
    }

    // Past one multi-byte character; false at a control character, a backslash or malformed UTF-8.
    bool passCharacter(unsigned char c)
    {
        if (c < 0x80)
            return false;
        const std::size_t length = utf8SequenceLength(reinterpret_cast<const unsigned char *>(m_at),
                                                      reinterpret_cast<const unsigned char *>(m_end));
        m_at += length;
        return length != 0;
    }

    // Past one escape at its backslash, by the rules the full parse checks texts it does not keep with.
    bool passEscape()
    {
        if (m_end - m_at < 2)
            return false;
        switch (m_at[1]) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            m_at += 2;
            return true;
        case 'u': {
            const int unit = unicodeEscape(m_at, m_end);
            if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
                return false;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                const int low = unicodeEscape(m_at + 6, m_end);
                if (low < 0xDC00 || low > 0xDFFF)
                    return false;
                m_at += 12;
            } else {
                m_at += 6;
            }
            return true;
        }
        default:
            return false;
        }
    }

    const char *m_at;
    const char *m_end;
    std::vector<Node> &m_nodes;
};

} // namespace

bool AIUsageLogLineScan::read(std::string_view line, std::vector<AIUsageLogLine::Node> &nodes)
{
    return Scan(line, nodes).line();
}

} // namespace ZazovoruVoda
