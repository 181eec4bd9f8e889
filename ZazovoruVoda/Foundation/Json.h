#pragma once

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace ZazovoruVoda {

/// Objects keep their keys in a std::map, so every encoded object has its keys sorted.
using Json = nlohmann::json;
/// Objects keep their keys in the order they were written: the form of the few records whose keys are written in a
/// fixed order (a cleaning record and its proof, a quota reading and its windows). A `Json` value placed inside one
/// keeps its sorted keys; `Json(ordered)` gives the sorted value that readers take.
using OrderedJson = nlohmann::ordered_json;

/// The document rules shared by every store: dates as seconds since 2001-01-01, byte fields as Base64 text,
/// UUIDs as upper-case canonical text, and pretty-printed UTF-8 output with sorted keys and unescaped slashes.
namespace JsonDocument {

/// Arrays and objects nested inside one another that a document may hold. Copying, comparing and writing a value
/// recurse once per level, so a deeper document (a few hundred kilobytes of brackets are enough) would exhaust the
/// call stack: every reader refuses it as damaged before it is parsed. No document the program writes nests more
/// than a dozen levels.
inline constexpr std::size_t kMaximumNestingDepth = 512;

/// Whether `bytes` opens more than `maximumDepth` arrays and objects inside one another. Brackets inside texts do not
/// count; the scan does not check the rest of the syntax, which the parser does.
bool exceedsNestingDepth(std::string_view bytes, std::size_t maximumDepth = kMaximumNestingDepth);
/// Parses a whole document; anything that is not one JSON value, or one nested deeper than `kMaximumNestingDepth`,
/// throws `DecodingError` (dataCorrupted).
Json parse(std::string_view bytes);
/// The same parse for readers that only ask whether the bytes were usable: a discarded value for bytes that are not
/// one JSON value or nest too deep.
Json parseOrDiscarded(std::string_view bytes);
/// Pretty-printed with two-space indentation and a final newline. Throws `EncodingError` for text that is not
/// UTF-8 or a number that is not finite.
std::string encode(const Json &value);
/// The same checks, written on one line without white space (documents whose format is compact).
std::string encodeCompact(const Json &value);
/// The same two forms with every object's keys in the order they were written.
std::string encode(const OrderedJson &value);
std::string encodeCompact(const OrderedJson &value);

} // namespace JsonDocument

// ---------------------------------------------------------------------------------------------------------------
// Enumerations stored by raw value. Specialise `EnumCases<E>` with a `values` array of {case, raw value} pairs in
// declaration order; that order is also `allCases<E>()`.

template <class E> struct EnumCases;

template <class E>
concept RawValueEnum = std::is_enum_v<E> && requires
{
    EnumCases<E>::values;
};

template <RawValueEnum E> constexpr std::string_view rawValue(E value)
{
    for (const auto &[candidate, raw] : EnumCases<E>::values)
        if (candidate == value)
            return raw;
    return {};
}

template <RawValueEnum E> constexpr std::optional<E> enumFromRawValue(std::string_view raw)
{
    for (const auto &[candidate, text] : EnumCases<E>::values)
        if (text == raw)
            return candidate;
    return std::nullopt;
}

template <RawValueEnum E> std::vector<E> allCases()
{
    std::vector<E> cases;
    for (const auto &entry : EnumCases<E>::values)
        cases.push_back(entry.first);
    return cases;
}

// ---------------------------------------------------------------------------------------------------------------
// Codecs. `JsonCodec<T>::decode(json, codingPath)` reads a value or throws `DecodingError`;
// `JsonCodec<T>::encode(value)` writes it. Records provide `static T fromJson(const Json &, const std::string &)`
// and `Json toJson() const`.

template <class T> struct JsonCodec;

template <class T>
concept JsonRecord = requires(const Json &json, const std::string &path, const T &value)
{
    {
        T::fromJson(json, path)
        } -> std::same_as<T>;
    {
        value.toJson()
        } -> std::same_as<Json>;
};

namespace JsonDetail {
std::string describeType(const Json &value);
[[noreturn]] void throwTypeMismatch(const std::string &path, std::string_view expected, const Json &found);
std::optional<std::int64_t> exactInteger(const Json &value);
std::optional<std::uint64_t> exactUnsigned(const Json &value);
} // namespace JsonDetail

template <JsonRecord T> struct JsonCodec<T>
{
    static T decode(const Json &json, const std::string &path) { return T::fromJson(json, path); }
    static Json encode(const T &value) { return value.toJson(); }
};

template <RawValueEnum E> struct JsonCodec<E>
{
    static E decode(const Json &json, const std::string &path)
    {
        if (!json.is_string())
            JsonDetail::throwTypeMismatch(path, "text", json);
        if (auto value = enumFromRawValue<E>(json.get_ref<const std::string &>()))
            return *value;
        throw DecodingError(DecodingError::Kind::typeMismatch, path, "不认识的取值“" + json.get<std::string>() + "”。");
    }
    static Json encode(E value) { return std::string(rawValue(value)); }
};

template <> struct JsonCodec<bool>
{
    static bool decode(const Json &json, const std::string &path);
    static Json encode(bool value) { return value; }
};

template <> struct JsonCodec<std::string>
{
    static std::string decode(const Json &json, const std::string &path);
    static Json encode(const std::string &value) { return value; }
};

template <> struct JsonCodec<double>
{
    static double decode(const Json &json, const std::string &path);
    static Json encode(double value) { return value; }
};

/// Integers accept a JSON integer, or a floating-point number with an exact integral value, within the type's range.
template <std::integral I>
requires(!std::same_as<I, bool>) struct JsonCodec<I>
{
    static I decode(const Json &json, const std::string &path)
    {
        if constexpr (std::is_signed_v<I>) {
            const auto value = JsonDetail::exactInteger(json);
            if (!value || *value < std::numeric_limits<I>::min() || *value > std::numeric_limits<I>::max())
                JsonDetail::throwTypeMismatch(path, "integer", json);
            return static_cast<I>(*value);
        } else {
            const auto value = JsonDetail::exactUnsigned(json);
            if (!value || *value > std::numeric_limits<I>::max())
                JsonDetail::throwTypeMismatch(path, "unsigned integer", json);
            return static_cast<I>(*value);
        }
    }
    static Json encode(I value) { return value; }
};

template <> struct JsonCodec<Date>
{
    static Date decode(const Json &json, const std::string &path)
    {
        return Date{JsonCodec<double>::decode(json, path)};
    }
    static Json encode(const Date &value) { return value.secondsSinceReferenceDate; }
};

template <> struct JsonCodec<Bytes>
{
    static Bytes decode(const Json &json, const std::string &path);
    static Json encode(const Bytes &value) { return Base64::encode(value); }
};

template <> struct JsonCodec<Uuid>
{
    static Uuid decode(const Json &json, const std::string &path);
    static Json encode(const Uuid &value) { return value.text(); }
};

template <class T> struct JsonCodec<std::vector<T>>
{
    static std::vector<T> decode(const Json &json, const std::string &path)
    {
        if (!json.is_array())
            JsonDetail::throwTypeMismatch(path, "array", json);
        std::vector<T> values;
        values.reserve(json.size());
        std::size_t index = 0;
        for (const auto &element : json) {
            const std::string elementPath = path + "[" + std::to_string(index++) + "]";
            if (element.is_null())
                throw DecodingError(DecodingError::Kind::valueNotFound, elementPath, {});
            values.push_back(JsonCodec<T>::decode(element, elementPath));
        }
        return values;
    }
    static Json encode(const std::vector<T> &values)
    {
        Json array = Json::array();
        for (const auto &value : values)
            array.push_back(JsonCodec<T>::encode(value));
        return array;
    }
};

template <class T> struct JsonCodec<std::map<std::string, T>>
{
    static std::map<std::string, T> decode(const Json &json, const std::string &path)
    {
        if (!json.is_object())
            JsonDetail::throwTypeMismatch(path, "object", json);
        std::map<std::string, T> values;
        for (const auto &[key, element] : json.items()) {
            const std::string elementPath = path.empty() ? key : path + "." + key;
            if (element.is_null())
                throw DecodingError(DecodingError::Kind::valueNotFound, elementPath, {});
            values.emplace(key, JsonCodec<T>::decode(element, elementPath));
        }
        return values;
    }
    static Json encode(const std::map<std::string, T> &values)
    {
        Json object = Json::object();
        for (const auto &[key, value] : values)
            object[key] = JsonCodec<T>::encode(value);
        return object;
    }
};

template <class T> T decodeJson(const Json &json, const std::string &path = {})
{
    return JsonCodec<T>::decode(json, path);
}

template <class T> Json encodeJson(const T &value)
{
    return JsonCodec<T>::encode(value);
}

/// Reads the keys of one JSON object with the document rules: a required key that is missing throws keyNotFound,
/// one that is null valueNotFound; an optional key that is missing or null reads as none; a value of the wrong
/// type throws typeMismatch. Keys the reader is not asked for are ignored.
class JsonObjectReader
{
public:
    JsonObjectReader(const Json &json, std::string path);

    template <class T> T required(std::string_view key) const
    {
        const Json *value = find(key);
        if (value == nullptr)
            throw DecodingError(DecodingError::Kind::keyNotFound, m_path, std::string(key));
        if (value->is_null())
            throw DecodingError(DecodingError::Kind::valueNotFound, pathOf(key), {});
        return JsonCodec<T>::decode(*value, pathOf(key));
    }

    template <class T> std::optional<T> optional(std::string_view key) const
    {
        const Json *value = find(key);
        if (value == nullptr || value->is_null())
            return std::nullopt;
        return JsonCodec<T>::decode(*value, pathOf(key));
    }

    template <class T> T valueOr(std::string_view key, T fallback) const
    {
        auto value = optional<T>(key);
        return value ? std::move(*value) : std::move(fallback);
    }

    /// The key is present with a value other than null.
    bool has(std::string_view key) const;
    /// The raw value under the key, or nullptr when the key is missing.
    const Json *find(std::string_view key) const;
    std::string pathOf(std::string_view key) const;
    const std::string &path() const { return m_path; }

private:
    const Json &m_json;
    std::string m_path;
};

/// Writes `value` under `key` only when it is present (last among the keys written so far, in an `OrderedJson`).
template <class T> void setIfPresent(Json &object, const std::string &key, const std::optional<T> &value)
{
    if (value)
        object[key] = JsonCodec<T>::encode(*value);
}

template <class T> void setIfPresent(OrderedJson &object, const std::string &key, const std::optional<T> &value)
{
    if (value)
        object[key] = JsonCodec<T>::encode(*value);
}

} // namespace ZazovoruVoda
