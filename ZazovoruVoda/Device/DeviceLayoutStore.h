#pragma once

#include "ZazovoruVoda/Device/DeviceDashboardLayout.h"

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace ZazovoruVoda {

/// Reads and writes the device dashboard layout `dashboard-layout.json`, keeping the document as it was before the
/// latest save in `dashboard-layout.json.previous`. Failures are thrown (`DarireriError::storage`, `DecodingError`,
/// `FileError`) and leave the files as they were; a file the program cannot read is never replaced.
class DeviceLayoutStore
{
public:
    /// The largest document read or written; a file of 65,536 bytes or more is refused.
    static constexpr std::size_t kCapBytes = 65535;
    static constexpr std::string_view kTooLargeMessage = "设备布局文件过大，原文件已保留。";

    explicit DeviceLayoutStore(std::filesystem::path url) : m_url(std::move(url)) {}

    const std::filesystem::path &url() const { return m_url; }
    /// `url` with ".previous" appended.
    std::filesystem::path backupURL() const;

    /// The stored layout (migrated from an earlier schema version when needed), or the default layout when nothing
    /// stands at the location; nothing is written either way.
    DeviceDashboardLayout load() const;
    /// The validated layout of a document's bytes.
    static DeviceDashboardLayout decode(std::string_view bytes);
    /// Validates and writes the layout. An existing file must pass every check of `load()` first; its bytes then
    /// become `dashboard-layout.json.previous`.
    void save(const DeviceDashboardLayout &layout) const;

    friend bool operator==(const DeviceLayoutStore &, const DeviceLayoutStore &) = default;

private:
    std::filesystem::path m_url;
};

} // namespace ZazovoruVoda
