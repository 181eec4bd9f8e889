#include "ZazovoruVoda/Foundation/Json.h"

#include <cmath>
#include <vector>

namespace ZazovoruVoda {
namespace JsonDocument {
namespace {

/// NaN and infinity have no JSON form; the writer would turn them into null, which no reader accepts as a number.
/// Walks with its own stack so that a deeply nested value cannot exhaust the call stack.
template <class Value> void checkEncodable(const Value &value)
{
    std::vector<const Value *> pending{&value};
    while (!pending.empty()) {
        const Value *current = pending.back();
        pending.pop_back();
        if (current->is_number_float() && !std::isfinite(current->template get<double>()))
            throw EncodingError("数值不是有限数。");
        if (current->is_structured())
            for (const auto &element : *current)
                pending.push_back(&element);
    }
}

template <class Value> std::string written(const Value &value, int indent)
{
    checkEncodable(value);
    try {
        std::string text = value.dump(indent, ' ', false, Value::error_handler_t::strict);
        if (indent >= 0)
            text += "\n";
        return text;
    } catch (const typename Value::type_error &) {
        throw EncodingError("文字不是有效的 UTF-8。");
    }
}

} // namespace

bool exceedsNestingDepth(std::string_view bytes, std::size_t maximumDepth)
{
    std::size_t depth = 0;
    bool inText = false;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (inText) {
            if (c == '\\')
                ++at;
            else if (c == '"')
                inText = false;
            continue;
        }
        switch (c) {
        case '"':
            inText = true;
            break;
        case '[':
        case '{':
            if (++depth > maximumDepth)
                return true;
            break;
        case ']':
        case '}':
            // An unbalanced closing bracket is a syntax error the parser reports; it never lowers the count below 0.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

Json parseOrDiscarded(std::string_view bytes)
{
    if (exceedsNestingDepth(bytes))
        return Json(Json::value_t::discarded);
    return Json::parse(bytes.begin(), bytes.end(), nullptr, false);
}

Json parse(std::string_view bytes)
{
    if (exceedsNestingDepth(bytes))
        throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                            "嵌套超过 " + std::to_string(kMaximumNestingDepth) + " 层，无法解析。");
    Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (value.is_discarded())
        throw DecodingError(DecodingError::Kind::dataCorrupted, {}, "无法解析。");
    return value;
}

std::string encode(const Json &value)
{
    return written(value, 2);
}

std::string encodeCompact(const Json &value)
{
    return written(value, -1);
}

std::string encode(const OrderedJson &value)
{
    return written(value, 2);
}

std::string encodeCompact(const OrderedJson &value)
{
    return written(value, -1);
}

} // namespace JsonDocument

namespace JsonDetail {

std::string describeType(const Json &value)
{
    return value.type_name();
}

void throwTypeMismatch(const std::string &path, std::string_view expected, const Json &found)
{
    throw DecodingError(DecodingError::Kind::typeMismatch, path,
                        "应为 " + std::string(expected) + "，实际为 " + describeType(found) + "。");
}

std::optional<std::int64_t> exactInteger(const Json &value)
{
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::trunc(number) != number || number < -9.2233720368547758e18 ||
            number >= 9.2233720368547758e18)
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> exactUnsigned(const Json &value)
{
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < 0)
            return std::nullopt;
        return static_cast<std::uint64_t>(number);
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::trunc(number) != number || number < 0 || number >= 1.8446744073709552e19)
            return std::nullopt;
        return static_cast<std::uint64_t>(number);
    }
    return std::nullopt;
}

} // namespace JsonDetail

bool JsonCodec<bool>::decode(const Json &json, const std::string &path)
{
    if (!json.is_boolean())
        JsonDetail::throwTypeMismatch(path, "boolean", json);
    return json.get<bool>();
}

std::string JsonCodec<std::string>::decode(const Json &json, const std::string &path)
{
    if (!json.is_string())
        JsonDetail::throwTypeMismatch(path, "text", json);
    return json.get<std::string>();
}

double JsonCodec<double>::decode(const Json &json, const std::string &path)
{
    if (!json.is_number())
        JsonDetail::throwTypeMismatch(path, "number", json);
    return json.get<double>();
}

Bytes JsonCodec<Bytes>::decode(const Json &json, const std::string &path)
{
    if (!json.is_string())
        JsonDetail::throwTypeMismatch(path, "Base64 text", json);
    auto bytes = Base64::decode(json.get_ref<const std::string &>());
    if (!bytes)
        throw DecodingError(DecodingError::Kind::dataCorrupted, path, "不是有效的 Base64 文本。");
    return std::move(*bytes);
}

Uuid JsonCodec<Uuid>::decode(const Json &json, const std::string &path)
{
    if (!json.is_string())
        JsonDetail::throwTypeMismatch(path, "UUID text", json);
    auto uuid = Uuid::parse(json.get_ref<const std::string &>());
    if (!uuid)
        throw DecodingError(DecodingError::Kind::dataCorrupted, path, "不是有效的 UUID。");
    return *uuid;
}

JsonObjectReader::JsonObjectReader(const Json &json, std::string path) : m_json(json), m_path(std::move(path))
{
    if (!m_json.is_object())
        JsonDetail::throwTypeMismatch(m_path, "object", m_json);
}

bool JsonObjectReader::has(std::string_view key) const
{
    const Json *value = find(key);
    return value != nullptr && !value->is_null();
}

const Json *JsonObjectReader::find(std::string_view key) const
{
    const auto it = m_json.find(key);
    return it == m_json.end() ? nullptr : &*it;
}

std::string JsonObjectReader::pathOf(std::string_view key) const
{
    return m_path.empty() ? std::string(key) : m_path + "." + std::string(key);
}

} // namespace ZazovoruVoda
