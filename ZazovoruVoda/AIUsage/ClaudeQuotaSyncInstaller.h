#pragma once

#include <filesystem>
#include <string_view>

namespace ZazovoruVoda {

/// Where the Claude status line may leave its quota file. The checks look at each item itself and never follow a
/// symbolic link: a link in place of the file or of its folder would let another program choose what is replaced.
namespace ClaudeQuotaSyncInstaller {

/// The only name the quota sync file may have (letter case included).
inline constexpr std::string_view kSyncFileName = "claude-quota.json";

/// Throws `AIUsageError` "额度同步文件位置无效。" unless `file` is an absolute path whose last component is exactly
/// `kSyncFileName`; then checks its folder with `validateSyncFolder`; then throws
/// "额度同步文件不能是符号链接或文件夹。" when something other than a regular file stands at `file`. A missing file is
/// accepted. A failure to look at an item other than its absence throws `FileError`.
void validateSyncFile(const std::filesystem::path &file);

/// Throws `AIUsageError` "同步目录应为普通文件夹，不能是符号链接。" when something other than a real folder (a link to
/// a folder too) stands at `folder`; a missing folder is accepted, since the writer creates it. A failure to look at
/// the item other than its absence throws `FileError`.
void validateSyncFolder(const std::filesystem::path &folder);

} // namespace ClaudeQuotaSyncInstaller
} // namespace ZazovoruVoda
