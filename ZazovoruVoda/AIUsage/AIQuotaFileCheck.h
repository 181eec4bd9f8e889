#pragma once

#include <cstddef>
#include <filesystem>

namespace ZazovoruVoda {

/// The check every quota JSON file passes before it is read, whether the user picked it or a source names it.
namespace AIQuotaFileCheck {

inline constexpr std::size_t kMaximumBytes = 262144;

/// Throws `AIUsageError` "请选择额度快照 JSON，不读取认证文件或应用配置。" unless the extension is "json" in any case
/// and the name is none of auth.json, credentials.json, .credentials.json, settings.json, config.json (in any
/// case); "请选择不超过 256 KB 的普通额度 JSON 文件。" for a link, anything but a regular file or more than 256 KB;
/// `FileError` (kind `notFound` for a missing file) when its attributes cannot be read.
void check(const std::filesystem::path &file);

} // namespace AIQuotaFileCheck
} // namespace ZazovoruVoda
