/*
 * Converts the settings domain between typed values and one JSON object on disk. Loading goes from
 * the path checks through a size-capped read to decode, while saving encodes the domain and passes
 * the text to the atomic document writer. Dates and bytes have no JSON type of their own, so
 * decodeValue and encodeValue mirror each other and must change together. No state is kept between
 * calls, and a bad value throws instead of giving a partial domain.
 */
#include "ZazovoruVoda/Storage/UserDefaultsDocument.h"

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <cerrno>
#include <cmath>

namespace ZazovoruVoda::UserDefaultsDocument {

namespace {

// Saved files carry these names, so after a rename the stored dates and bytes would load as plain
// dictionaries.
constexpr const char *kDateKey = "$date";
constexpr const char *kDataKey = "$data";

// `key` is used only to name the setting in an error.
PropertyListValue decodeValue(const Json &value, const std::string &key)
{
    switch (value.type()) {
    case Json::value_t::boolean:
        return PropertyListValue::boolean(value.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        // 9223372036854775807 stays an integer; 9223372036854775808 no longer fits int64 and
        // becomes a real, which may round large values.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(INT64_MAX))
            return PropertyListValue::real(value.get<double>());
        return PropertyListValue::integer(value.get<std::int64_t>());
    case Json::value_t::number_float:
        return PropertyListValue::real(value.get<double>());
    case Json::value_t::string:
        return PropertyListValue::string(value.get<std::string>());
    case Json::value_t::array:
        return PropertyListValue::array(value);
    case Json::value_t::object:
        // The size test keeps an object such as {"$date": 0, "x": 1} an ordinary dictionary.
        if (value.size() == 1 && value.contains(kDateKey)) {
            const Json &seconds = value.at(kDateKey);
            // The type is tested first because get<double>() on a text would throw the JSON
            // library's own exception instead of DecodingError.
            if (!seconds.is_number() || !std::isfinite(seconds.get<double>()))
                throw DecodingError(DecodingError::Kind::typeMismatch, key, "日期不是有限的秒数。");
            return PropertyListValue::date(Date{seconds.get<double>()});
        }
        if (value.size() == 1 && value.contains(kDataKey)) {
            const Json &text = value.at(kDataKey);
            const auto bytes = text.is_string() ? Base64::decode(text.get<std::string>()) : std::nullopt;
            if (!bytes)
                throw DecodingError(DecodingError::Kind::typeMismatch, key, "数据不是 Base64 文本。");
            return PropertyListValue::data(*bytes);
        }
        return PropertyListValue::dictionary(value);
    // A JSON null lands here and fails the whole document.
    default:
        throw DecodingError(DecodingError::Kind::valueNotFound, key, "设置值不能为空。");
    }
}

Json encodeValue(const PropertyListValue &value)
{
    switch (value.type) {
    case PropertyListValue::Type::date:
        return Json::object({{kDateKey, value.json}});
    case PropertyListValue::Type::data:
        return Json::object({{kDataKey, value.json}});
    default:
        return value.json;
    }
}

} // namespace

PropertyListDictionary decode(std::string_view bytes)
{
    // Depth is measured on the raw bytes, before the parser builds a tree from them.
    if (JsonDocument::exceedsNestingDepth(bytes))
        throw DecodingError(DecodingError::Kind::dataCorrupted, "",
                            "设置文件嵌套超过 " + std::to_string(JsonDocument::kMaximumNestingDepth) + " 层。");
    // With exceptions switched off, malformed or empty input yields a discarded value, which the
    // next test turns into DecodingError.
    const Json document = Json::parse(bytes, nullptr, false);
    if (document.is_discarded() || !document.is_object())
        throw DecodingError(DecodingError::Kind::dataCorrupted, "", "设置文件不是 JSON 对象。");
    PropertyListDictionary domain;
    for (const auto &[key, value] : document.items())
        domain.emplace(key, decodeValue(value, key));
    return domain;
}

std::string encode(const PropertyListDictionary &domain)
{
    // A default Json is null, which decode refuses; starting from an object lets an empty domain
    // load again.
    Json document = Json::object();
    for (const auto &[key, value] : domain)
        document[key] = encodeValue(value);
    return JsonDocument::encode(document);
}

PropertyListDictionary load(const std::filesystem::path &url)
{
    // A link counts as existing even when its target is gone, so it reaches the refusal below
    // instead of passing as empty settings.
    if (!DocumentFile::exists(url))
        return {};
    // A link could point the settings at any file of the user's; it is refused, never followed.
    std::error_code error;
    if (std::filesystem::is_symlink(url, error))
        throw FileError(FileError::Kind::read, ELOOP, url);
    const auto contents = DocumentFile::read(url, kCapBytes);
    // Without this test the empty `bytes` would be reported as damaged JSON rather than as an
    // oversized file.
    if (contents.exceedsCap)
        throw FileError(FileError::Kind::read, EFBIG, url);
    return decode(contents.bytes);
}

void save(const PropertyListDictionary &domain, const std::filesystem::path &url)
{
    // Encoding finishes before the writer is called, so a failure there leaves the stored document
    // alone.
    ProtectedAtomicFile::writeDocument(encode(domain), url);
}

std::filesystem::path preservedPath(const std::filesystem::path &url, const Uuid &uuid)
{
    // stem() drops the final extension, so "user-defaults.json" becomes
    // "user-defaults.preserved-<UUID>.json" in the same folder.
    return url.parent_path() / (url.stem().string() + ".preserved-" + uuid.text() + ".json");
}

std::filesystem::path keepAside(const std::filesystem::path &url)
{
    // A new UUID for each call gives repeated copies separate names. The document is not decoded,
    // so a damaged one can be kept too.
    std::filesystem::path destination = preservedPath(url, Uuid::random());
    DocumentFile::copy(url, destination, kCapBytes);
    return destination;
}

} // namespace ZazovoruVoda::UserDefaultsDocument
