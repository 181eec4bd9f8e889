#include "ZazovoruVoda/Device/DeviceLayoutStore.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Storage/BackedUpDocumentStore.h"

namespace ZazovoruVoda {
namespace {

/// The layout document follows the shared load and save; it has no recovery of its own.
struct DeviceLayoutDocument
{
    using Document = DeviceDashboardLayout;
    static constexpr std::size_t kCapBytes = DeviceLayoutStore::kCapBytes;

    [[noreturn]] static void throwTooLargeToRead()
    {
        throw DarireriError::storage(std::string(DeviceLayoutStore::kTooLargeMessage));
    }
    // A valid layout of eight cards encodes to well under two kilobytes; the one size message covers this
    // unreachable case too.
    [[noreturn]] static void throwTooLargeToWrite() { throwTooLargeToRead(); }

    static Document fromJson(const Json &json) { return DeviceDashboardLayout::fromJson(json, {}); }
    static void validate(const Document &layout) { layout.validate(); }
    static Json toJson(const Document &layout) { return layout.toJson(); }
};

using Store = BackedUpDocumentStore<DeviceLayoutDocument>;

} // namespace

std::filesystem::path DeviceLayoutStore::backupURL() const
{
    return Store(m_url).backupURL();
}

DeviceDashboardLayout DeviceLayoutStore::load() const
{
    return Store(m_url).load().value_or(DeviceDashboardLayout{});
}

DeviceDashboardLayout DeviceLayoutStore::decode(std::string_view bytes)
{
    return Store::decode(bytes);
}

void DeviceLayoutStore::save(const DeviceDashboardLayout &layout) const
{
    Store(m_url).save(layout);
}

} // namespace ZazovoruVoda
