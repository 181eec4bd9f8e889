#include "ZazovoruVoda/AIUsage/AIQuotaAlertStore.h"

#include "ZazovoruVoda/AIUsage/AIDocumentFile.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Storage/BackedUpDocumentStore.h"

namespace ZazovoruVoda {
namespace {

const std::string kUnreadable = "额度提醒文件无法读取或过大，原文件已保留。";

struct AlertDocument
{
    using Document = AIQuotaAlertConfiguration;
    static constexpr std::size_t kCapBytes = AIQuotaAlertStore::kMaximumBytes;

    [[noreturn]] static void throwTooLargeToRead() { throw AIUsageError::invalid(kUnreadable); }
    [[noreturn]] static void throwTooLargeToWrite() { throw AIUsageError::invalid("额度提醒文件过大，原文件已保留。"); }
    static Document fromJson(const Json &json)
    {
        Document document = AIQuotaAlertConfiguration::fromJson(json, {});
        document.validate();
        return document;
    }
    static void validate(const Document &document) { document.validate(); }
    static Json toJson(const Document &document) { return document.toJson(); }
    static std::string encode(const Document &document) { return JsonDocument::encodeCompact(document.toJson()); }
    static std::filesystem::path preservedPath(const std::filesystem::path &url, const Uuid &uuid)
    {
        std::filesystem::path preserved = url;
        preserved += ".preserved-" + uuid.text();
        return preserved;
    }
};

using Store = BackedUpDocumentStore<AlertDocument>;

} // namespace

std::filesystem::path AIQuotaAlertStore::previousURL() const
{
    return AIDocumentFile::previousURL(url);
}

AIQuotaAlertConfiguration AIQuotaAlertStore::decode(std::string_view bytes)
{
    return Store::decode(bytes);
}

std::string AIQuotaAlertStore::encode(const AIQuotaAlertConfiguration &configuration)
{
    return Store::encode(configuration);
}

AIQuotaAlertConfiguration AIQuotaAlertStore::load() const
{
    const auto bytes = AIDocumentFile::read(url, kMaximumBytes, kUnreadable);
    if (!bytes)
        return AIQuotaAlertConfiguration{};
    return decode(*bytes);
}

void AIQuotaAlertStore::save(const AIQuotaAlertConfiguration &configuration) const
{
    configuration.validate();
    const std::string encoded = encode(configuration);
    if (encoded.size() > kMaximumBytes)
        AlertDocument::throwTooLargeToWrite();
    ProtectedAtomicFile::createFolders(url.parent_path());
    // The current file must load before it is replaced: a damaged document, or one from a newer build, stays.
    if (const auto current = AIDocumentFile::read(url, kMaximumBytes, kUnreadable)) {
        (void)decode(*current);
        ProtectedAtomicFile::write(*current, previousURL());
    }
    // A link put at the name since the read is refused as the read refuses one, never replaced by a file.
    ProtectedAtomicFile::writeDocument(encoded, url);
}

} // namespace ZazovoruVoda
