/*
 * Converts a release to JSON text for keeping and back again. Going out, `encoded` dumps what
 * `toJson` builds. Coming back, `decode` guards size and nesting depth, parses, and hands the
 * result to `fromJson`, which checks the fields one by one and throws `DecodingError` with a
 * dotted path such as "release.notes.2.title". `decode` turns that error into none, so its callers
 * see only a release or nothing. A key written by `toJson` must be read under the same name and
 * type in `fromJson`, or a kept release is lost on the next read.
 */
#include "ZazovoruVoda/Updates/AppUpdateRelease.h"

#include "ZazovoruVoda/Foundation/CodingError.h"

namespace ZazovoruVoda {

namespace {

/// The stored value is one small object; anything larger is not one the program wrote.
constexpr std::size_t kStoredCapBytes = 1 << 20;

DecodingError mismatch(const std::string &path, const char *expected)
{
    return DecodingError(DecodingError::Kind::typeMismatch, path, std::string("expected ") + expected);
}

// A missing key and a JSON null are both reported as `keyNotFound`, while a value of another type
// is a `typeMismatch`. An empty text passes, so a caller that needs content has to check for it.
std::string requiredText(const Json &object, const char *key, const std::string &path)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        throw DecodingError(DecodingError::Kind::keyNotFound, path + "." + key, "missing");
    if (!found->is_string())
        throw mismatch(path + "." + key, "a text");
    return found->get<std::string>();
}

std::optional<std::string> optionalText(const Json &object, const char *key, const std::string &path)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw mismatch(path + "." + key, "a text");
    return found->get<std::string>();
}

} // namespace

Json AppUpdateRelease::toJson() const
{
    Json json = Json::object();
    if (build)
        json["build"] = *build;
    json["version"] = version;
    if (publishedAt)
        json["publishedAt"] = publishedAt->secondsSinceReferenceDate;
    // Made an array explicitly, so a release without notes is written as []. A default `Json`
    // would be null, which `fromJson` refuses as a missing "notes".
    Json noteList = Json::array();
    for (const auto &note : notes) {
        Json item = {{"title", note.title}};
        if (note.detail)
            item["detail"] = *note.detail;
        noteList.push_back(std::move(item));
    }
    json["notes"] = std::move(noteList);
    if (downloadSize)
        json["downloadSize"] = *downloadSize;
    if (informationURL)
        json["informationURL"] = *informationURL;
    json["informationOnly"] = informationOnly;
    return json;
}

std::string AppUpdateRelease::encoded() const
{
    return toJson().dump();
}

AppUpdateRelease AppUpdateRelease::fromJson(const Json &json)
{
    if (!json.is_object())
        throw mismatch("release", "an object");
    AppUpdateRelease release;
    release.build = optionalText(json, "build", "release");
    release.version = requiredText(json, "version", "release");
    if (const auto date = json.find("publishedAt"); date != json.end() && !date->is_null()) {
        if (!date->is_number())
            throw mismatch("release.publishedAt", "a number");
        release.publishedAt = Date{date->get<double>()};
        // The check follows the assignment but still guards the result: the throw abandons the
        // local `release`, so no caller receives a date out of range.
        if (!release.publishedAt->isWithinStorableRange())
            throw DecodingError(DecodingError::Kind::dataCorrupted, "release.publishedAt", "out of range");
    }
    const auto notes = json.find("notes");
    if (notes == json.end() || notes->is_null())
        throw DecodingError(DecodingError::Kind::keyNotFound, "release.notes", "missing");
    if (!notes->is_array())
        throw mismatch("release.notes", "an array");
    for (std::size_t index = 0; index < notes->size(); ++index) {
        const Json &item = (*notes)[index];
        const std::string path = "release.notes." + std::to_string(index);
        if (!item.is_object())
            throw mismatch(path, "an object");
        AppUpdateReleaseNote note{requiredText(item, "title", path), optionalText(item, "detail", path)};
        // Keeps the rule that a title is never empty, which `requiredText` alone does not enforce.
        if (note.title.empty())
            throw DecodingError(DecodingError::Kind::dataCorrupted, path + ".title", "empty");
        release.notes.push_back(std::move(note));
    }
    if (const auto size = json.find("downloadSize"); size != json.end() && !size->is_null()) {
        if (!size->is_number_integer())
            throw mismatch("release.downloadSize", "an integer");
        // The parser holds large positive numbers as unsigned. 9223372036854775808 is one more
        // than INT64_MAX and would turn negative in the conversion below, so it is refused first.
        if (size->is_number_unsigned() && size->get<std::uint64_t>() > std::uint64_t(INT64_MAX))
            throw DecodingError(DecodingError::Kind::dataCorrupted, "release.downloadSize", "out of range");
        release.downloadSize = size->get<std::int64_t>();
    }
    release.informationURL = optionalText(json, "informationURL", "release");
    const auto onlyInformation = json.find("informationOnly");
    if (onlyInformation == json.end() || onlyInformation->is_null())
        throw DecodingError(DecodingError::Kind::keyNotFound, "release.informationOnly", "missing");
    if (!onlyInformation->is_boolean())
        throw mismatch("release.informationOnly", "a Boolean");
    release.informationOnly = onlyInformation->get<bool>();
    return release;
}

std::optional<AppUpdateRelease> AppUpdateRelease::decode(std::string_view bytes)
{
    // Both limits are applied to the raw bytes, before the parser builds anything from them.
    if (bytes.size() > kStoredCapBytes || JsonDocument::exceedsNestingDepth(bytes))
        return std::nullopt;
    // With `false` as the last argument a syntax error gives a discarded value instead of an
    // exception, so it is tested separately from the `DecodingError` caught below.
    const Json json = Json::parse(bytes, nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    try {
        return fromJson(json);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

} // namespace ZazovoruVoda
