#include "ZazovoruVoda/AIUsage/AITokenLedgerStore.h"

#include "ZazovoruVoda/AIUsage/AIDocumentFile.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Storage/BackedUpDocumentStore.h"

namespace ZazovoruVoda {
namespace {

const std::string kUnreadable = "Token 历史文件无法读取或过大，原文件已保留。";

struct LedgerDocument
{
    using Document = AITokenLedger;
    static constexpr std::size_t kCapBytes = AITokenLedgerStore::kMaximumFileBytes;

    [[noreturn]] static void throwTooLargeToRead() { throw AIUsageError::invalid(kUnreadable); }
    [[noreturn]] static void throwTooLargeToWrite()
    {
        throw AIUsageError::invalid("Token 历史文件过大，原文件已保留。");
    }
    static Document fromJson(const Json &json)
    {
        Document ledger = AITokenLedger::fromJson(json, {});
        ledger.validate();
        return ledger;
    }
    static void validate(const Document &ledger) { ledger.validate(); }
    static Json toJson(const Document &ledger) { return ledger.toJson(); }
    static std::string encode(const Document &ledger) { return JsonDocument::encodeCompact(ledger.toJson()); }
    static std::filesystem::path preservedPath(const std::filesystem::path &url, const Uuid &uuid)
    {
        std::filesystem::path preserved = url;
        preserved += ".preserved-" + uuid.text();
        return preserved;
    }
};

using Store = BackedUpDocumentStore<LedgerDocument>;

} // namespace

std::filesystem::path AITokenLedgerStore::previousURL() const
{
    return AIDocumentFile::previousURL(url);
}

AITokenLedger AITokenLedgerStore::decode(std::string_view bytes)
{
    return Store::decode(bytes);
}

std::string AITokenLedgerStore::encode(const AITokenLedger &ledger)
{
    return Store::encode(ledger);
}

AITokenLedger AITokenLedgerStore::load(Date now) const
{
    const auto bytes = AIDocumentFile::read(url, kMaximumFileBytes, kUnreadable);
    if (!bytes)
        return AITokenLedger(now);
    return decode(*bytes);
}

void AITokenLedgerStore::save(const AITokenLedger &ledger) const
{
    ledger.validate();
    const std::string encoded = encode(ledger);
    if (encoded.size() > kMaximumFileBytes)
        LedgerDocument::throwTooLargeToWrite();
    ProtectedAtomicFile::createFolders(url.parent_path());
    // A ledger that does not load (damaged, or written by a newer build) is never replaced.
    if (const auto current = AIDocumentFile::read(url, kMaximumFileBytes, kUnreadable)) {
        (void)decode(*current);
        ProtectedAtomicFile::write(*current, previousURL());
    }
    // A link put at the name since the read is refused as the read refuses one, never replaced by a file.
    ProtectedAtomicFile::writeDocument(encoded, url);
}

} // namespace ZazovoruVoda
