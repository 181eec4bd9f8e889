#include "ZazovoruVoda/ServiceUsage/ProviderUsageStore.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

namespace ZazovoruVoda {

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
    return JsonDocument::encodeCompact(document.toJson());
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
    ProtectedAtomicFile::writeDocument(encoded, url);
}

} // namespace ZazovoruVoda
