#include "ZazovoruVoda/ServiceUsage/ProviderUsageStore.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <cmath>

namespace ZazovoruVoda {
namespace {

void requireFiniteNumbers(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::number_float:
        if (!std::isfinite(value.get<double>()))
            throw EncodingError("数值不是有限数。");
        break;
    case Json::value_t::object:
    case Json::value_t::array:
        for (const auto &element : value)
            requireFiniteNumbers(element);
        break;
    default:
        break;
    }
}

} // namespace

ProviderUsageDocument ProviderUsageStore::decode(std::string_view bytes, Date now)
{
    if (bytes.size() > capBytes)
        throw ProviderUsageFailure::storage();
    ProviderUsageDocument document = ProviderUsageDocument::fromJson(JsonDocument::parse(bytes), {}, now);
    document.validate(now);
    return document;
}

std::string ProviderUsageStore::encode(const ProviderUsageDocument &document)
{
    const Json json = document.toJson();
    requireFiniteNumbers(json);
    try {
        return json.dump(-1, ' ', false, Json::error_handler_t::strict);
    } catch (const Json::type_error &) {
        throw EncodingError("文字不是有效的 UTF-8。");
    }
}

ProviderUsageDocument ProviderUsageStore::load() const
{
    // Anything standing at the path counts, a dangling link included: it is read (and fails) rather than
    // being taken for a missing file that a later save would replace.
    if (!DocumentFile::exists(url))
        return ProviderUsageDocument{};
    const DocumentFile::Contents contents = DocumentFile::read(url, capBytes);
    if (contents.exceedsCap)
        throw ProviderUsageFailure::storage();
    return decode(contents.bytes, Date::now());
}

void ProviderUsageStore::save(const ProviderUsageDocument &document) const
{
    document.validate(Date::now());
    // A file that does not load is the user's only copy of their sources and history: never replace it.
    if (DocumentFile::exists(url))
        (void)load();
    ProtectedAtomicFile::createFolders(url.parent_path());
    const std::string encoded = encode(document);
    if (encoded.size() > capBytes)
        throw ProviderUsageFailure::storage();
    // The writer creates the new file as 0600 before it takes the document's name, so the content is never
    // readable by others, not even for a moment.
    ProtectedAtomicFile::write(encoded, url);
}

} // namespace ZazovoruVoda
