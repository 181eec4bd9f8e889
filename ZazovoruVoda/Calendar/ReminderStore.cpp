#include "ZazovoruVoda/Calendar/ReminderStore.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Storage/BackedUpDocumentStore.h"

namespace ZazovoruVoda {
namespace {

/// The reminder document follows the whole backed-up store pattern; it differs only in escaping slashes, as the
/// document has always been written.
struct ReminderDocument
{
    using Document = ReminderSnapshot;
    static constexpr std::size_t kCapBytes = ReminderStore::kCapBytes;

    [[noreturn]] static void throwTooLargeToRead() { throw ReminderError::invalid("提醒数据过大，原文件已保留。"); }
    [[noreturn]] static void throwTooLargeToWrite() { throw ReminderError::invalid("提醒数据过大，现有数据未改变。"); }

    static Document fromJson(const Json &json)
    {
        Document snapshot = ReminderSnapshot::fromJson(json, {});
        snapshot.validate();
        return snapshot;
    }
    static void validate(const Document &snapshot) { snapshot.validate(); }
    static Json toJson(const Document &snapshot) { return snapshot.toJson(); }
    static std::string encode(const Document &snapshot)
    {
        // A slash byte only ever appears inside a JSON string (UTF-8 never uses 0x2F within a multi-byte
        // sequence), so escaping every one of them escapes exactly the slashes of keys and values.
        const std::string plain = JsonDocument::encode(snapshot.toJson());
        std::string escaped;
        escaped.reserve(plain.size() + plain.size() / 64);
        std::size_t from = 0;
        for (std::size_t slash = plain.find('/'); slash != std::string::npos; slash = plain.find('/', from)) {
            escaped.append(plain, from, slash - from).append("\\/");
            from = slash + 1;
        }
        escaped.append(plain, from, std::string::npos);
        return escaped;
    }
    static std::filesystem::path preservedPath(const std::filesystem::path &url, const Uuid &uuid)
    {
        std::filesystem::path preserved = url;
        preserved += ".preserved-" + uuid.text();
        return preserved;
    }
};

using Store = BackedUpDocumentStore<ReminderDocument>;

} // namespace

ReminderStore::ReminderStore(const std::filesystem::path &directory) : m_url(directory / kFileName) {}

std::filesystem::path ReminderStore::backupURL() const
{
    return Store(m_url).backupURL();
}

ReminderSnapshot ReminderStore::decode(std::string_view bytes)
{
    return Store::decode(bytes);
}

std::string ReminderStore::encode(const ReminderSnapshot &snapshot)
{
    return Store::encode(snapshot);
}

ReminderSnapshot ReminderStore::load() const
{
    return Store(m_url).load().value_or(ReminderSnapshot{});
}

void ReminderStore::save(const ReminderSnapshot &snapshot) const
{
    Store(m_url).save(snapshot);
}

ReminderSnapshot ReminderStore::recoverBackup() const
{
    return Store(m_url).restorePrevious();
}

} // namespace ZazovoruVoda
