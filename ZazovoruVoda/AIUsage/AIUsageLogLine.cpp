#include "ZazovoruVoda/AIUsage/AIUsageLogLine.h"

#include "ZazovoruVoda/AIUsage/AIUsageLogLineScan.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <simdjson.h>

#include <cstring>
#include <utility>

namespace ZazovoruVoda {

namespace ondemand = simdjson::ondemand;

static_assert(AIUsageLogLine::kPaddingBytes >= simdjson::SIMDJSON_PADDING);

namespace {

constexpr std::size_t kRetainedCapacityBytes = 262144;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code unit of a `\uXXXX` escape at `at` (which points at the backslash), or -1.
int unicodeEscape(std::string_view text, std::size_t at)
{
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u')
        return -1;
    int unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// Whether the escapes of a text that is not kept are valid, without decoding it: the conversation's texts are most
// of a log and full of escaped line feeds and quotes. `raw` is the text's token, quotes included; the first pass
// already checked the encoding, refused control characters and found where the text ends.
bool hasValidEscapes(std::string_view raw)
{
    const std::size_t end = raw.rfind('"');
    if (end == std::string_view::npos || end == 0)
        return false;
    const std::string_view text = raw.substr(0, end);
    for (std::size_t at = text.find('\\'); at != std::string_view::npos; at = text.find('\\', at)) {
        if (at + 1 >= text.size())
            return false;
        switch (text[at + 1]) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            at += 2;
            break;
        case 'u': {
            const int unit = unicodeEscape(text, at);
            if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
                return false;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                // A high surrogate only as the first half of a pair.
                const int low = unicodeEscape(text, at + 6);
                if (low < 0xDC00 || low > 0xDFFF)
                    return false;
                at += 12;
            } else {
                at += 6;
            }
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

} // namespace

struct AIUsageLogLine::Engine
{
    ondemand::parser parser;
    std::vector<Node> *nodes = nullptr;
    /// The end of the line being read.
    const char *lineEnd = nullptr;

    std::uint32_t append(std::string_view key)
    {
        nodes->push_back(Node{});
        nodes->back().key = key;
        return static_cast<std::uint32_t>(nodes->size() - 1);
    }

    // `depth` counts the objects and arrays around the value; `target` is the node that keeps it, or `kNone` when
    // the value is only checked.
    simdjson::error_code walk(ondemand::value &value, std::size_t depth, std::uint32_t target)
    {
        ondemand::json_type type{};
        if (auto error = value.type().get(type))
            return error;
        // The walk recurses once per level: a line nested deeper than any document may be is refused, like every
        // other reader refuses it, before it can exhaust the stack.
        if ((type == ondemand::json_type::object || type == ondemand::json_type::array) &&
            depth >= JsonDocument::kMaximumNestingDepth)
            return simdjson::DEPTH_ERROR;
        switch (type) {
        case ondemand::json_type::object: {
            ondemand::object object;
            if (auto error = value.get_object().get(object))
                return error;
            return walkObject(object, depth + 1, target);
        }
        case ondemand::json_type::array: {
            ondemand::array array;
            if (auto error = value.get_array().get(array))
                return error;
            if (target != kNone)
                (*nodes)[target].kind = Kind::array;
            for (auto element : array) {
                ondemand::value item;
                if (auto error = std::move(element).get(item))
                    return error;
                if (auto error = walk(item, depth + 1, kNone))
                    return error;
            }
            return simdjson::SUCCESS;
        }
        case ondemand::json_type::string: {
            if (target == kNone)
                return hasValidEscapes(value.raw_json_token()) ? simdjson::SUCCESS : simdjson::STRING_ERROR;
            std::string_view text;
            if (auto error = value.get_string().get(text))
                return error;
            if (target != kNone) {
                (*nodes)[target].kind = Kind::text;
                (*nodes)[target].text = text;
            }
            return simdjson::SUCCESS;
        }
        case ondemand::json_type::number: {
            ondemand::number number;
            if (auto error = value.get_number().get(number))
                return error;
            if (target == kNone)
                return simdjson::SUCCESS;
            Node &node = (*nodes)[target];
            switch (number.get_number_type()) {
            case ondemand::number_type::signed_integer:
                node.kind = Kind::integer;
                node.integer = number.get_int64();
                break;
            case ondemand::number_type::unsigned_integer:
                node.kind = Kind::largeInteger;
                node.largeInteger = number.get_uint64();
                break;
            default:
                node.kind = Kind::real;
                node.real = number.get_double();
                break;
            }
            return simdjson::SUCCESS;
        }
        case ondemand::json_type::boolean: {
            bool flag = false;
            if (auto error = value.get_bool().get(flag))
                return error;
            if (target != kNone) {
                (*nodes)[target].kind = Kind::boolean;
                (*nodes)[target].boolean = flag;
            }
            return simdjson::SUCCESS;
        }
        case ondemand::json_type::null: {
            bool null = false;
            if (auto error = value.is_null().get(null))
                return error;
            return null ? simdjson::SUCCESS : simdjson::N_ATOM_ERROR;
        }
        }
        return simdjson::TAPE_ERROR;
    }

    // `depth` is the depth of the object's members: 1 for the line's own.
    simdjson::error_code walkObject(ondemand::object &object, std::size_t depth, std::uint32_t target)
    {
        if (target != kNone)
            (*nodes)[target].kind = Kind::object;
        std::uint32_t previous = kNone;
        for (auto member : object) {
            ondemand::field field;
            if (auto error = std::move(member).get(field))
                return error;
            std::string_view key;
            // Nearly every name is written as it reads: taken where it lies, it needs no unescaping copy. Only a
            // name with an escape before its closing quote is unescaped (which also checks the escape).
            const char *name = field.key().raw();
            const auto *quote =
                static_cast<const char *>(std::memchr(name, '"', static_cast<std::size_t>(lineEnd - name)));
            if (quote != nullptr && std::memchr(name, '\\', static_cast<std::size_t>(quote - name)) == nullptr)
                key = std::string_view(name, static_cast<std::size_t>(quote - name));
            else if (auto error = field.unescaped_key().get(key))
                return error;
            std::uint32_t child = kNone;
            if (target != kNone && AIUsageLogLine::isKeptMember(depth, key)) {
                child = append(key);
                if (previous == kNone)
                    (*nodes)[target].firstChild = child;
                else
                    (*nodes)[previous].nextSibling = child;
                previous = child;
            }
            if (auto error = walk(field.value(), depth, child))
                return error;
        }
        return simdjson::SUCCESS;
    }
};

AIUsageLogLine::AIUsageLogLine() : m_engine(std::make_unique<Engine>())
{
    m_engine->nodes = &m_nodes;
}

AIUsageLogLine::~AIUsageLogLine() = default;

AIUsageLogLine::Outcome AIUsageLogLine::read(std::string_view line, std::size_t readableBytes)
{
    // Most lines take the one pass; what it leaves undecided is parsed in full.
    if (AIUsageLogLineScan::read(line, m_nodes))
        return Outcome::object;
    return readParsed(line, readableBytes);
}

AIUsageLogLine::Outcome AIUsageLogLine::readParsed(std::string_view line, std::size_t readableBytes)
{
    m_nodes.clear();
    // The parser's buffers grow to the longest line read, several times its size. After a rare long line (a pasted
    // file, up to 2 MiB) they are given back, so that each worker of a scan holds what ordinary lines need.
    if (m_engine->parser.capacity() > kRetainedCapacityBytes && line.size() <= kRetainedCapacityBytes)
        m_engine->parser = ondemand::parser{};
    m_engine->lineEnd = line.data() + line.size();
    ondemand::document document;
    if (m_engine->parser.iterate(simdjson::padded_string_view(line.data(), line.size(), readableBytes)).get(document))
        return Outcome::refused;
    ondemand::json_type type{};
    if (document.type().get(type))
        return Outcome::refused;
    if (type != ondemand::json_type::object)
        return Outcome::notObject;
    ondemand::object object;
    if (document.get_object().get(object))
        return Outcome::refused;
    m_nodes.push_back(Node{});
    // The walk ends at the object's closing brace; anything after it (but white space) is not one JSON value.
    if (m_engine->walkObject(object, 1, root()) || document.current_location().error() != simdjson::OUT_OF_BOUNDS)
        return Outcome::refused;
    return Outcome::object;
}

} // namespace ZazovoruVoda
