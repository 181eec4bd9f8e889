#include "ZazovoruVoda/Launcher/ConfigurationStore.h"

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Storage/BackedUpDocumentStore.h"

namespace ZazovoruVoda {
namespace {

struct ConfigurationPolicy
{
    using Document = DarireriConfiguration;

    static constexpr std::size_t kCapBytes = ConfigurationStore::kCapBytes;

    [[noreturn]] static void throwTooLargeToRead() { throw DarireriError::storage("配置文件过大，原文件已保留。"); }
    [[noreturn]] static void throwTooLargeToWrite()
    {
        throw DarireriError::storage("配置文件过大，现有文件未被修改。");
    }

    static DarireriConfiguration fromJson(const Json &json)
    {
        DarireriConfiguration configuration = DarireriConfiguration::fromJson(json, {});
        configuration.validate();
        return configuration;
    }
    static void validate(const DarireriConfiguration &configuration) { configuration.validate(); }
    static Json toJson(const DarireriConfiguration &configuration) { return configuration.toJson(); }

    /// "configuration.preserved-<UUID>.json" beside the document.
    static std::filesystem::path preservedPath(const std::filesystem::path &url, const Uuid &uuid)
    {
        return url.parent_path() / (url.stem().string() + ".preserved-" + uuid.text() + ".json");
    }
};

using Store = BackedUpDocumentStore<ConfigurationPolicy>;

/// The whole file; one above the cap is refused before its bytes are read.
std::string configurationStoreRead(const std::filesystem::path &path)
{
    DocumentFile::Contents contents = DocumentFile::read(path, ConfigurationStore::kCapBytes);
    if (contents.exceedsCap)
        ConfigurationPolicy::throwTooLargeToRead();
    return std::move(contents.bytes);
}

} // namespace

ConfigurationStore::ConfigurationStore(std::filesystem::path url) : m_url(std::move(url)) {}

const std::filesystem::path &ConfigurationStore::url() const
{
    return m_url;
}

std::filesystem::path ConfigurationStore::backupURL() const
{
    return Store(m_url).backupURL();
}

std::optional<DarireriConfiguration> ConfigurationStore::load() const
{
    if (!DocumentFile::exists(m_url))
        return std::nullopt;
    std::string bytes = configurationStoreRead(m_url);
    DarireriConfiguration configuration = Store::decode(bytes);
    m_knownGoodBytes = std::move(bytes);
    return configuration;
}

DarireriConfiguration ConfigurationStore::decode(std::string_view bytes)
{
    return Store::decode(bytes);
}

void ConfigurationStore::save(const DarireriConfiguration &configuration) const
{
    // The steps of the backed-up store's save, with the check of the current file skipped for bytes known good.
    ConfigurationPolicy::validate(configuration);
    std::string encoded = m_encoder.encode(configuration);
    if (encoded.size() > kCapBytes)
        ConfigurationPolicy::throwTooLargeToWrite();
    ProtectedAtomicFile::createFolders(m_url.parent_path());
    if (DocumentFile::exists(m_url)) {
        const std::string current = configurationStoreRead(m_url);
        if (!m_knownGoodBytes || current != *m_knownGoodBytes)
            (void)Store::decode(current);
        ProtectedAtomicFile::keepAsBackup(current, m_url, backupURL());
    }
    // Linux has no data-protection classes; the file's 0600 mode is its protection.
    ProtectedAtomicFile::writeDocument(encoded, m_url);
    m_knownGoodBytes = std::move(encoded);
}

DarireriConfiguration ConfigurationStore::recoverPrevious() const
{
    return Store(m_url).restorePrevious();
}

} // namespace ZazovoruVoda
