/*
 * Turns the three preference documents into compact JSON and back. Decoding runs from the cap
 * check through parsing and the object check to the fields, and the first failure throws, so a
 * caller never receives a half-filled document. Encoding does not check values: a text outside the
 * allowed lists is written as it stands and refused only when it is read again.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPreferenceDocuments.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <algorithm>
#include <iterator>

namespace ZazovoruVoda {

namespace {

Json parseDocument(std::string_view bytes, std::size_t capBytes)
{
    // The cap itself is already too much: with a cap of 65,536 bytes, 65,535 pass and 65,536 are
    // refused. Testing before the parse bounds the work spent on an oversized input.
    if (bytes.size() >= capBytes)
        throw DecodingError(DecodingError::Kind::dataCorrupted, {}, "文档超过容量上限");
    Json json = JsonDocument::parse(bytes);
    // Valid JSON such as an array or a number stops here, so the object reader is only built on an
    // object.
    if (!json.is_object())
        throw DecodingError(DecodingError::Kind::typeMismatch, {}, "文档不是对象");
    return json;
}

// Runs before the other fields are read, so a document of another format is reported as such and
// not as a missing or mistyped field.
void requireFormat(const JsonObjectReader &reader, std::int64_t format)
{
    if (reader.required<std::int64_t>("format") != format)
        throw DecodingError(DecodingError::Kind::dataCorrupted, reader.pathOf("format"), "未知的文档格式");
}

// N is deduced from the array, so a list can grow in the header without a change here. The
// comparison is exact, case included: "MB" passes as a unit, "mb" does not.
template <std::size_t N>
void requireOneOf(const std::string &value, const std::string_view (&allowed)[N], const std::string &path)
{
    if (std::find(std::begin(allowed), std::end(allowed), value) == std::end(allowed))
        throw DecodingError(DecodingError::Kind::dataCorrupted, path, "未知的取值 " + value);
}

} // namespace

SpaceCleaningMethodPreference SpaceCleaningMethodPreference::decode(std::string_view bytes)
{
    const Json json = parseDocument(bytes, kCapBytes);
    const JsonObjectReader reader(json, {});
    requireFormat(reader, kFormat);
    SpaceCleaningMethodPreference document;
    document.method = reader.required<SpaceCleaningMethod>("method");
    return document;
}

std::string SpaceCleaningMethodPreference::encode() const
{
    Json json = Json::object();
    json["format"] = kFormat;
    json["method"] = std::string(rawValue(method));
    return JsonDocument::encodeCompact(json);
}

SpaceCleaningScopePreference SpaceCleaningScopePreference::decode(std::string_view bytes)
{
    const Json json = parseDocument(bytes, kCapBytes);
    const JsonObjectReader reader(json, {});
    requireFormat(reader, kFormat);
    SpaceCleaningScopePreference document;
    document.choice = reader.required<std::string>("choice");
    requireOneOf(document.choice, kChoices, reader.pathOf("choice"));
    document.bookmarks = reader.required<std::vector<Bytes>>("bookmarks");
    // 128 bookmarks pass and 129 are refused. The count is checked after the whole list has been
    // decoded, so the byte cap is what limits the decoding itself.
    if (document.bookmarks.size() > kMaximumBookmarks)
        throw DecodingError(DecodingError::Kind::dataCorrupted, reader.pathOf("bookmarks"), "位置过多");
    // Both lists may be absent, and the document keeps that apart from an empty list.
    document.requestedPaths = reader.optional<std::vector<std::string>>("requestedPaths");
    document.groups = reader.optional<std::vector<std::string>>("groups");
    if (document.groups)
        for (const std::string &group : *document.groups)
            requireOneOf(group, kGroups, reader.pathOf("groups"));
    return document;
}

std::string SpaceCleaningScopePreference::encode() const
{
    Json json = Json::object();
    json["format"] = kFormat;
    json["choice"] = choice;
    json["bookmarks"] = encodeJson(bookmarks);
    // An absent list is written as an empty one, here and for the groups. Absence therefore does
    // not survive a decode followed by an encode, and code that treats the two differently must do
    // so before saving.
    json["requestedPaths"] = encodeJson(requestedPaths.value_or(std::vector<std::string>{}));
    json["groups"] = encodeJson(groups.value_or(std::vector<std::string>{}));
    return JsonDocument::encodeCompact(json);
}

SpaceCleaningScanPreference SpaceCleaningScanPreference::decode(std::string_view bytes)
{
    const Json json = parseDocument(bytes, kCapBytes);
    const JsonObjectReader reader(json, {});
    SpaceCleaningScanPreference document;
    // There is no format check because this document carries none; adding one would refuse the
    // documents that `encode` below writes.
    document.mode = reader.required<SpaceCleaningScanMode>("mode");
    // The size texts are taken without a look at their content, so even "abc" decodes; only the
    // unit is held to a list.
    document.minimum = reader.required<std::string>("minimum");
    document.maximum = reader.required<std::string>("maximum");
    document.unit = reader.required<std::string>("unit");
    requireOneOf(document.unit, kUnits, reader.pathOf("unit"));
    return document;
}

std::string SpaceCleaningScanPreference::encode() const
{
    Json json = Json::object();
    json["mode"] = std::string(rawValue(mode));
    json["minimum"] = minimum;
    json["maximum"] = maximum;
    json["unit"] = unit;
    return JsonDocument::encodeCompact(json);
}

} // namespace ZazovoruVoda
